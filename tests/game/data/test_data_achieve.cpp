// Achievements: counting rules, claims, rows for configured achievements, and posts that
// arrive before progress is loaded.
#include <gtest/gtest.h>

#include "data_fixture.h"
#include "engine/log_capture.h"
#include "game/data/data_achieve.h"

namespace velkan::testing {
namespace {

// Takes the small data set and replaces its achievements with the given types and rules, each with
// goals 1 and 2. The entries are a list of pairs and not a map, so that one type can appear twice.
GameConfigData achievementsOnly(std::vector<std::pair<int32_t, AchieveCountType>> entries) {
  GameConfigData data = smallGameData();
  data.AchievesConfig.clear();
  for (const auto& [type, countType] : entries) {
    AchieveConfig config;
    config.type = type;
    config.countType = countType;
    config.subList = {{0, "", "", 1, 1}, {1, "", "", 2, 2}};
    data.AchievesConfig.push_back(config);
  }
  return data;
}

class Achievements : public DataFixture {
 protected:
  // Restarts with the given achievements and no progress. The order matters: the table must exist
  // before its rows can be deleted, and initData() must run after the deletion or it would load
  // the progress of the case before, which reopening keeps.
  void use(std::vector<std::pair<int32_t, AchieveCountType>> entries) {
    reopen(achievementsOnly(std::move(entries)));
    DBController::instance->initTables();
    db().exec("DELETE FROM t_achieve");  // each case starts from no progress
    achieve().initData();
  }
  DataAchieve& achieve() { return DataAchieve::getInstance(); }
  // Use it only for types given to use(): getItem() returns null for an achievement that is not
  // configured.
  int32_t progress(int32_t type) { return achieve().getItem(type)->progress; }
};

TEST_F(Achievements, EachCountingRuleAppliesPostedValues) {
  struct Case {
    AchieveCountType rule;
    std::vector<int32_t> posts;
    int32_t progress;
  };
  // BIG keeps the largest value, so 101, 102, 101 gives 102, and SUM adds 1 and 2 to 3. In the
  // last case 4 is not smaller than -2, so -2 stays.
  const Case cases[] = {
      {AchieveCountType::BIG, {101, 102, 101}, 102},
      {AchieveCountType::SUM, {1, 2}, 3},
      // Progress 0 is no value yet: the first value counts, then only smaller ones.
      {AchieveCountType::SMALL, {5, 3, 4}, 3},
      {AchieveCountType::SMALL, {42}, 42},
      {AchieveCountType::SMALL, {-2, 4}, -2},
  };
  for (const Case& c : cases) {
    use({{2, c.rule}});
    for (int32_t value : c.posts) achieve().Post(2, value);
    EXPECT_EQ(progress(2), c.progress) << static_cast<int>(c.rule);
    // The table is checked right after the posts, as progress is stored when posted and not at
    // shutdown.
    EXPECT_EQ(count("SELECT progress FROM t_achieve WHERE id = 2"), c.progress);
  }
}

TEST_F(Achievements, EveryEntryOfATypeIsAppliedInTurnAndUnknownTypesAreIgnored) {
  use({{6, AchieveCountType::SUM}, {6, AchieveCountType::SUM}, {1, AchieveCountType::BIG}});
  achieve().Post(AchieveType::BUY_UPGRADE, 2);
  // Both entries of type 6 add the posted 2 to the same progress, which makes 4. They also share
  // one row, so three entries leave two rows below.
  EXPECT_EQ(progress(6), 4);
  // This type is not configured, so the post creates neither an item nor a row.
  achieve().Post(AchieveType::STAR, 5);
  EXPECT_EQ(achieve().getItem(4), nullptr);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_achieve"), 2);
}

TEST_F(Achievements, TiersAreClaimedInOrderEachOnce) {
  use({{1, AchieveCountType::BIG}});
  // Tier 0 must come first. The refused claim leaves claimIdx, the next tier expected, at 0.
  EXPECT_FALSE(achieve().Claim(1, 1));
  EXPECT_EQ(achieve().getItem(1)->claimIdx, 0);
  // Succeeds although nothing was posted, because this Claim looks at the order and not at the
  // goal.
  EXPECT_TRUE(achieve().Claim(1, 0));
  EXPECT_EQ(achieve().getItem(1)->claimIdx, 1);
  EXPECT_FALSE(achieve().Claim(1, 0));
  EXPECT_TRUE(achieve().Claim(1, 1));
  EXPECT_EQ(count("SELECT claim_idx FROM t_achieve WHERE id = 1"), 2);
  EXPECT_FALSE(achieve().Claim(13, 0));
}

TEST_F(Achievements, AnAchievementAddedLaterGetsItsRowAndProgressIsKept) {
  use({{1, AchieveCountType::BIG}});
  achieve().Post(1, 203);
  achieve().Claim(1, 0);
  // Reopened directly and not through use(), which would delete the rows that have to survive
  // here.
  reopen(achievementsOnly({{1, AchieveCountType::BIG}, {8, AchieveCountType::SUM}}));
  DBController::instance->initTables();
  achieve().initData();
  EXPECT_EQ(progress(1), 203);
  EXPECT_EQ(achieve().getItem(1)->claimIdx, 1);
  EXPECT_EQ(progress(8), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_achieve WHERE id = 8 AND progress = 0 AND claim_idx = 0"), 1);
}

TEST_F(Achievements, APostBeforeTheProgressIsLoadedIsSkippedWithAWarning) {
  // Creates the tables but leaves out initData(), which is the state in which a post finds no
  // progress.
  DBController::instance->initTables();
  engine::LogCapture log;
  achieve().Post(AchieveType::BUY_HERO, 1);
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "DataAchieve.Post: no progress loaded for type 2"));
  achieve().initData();
  // The skipped post is not caught up on after loading, so progress is 0 and not 1.
  EXPECT_EQ(progress(2), 0);
}

}  // namespace
}  // namespace velkan::testing
