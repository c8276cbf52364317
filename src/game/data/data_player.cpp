/*
 * Holds the player's account values in memory and writes them through to t_player, numbers in val
 * and texts in str. initTables must run first, then initData, which adds missing default rows and
 * fills the fields; the setters only update rows, so they rely on those rows being there. Gem and
 * coin changes go through changeBalance, which checks the range, writes ledger and balance
 * together and then announces the change.
 */
#include "game/data/data_player.h"

#include <charconv>
#include <limits>
#include <vector>

#include <SQLiteCpp/Statement.h>

#include "engine/app.h"
#include "engine/device.h"
#include "engine/date_time.h"
#include "engine/time.h"
#include "game/data/data_booking.h"
#include "game/data/db_controller.h"
#include "game/data/db_transaction.h"
#include "game/data/store_events.h"
#include "game/data/stored_date_time.h"

namespace velkan {

namespace {

// One row to add when its name is absent. With both flags false str is empty; randomName wins if
// both are set.
struct DefaultRow {
  const char* name;
  int32_t val;
  bool randomName;  // str: a RandName()
  bool createTime;  // str: the current local time
};

// The default rows, in the order they are added to an empty table.
const DefaultRow kDefaults[] = {
    {DataPlayer::COL_GEM, DataPlayer::START_GEM, false, false},
    {DataPlayer::COL_COIN, DataPlayer::START_COIN, false, false},
    {DataPlayer::COL_CHARGE_GEM, 0, false, false},
    {DataPlayer::COL_RM_AD, 0, false, false},
    {DataPlayer::COL_UID, 0, false, false},
    {DataPlayer::COL_UNAME, 0, true, false},
    {DataPlayer::COL_AVATAR, 1, false, false},
    {DataPlayer::COL_CAR, 1, false, false},
    {DataPlayer::COL_DEVICE_ID, 0, false, false},
    {DataPlayer::COL_CREATE_TIME, 0, false, true},
    // Added later: a database that predates it gets the row (empty) at its next start.
    {DataPlayer::COL_SERVER_TOKEN, 0, false, false},
};

constexpr const char* kUpdateVal = "UPDATE t_player SET val = ? WHERE name = ?";
constexpr const char* kUpdateStr = "UPDATE t_player SET str = ? WHERE name = ?";

// Splits at the dots and accepts whole decimal pieces only: "1.2.10" gives 1, 2, 10, while "1..2",
// "1.2b" and an empty text give false. On false, out may already hold the leading pieces.
bool parseVersionPieces(const std::string& text, std::vector<int32_t>& out) {
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    const std::string piece = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    int32_t value = 0;
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (piece.empty() || ec != std::errc() || ptr != piece.data() + piece.size()) return false;
    out.push_back(value);
    if (dot == std::string::npos) return true;
    start = dot + 1;
  }
}

}  // namespace

DataPlayer::DataPlayer() = default;

DataPlayer& DataPlayer::getInstance() { return engine::App::current().singletons().get<DataPlayer>(); }

bool DataPlayer::initTables() {
  DBController::con().exec(
      "CREATE TABLE IF NOT EXISTS t_player (name VARCHAR(128) NOT NULL UNIQUE, val INT DEFAULT 0, "
      "str VARCHAR(128) DEFAULT '')");
  return true;
}

