// ProfileController: the long-lived controller that brings the player's data up when the
// game starts and then introduces the player to the game server. Its first frame runs the
// start-up sequence: stored settings, every table, every store's mirror; then the login.
// A login reply with result 0 gives the player a server id and a device id; the user query
// and a snapshot of the balances follow. Everything is best effort: a network error is
// retried after a wait in game time, a refused login ends the attempts for this run.
// The login reply's "token" is kept with the ids (DataPlayer::ServerToken) and sent with
// every later request about the player; logged replies show it as "***".
#pragma once

#include "engine/component.h"
#include "engine/date_time.h"

namespace velkan {

class ProfileController : public engine::Component {
 public:
  static inline ProfileController* instance = nullptr;

  static constexpr double kLoginRetrySeconds = 10.0;
  static constexpr double kQueryUserRetrySeconds = 10.0;
  static constexpr double kSnapshotRetrySeconds = 60.0;
  static constexpr double kSnapshotEveryHours = 12.0;

  bool isLoggedIn() const { return loggedIn; }
  bool isUserInited() const { return userInited; }
  // True once the first frame's start-up sequence has run.
  bool startedUp() const { return startedUp_; }
  // Device time at which the last snapshot started (creation time before any).
  engine::DateTime getSnapshotTime() const { return snapshotTime; }

  // Starts a snapshot of the balances now.
  void DoSnapshot();
  // Starts one when at least 12 hours have passed since the last one started.
  void DoSnapshotIfNeed();

 protected:
  void awake() override;
  void update() override;

 private:
  // The stores' start-up (startGameStores: settings, tables, every store), then marks it done.
  void runStartUp();
  // The server side of the start-up; begins once the local data is up.
  void startLogin();

  engine::Task Login();
  engine::Task LoginAfter(double seconds);
  engine::Task QueryUser();
  engine::Task QueryUserAfter(double seconds);
  engine::Task Snapshot();
  engine::Task SnapshotAfter(double seconds);
  // Applies a login reply; true when the player is now logged in.
  bool applyLogin(const std::string& text);

  bool loggedIn = false;
  bool userInited = false;
  engine::DateTime snapshotTime;
  bool firstFrameDone_ = false;
  bool startedUp_ = false;
};

}  // namespace velkan
