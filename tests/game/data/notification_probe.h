// NotificationProbe: counts the posts of one notification name while it lives.
#pragma once

#include <string>

#include "game/services/notification_center.h"

namespace velkan::testing {

class NotificationProbe {
 public:
  explicit NotificationProbe(std::string name) : name_(std::move(name)) {
    NotificationCenter::getInstance().Register(name_, DelegateNoti::bind<&NotificationProbe::onPost>(this));
  }
  ~NotificationProbe() {
    NotificationCenter::getInstance().UnRegister(name_, DelegateNoti::bind<&NotificationProbe::onPost>(this));
  }
  int count() const { return count_; }

 private:
  void onPost(const GenericDictionary*) { ++count_; }
  std::string name_;
  int count_ = 0;
};

}  // namespace velkan::testing
