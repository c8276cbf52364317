/*
 * Drives two independent upload loops, one per local log, from the frame update. When a log's
 * countdown runs out, its Try method reads one row, raises the busy flag and starts a task that
 * builds the request and hands it to the shared UploadRow. UploadRow waits for the reply, then
 * sets the next step and countdown and drops the flag, which lets the loop go on. What differs
 * between the logs sits in two constant records of member pointers, so the sending code exists
 * once.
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
#include "game/network/server_query.h"
#include "game/network/server_reply.h"

namespace velkan {

namespace {

constexpr const char* kIdInServer = "id_in_server";

// Counts a countdown down by the frame; true when it has run out.
bool runDown(std::int32_t& countdown, std::int32_t frameMs) {
  // A countdown at or below zero is left alone, so it keeps reporting true each frame until it is
  // set anew. With 10 ms left and a 16 ms frame it becomes -6 and is due in that same frame.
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
  // The id is stored before the clean-up; if storing it throws, DeleteUploaded is not reached and
  // the exception goes on to confirmReply.
  store.UpdateServerId(rowId, serverId);
  store.DeleteUploaded();
}

}  // namespace

// The entries follow the field order of UploadLog. Countdown and delay are pointers of the same
// type, so swapping them would still compile.
const BookingController::UploadLog BookingController::kLevelsLog{"ReportLevelIfHave",
                                                                 &BookingController::_syncCdMsLevels,
                                                                 &BookingController::_syncCdMsDelayLevels,
                                                                 &BookingController::_syncingLevels,
                                                                 kLevelsAfterSuccessMs,
                                                                 &confirmUpload<DataLevelsTry>};
const BookingController::UploadLog BookingController::kBookingsLog{"ReportBookingIfHave",
                                                                   &BookingController::_syncCdMsBookings,
                                                                   &BookingController::_syncCdMsDelayBookings,
                                                                   &BookingController::_syncingBookings,
                                                                   kBookingsAfterSuccessMs,
                                                                   &confirmUpload<DataBooking>};

void BookingController::awake() {
  // A copy that cannot claim the instance leaves before it is marked to survive scene loads.
  if (!engine::claimInstance(this, instance)) return;
  gameObject().setSurviveSceneLoad(true);
}

void BookingController::update() {
  // Read once so both logs count the same frame. While an upload is in flight its countdown stays
  // run out, and the Try method returns at once on the busy flag.
  std::int32_t frameMs = frameMillis();
  if (runDown(_syncCdMsLevels, frameMs)) TryReportLevel();
  if (runDown(_syncCdMsBookings, frameMs)) TryReportBooking();
}

// From 1000 the steps go 2000, 4000, 8000, 16000 and then 30000, since 32000 is cut to the
// maximum. The cap also keeps the doubling far from overflow.
std::int32_t BookingController::nextDelay(std::int32_t delay) { return std::min(2 * delay, kMaxDelayMs); }

bool BookingController::TryReportLevel() {
  // Leaves before the back-off line, so waiting for a running upload does not lengthen the step.
  if (_syncingLevels) return false;
  std::int64_t uid = DataPlayer::getInstance().Uid();
  if (uid > 0) {
    if (std::optional<DataLevelTry> row = queryOne<DataLevelsTry, DataLevelTry>("TryReportLevel")) {
      // Raised before the task starts, so another call cannot send the same row a second time.
      // UploadRow lowers it.
      _syncingLevels = true;
      startTask(ReportLevelIfHave(uid, *row));
      return true;
    }
  }
  // Reached without a player id as well as without a row. The new step is also the new countdown:
  // the first empty check turns 1000 into 2000 and waits that long. There is no jitter, because no
  // request was made.
  _syncCdMsLevels = _syncCdMsDelayLevels = nextDelay(_syncCdMsDelayLevels);
  return false;
}

bool BookingController::TryReportBooking() {
  if (_syncingBookings) return false;
  if (DataPlayer::getInstance().Uid() > 0) {
    if (std::optional<DataBookingItem> row = queryOne<DataBooking, DataBookingItem>("TryReportBooking")) {
      _syncingBookings = true;
      startTask(ReportBookingIfHave(*row));
      return true;
    }
  }
  _syncCdMsBookings = _syncCdMsDelayBookings = nextDelay(_syncCdMsDelayBookings);
  return false;
}

// The row is taken by value because the task goes on after TryReportLevel has returned and its
// local row is gone.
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
  // The log record is passed by address; it is a static constant, so the pointer stays valid while
  // the task waits.
  co_await UploadRow(std::move(query), &kLevelsLog, row.id);
}

engine::Task BookingController::ReportBookingIfHave(DataBookingItem row) {
  // User and device id come from the row here, not from the player as in the attempt upload, so
  // the entry goes out with the ids stored in it.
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
  std::unique_ptr<engine::HttpExchange> exchange =
      app().http().get(query.withCredentials(player.Uid(), player.ServerToken()));
  co_await engine::waitHttp(*exchange);

  // Stays false on a network error too, so a lost connection and a refused reply share the
  // back-off below.
  bool stored = false;
  if (exchange->isNetworkError()) {
    engine::Log::warning(name + " Web Error: " + exchange->error());
  } else {
    std::string text = ServerReply::trimmed(exchange->text());
    engine::Log::info(name + " Received: " + text);
    stored = confirmReply(ServerReply(text), log, name, rowId);
  }
  // A success resets the step instead of doubling it: after a confirmed ledger row it is 3000, and
  // a failure right after that makes it 6000.
  const std::int32_t step = stored ? log->afterSuccessMs : nextDelay(this->*log->delay);
  // The full step is kept and only the countdown is jittered, so the next doubling does not start
  // from a randomly shortened value.
  this->*log->delay = step;
  this->*log->countdown = stored ? step : jittered(step);
  // Lowered last, when step and countdown are already set. Until then no further row of this log
  // is sent.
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
    // A failed store counts as a failed upload: the caller backs off, and a later check can pick
    // the row up again.
    return false;
  }
}

std::int32_t BookingController::jittered(std::int32_t step) {
  // Up to a quarter early, so clients that failed together do not all come back together.
  return step - static_cast<std::int32_t>(jitter_.below(static_cast<std::uint32_t>(step / 4) + 1));
}

}  // namespace velkan
