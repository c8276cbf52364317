/*
 * Start-up and server conversation of the player, run as a chain of tasks: the first frame
 * prepares the local stores, then Login identifies the player, and an accepted login starts
 * QueryUser and Snapshot. The requests read uid and token from DataPlayer, where applyLogin puts
 * them, so it has to run before those two. A request that meets a network error hands over to its
 * "After" task, which waits and starts it afresh; a reply that arrives, good or bad, ends that
 * chain.
 */
#include "game/network/profile_controller.h"

#include "game/data/db_controller.h"

#include "engine/app.h"
#include "engine/device.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/singletons.h"
#include "engine/time.h"
#include "game/config/velkan_game_config.h"
#include "game/data/data_player.h"
#include "game/data/data_booking.h"
#include "game/data/game_stores.h"
#include "game/network/server_query.h"
#include "game/network/server_reply.h"
#include "game/services/event_controller.h"

namespace velkan {

void ProfileController::awake() {
  // Read before the claim, which works on the same instance pointer; afterwards it could no longer
  // tell whether there was a live controller before this one.
  const bool first = instance == nullptr || instance->isDestroyed();
  if (!engine::claimInstance(this, instance)) return;
  if (first) snapshotTime = engine::Time::localNow();
  gameObject().setSurviveSceneLoad(true);
}

void ProfileController::update() {
  if (firstFrameDone_) return;
  // Set before the checks below, so a start-up that fails them is not tried again in later frames;
  // startedUp_ then stays false and no login is sent.
  firstFrameDone_ = true;
  if (VelkanGameConfig::instance == nullptr || !VelkanGameConfig::instance->loaded()) {
    engine::Log::error("ProfileController: game data not loaded, start-up skipped");
    return;
  }
  // The database controller has already reported why the file could not be
  // used and stopped the app; nothing may create or fill tables then.
  if (DBController::instance == nullptr || !DBController::instance->isOpen()) {
    engine::Log::error("ProfileController: player database not open, start-up skipped");
    return;
  }
  runStartUp();
  startLogin();
}

void ProfileController::runStartUp() {
  startGameStores();
  // Set only after startGameStores has returned, so whoever polls startedUp() never sees true
  // halfway through.
  startedUp_ = true;
}

void ProfileController::startLogin() {
  // Raised before the task exists and kept up through the waits between network retries, so
  // LoginAgain cannot start a second chain beside this one.
  loginInFlight_ = true;
  startTask(Login());
}

void ProfileController::LoginAgain() {
  // A recorded 401 refusal is final for this controller: without the second test each refused
  // upload could cause another login.
  if (loginInFlight_ || !loginRefusal_.empty()) return;
  engine::Log::info("ProfileController.LoginAgain: the server refused the player's token");
  relogging_ = true;
  startLogin();
}

namespace {

// The reply as logged: the token's text, a secret, shown as "***".
std::string withoutSecret(std::string text) {
  const std::string token = ServerReply(text).getText("token").value_or("");
  // An empty token has to leave here: find("") matches at every position, so the loop below would
  // insert asterisks without end.
  if (token.empty()) return text;
  // Resumes three characters on, just past the mask it has written, so the mask itself is not
  // searched.
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + 3))
    text.replace(at, token.size(), "***");
  return text;
}

void sendLoginFail(const char* type) {
  if (EventController::instance != nullptr) EventController::instance->loginFail(type);
}

}  // namespace