void DataPlayer::initData() {
  SQLite::Database& db = DBController::con();
  std::map<std::string, int32_t> vals;
  std::map<std::string, std::string> strs;
  {
    SQLite::Statement rows(db, "SELECT name, val, str FROM t_player");
    while (rows.executeStep()) {
      const std::string name = rows.getColumn(0).getString();
      vals[name] = rows.getColumn(1).getInt();
      strs[name] = rows.getColumn(2).getString();
    }
  }
  const std::string now = engine::Time::localNow().format();
  const std::string randomName = RandName();
  {
    DbTransaction tx(db, "player_defaults");
    for (const DefaultRow& row : kDefaults) {
      // A name already stored keeps its value, so START_COIN is given when the coin row is first
      // made, not at each start.
      if (vals.count(row.name) != 0) continue;
      const std::string str = row.randomName ? randomName : row.createTime ? now : std::string();
      SQLite::Statement insert(db, "INSERT INTO t_player (name, val, str) VALUES (?, ?, ?)");
      insert.bind(1, row.name);
      insert.bind(2, row.val);
      insert.bind(3, str);
      insert.exec();
      // The maps get the new row too, so the assignments below find it without a second query.
      vals[row.name] = row.val;
      strs[row.name] = str;
    }
    tx.commit();
  }
  numGem = vals[COL_GEM];
  numCoin = vals[COL_COIN];
  chargeGem = vals[COL_CHARGE_GEM];
  uid = vals[COL_UID];
  avatar = vals[COL_AVATAR];
  car = vals[COL_CAR];
  deviceId = vals[COL_DEVICE_ID];
  isRmAd = vals[COL_RM_AD] > 0;
  uname = strs[COL_UNAME];
  serverToken = strs[COL_SERVER_TOKEN];
  // A stored text that cannot be read falls back to the current local time, in memory only; the
  // row is not rewritten.
  createTime = readStoredDateTime(strs[COL_CREATE_TIME]).value_or(engine::Time::localNow());
}

bool DataPlayer::AddGem(int32_t delta, BookingEventType eventType, const std::string& note) {
  return changeBalance(numGem, MoneyType::GEM, COL_GEM, NOTI_GEM_CHANGE, delta, eventType, note);
}

// Delta is widened before it is negated, since the negative of the lowest 32-bit value does not
// fit in 32 bits.
bool DataPlayer::SubGem(int32_t delta, BookingEventType eventType, const std::string& note) {
  return changeBalance(numGem, MoneyType::GEM, COL_GEM, NOTI_GEM_CHANGE, -int64_t{delta}, eventType, note);
}

bool DataPlayer::AddCoin(int32_t delta, BookingEventType eventType, const std::string& note) {
  return changeBalance(numCoin, MoneyType::COIN, COL_COIN, NOTI_COIN_CHANGE, delta, eventType, note);
}

bool DataPlayer::SubCoin(int32_t delta, BookingEventType eventType, const std::string& note) {
  return changeBalance(numCoin, MoneyType::COIN, COL_COIN, NOTI_COIN_CHANGE, -int64_t{delta}, eventType, note);
}

// With 1000 coins, SubCoin(300) arrives as -300 and leaves 700; SubCoin(1200) would give -200 and
// returns false with no ledger row and no announcement.
bool DataPlayer::changeBalance(int64_t& balance, MoneyType type, const char* row, const char* notification,
                               int64_t delta, BookingEventType eventType, const std::string& note) {
  const int64_t newBalance = balance + delta;
  // The table and the ledger keep 32-bit balances: a wrapped value would be stored otherwise.
  if (newBalance < 0 || newBalance > std::numeric_limits<int32_t>::max()) return false;
  const int64_t oldBalance = balance;
  // Memory changes before the writes; the catch block undoes that for a failure in any step,
  // commit included, and passes the error on.
  balance = newBalance;
  try {
    DbTransaction tx(DBController::live(), "currency_change");
    DataBooking::getInstance().Add(static_cast<int32_t>(eventType), static_cast<int32_t>(type), delta,
                                   static_cast<int32_t>(newBalance), note);
    Modify(row, static_cast<int64_t>(static_cast<int32_t>(newBalance)));
    tx.commit();
  } catch (...) {
    balance = oldBalance;
    throw;
  }
  // Stands after the commit so that a failed change is not announced, and outside the try so that
  // an error thrown here does not put the old balance back over the committed one.
  StoreEvents::getInstance().announce(notification);
  return true;
}

