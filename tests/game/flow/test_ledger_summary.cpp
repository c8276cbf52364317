// The ledger's summary read back from the player database: gems earned and
// spent, and each of its checks failing on the damage it looks for.

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <string>

#include "game/data/booking_event_type.h"
#include "game/data/data_booking.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/flow/ledger_summary.h"
#include "tests/game/fixture/ui_fixture.h"

namespace velkan {
namespace {

// Books three gem movements through the player data, then checks what the summary makes of the
// ledger, first untouched, then with a row set aside, then damaged in several ways. Every test
// starts from the same rows: +30, +10 and -20, which leave a balance of 20. The damage test alters
// the database directly with SQL, reads the summary while the damage is in place and undoes it
// before the next case.
class LedgerSummaryTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    DataPlayer& player = DataPlayer::getInstance();
    ASSERT_TRUE(player.AddGem(30, BookingEventType::ACHIEVE_CLAIM, "1_0"));
    ASSERT_TRUE(player.AddGem(10, BookingEventType::AD_REWARD, ""));
    ASSERT_TRUE(player.AddGem(-20, BookingEventType::REVIVE_LEVEL, "101_1"));
  }
  // The gem balance is a parameter so that a test can claim one the ledger does not support, such
  // as 95; the coin balance is the player's own.
  LedgerSummary summary(std::int64_t gemBalance) {
    return LedgerSummary::read(DBController::con(), gemBalance, DataPlayer::getInstance().getNumCoin());
  }
};

TEST_F(LedgerSummaryTest, AnUntouchedLedgerIsWholeAndSaysWhatWasEarnedAndSpent) {
  const LedgerSummary s = summary(DataPlayer::getInstance().getNumGem());
  EXPECT_EQ(s.rows, 3);
  EXPECT_EQ(s.gemsEarned, 40);
  EXPECT_EQ(s.gemsSpent, 20);
  EXPECT_EQ(s.gemBalance, 20);
  EXPECT_TRUE(s.whole());
  EXPECT_EQ(
      s.json(2),
      "{\"event\":\"autoplay_end\",\"fights\":2,\"gems_earned\":40,\"gems_spent\":20,\"gem_balance\":20,"
      "\"ledger_rows\":3,\"bad_checksums\":0,\"broken_chains\":0,\"balances_match\":true,\"refused_rows\":0,"
      "\"refused_attempts\":0,\"ledger\":\"verified\"}");
}

// A row the server refused stays in the ledger and in its checks; the summary counts it.
TEST_F(LedgerSummaryTest, RowsSetAsideAreCountedAndStillVerified) {
  // Row 2 is the +10 booking. Setting it aside must not disturb the checksums, the chain or the
  // balances, so the ledger still counts as whole.
  DataBooking::getInstance().SetAside(2, "HTTP 409: row stored with other values");
  const LedgerSummary s = summary(DataPlayer::getInstance().getNumGem());
  EXPECT_EQ(s.refusedRows, 1);
  EXPECT_EQ(s.refusedAttempts, 0);
  EXPECT_TRUE(s.whole());
  EXPECT_NE(s.json(1).find("\"refused_rows\":1,\"refused_attempts\":0,\"ledger\":\"verified\""), std::string::npos);
}

TEST_F(LedgerSummaryTest, EachKindOfDamageIsFound) {
  struct Case {
    const char* damage;
    const char* sql;  // run on the ledger first; empty: none
    std::int64_t gemBalance;
    std::int64_t badChecksums;
    std::int64_t brokenChains;
    bool balancesMatch;
  };
  // The expected numbers show which check catches what. Raising the second delta from 10 to 50
  // makes the deltas add up to 60, yet the balances are still expected to match at 20: that damage
  // shows in the checksum and the chain instead.
  const Case cases[] = {
      {"a delta changed after the fact", "UPDATE t_booking SET delta = 50 WHERE id = 2", 20, 1, 1, true},
      {"a checksum rewritten", "UPDATE t_booking SET checksum = 'X' WHERE id = 3", 20, 1, 0, true},
      {"a row taken out", "DELETE FROM t_booking WHERE id = 2", 20, 0, 1, true},
      {"a balance that no row gave", "", 95, 0, 0, false},
      {"a stored balance that no row gave", "UPDATE t_player SET val = 95 WHERE name = 'gem'", 20, 0, 0, false},
      // An emptied ledger explains no balance but the new player's.
      {"every row gone", "DELETE FROM t_booking", 20, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    SQLite::Database& db = DBController::con();
    // The savepoint gives every case the same three undamaged rows to start from. ROLLBACK TO
    // undoes the damage but leaves the savepoint open, so RELEASE has to follow it.
    db.exec("SAVEPOINT damage");
    // A case without SQL leaves the database alone; its damage is only the balance of 95 handed to
    // the summary.
    if (*c.sql != '\0') db.exec(c.sql);
    const LedgerSummary s = summary(c.gemBalance);
    db.exec("ROLLBACK TO damage");
    db.exec("RELEASE damage");
    EXPECT_EQ(s.badChecksums, c.badChecksums);
    EXPECT_EQ(s.brokenChains, c.brokenChains);
    EXPECT_EQ(s.balancesMatch, c.balancesMatch);
    // One failing check is enough: the cases with a wrong balance have no bad checksum and no
    // broken chain, and are still not whole.
    EXPECT_FALSE(s.whole());
    EXPECT_NE(s.json(1).find("\"ledger\":\"damaged\""), std::string::npos);
  }
}

}  // namespace
}  // namespace velkan