engine::Task ProfileController::Login() {
  engine::Device& device = app().device();
  engine::ScreenSize screen = device.screenSize();
  DataPlayer& player = DataPlayer::getInstance();
  ServerQuery query = ServerQuery("/login")
                          .addInt("uid", player.Uid())
                          .addText("ver", engine::Device::version())
                          .addText("did", device.deviceId())
                          .addText("model", device.model())
                          .addInt("width", screen.width)
                          .addInt("height", screen.height);
  // Logs the URL without credentials; they are added only to the one that is sent.
  engine::Log::info("ProfileController.Login : " + query.url());
  std::unique_ptr<engine::HttpExchange> exchange =
      app().http().get(query.withCredentials(player.Uid(), player.ServerToken()));
  co_await engine::waitHttp(*exchange);
  if (exchange->isNetworkError()) {
    engine::Log::warning("ProfileController.Login Web Error: " + exchange->error());
    // Leaves loginInFlight_ and relogging_ set, because the attempt is still going on while
    // LoginAfter waits.
    startTask(LoginAfter(kLoginRetrySeconds));
    co_return;
  }
  loginInFlight_ = false;
  relogging_ = false;
  std::string text = ServerReply::trimmed(exchange->text());
  engine::Log::info("ProfileController.Login Received: " + withoutSecret(text));
  // Handled before applyLogin, so a 401 changes nothing stored in DataPlayer. A body
  // {"error":"token required"} gives "HTTP 401: token required"; one without an error text gives
  // just "HTTP 401".
  if (exchange->statusCode() == 401) {
    const std::string error = ServerReply(text).getText("error").value_or("");
    loginRefusal_ = "HTTP 401" + (error.empty() ? std::string() : ": " + error);
    engine::Log::warning("ProfileController.Login refused: " + loginRefusal_ + "; uid " +
                         std::to_string(player.Uid()) + " is not this device's on the server, so its rows stay here");
    co_return;
  }
  // Statuses other than 401 are judged by the body alone.
  if (!applyLogin(text)) co_return;
  startTask(QueryUser());
  startTask(Snapshot());
  DataBooking::getInstance().UpdateUidAndDeviceId(player.Uid(), player.DeviceId());
}

bool ProfileController::applyLogin(const std::string& text) {
  ServerReply reply(text);
  // Tells a missing result from a non-zero one. No "ret" reads as false and is reported as a
  // failed login; "ret":0 reads as true, because its text "0" is not empty, and goes on; "ret":5
  // passes here too but is turned away by the next test without an event.
  if (!reply.getBool("ret")) {
    sendLoginFail("login");
    return false;
  }
  if (reply.getInt("ret") != 0) return false;
  // A reply that accepts the login but names no user would overwrite the stored id with 0
  // and cut the player off from the rows already on the server: refused like any other.
  std::int64_t uid = reply.getInt("uid");
  // Also catches an absent or unreadable uid, which getInt gives as 0.
  if (uid <= 0) {
    engine::Log::warning("ProfileController.Login Error: no uid");
    return false;
  }
  // Not taken back when a later login is refused.
  loggedIn = true;
  DataPlayer& player = DataPlayer::getInstance();
  // Must be read before setUid overwrites it, or the change of id below could not be noticed.
  const std::int64_t before = player.Uid();
  player.setUid(uid);
  player.setDeviceId(reply.getInt("did"));
  // Stored uid 41 and reply uid 57 move the unsent rows to 57; a reply of 41 moves nothing, nor
  // does a first login, where no positive id was stored. The new device id is already in place for
  // the call.
  if (before > 0 && before != uid) moveUnsentRows(before, uid, player.DeviceId());
  // The secret that goes with this identity; a server that gives none is spoken to without.
  player.setServerToken(reply.getText("token").value_or(""));
  // These three settings keep their earlier value when the reply leaves them out; a null "lver"
  // empties the version, a null "fu" or "showrank" reads as 0 and so as false.
  if (reply.hasKey("lver")) player.lastestVersion = reply.getText("lver").value_or("");
  if (reply.hasKey("fu")) player.isForceUpdate = reply.getInt("fu") > 0;
  if (reply.hasKey("showrank")) player.isShowRank = reply.getInt("showrank") > 0;
  return true;
}

void ProfileController::moveUnsentRows(std::int64_t before, std::int64_t uid, std::int64_t deviceId) {
  engine::Log::warning("ProfileController.Login: the server no longer knows uid " + std::to_string(before) +
                       " and gave uid " + std::to_string(uid) + "; the rows not sent yet go under it");
  DataBooking::getInstance().UpdateUnsentIdentity(uid, deviceId);
}

