// BookingController: the long-lived controller that uploads, one row at a
// time, the currency ledger (DataBooking, "/report_booking") and the
// level-attempt log (DataLevelsTry, "/report_level"). Each log has its own
// countdown, checked every frame (attempts first), and its own back-off step:
// an empty check, a refusal or a network error doubles the step up to 30 s;
// after a failed upload the countdown is the step less a random jitter of up
// to a quarter. A confirmed upload - a reply naming a server id above 0 -
// stores the server's id, lets the store delete what is safely uploaded and
// waits 1 s (attempts) or 3 s (ledger) before the next check. Nothing is
// uploaded while the player has no server id. Requests carry the player's
// server token (ServerQuery::withCredentials); logs show the URL without it.
//
// What a reply means for its row: one that names the row's id on the server
// confirms it, whatever its status. Otherwise network errors, 5xx, 408 and 429 are the
// server's or the network's trouble: the row is offered again after the
// back-off. Any other 4xx but 401 refuses the row for its contents (400 a
// malformed field, 409 a resend with other values, 413 too large): the row
// is set aside (kept, marked refused with the reason, counted and logged)
// and the rows behind it go on after the usual pause. 401 says the server no
// longer takes the player's uid and token: the profile logs in again
// (ProfileController::LoginAgain) and the row waits; after kMaxLoginsAgain
// logins without a confirmed upload, or while the server refuses the login
// itself, nothing more is sent this run and loginProblem() says why.
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/random.h"
#include "game/data/data_booking_item.h"
#include "game/data/data_level_try.h"
#include "game/network/server_query.h"
#include "game/network/server_reply.h"

namespace velkan {

class BookingController : public engine::Component {
 public:
  static inline BookingController* instance = nullptr;

  static constexpr std::int32_t kFirstLevelsCheckMs = 1000;
  static constexpr std::int32_t kFirstBookingsCheckMs = 500;
  static constexpr std::int32_t kFirstDelayMs = 1000;
  static constexpr std::int32_t kMaxDelayMs = 30000;
  static constexpr std::int32_t kLevelsAfterSuccessMs = 1000;
  static constexpr std::int32_t kBookingsAfterSuccessMs = 3000;
  static constexpr int kMaxLoginsAgain = 3;

  // What a reply means for the row it answers (see above).
  enum class ReplyKind { Confirmed, Retry, SetAside, LoginNeeded };
  static ReplyKind classify(bool networkError, long status, bool namesServerId);

  // Starts an attempt upload unless one is in flight or there is nothing to
  // send (then the back-off step grows). True when an upload was started.
  bool TryReportLevel();
  // The same for the ledger.
  bool TryReportBooking();

  // Read-outs of the countdowns and flags (tests, diagnostics).
  std::int32_t syncCdMsLevels() const { return _syncCdMsLevels; }
  std::int32_t syncCdMsDelayLevels() const { return _syncCdMsDelayLevels; }
  std::int32_t syncCdMsBookings() const { return _syncCdMsBookings; }
  std::int32_t syncCdMsDelayBookings() const { return _syncCdMsDelayBookings; }
  bool syncingLevels() const { return _syncingLevels; }
  bool syncingBookings() const { return _syncingBookings; }
  // Rows set aside this run (both logs) and the last reason given.
  int refusedThisRun() const { return refusedThisRun_; }
  const std::string& lastRefusal() const { return lastRefusal_; }
  // Why nothing can be sent this run; empty while uploads may go on.
  std::string loginProblem() const;

 protected:
  void awake() override;
  void update() override;

 private:
  // One log's upload bookkeeping: the name its lines carry, its countdown,
  // back-off step and busy flag, the wait after a confirmed upload, and what
  // a confirmation stores. One row per log (kLevelsLog, kBookingsLog).
  struct UploadLog {
    const char* operation;
    std::int32_t BookingController::*countdown;
    std::int32_t BookingController::*delay;
    bool BookingController::*busy;
    std::int32_t afterSuccessMs;
    void (*confirm)(std::int64_t rowId, std::int64_t serverId);
    void (*setAside)(std::int64_t rowId, const std::string& reason);
  };
  static const UploadLog kLevelsLog;
  static const UploadLog kBookingsLog;

  engine::Task ReportLevelIfHave(std::int64_t uid, DataLevelTry row);
  engine::Task ReportBookingIfHave(DataBookingItem row);
  // Sends one row's `url`, stores the server's id on a confirmation, then
  // sets the log's next check and clears its busy flag.
  engine::Task UploadRow(ServerQuery query, const UploadLog* log, std::int64_t rowId);
  // True when the reply names the row's server id and it was stored.
  static bool confirmReply(const ServerReply& reply, const UploadLog* log, const std::string& name, std::int64_t rowId);
  // Marks the row refused; false when even that could not be stored.
  bool setAside(const UploadLog* log, const std::string& name, std::int64_t rowId, const std::string& reason);
  // A 401: the profile logs in again, unless that was tried too often already.
  void loginAgain(const std::string& name, const std::string& reason);
  // True while uploads must wait for the player's identity (none, or refused).
  bool identityMissing() const;
  static std::int32_t nextDelay(std::int32_t delay);
  std::int32_t jittered(std::int32_t step);

  // The first frame finds these values; a call before it (the battle's
  // request) works on them as well, so they are never reset later.
  std::int32_t _syncCdMsLevels = kFirstLevelsCheckMs;
  std::int32_t _syncCdMsDelayLevels = kFirstDelayMs;
  std::int32_t _syncCdMsBookings = kFirstBookingsCheckMs;
  std::int32_t _syncCdMsDelayBookings = kFirstDelayMs;
  bool _syncingLevels = false;
  bool _syncingBookings = false;
  int refusedThisRun_ = 0;
  std::string lastRefusal_;
  int loginsAgain_ = 0;  // since the last confirmed upload
  std::string stopReason_;
  engine::Random jitter_ = engine::Random::forPurpose("upload_backoff");
};

}  // namespace velkan
