// ProfileController: the long-lived controller that brings the player's data up when the
// game starts and then introduces the player to the game server. Its first frame runs the
// start-up sequence: stored settings, every table, every store's mirror; then the login.
#pragma once

#include "engine/component.h"
#include "engine/date_time.h"

namespace velkan {

class ProfileController : public engine::Component {
 public:
  static inline ProfileController* instance = nullptr;

  bool isLoggedIn() const { return loggedIn; }
  bool isUserInited() const { return userInited; }
  // True once the first frame's start-up sequence has run.
  bool startedUp() const { return startedUp_; }

 protected:
  void awake() override;
  void update() override;

 private:
  // Settings, DBController.initTables(), then each store's initData().
  void runStartUp();
  // The server side of the start-up; begins once the local data is up.
  void startLogin();

  bool loggedIn = false;
  bool userInited = false;
  engine::DateTime snapshotTime;
  bool firstFrameDone_ = false;
  bool startedUp_ = false;
};

}  // namespace velkan
