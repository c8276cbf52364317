/*
 * Drains two local tables to the server, both through the same loop. update() runs the countdowns;
 * when one is out, a TryReport method takes one row and starts a task that turns it into a query,
 * and UploadRow() sends it, sorts the reply with classify() and stores the outcome. UploadRow()
 * also closes the loop: it sets the next countdown and clears the busy flag, so a path that
 * skipped its last lines would stop that log. UploadLog points to each log's own state, while the
 * login count, the stop reason and the refusal count are shared by both.
 */
#include "game/network/booking_controller.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/singletons.h"
#include "game/data/data_booking.h"
#include "game/data/data_levels_try.h"
#include "game/data/data_player.h"
#include "game/network/frame_millis.h"
#include "game/network/profile_controller.h"
#include "game/network/server_query.h"
#include "game/network/server_reply.h"

namespace velkan {

namespace {

constexpr const char* kIdInServer = "id_in_server";

// Counts a countdown down by the frame; true when it has run out.
bool runDown(std::int32_t& countdown, std::int32_t frameMs) {
  // A countdown at or below 0 is left alone, so it does not sink further while an upload is in
  // flight. With 10 ms left, a 16 ms frame gives -6, which counts as run out.
  if (countdown > 0) countdown -= frameMs;
  return countdown <= 0;
}

// The store's oldest row to upload. A database error is logged and counts as
// an empty check, so the log backs off instead of failing every frame.
template <class Store, class Row>
std::optional<Row> queryOne(const char* operation) {
  try {
    return Store::getInstance().QueryOneForUpload();
  } catch (const std::exception& e) {
    engine::Log::error(std::string("BookingController.") + operation + " " + e.what());
    return std::nullopt;
  }
}

// A confirmed upload: the row gets the server's id, then the store deletes
// what is safely uploaded.
template <class Store>
void confirmUpload(std::int64_t rowId, std::int64_t serverId) {
  Store& store = Store::getInstance();
  // The id goes in first, so that DeleteUploaded() can find this row uploaded. A throw from either
  // call is caught in confirmReply().
  store.UpdateServerId(rowId, serverId);
  store.DeleteUploaded();
}

// A refused row's reason: the status and the server's own "error" text, if any.
std::string refusalReason(long status, const ServerReply& reply) {
  // The limit counts bytes of the whole text, prefix included. Status 400 with the error "bad
  // level" gives "HTTP 400: bad level". For a row set aside, this text is stored with the row and
  // also reaches the player through lastRefusal().
  constexpr std::size_t kMaxReason = 200;
  std::string reason = "HTTP " + std::to_string(status);
  if (std::optional<std::string> error = reply.getText("error"); error && !error->empty()) reason += ": " + *error;
  if (reason.size() > kMaxReason) reason.resize(kMaxReason);
  return reason;
}

template <class Store>
void setAsideRow(std::int64_t rowId, const std::string& reason) {
  Store::getInstance().SetAside(rowId, reason);
}

}  // namespace

// The values follow the field order of UploadLog. Countdown and delay have the same type, so
// swapping them would compile and break the back-off. The tables are static because a running
// upload keeps a pointer to its table across frames.
const BookingController::UploadLog BookingController::kLevelsLog{"ReportLevelIfHave",
                                                                 &BookingController::_syncCdMsLevels,
                                                                 &BookingController::_syncCdMsDelayLevels,
                                                                 &BookingController::_syncingLevels,
                                                                 kLevelsAfterSuccessMs,
                                                                 &confirmUpload<DataLevelsTry>,
                                                                 &setAsideRow<DataLevelsTry>};
const BookingController::UploadLog BookingController::kBookingsLog{"ReportBookingIfHave",
                                                                   &BookingController::_syncCdMsBookings,
                                                                   &BookingController::_syncCdMsDelayBookings,
                                                                   &BookingController::_syncingBookings,
                                                                   kBookingsAfterSuccessMs,
                                                                   &confirmUpload<DataBooking>,
                                                                   &setAsideRow<DataBooking>};

void BookingController::awake() {
  if (!engine::claimInstance(this, instance)) return;
  gameObject().setSurviveSceneLoad(true);
}

void BookingController::update() {
  std::int32_t frameMs = frameMillis();
  // The logs do not wait for each other. While one is uploading, its countdown stays run out, so
  // its TryReport method is called in every frame and returns at the busy check.
  if (runDown(_syncCdMsLevels, frameMs)) TryReportLevel();
  if (runDown(_syncCdMsBookings, frameMs)) TryReportBooking();
}

// From 1000 the steps go 2000, 4000, 8000, 16000 and then 30000, because 32000 is capped.
std::int32_t BookingController::nextDelay(std::int32_t delay) { return std::min(2 * delay, kMaxDelayMs); }

// The order of the tests matters: a 409 that names the id is Confirmed, and 401, 408 and 429 must
// be picked out before the general test for 400 and above. What is left, such as a 200 without an
// id or a redirect, is tried again.
BookingController::ReplyKind BookingController::classify(bool networkError, long status, bool namesServerId) {
  if (networkError) return ReplyKind::Retry;
  // A reply that names the row's id on the server has it stored, whatever its status says.
  if (namesServerId) return ReplyKind::Confirmed;
  if (status == 401) return ReplyKind::LoginNeeded;
  if (status == 408 || status == 429 || status >= 500) return ReplyKind::Retry;
  if (status >= 400) return ReplyKind::SetAside;
  return ReplyKind::Retry;
}

std::string BookingController::loginProblem() const {
  // stopReason_ stays for the rest of the run once set, while the profile's refusal is asked for
  // anew on each call and can go away.
  if (!stopReason_.empty()) return stopReason_;
  if (ProfileController::instance != nullptr) return ProfileController::instance->loginRefusal();
  return "";
}

bool BookingController::identityMissing() const {
  // A login of this run replaces the stored token: a row sent with the old
  // one before it is answered would be refused (401) and sent again.
  if (ProfileController::instance != nullptr &&
      (ProfileController::instance->reloggingIn() || !ProfileController::instance->isLoggedIn()))
    return true;
  return DataPlayer::getInstance().Uid() <= 0 || !loginProblem().empty();
}

bool BookingController::TryReportLevel() {
  // This must come before the back-off below, or each frame of a running upload would double the
  // step.
  if (_syncingLevels) return false;
  std::int64_t uid = DataPlayer::getInstance().Uid();
  if (!identityMissing()) {
    if (std::optional<DataLevelTry> row = queryOne<DataLevelsTry, DataLevelTry>("TryReportLevel")) {
      // Set before the task starts: if the task ended inside startTask(), setting the flag
      // afterwards would leave it on for good.
      _syncingLevels = true;
      startTask(ReportLevelIfHave(uid, *row));
      return true;
    }
  }
  // The step is doubled first and then copied to the countdown. A missing identity lands here too,
  // so after a long wait for a login the next check can be up to 30 s away.
  _syncCdMsLevels = _syncCdMsDelayLevels = nextDelay(_syncCdMsDelayLevels);
  return false;
}

bool BookingController::TryReportBooking() {
  if (_syncingBookings) return false;
  if (!identityMissing()) {
    if (std::optional<DataBookingItem> row = queryOne<DataBooking, DataBookingItem>("TryReportBooking")) {
      _syncingBookings = true;
      startTask(ReportBookingIfHave(*row));
      return true;
    }
  }
  _syncCdMsBookings = _syncCdMsDelayBookings = nextDelay(_syncCdMsDelayBookings);
  return false;
}

// The row is taken by value because the task outlives the local optional in TryReportLevel() that
// it came from.
engine::Task BookingController::ReportLevelIfHave(std::int64_t uid, DataLevelTry row) {
  // The device and local row id identify the attempt on the server, as they do a ledger row.
  ServerQuery query = ServerQuery("/report_level")
                          .addInt("uid", uid)
                          .addInt("did", DataPlayer::getInstance().DeviceId())
                          .addInt("id", row.id)
                          .addInt("level", row.level)
                          .addInt("pass", row.pass)
                          .addInt("score", row.score)
                          .addText("boosters", row.boosters)
                          .addInt("inter_ad", row.interAd)
                          .addInt("win_me", row.winMe)
                          .addInt("win_op", row.winOp)
                          .addInt("remain_hp", row.remainHp)
                          .addInt("revive_num", row.reviveNum)
                          .addInt("revive_ad", row.reviveAd)
                          .addInt("revive_gem", row.reviveGem)
                          .addInt("revive_cant", row.reviveCant)
                          .addDate("starttimelocal", row.startTimeLocal)
                          .addDate("endtimelocal", row.endTimeLocal)
                          .addDate("starttime", row.startTime)
                          .addDate("endtime", row.endTime)
                          .addText("ver", row.ver);
  co_await UploadRow(std::move(query), &kLevelsLog, row.id);
}

// Here uid and device id come from the row itself, whereas an attempt is sent with those of the
// current player.
engine::Task BookingController::ReportBookingIfHave(DataBookingItem row) {
  ServerQuery query = ServerQuery("/report_booking")
                          .addInt("uid", row.uid)
                          .addInt("did", row.deviceId)
                          .addInt("id", row.id)
                          .addInt("event", row.eventType)
                          .addInt("type", row.moneyType)
                          .addInt("delta", row.delta)
                          .addInt("result", row.result)
                          .addText("note", row.note)
                          .addDate("time", row.time)
                          .addDate("timelocal", row.timeLocal)
                          .addText("sum", row.checksum)
                          .addText("ver", row.version);
  co_await UploadRow(std::move(query), &kBookingsLog, row.id);
}

engine::Task BookingController::UploadRow(ServerQuery query, const UploadLog* log, std::int64_t rowId) {
  const std::string name = std::string("BookingController.") + log->operation;
  engine::Log::info(std::string(log->operation) + ": " + query.url());
  engine::Log::info(name + " " + std::to_string(rowId));
  const DataPlayer& player = DataPlayer::getInstance();
  // The exchange is owned by the coroutine's frame, which keeps it alive while the task waits for
  // the reply.
  std::unique_ptr<engine::HttpExchange> exchange =
      app().http().get(query.withCredentials(player.Uid(), player.ServerToken()));
  co_await engine::waitHttp(*exchange);

  bool stored = false;  // or set aside: either way the next row comes after the usual pause
  if (exchange->isNetworkError()) {
    engine::Log::warning(name + " Web Error: " + exchange->error());
  } else {
    std::string text = ServerReply::trimmed(exchange->text());
    engine::Log::info(name + " Received: " + text);
    const ServerReply reply(text);
    const long status = exchange->statusCode();
    switch (classify(false, status, reply.hasKey(kIdInServer))) {
      case ReplyKind::Confirmed:
        // classify() only saw that the key is there. A reply with id 0 gets this far, is turned
        // down by confirmReply() and leads to the back-off like a failed upload. Only an id that
        // was really stored resets the login count.
        stored = confirmReply(reply, log, name, rowId);
        if (stored) loginsAgain_ = 0;
        break;
      case ReplyKind::Retry:
        if (status >= 300) {
          engine::Log::warning(name + " Error: " + refusalReason(status, reply) + "; row " + std::to_string(rowId) +
                               " is sent again later");
        } else {
          confirmReply(reply, log, name, rowId);  // says what the reply lacks
        }
        break;
      case ReplyKind::SetAside:
        stored = setAside(log, name, rowId, refusalReason(status, reply));
        break;
      case ReplyKind::LoginNeeded:
        loginAgain(name, refusalReason(status, reply));
        break;
    }
  }
  // The delay keeps the full step and only the countdown gets the jitter, so the doubling stays
  // exact. After a stored ledger row both are 3000, and an empty check after that makes them 6000.
  const std::int32_t step = stored ? log->afterSuccessMs : nextDelay(this->*log->delay);
  this->*log->delay = step;
  this->*log->countdown = stored ? step : jittered(step);
  this->*log->busy = false;
}

bool BookingController::confirmReply(const ServerReply& reply, const UploadLog* log, const std::string& name,
                                     std::int64_t rowId) {
  if (!reply.hasKey(kIdInServer)) {
    engine::Log::warning(name + " Error: no id_in_server");
    return false;
  }
  // Server ids start at 1: a 0 (also null or a text that is no number) or a negative id
  // names no stored row, and taking it would mark the row sent and let the store delete it.
  const std::int64_t serverId = reply.getInt64(kIdInServer);
  if (serverId <= 0) {
    engine::Log::warning(name + " Error: id_in_server " + std::to_string(serverId));
    return false;
  }
  // A database error must not leave the busy flag set for the rest of the run.
  try {
    log->confirm(rowId, serverId);
    return true;
  } catch (const std::exception& e) {
    engine::Log::error(name + " " + e.what());
    return false;
  }
}

bool BookingController::setAside(const UploadLog* log, const std::string& name, std::int64_t rowId,
                                 const std::string& reason) {
  try {
    // If the mark cannot be stored, the row is still waiting and false sends the log into its
    // back-off. The counters below change only after a successful store, so SyncNotice counts no
    // row that was not marked.
    log->setAside(rowId, reason);
  } catch (const std::exception& e) {
    engine::Log::error(name + " " + e.what());
    return false;
  }
  ++refusedThisRun_;
  lastRefusal_ = reason;
  engine::Log::warning(name + " row " + std::to_string(rowId) + " set aside: " + reason + " (" +
                       std::to_string(refusedThisRun_) + " refused this run); the rows behind it go on");
  return true;
}

void BookingController::loginAgain(const std::string& name, const std::string& reason) {
  if (!stopReason_.empty()) return;
  // With a limit of 3, the first three 401 replies each start a login and the fourth sets
  // stopReason_, unless a confirmed upload came between. From then on identityMissing() holds back
  // both logs.
  if (loginsAgain_ >= kMaxLoginsAgain || ProfileController::instance == nullptr) {
    stopReason_ = "the server refuses the player's uid and token (" + reason + ")";
    engine::Log::error(name + " stops for this run: " + stopReason_ + " after " + std::to_string(loginsAgain_) +
                       " logins again; the rows stay on this device");
    return;
  }
  ++loginsAgain_;
  engine::Log::warning(name + " refused: " + reason + "; logging in again");
  ProfileController::instance->LoginAgain();
}

std::int32_t BookingController::jittered(std::int32_t step) {
  // Up to a quarter early, so clients that failed together do not all come back together.
  return step - static_cast<std::int32_t>(jitter_.below(static_cast<std::uint32_t>(step / 4) + 1));
}

}  // namespace velkan