void DataPlayer::reloadBalances() {
  SQLite::Statement rows(DBController::con(), "SELECT name, val FROM t_player WHERE name IN ('gem', 'coin')");
  // Starting from the values in memory means a missing row leaves its balance as it is and counts
  // as unchanged.
  int64_t gem = numGem;
  int64_t coin = numCoin;
  while (rows.executeStep()) {
    (rows.getColumn(0).getString() == COL_GEM ? gem : coin) = rows.getColumn(1).getInt64();
  }
  const bool gemChanged = gem != numGem;
  const bool coinChanged = coin != numCoin;
  // Both balances are set before either announcement, so code reacting to the gem change already
  // finds the new coin value.
  numGem = gem;
  numCoin = coin;
  if (gemChanged) StoreEvents::getInstance().announce(NOTI_GEM_CHANGE);
  if (coinChanged) StoreEvents::getInstance().announce(NOTI_COIN_CHANGE);
}

// The statement is cached and shared by its SQL text, so both parameters are bound anew on each
// call. A name without a row changes nothing and still returns true.
bool DataPlayer::Modify(std::string_view name, int64_t val) {
  SQLite::Statement& update = DBController::statement(kUpdateVal);
  update.bind(1, val);
  update.bind(2, std::string(name));
  update.exec();
  return true;
}

bool DataPlayer::Modify(std::string_view name, const std::string& str) {
  SQLite::Statement& update = DBController::statement(kUpdateStr);
  update.bind(1, str);
  update.bind(2, std::string(name));
  update.exec();
  return true;
}

void DataPlayer::setUid(int64_t value) {
  uid = value;
  Modify(COL_UID, value);
}

void DataPlayer::setDeviceId(int64_t value) {
  deviceId = value;
  Modify(COL_DEVICE_ID, value);
}

void DataPlayer::setServerToken(const std::string& value) {
  serverToken = value;
  Modify(COL_SERVER_TOKEN, value);
}

void DataPlayer::setUname(const std::string& value) {
  uname = value;
  Modify(COL_UNAME, value);
}

void DataPlayer::setAvatar(int32_t value) {
  avatar = value;
  Modify(COL_AVATAR, int64_t{value});
}

void DataPlayer::setCar(int32_t value) {
  car = value;
  Modify(COL_CAR, int64_t{value});
}

// Stored as 1 or 0; initData takes any value above 0 as true.
void DataPlayer::setIsRmAd(bool value) {
  isRmAd = value;
  Modify(COL_RM_AD, int64_t{value ? 1 : 0});
}

void DataPlayer::setCreateTime(engine::DateTime value) {
  createTime = value;
  Modify(COL_CREATE_TIME, value.format());
}

// The generator is static: made at the first call and shared by later ones. initData draws a name
// at each start but uses it only when the name row is missing.
std::string DataPlayer::RandName() {
  static engine::Random random = engine::Random::forPurpose("player_name");
  return "u" + std::to_string(random.range(10000, 99999999));
}

bool DataPlayer::isLatestVersion() const { return isVersionNotOlder(engine::Device::version(), lastestVersion); }

// Pieces compare as numbers, so "1.10" is newer than "1.9" although it sorts before it as text.
bool DataPlayer::isVersionNotOlder(const std::string& own, const std::string& latest) {
  if (latest.empty() || own == latest) return true;
  std::vector<int32_t> mine;
  std::vector<int32_t> theirs;
  if (!parseVersionPieces(own, mine) || !parseVersionPieces(latest, theirs)) return true;
  while (mine.size() < theirs.size()) mine.push_back(0);
  while (theirs.size() < mine.size()) theirs.push_back(0);
  // The first differing piece decides: "1.3.0" against "1.2.9" is true at the 3, whatever follows.
  // After padding, "1.2" and "1.2.0" have no difference and reach the final true.
  for (size_t i = 0; i < mine.size(); ++i) {
    if (mine[i] < theirs[i]) return false;
    if (theirs[i] < mine[i]) return true;
  }
  return true;
}

}  // namespace velkan
