// DataPlayer: the player's account values (gem and coin balances, server identity, name,
// avatar, the remove-ads flag, creation time) as name/value rows of t_player, mirrored in
// memory. Every balance change goes through here: it writes the ledger row and the balance
// row in one transaction and then announces "gem_change" or "coin_change".
// A change that would take a balance below 0 or beyond the 32-bit signed range is refused.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/date_time.h"
#include "engine/random.h"
#include "game/data/booking_event_type.h"
#include "game/data/money_type.h"

namespace velkan {

class DataPlayer {
 public:
  static constexpr const char* TABLE_NAME = "t_player";
  static constexpr const char* COL_GEM = "gem";
  static constexpr const char* COL_COIN = "coin";
  static constexpr const char* COL_CHARGE_GEM = "charge_gem";
  static constexpr const char* COL_RM_AD = "rm_ad";
  static constexpr const char* COL_UID = "uid";
  static constexpr const char* COL_UNAME = "uname";
  static constexpr const char* COL_AVATAR = "avatar";
  static constexpr const char* COL_CAR = "car";
  static constexpr const char* COL_DEVICE_ID = "device_id";
  static constexpr const char* COL_CREATE_TIME = "create_time";
  // The secret the game server gave this device with its uid at the last login (empty from a
  // server that gives none). It goes with every request about the player, never into a log.
  static constexpr const char* COL_SERVER_TOKEN = "server_token";
  static constexpr const char* DateFormat = "yyyy-MM-dd HH:mm:ss";
  // The balances of a new player, before any ledger row.
  static constexpr int32_t START_GEM = 0;
  static constexpr int32_t START_COIN = 1000;
  static constexpr const char* NOTI_GEM_CHANGE = "gem_change";
  static constexpr const char* NOTI_COIN_CHANGE = "coin_change";

  DataPlayer();
  static DataPlayer& getInstance();

  bool initTables();
  void initData();

  int64_t getNumGem() const { return numGem; }
  int64_t getNumCoin() const { return numCoin; }
  int32_t getChargeGem() const { return chargeGem; }

  // True when applied; false (nothing changed) when refused. Database errors are thrown
  // after the balance in memory has been put back.
  bool AddGem(int32_t delta, BookingEventType eventType, const std::string& note);
  bool SubGem(int32_t delta, BookingEventType eventType, const std::string& note);
  bool AddCoin(int32_t delta, BookingEventType eventType, const std::string& note);
  bool SubCoin(int32_t delta, BookingEventType eventType, const std::string& note);
  // Reads both balances back from their rows (after a caller's transaction around a balance
  // change was rolled back) and announces a balance that changed.
  void reloadBalances();

  int64_t Uid() const { return uid; }
  void setUid(int64_t value);
  int64_t DeviceId() const { return deviceId; }
  void setDeviceId(int64_t value);
  const std::string& ServerToken() const { return serverToken; }
  void setServerToken(const std::string& value);
  const std::string& Uname() const { return uname; }
  void setUname(const std::string& value);
  int32_t Avatar() const { return avatar; }
  void setAvatar(int32_t value);
  int32_t Car() const { return car; }
  void setCar(int32_t value);
  bool IsRmAd() const { return isRmAd; }
  void setIsRmAd(bool value);
  engine::DateTime CreateTime() const { return createTime; }
  void setCreateTime(engine::DateTime value);

  // Update the row `name` in place (never inserts); true.
  bool Modify(std::string_view name, int64_t val);
  bool Modify(std::string_view name, const std::string& str);

  // "u" and a uniformly drawn number in [10000, 99999999).
  static std::string RandName();
  // True when the running version is not older than lastestVersion.
  bool isLatestVersion() const;
  // The comparison rule itself: dotted numbers compared piece by piece, missing pieces 0.
  // A piece that is not a number counts the version as up to date.
  static bool isVersionNotOlder(const std::string& own, const std::string& latest);

  std::string lastestVersion;
  bool isForceUpdate = false;
  bool isShowRank = false;

 private:
  bool changeBalance(int64_t& balance, MoneyType type, const char* row, const char* notification, int64_t delta,
                     BookingEventType eventType, const std::string& note);

  int64_t numGem = 0;
  int64_t numCoin = 0;
  int32_t chargeGem = 0;
  bool isRmAd = false;
  int64_t uid = 0;
  std::string uname;
  int32_t avatar = 0;
  int32_t car = 0;
  int64_t deviceId = 0;
  std::string serverToken;
  engine::DateTime createTime;
};

}  // namespace velkan
