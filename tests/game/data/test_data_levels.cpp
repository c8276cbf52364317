// Level progress: unlock rules, best stars, the stored rounds and the level-pass achievement.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data_fixture.h"
#include "game/data/data_achieve.h"
#include "game/data/data_levels.h"

namespace velkan::testing {
namespace {

// Passes levels and reads the effects in three places: the store's own answers, the t_level row
// and the level-pass achievement. Level numbers hold the chapter in the hundreds, so 103 is the
// third level of chapter 1. SetUp() runs the start-up first, and the test that needs saved
// progress calls reopen() and startUp() again.
class LevelProgress : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    startUp();
  }
  DataLevels& levels() { return DataLevels::getInstance(); }
  int32_t levelPassProgress() { return DataAchieve::getInstance().getItem(1)->progress; }
  const std::vector<BattleRoundResult> twoRounds{{15000, 1, 80}, {22000, 2, 0}};
};

TEST_F(LevelProgress, UnlockRulesFollowThePassedLevels) {
  struct Step {
    int32_t passLevel;
    std::vector<std::pair<int32_t, bool>> unlocked;
  };
  // The steps add up, since nothing is reset between them: by the last one 101, 102 and 103 are
  // passed, which opens both 104 and the first level of chapter 2.
  const Step steps[] = {
      {0, {{101, true}, {102, false}, {103, false}, {201, false}, {199, false}, {1, true}, {100, false}}},
      {101, {{102, true}, {103, false}, {201, false}}},
      {102, {{103, true}, {104, false}, {201, false}}},
      {103, {{104, true}, {201, true}, {202, false}, {301, false}}},
  };
  for (const Step& step : steps) {
    // 0 marks the state before any pass.
    if (step.passLevel != 0) levels().Pass(step.passLevel, 1, twoRounds);
    for (const auto& [level, unlocked] : step.unlocked) {
      EXPECT_EQ(levels().isLevelUnlocked(level), unlocked) << "after " << step.passLevel << ": " << level;
    }
  }
}

TEST_F(LevelProgress, AChapterCountsAsPassedWithItsThirdLevel) {
  EXPECT_TRUE(levels().hasPassedChapter(0));
  EXPECT_TRUE(levels().hasPassedChapter(-3));
  EXPECT_FALSE(levels().hasPassedChapter(1));
  levels().Pass(103, 2, {});  // chapter 1 has four levels; the third is what counts
  EXPECT_TRUE(levels().hasPassedChapter(1));
  EXPECT_FALSE(levels().hasPassedChapter(2));
  // Passing 103 fills in nothing before it, so the count below is 1 and not 3.
  EXPECT_EQ(levels().getStar(101), 0);
  EXPECT_FALSE(levels().hasPassedLevel(101));
  EXPECT_EQ(levels().getNumPassedLevels(), 1);
}

TEST_F(LevelProgress, StarsOnlyGrowAndTheFirstPassAdvancesTheAchievement) {
  ASSERT_EQ(levelPassProgress(), 0);
  levels().Pass(101, 2, twoRounds);
  EXPECT_EQ(levels().getStar(101), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level"), 1);
  EXPECT_EQ(count("SELECT score FROM t_level WHERE level = 101"), 0);
  // The progress is the level number, not the number of levels passed.
  EXPECT_EQ(levelPassProgress(), 101);
  EXPECT_NE(text("SELECT update_time FROM t_level"), "");

  // More stars than the stored 2, so both the stars and the rounds are replaced.
  levels().Pass(101, 3, {{9000, 1, 100}});
  EXPECT_EQ(count("SELECT star FROM t_level WHERE level = 101"), 3);
  EXPECT_EQ(text("SELECT rounds_result FROM t_level"), R"({"rounds":[{"dura":9000,"winner":1,"hp":100}]})");
  EXPECT_EQ(levels().getItem(101)->roundsResult.size(), 1u);

  // Fewer or equal stars leave the stars and the rounds of the best pass in place.
  for (int32_t star : {1, 3}) {
    levels().Pass(101, star, twoRounds);
    EXPECT_EQ(count("SELECT star FROM t_level WHERE level = 101"), 3);
    EXPECT_EQ(text("SELECT rounds_result FROM t_level"), R"({"rounds":[{"dura":9000,"winner":1,"hp":100}]})");
  }
  levels().Pass(102, 1, twoRounds);
  // 101 was passed before, so the progress stays at 102.
  levels().Pass(101, 3, twoRounds);
  EXPECT_EQ(levelPassProgress(), 102);
}

TEST_F(LevelProgress, ALowerFirstPassDoesNotLowerTheAchievement) {
  // Pass() takes 201 although chapter 1 is not done: it does not ask whether the level is
  // unlocked.
  levels().Pass(201, 1, {});
  levels().Pass(102, 1, {});
  EXPECT_EQ(levelPassProgress(), 201);
  EXPECT_EQ(count("SELECT progress FROM t_achieve WHERE id = 1"), 201);
}

TEST_F(LevelProgress, TheRoundsTextHasOneObjectPerRoundInOrder) {
  levels().Pass(101, 2, twoRounds);
  const std::string stored = text("SELECT rounds_result FROM t_level");
  EXPECT_EQ(stored, R"({"rounds":[{"dura":15000,"winner":1,"hp":80},{"dura":22000,"winner":2,"hp":0}]})");
  EXPECT_EQ(nlohmann::json::parse(stored)["rounds"].size(), 2u);
  EXPECT_EQ(DataLevels::roundsResultText({}), R"({"rounds":[]})");
}

TEST_F(LevelProgress, ARestartKeepsStarsButNotRounds) {
  levels().Pass(101, 2, twoRounds);
  reopen();
  startUp();
  ASSERT_NE(levels().getItem(101), nullptr);
  EXPECT_EQ(levels().getItem(101)->star, 2);
  // The rounds are in the row as text, but a restart does not load them back.
  EXPECT_TRUE(levels().getItem(101)->roundsResult.empty());
  EXPECT_TRUE(levels().isLevelUnlocked(102));
  EXPECT_EQ(levels().getItem(999), nullptr);
}

}  // namespace
}  // namespace velkan::testing
