// The player record: default rows, restarts, balance changes with their ledger rows and
// notifications, refusals, failed writes, and the version rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "data_fixture.h"
#include "engine/date_time.h"
#include "game/data/data_booking.h"
#include "game/data/data_player.h"
#include "notification_probe.h"

namespace velkan::testing {
namespace {

// "u" and 5 to 8 digits without a leading zero.
bool isRandomName(const std::string& name) {
  // The size counts the u, so 6 to 9 characters mean 5 to 8 digits. It is tested first because
  // name[0] and name[1] are read next.
  if (name.size() < 6 || name.size() > 9 || name[0] != 'u' || name[1] == '0') return false;
  return std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Runs the start-up before each test, so the balances begin at 0 gems and 1000 coins. The helpers
// read the tables directly, which lets a test compare what DataPlayer holds in memory with what
// was written.
class PlayerRecord : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    startUp();
  }
  DataPlayer& player() { return DataPlayer::getInstance(); }
  int64_t ledgerRows() { return count("SELECT COUNT(*) FROM t_booking"); }
  // One row per property: numbers are in val, texts in str.
  int64_t storedVal(const std::string& name) { return count("SELECT val FROM t_player WHERE name='" + name + "'"); }
};

TEST_F(PlayerRecord, AnEmptyDatabaseGetsTheElevenDefaultRows) {
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_player"), 11);
  EXPECT_EQ(player().ServerToken(), "");
  EXPECT_EQ(player().getNumGem(), 0);
  EXPECT_EQ(player().getNumCoin(), 1000);
  EXPECT_EQ(player().getChargeGem(), 0);
  EXPECT_EQ(player().Avatar(), 1);
  EXPECT_EQ(player().Car(), 1);
  EXPECT_EQ(player().Uid(), 0);
  EXPECT_EQ(player().DeviceId(), 0);
  EXPECT_FALSE(player().IsRmAd());
  EXPECT_TRUE(isRandomName(player().Uname())) << player().Uname();
  // The name is random, so memory and table are compared with each other instead of with a fixed
  // text.
  EXPECT_EQ(text("SELECT str FROM t_player WHERE name='uname'"), player().Uname());
  EXPECT_EQ(text("SELECT str FROM t_player WHERE name='create_time'"), player().CreateTime().format());
  EXPECT_EQ(storedVal("coin"), 1000);
}

TEST_F(PlayerRecord, ASecondStartKeepsTheNameAndCreationTime) {
  const std::string name = player().Uname();
  const engine::DateTime created = player().CreateTime();
  ASSERT_TRUE(player().AddGem(30, BookingEventType::BOOSTER_BUY, ""));
  player().setUid(77);
  reopen();
  // Set before startUp(), where a creation time would be made: if one were written again it would
  // be three days off.
  app_->clocks().setDeviceNow(created.addDays(3));
  startUp();
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_player"), 11);
  EXPECT_EQ(player().Uname(), name);
  EXPECT_EQ(player().CreateTime(), created);
  EXPECT_EQ(player().getNumGem(), 30);
  EXPECT_EQ(player().Uid(), 77);
}

TEST_F(PlayerRecord, GemChangesAreRefusedOrAppliedWithTheirLedgerRow) {
  NotificationProbe gemChanges("gem_change");
  ASSERT_TRUE(player().AddGem(10, BookingEventType::BOOSTER_BUY, ""));
  ASSERT_EQ(gemChanges.count(), 1);
  // 10 gems: a 20-gem revive is refused and leaves no trace.
  EXPECT_FALSE(player().SubGem(20, BookingEventType::REVIVE_LEVEL, "105_1"));
  EXPECT_EQ(player().getNumGem(), 10);
  EXPECT_EQ(storedVal("gem"), 10);
  EXPECT_EQ(ledgerRows(), 1);
  EXPECT_EQ(gemChanges.count(), 1);
  // 20 gems: it goes through, once.
  ASSERT_TRUE(player().AddGem(10, BookingEventType::BOOSTER_BUY, ""));
  EXPECT_TRUE(player().SubGem(20, BookingEventType::REVIVE_LEVEL, "105_1"));
  EXPECT_EQ(player().getNumGem(), 0);
  EXPECT_EQ(storedVal("gem"), 0);
  // +10, +10 and -20 were applied; the refused spend added nothing.
  EXPECT_EQ(gemChanges.count(), 3);
  EXPECT_EQ(ledgerRows(), 3);
  // Newest first, so the one step taken reads the 20-gem spend.
  SQLite::Statement row(db(), "SELECT event, type, delta, result, note, checksum FROM t_booking ORDER BY id DESC");
  ASSERT_TRUE(row.executeStep());
  EXPECT_EQ(row.getColumn(0).getInt(), 72);
  EXPECT_EQ(row.getColumn(1).getInt(), 1);
  // A spend is stored with a negative delta, next to the balance it left.
  EXPECT_EQ(row.getColumn(2).getInt64(), -20);
  EXPECT_EQ(row.getColumn(3).getInt64(), 0);
  EXPECT_EQ(row.getColumn(4).getString(), "105_1");
  // Compared with a fixed text, so a change in how the checksum is built fails here.
  EXPECT_EQ(row.getColumn(5).getString(), "7FC933DF406971CF54815BAB543B4E52476C5A2F");
}

TEST_F(PlayerRecord, CoinChangesPostCoinChangeAndAZeroDeltaStillCounts) {
  NotificationProbe coinChanges("coin_change");
  NotificationProbe gemChanges("gem_change");
  // Nothing moves, but the call succeeds, writes a ledger row and posts.
  EXPECT_TRUE(player().AddCoin(0, BookingEventType::LEVEL_TRY, ""));
  EXPECT_TRUE(player().SubCoin(250, BookingEventType::CAR_UPGRADE, "x"));
  // 1000 - 250 leaves 750, one less than asked.
  EXPECT_FALSE(player().SubCoin(751, BookingEventType::CAR_UPGRADE, "x"));
  EXPECT_EQ(player().getNumCoin(), 750);
  EXPECT_EQ(storedVal("coin"), 750);
  EXPECT_EQ(coinChanges.count(), 2);
  EXPECT_EQ(gemChanges.count(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking WHERE type = 2"), 2);
  EXPECT_EQ(count("SELECT result FROM t_booking ORDER BY id DESC"), 750);
}

TEST_F(PlayerRecord, ABalanceBeyondThe32BitRangeIsRefused) {
  NotificationProbe gemChanges("gem_change");
  // Leaves room for exactly 5 more gems.
  ASSERT_TRUE(player().AddGem(INT32_MAX - 5, BookingEventType::BOOSTER_BUY, ""));
  struct Case {
    int32_t delta;
    bool add;
    bool applied;
  };
  // The cases share one balance, so the refused ones come before the 5 that fills it to INT32_MAX.
  // Subtracting INT32_MIN would add 2147483648, which has no signed 32-bit value, so the refusal
  // cannot rest on negating the delta in 32 bits.
  for (const Case& c :
       {Case{6, true, false}, Case{INT32_MAX, true, false}, Case{INT32_MIN, false, false}, Case{5, true, true}}) {
    const bool applied = c.add ? player().AddGem(c.delta, BookingEventType::BOOSTER_BUY, "")
                               : player().SubGem(c.delta, BookingEventType::BOOSTER_BUY, "");
    EXPECT_EQ(applied, c.applied) << c.delta;
  }
  EXPECT_EQ(player().getNumGem(), INT32_MAX);
  EXPECT_EQ(storedVal("gem"), INT32_MAX);
  EXPECT_EQ(ledgerRows(), 2);
  EXPECT_EQ(gemChanges.count(), 2);
  EXPECT_FALSE(player().SubGem(INT32_MIN, BookingEventType::BOOSTER_BUY, ""));
  EXPECT_TRUE(player().SubGem(INT32_MAX, BookingEventType::BOOSTER_BUY, ""));
  EXPECT_EQ(player().getNumGem(), 0);
}

TEST_F(PlayerRecord, AFailedCurrencyWriteLeavesMemoryTableAndLedgerAsTheyWere) {
  // The state each failure must fall back to: 50 gems and one ledger row.
  ASSERT_TRUE(player().AddGem(50, BookingEventType::BOOSTER_BUY, ""));
  struct Case {
    const char* name;
    const char* trigger;
  };
  // A spend writes two rows, and each trigger makes one of the writes fail. Whichever comes first,
  // the other has to be undone with it, or table and ledger would disagree.
  const Case cases[] = {
      {"ledger row fails",
       "CREATE TRIGGER fail BEFORE INSERT ON t_booking BEGIN SELECT RAISE(ABORT, 'disk full'); END"},
      {"balance row fails",
       "CREATE TRIGGER fail BEFORE UPDATE ON t_player BEGIN SELECT RAISE(ABORT, 'disk full'); END"},
  };
  for (const Case& c : cases) {
    db().exec(c.trigger);
    // New for each case, so its count starts at 0.
    NotificationProbe gemChanges("gem_change");
    // The failure reaches the caller as an exception, unlike a refusal, which returns false.
    EXPECT_THROW(player().SubGem(15, BookingEventType::BOOSTER_BUY, ""), SQLite::Exception) << c.name;
    EXPECT_EQ(player().getNumGem(), 50) << c.name;
    EXPECT_EQ(storedVal("gem"), 50) << c.name;
    EXPECT_EQ(ledgerRows(), 1) << c.name;
    EXPECT_EQ(gemChanges.count(), 0) << c.name;
    // The next case creates a trigger of the same name.
    db().exec("DROP TRIGGER fail");
  }
  // The connection is left usable: the next change goes through whole.
  EXPECT_TRUE(player().SubGem(15, BookingEventType::BOOSTER_BUY, ""));
  EXPECT_EQ(storedVal("gem"), 35);
  EXPECT_EQ(ledgerRows(), 2);
}

TEST_F(PlayerRecord, PropertiesAreStoredAtOnce) {
  player().setUid(1234);
  player().setDeviceId(56);
  // The quote and the dashes would end or cut the SQL if the name were pasted into it.
  player().setUname("Ana O'Neil; --");
  player().setAvatar(4);
  player().setCar(3);
  player().setIsRmAd(true);
  player().setCreateTime(*engine::DateTime::parse("2024-02-29 23:59:58"));
  // No save call comes first, so whatever is read back was written by the setters.
  reopen();
  startUp();
  EXPECT_EQ(player().Uid(), 1234);
  EXPECT_EQ(player().DeviceId(), 56);
  EXPECT_EQ(player().Uname(), "Ana O'Neil; --");
  EXPECT_EQ(player().Avatar(), 4);
  EXPECT_EQ(player().Car(), 3);
  EXPECT_TRUE(player().IsRmAd());
  EXPECT_EQ(player().CreateTime().format(), "2024-02-29 23:59:58");
  EXPECT_EQ(storedVal("rm_ad"), 1);
}

TEST_F(PlayerRecord, AnUnreadableCreationTimeReadsAsTheLoadTime) {
  struct Case {
    const char* stored;
    const char* read;
  };
  for (const Case& c : {Case{"yesterday", "2025-06-01 10:00:00"}, Case{"2020-05-06", "2020-05-06 00:00:00"},
                        Case{"2020-05-06 07:08:09", "2020-05-06 07:08:09"}, Case{"", "2025-06-01 10:00:00"}}) {
    {
      // The block ends this statement before reopen() closes the connection it uses.
      SQLite::Statement update(db(), "UPDATE t_player SET str = ? WHERE name = 'create_time'");
      update.bind(1, c.stored);
      update.exec();
    }
    reopen();
    // This is the time an unreadable date falls back to, so it is set before startUp() reads the
    // row.
    app_->clocks().setDeviceNow(*engine::DateTime::parse("2025-06-01 10:00:00"));
    startUp();
    EXPECT_EQ(player().CreateTime().format(), c.read) << c.stored;
    // The load time is used in memory only; the stored text stays as it was.
    EXPECT_EQ(text("SELECT str FROM t_player WHERE name='create_time'"), c.stored);
  }
}

TEST(PlayerName, RandomNamesAreUAndFiveToEightDigits) {
  for (int i = 0; i < 200; ++i) {
    const std::string name = DataPlayer::RandName();
    EXPECT_TRUE(isRandomName(name)) << name;
  }
}

TEST(PlayerVersion, IsLatestVersionComparesDottedNumbers) {
  struct Case {
    const char* own;
    const char* latest;
    bool notOlder;
  };
  // Parts compare as numbers, so 10 is above 9. Missing parts count as 0, so 1.0 equals 1.0.0 but
  // 1.2 is below 1.2.1. A part that is no number, as in 1.x or beta, makes the answer true here.
  for (const Case& c :
       {Case{"1.2.10", "1.2.9", true}, Case{"1.2", "1.2.1", false}, Case{"1.3", "1.2.9", true},
        Case{"1.0", "1.0.0", true}, Case{"0.1.0", "", true}, Case{"1.2.9", "1.2.10", false}, Case{"2.0", "10.0", false},
        Case{"1.2", "1.2", true}, Case{"1.x", "1.3", true}, Case{"1.2", "beta", true}}) {
    EXPECT_EQ(DataPlayer::isVersionNotOlder(c.own, c.latest), c.notOlder) << c.own << " vs " << c.latest;
  }
}

TEST_F(PlayerRecord, IsLatestVersionUsesTheRunningVersion) {
  EXPECT_TRUE(player().isLatestVersion());
  player().lastestVersion = "999.0";
  EXPECT_FALSE(player().isLatestVersion());
  player().lastestVersion = "0.0.1";
  EXPECT_TRUE(player().isLatestVersion());
}

}  // namespace
}  // namespace velkan::testing
