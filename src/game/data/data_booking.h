// DataBooking: the append-only currency ledger t_booking. DataPlayer writes one row per
// accepted balance change (event, currency, delta, resulting balance, identity, both clocks,
// SHA-1 checksum); the reporting controller uploads rows oldest first once the player has a
// server identity, and uploaded rows are purged two days after their time. No mirror.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/data/data_booking_item.h"

namespace velkan {

class DataBooking {
 public:
  static constexpr const char* TABLE_NAME = "t_booking";
  static constexpr const char* COL_ID = "id";
  static constexpr const char* COL_SERVER_ID = "server_id";
  static constexpr const char* COL_UID = "uid";
  static constexpr const char* COL_DEVICE = "device";
  static constexpr const char* COL_EVENT = "event";
  static constexpr const char* COL_TYPE = "type";
  static constexpr const char* COL_DELTA = "delta";
  static constexpr const char* COL_RESULT = "result";
  static constexpr const char* COL_TIME = "time";
  static constexpr const char* COL_TIME_LOCAL = "time_local";
  static constexpr const char* COL_NOTE = "note";
  static constexpr const char* COL_VERSION = "version";
  static constexpr const char* COL_CHECKSUM = "checksum";
  // Why the server refused the row for its contents; empty while it may be sent. A refused
  // row stays in the ledger, is never offered for upload again and never purged.
  static constexpr const char* COL_REFUSED = "refused";
  static constexpr const char* Keys[] = {COL_ID,   COL_SERVER_ID, COL_UID,     COL_DEVICE, COL_EVENT,
                                         COL_TYPE, COL_DELTA,     COL_RESULT,  COL_TIME,   COL_TIME_LOCAL,
                                         COL_NOTE, COL_VERSION,   COL_CHECKSUM};

  static DataBooking& getInstance();

  bool initTables();
  void initData() {}

  // Appends one row; true. eventType and moneyType are codes (names in the checksum).
  bool Add(int32_t eventType, int32_t moneyType, int64_t delta, int64_t result, const std::string& note);
  // "REVIVE_LEVEL_GEM_-20_0": event name, currency name, delta, result.
  static std::string checksumText(int32_t eventType, int32_t moneyType, int64_t delta, int64_t result);

  // The oldest unsent row that has a user id and was not refused.
  std::optional<DataBookingItem> QueryOneForUpload();
  // Sets the row aside: marked refused with `reason`; the rows behind it go on.
  void SetAside(int64_t id, const std::string& reason);
  // The rows set aside so far.
  int64_t countRefused();
  // Gives the rows not sent yet (and not refused) another identity: the one a server that no
  // longer knew the player's gave him at his next login.
  void UpdateUnsentIdentity(int64_t uid, int64_t deviceId);
  // Gives the rows written before the first login the player's identity.
  void UpdateUidAndDeviceId(int64_t uid, int64_t deviceId);
  // Its statement, whose plan the index t_booking_no_identity serves.
  static const char* const kUpdateIdentitySql;
  void UpdateServerId(int64_t id, int64_t serverId);
  // Deletes uploaded rows whose server and local times are both over two days old.
  void DeleteUploaded();
  // Its statement, whose plan the index t_booking_uploaded_time serves.
  static const char* const kDeleteUploadedSql;
  void DeleteNonUid();
  // Currency, delta, result and time of the newest cnt rows of the event, newest first.
  std::vector<DataBookingItem> queryLatestItems(int32_t eventType, int32_t cnt);
};

}  // namespace velkan
