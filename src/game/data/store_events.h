// StoreEvents: how a store announces a change ("coin_change", "gem_change", ...)
// without knowing who listens, one per App. The stores post here; the event
// bus above them (NotificationCenter) installs itself as the listener when it
// is made and removes itself when it goes. With no listener an announcement
// reaches nobody, as a bus without handlers would.
#pragma once

#include <functional>
#include <string_view>
#include <utility>

namespace velkan {

class StoreEvents {
 public:
  using Listener = std::function<void(std::string_view eventName)>;

  static StoreEvents& getInstance();

  // Replaces the listener; an empty one removes it.
  void setListener(Listener listener) { listener_ = std::move(listener); }
  // Calls the listener at once; whatever it throws goes on to the store.
  void announce(std::string_view eventName) const {
    if (listener_) listener_(eventName);
  }

 private:
  Listener listener_;
};

}  // namespace velkan