engine::Task ProfileController::LoginAfter(double seconds) {
  if (seconds > 0) co_await engine::waitSeconds(seconds);
  // Calls Login directly, not startLogin, since the in-flight flag is still set from the failed
  // attempt.
  startTask(Login());
}

engine::Task ProfileController::QueryUser() {
  DataPlayer& player = DataPlayer::getInstance();
  ServerQuery query = ServerQuery("/queryuser").addInt("uid", player.Uid());
  engine::Log::info("ProfileController.QueryUser : " + query.url());
  std::unique_ptr<engine::HttpExchange> exchange =
      app().http().get(query.withCredentials(player.Uid(), player.ServerToken()));
  co_await engine::waitHttp(*exchange);
  if (exchange->isNetworkError()) {
    engine::Log::warning("ProfileController.QueryUser Web Error: " + exchange->error());
    startTask(QueryUserAfter(kQueryUserRetrySeconds));
    co_return;
  }
  std::string text = ServerReply::trimmed(exchange->text());
  engine::Log::info("ProfileController.QueryUser Received: " + text);
  ServerReply reply(text);
  // Points into reply, so it is usable only as long as reply lives. Just its presence counts; the
  // user's fields are not read.
  const nlohmann::json* user = reply.member("user");
  if (user == nullptr || user->is_null()) {
    engine::Log::info("ProfileController.QueryUser loginFail");
    // Without a user, userInited stays false and no further query is scheduled.
    sendLoginFail("queryuser");
    co_return;
  }
  userInited = true;
}

engine::Task ProfileController::QueryUserAfter(double seconds) {
  if (seconds > 0) co_await engine::waitSeconds(seconds);
  startTask(QueryUser());
}

void ProfileController::DoSnapshot() { startTask(Snapshot()); }

void ProfileController::DoSnapshotIfNeed() {
  // 41400 seconds give 11.5 hours and start nothing; exactly 12 hours do. A device clock set back
  // gives a negative age, which also starts nothing.
  double hours = engine::Time::localNow().secondsSince(snapshotTime) / 3600.0;
  if (hours < kSnapshotEveryHours) return;
  startTask(Snapshot());
}

engine::Task ProfileController::Snapshot() {
  // Stamped when the attempt starts, not when it succeeds, so DoSnapshotIfNeed does not start
  // another while this one waits for its reply. Each retry stamps it again.
  snapshotTime = engine::Time::localNow();
  DataPlayer& player = DataPlayer::getInstance();
  // Filled anew on each attempt, so a retry sends the balances of that moment, not those of the
  // failed request.
  engine::HttpForm form;
  form.add("gem", static_cast<long long>(player.getNumGem()))
      .add("charge_gem", static_cast<long long>(player.getChargeGem()))
      .add("coin", static_cast<long long>(player.getNumCoin()))
      .add("uname", player.Uname())
      .add("avatar", static_cast<long long>(player.Avatar()));
  std::string url =
      ServerQuery("/snapshot").addInt("uid", player.Uid()).withCredentials(player.Uid(), player.ServerToken());
  std::unique_ptr<engine::HttpExchange> exchange = app().http().postForm(url, form);
  co_await engine::waitHttp(*exchange);
  if (exchange->isNetworkError()) {
    engine::Log::warning("ProfileController.Snapshot Web Error: " + exchange->error());
    startTask(SnapshotAfter(kSnapshotRetrySeconds));
    co_return;
  }
  // The reply is only logged; an error status is not retried.
  engine::Log::info("ProfileController.Snapshot Received: " + ServerReply::trimmed(exchange->text()));
}

engine::Task ProfileController::SnapshotAfter(double seconds) {
  if (seconds > 0) co_await engine::waitSeconds(seconds);
  startTask(Snapshot());
}

}  // namespace velkan
