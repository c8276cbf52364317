// Claiming achievement tiers: the goal rule of each counting rule, and a claim
// that credits its gems and marks its tier in one transaction, exactly once
// under a repeated claim, a write that fails half-way and a restart.
#include <gtest/gtest.h>

#include "data_fixture.h"
#include "game/data/achieve_claim.h"
#include "game/data/data_achieve.h"
#include "game/data/data_player.h"
#include "game/data/item_purchase.h"
#include "game/data/data_items.h"

namespace velkan::testing {
namespace {

TEST(AchieveClaimGoal, EachCountingRuleReachesItsGoalItsOwnWay) {
  AchieveConfig config;
  // Tier 0 has goal 10 and tier 1 has goal 30. The same configuration serves all cases, with only
  // the counting rule changed.
  config.subList = {{0, "", "", 10, 5}, {1, "", "", 30, 9}};
  struct Case {
    AchieveCountType rule;
    int32_t progress;
    int32_t idx;
    bool reached;
  };
  // BIG and SUM reach a tier at or above its goal. SMALL works the other way, at or below it: 10
  // meets goal 10, 11 does not, and 25 meets goal 30. Its 0 would pass that comparison, so it has
  // to be refused separately.
  const Case cases[] = {
      {AchieveCountType::BIG, 9, 0, false},   {AchieveCountType::BIG, 10, 0, true},
      {AchieveCountType::SUM, 31, 1, true},   {AchieveCountType::SUM, 29, 1, false},
      {AchieveCountType::BIG, 99, 2, false},   // no such tier
      {AchieveCountType::SMALL, 0, 0, false},  // no value yet
      {AchieveCountType::SMALL, 10, 0, true}, {AchieveCountType::SMALL, 11, 0, false},
      {AchieveCountType::SMALL, 25, 1, true},
  };
  for (const Case& c : cases) {
    config.countType = c.rule;
    EXPECT_EQ(AchieveClaim::reached(config, c.progress, c.idx), c.reached)
        << static_cast<int>(c.rule) << " " << c.progress << " tier " << c.idx;
  }
}

// Starts the stores before each test, so progress can be posted at once. The helpers read gems
// both from the player store and from its table, because a claim has to keep the two equal.
class AchieveClaimTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    startUp();
  }
  DataAchieve& achieve() { return DataAchieve::getInstance(); }
  int64_t gems() { return DataPlayer::getInstance().getNumGem(); }
  // Event 51 is ACHIEVE_CLAIM, and a paid claim writes one such ledger row, so this counts
  // payments.
  int64_t claimRows() { return count("SELECT COUNT(*) FROM t_booking WHERE event = 51"); }
  int64_t storedGems() { return count("SELECT val FROM t_player WHERE name = 'gem'"); }
  // Every insert into the table fails as a full disk would.
  void failWritesTo(const std::string& table) {
    // RAISE(ABORT) undoes the failing statement but leaves an open transaction open, so taking
    // back the earlier writes is up to the code under test. A TEMP trigger belongs to this
    // connection and is not stored in the database file.
    db().exec("CREATE TEMP TRIGGER fail_" + table + " BEFORE INSERT ON " + table +
              " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    // Updates need their own trigger, because a row that already exists may be changed by UPDATE
    // and would slip past the one for inserts.
    db().exec("CREATE TEMP TRIGGER fail_up_" + table + " BEFORE UPDATE ON " + table +
              " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
  }
  // Drops the triggers by the names failWritesTo() gave them, so the two methods have to agree on
  // the prefixes.
  void healWritesTo(const std::string& table) {
    db().exec("DROP TRIGGER fail_" + table);
    db().exec("DROP TRIGGER fail_up_" + table);
  }
};

TEST_F(AchieveClaimTest, AReachedTierCreditsItsGemsAndIsMarkedOnceEvenAfterARestart) {
  // 103 is exactly the goal of tier 0, while tier 1 needs 203, so one tier is claimable.
  achieve().Post(AchieveType::LEVEL_PASS, 103);
  ASSERT_EQ(AchieveClaim::claimableTier(1), 0);
  const int64_t before = gems();
  EXPECT_EQ(AchieveClaim::claim(1, 0), AchieveClaim::Result::Claimed);
  EXPECT_EQ(gems(), before + 10);
  EXPECT_EQ(storedGems(), before + 10);
  // The note is the achievement type and the tier index, here type 1 and tier 0.
  EXPECT_EQ(text("SELECT note FROM t_booking WHERE event = 51"), "1_0");
  EXPECT_EQ(count("SELECT delta FROM t_booking WHERE event = 51"), 10);
  // claim_idx holds the next tier to claim, so claiming tier 0 leaves 1.
  EXPECT_EQ(count("SELECT claim_idx FROM t_achieve WHERE id = 1"), 1);
  // A double tap: the same tier again.
  EXPECT_EQ(AchieveClaim::claim(1, 0), AchieveClaim::Result::AlreadyClaimed);
  EXPECT_EQ(AchieveClaim::claimableTier(1), -1);  // tier 2 needs 203
  // The new App has nothing in memory, so the refusal below must come from the mark read back from
  // the table.
  reopen();
  startUp();
  EXPECT_EQ(AchieveClaim::claim(1, 0), AchieveClaim::Result::AlreadyClaimed);
  EXPECT_EQ(claimRows(), 1);
  EXPECT_EQ(gems(), before + 10);
}

TEST_F(AchieveClaimTest, ATierNotReachedOrOutOfOrderOrUnknownPaysNothing) {
  // One short of the first goal of 103.
  achieve().Post(AchieveType::LEVEL_PASS, 102);
  EXPECT_EQ(AchieveClaim::claim(1, 0), AchieveClaim::Result::NotReached);
  // Tier 1 is both unreached and out of turn, and the answer is NotReached.
  EXPECT_EQ(AchieveClaim::claim(1, 1), AchieveClaim::Result::NotReached);
  // The achievement has tiers 0 and 1, so index 2 does not exist. An unknown achievement type gets
  // the same answer.
  EXPECT_EQ(AchieveClaim::claim(1, 2), AchieveClaim::Result::NoSuchTier);
  EXPECT_EQ(AchieveClaim::claim(77, 0), AchieveClaim::Result::NoSuchTier);
  EXPECT_EQ(claimRows(), 0);
  EXPECT_EQ(achieve().getItem(1)->claimIdx, 0);
  // The store's own Claim keeps its rule: order only, no goal, no reward.
  EXPECT_TRUE(achieve().Claim(1, 0));
  EXPECT_EQ(claimRows(), 0);
}

TEST_F(AchieveClaimTest, AClaimWhoseWriteFailsChangesNothingAndCanBeClaimedLater) {
  // 203 reaches both tiers, so a refusal in the loop can only come from the failing write, and
  // both can be claimed afterwards.
  achieve().Post(AchieveType::LEVEL_PASS, 203);
  const int64_t before = gems();
  // The tier is marked first, then the ledger row fails; and the other way round.
  for (const char* table : {"t_booking", "t_achieve"}) {
    failWritesTo(table);
    EXPECT_THROW(AchieveClaim::claim(1, 0), std::exception) << table;
    healWritesTo(table);
    // Gems and tier are checked in memory as well as in the tables, since a database rollback
    // alone does not restore values held by the stores.
    EXPECT_EQ(gems(), before) << table;
    EXPECT_EQ(storedGems(), before) << table;
    EXPECT_EQ(achieve().getItem(1)->claimIdx, 0) << table;
    EXPECT_EQ(count("SELECT claim_idx FROM t_achieve WHERE id = 1"), 0) << table;
    EXPECT_EQ(claimRows(), 0) << table;
  }
  EXPECT_EQ(AchieveClaim::claim(1, 0), AchieveClaim::Result::Claimed);
  EXPECT_EQ(AchieveClaim::claim(1, 1), AchieveClaim::Result::Claimed);
  // Tier 0 pays 10 and tier 1 pays 20. The failed attempts add nothing.
  EXPECT_EQ(gems(), before + 30);
  EXPECT_EQ(claimRows(), 2);
  // The inner query sorts by id so that the notes are joined in the order they were written.
  EXPECT_EQ(text("SELECT group_concat(note, ' ') FROM (SELECT note FROM t_booking WHERE event = 51 ORDER BY id)"),
            "1_0 1_1");
}

TEST_F(AchieveClaimTest, APurchasePaysAndAddsTheItemTogetherOrNotAtAll) {
  DataPlayer::getInstance().AddGem(30, BookingEventType::ACHIEVE_CLAIM, "x");
  // Blocks adding the item, so a payment already made has to be taken back: the balance stays 30
  // and no purchase row of event 76 remains.
  failWritesTo("t_item");
  EXPECT_THROW(ItemPurchase::buy(2, 10), std::exception);
  healWritesTo("t_item");
  EXPECT_EQ(gems(), 30);
  EXPECT_EQ(storedGems(), 30);
  EXPECT_EQ(DataItems::getInstance().getNum(2), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking WHERE event = 76"), 0);
  // 30 minus 10 leaves 20, so the second purchase at 25 is refused. Too few gems give false, while
  // a failed write throws.
  EXPECT_TRUE(ItemPurchase::buy(2, 10));
  EXPECT_FALSE(ItemPurchase::buy(2, 25));  // 20 left
  EXPECT_EQ(gems(), 20);
  EXPECT_EQ(DataItems::getInstance().getNum(2), 1);
  EXPECT_EQ(count("SELECT num FROM t_item WHERE item = 2"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking WHERE event = 76"), 1);
}

}  // namespace
}  // namespace velkan::testing
