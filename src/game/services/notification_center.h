// NotificationCenter: the in-process bus of named events ("coin_change", "gem_change", ...).
// Handlers are called synchronously, in registration order, with an optional
// GenericDictionary. A handler is identified by (listener, method), so a listener can
// unregister with a freshly made handler; registering an equal handler twice has no effect.
// Registering or unregistering from inside a handler is safe: a walk calls only handlers that
// were registered when it began and are still registered when their turn comes.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/generic_dictionary.h"

namespace velkan {

class DelegateNoti {
 public:
  using Invoke = void (*)(void* listener, const GenericDictionary* param);

  // A handler calling `Method` on `listener`: DelegateNoti::bind<&CoinLabel::refresh>(this).
  template <auto Method, class Listener>
  static DelegateNoti bind(Listener* listener) {
    return DelegateNoti(listener, &trampoline<Method, Listener>);
  }
  // A handler calling a plain function with a context pointer (identity: both).
  static DelegateNoti function(Invoke invoke, void* context) { return DelegateNoti(context, invoke); }

  void operator()(const GenericDictionary* param) const { invoke_(listener_, param); }
  bool operator==(const DelegateNoti& other) const { return listener_ == other.listener_ && invoke_ == other.invoke_; }

 private:
  DelegateNoti(void* listener, Invoke invoke) : listener_(listener), invoke_(invoke) {}

  template <auto Method, class Listener>
  static void trampoline(void* listener, const GenericDictionary* param) {
    (static_cast<Listener*>(listener)->*Method)(param);
  }

  void* listener_;
  Invoke invoke_;
};

class StoreEvents;

// Made on first use in each App; from then on it also delivers the stores'
// announcements (StoreEvents) to the handlers of their names.
class NotificationCenter {
 public:
  static NotificationCenter& getInstance();

  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  void Register(std::string_view eventName, DelegateNoti dele);
  void UnRegister(std::string_view eventName, DelegateNoti dele);
  // Calls every handler of the name; param may be nullptr. A handler's exception ends the
  // walk and goes on to the caller.
  void Notify(std::string_view eventName, const GenericDictionary* param = nullptr);

  // Handlers currently registered under the name (0 for a name never registered).
  std::size_t handlerCount(std::string_view eventName) const;
  bool hasList(std::string_view eventName) const { return observers.count(eventName) != 0; }

 private:
  static bool contains(const std::vector<DelegateNoti>& list, const DelegateNoti& dele);

  std::map<std::string, std::vector<DelegateNoti>, std::less<>> observers;
  // Made before this bus, so it outlives it.
  StoreEvents& storeEvents_;
};

}  // namespace velkan
