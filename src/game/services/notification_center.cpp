/*
 * Keeps a list of handlers for each event name and calls them synchronously when the name is
 * notified. It also hooks itself up as the listener of the stores' events, so these reach the same
 * handlers, with a null parameter.
 */
#include "game/services/notification_center.h"

#include <algorithm>

#include "engine/app.h"
#include "game/data/store_events.h"

namespace velkan {

NotificationCenter& NotificationCenter::getInstance() {
  return engine::App::current().singletons().get<NotificationCenter>();
}

// The listener captures `this`, so the destructor has to clear it before the bus is gone.
NotificationCenter::NotificationCenter() : storeEvents_(StoreEvents::getInstance()) {
  storeEvents_.setListener([this](std::string_view eventName) { Notify(eventName, nullptr); });
}

NotificationCenter::~NotificationCenter() { storeEvents_.setListener(nullptr); }

bool NotificationCenter::contains(const std::vector<DelegateNoti>& list, const DelegateNoti& dele) {
  return std::find(list.begin(), list.end(), dele) != list.end();
}

void NotificationCenter::Register(std::string_view eventName, DelegateNoti dele) {
  auto it = observers.find(eventName);
  if (it == observers.end()) it = observers.emplace(std::string(eventName), std::vector<DelegateNoti>{}).first;
  if (!contains(it->second, dele)) it->second.push_back(dele);
}

// Removing the last handler leaves an empty list under the name; a walk in `Notify` relies on that
// entry staying.
void NotificationCenter::UnRegister(std::string_view eventName, DelegateNoti dele) {
  auto it = observers.find(eventName);
  if (it == observers.end()) return;
  auto found = std::find(it->second.begin(), it->second.end(), dele);
  if (found != it->second.end()) it->second.erase(found);
}

void NotificationCenter::Notify(std::string_view eventName, const GenericDictionary* param) {
  auto it = observers.find(eventName);
  if (it == observers.end()) return;
  // Walk a snapshot; the live list decides whether each handler is still wanted. Map nodes
  // are never erased, so `it` stays valid while handlers register under new names.
  const std::vector<DelegateNoti> snapshot = it->second;
  // If A, B and C are registered and A removes B and adds D, this walk goes on to C only; D is
  // first called by the next notification.
  for (const DelegateNoti& dele : snapshot) {
    if (contains(it->second, dele)) dele(param);
  }
}

std::size_t NotificationCenter::handlerCount(std::string_view eventName) const {
  auto it = observers.find(eventName);
  return it == observers.end() ? 0 : it->second.size();
}

}  // namespace velkan
