// ProfileController: the long-lived controller that brings the player's data up when the
// game starts and then introduces the player to the game server. Its first frame runs the
// start-up sequence: stored settings, every table, every store's mirror; then the login.
// A login reply with result 0 gives the player a server id and a device id; the user query
// and a snapshot of the balances follow. Everything is best effort: a network error is
// retried after a wait in game time, a refused login ends the attempts for this run.
// The login reply's "token" is kept with the ids (DataPlayer::ServerToken) and sent with
// every later request about the player; logged replies show it as "***".
// When an upload finds that the server no longer takes the player's uid and token (a 401,
// e.g. after the server lost its data), LoginAgain() logs in once more: a server that no
// longer knows the uid gives a new one, and the rows not sent yet move to it. A login the
// server refuses with 401 (the uid exists, but neither this device nor its token) leaves
// loginRefusal() saying why the rows cannot be sent; nothing retries it this run.
#pragma once

#include "engine/component.h"
#include "engine/date_time.h"

#include <cstdint>
#include <string>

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

  // Logs in again (an upload was refused with 401); nothing when a login is in flight.
  void LoginAgain();
  // True while a login started by LoginAgain() waits for its reply.
  bool reloggingIn() const { return relogging_; }
  // Why the server refuses the player's login ("HTTP 401: token required"); empty otherwise.
  const std::string& loginRefusal() const { return loginRefusal_; }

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
  // A server that no longer knew the stored uid gave `uid`: the unsent rows follow it.
  static void moveUnsentRows(std::int64_t before, std::int64_t uid, std::int64_t deviceId);

  bool loggedIn = false;
  bool userInited = false;
  engine::DateTime snapshotTime;
  bool firstFrameDone_ = false;
  bool startedUp_ = false;
  bool loginInFlight_ = false;
  bool relogging_ = false;
  std::string loginRefusal_;
};

}  // namespace velkan
