// The story hero selection through the real menus: the tiles without the
// chapter's hero, locks, the selection mark and its notification, the stored
// choice, and what Fight sets up (fighters, stage, control, difficulty).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs.h"
#include "engine/ui/ui_picture.h"
#include "fight/records/fight_globals.h"
#include "fight/main/fight_main.h"
#include "game/config/velkan_game_config.h"
#include "game/data/data_levels.h"
#include "game/flow/hero_selection_screen.h"
#include "tests/game/fixture/ui_fixture.h"

namespace velkan {
namespace {

// These tests open the story hero selection for a chosen level and check its tiles, portraits and
// stored choice, then what Fight writes into the shared fight configuration. The level code in the
// fight globals selects the chapter, whose configured hero becomes the opponent and is left out of
// the tiles. Hero ids count from 1 and the character list from 0, so hero 3 is characters[2].
// Preferences, chapter settings and passed levels must be in place before openFor builds the
// screen.
class HeroSelectionTest : public testing::UiFixture {
 protected:
  // Main menu -> Story -> level `code` (its chapter's page first).
  void openFor(int code) {
    ASSERT_TRUE(tapAndSettle("StoryButton"));
    // The level is set by hand instead of tapping its tile, so a test can open any chapter. The
    // hundreds hold the chapter, so 203 gives 2, and both values must be set before the screen
    // starts.
    fight::FightGlobals::getInstance().currentChapter = code / 100;
    fight::FightGlobals::getInstance().currentLevelCode = code;
    ScreenSwitcher::StartCharacterSelectionStoryScreen(-1.0f);
    runSeconds(2.1);
    ASSERT_NE(screen<HeroSelectionScreen>(), nullptr);
  }
  // Dropping the five characters of "Hero_" leaves the id, so "Hero_12" would give 12. The order
  // of the children is kept, so comparisons check the layout order too.
  std::vector<int> tileIds() {
    std::vector<int> ids;
    for (engine::GameObject* tile : find("Content")->children()) ids.push_back(std::stoi(tile->name().substr(5)));
    return ids;
  }
  // The tile is tested first, so its check icon is looked up only when the tile is active.
  bool marked(int hero) {
    return isActive("Hero_" + std::to_string(hero)) &&
           find("Hero_" + std::to_string(hero))->findChild("CheckIcon")->activeInHierarchy();
  }
  // Ask only about a hero that has a tile; chapter 1, for example, has none for hero 3.
  bool locked(int hero) { return find("Hero_" + std::to_string(hero))->findChild("LockIcon")->activeInHierarchy(); }
};

TEST_F(HeroSelectionTest, FirstRunChoosesHeroOneAndLocksEveryHeroFromThree) {
  openFor(101);  // chapter 1 is fought against hero 3
  EXPECT_EQ(tileIds(), (std::vector<int>{1, 2, 4, 5, 6, 7, 8}));
  EXPECT_EQ(screen<HeroSelectionScreen>()->selectedHeroId, 1);
  EXPECT_TRUE(marked(1));
  EXPECT_FALSE(marked(2));
  EXPECT_FALSE(locked(1));
  EXPECT_FALSE(locked(2));
  for (int hero : {4, 5, 6, 7, 8}) EXPECT_TRUE(locked(hero)) << hero;
  EXPECT_EQ(texture("Image1"), fight::FightMain::config().characters[0]->portraitBig);
  EXPECT_EQ(texture("Image2"), fight::FightMain::config().characters[2]->portraitBig);
}

TEST_F(HeroSelectionTest, AChapterWhoseHeroIsTwoOffersEveryHeroButTwo) {
  // Entry 0 is chapter 1. Once its hero is 2, tile 3 appears and tile 2 goes, so the gap follows
  // the configuration and not a fixed id.
  VelkanGameConfig::instance->chapterConfigs[0].heroId = 2;
  openFor(101);
  EXPECT_EQ(tileIds(), (std::vector<int>{1, 3, 4, 5, 6, 7, 8}));
}

TEST_F(HeroSelectionTest, TappingAnUnlockedTileMovesTheMarkAndStoresTheChoice) {
  openFor(101);
  ASSERT_TRUE(tap("Hero_2"));
  EXPECT_TRUE(marked(2));
  EXPECT_FALSE(marked(1));
  EXPECT_EQ(screen<HeroSelectionScreen>()->selectedHeroId, 2);
  EXPECT_EQ(texture("Image1"), fight::FightMain::config().characters[1]->portraitBig);
  EXPECT_EQ(app->prefs().getInt("selected_hero", 0), 2);
  // Each portrait carries its fighter's name: the choice and chapter 1's opponent.
  EXPECT_EQ(text("Name1"), fight::FightMain::config().characters[1]->characterName);
  const ChapterConfig* chapter = VelkanGameConfig::config().GetChapterConfig(1);
  ASSERT_NE(chapter, nullptr);
  EXPECT_EQ(text("Name2"), fight::FightMain::config().characters[chapter->heroId - 1]->characterName);
  EXPECT_NE(text("Name1"), text("Name2"));
}

TEST_F(HeroSelectionTest, TappingALockedTileChangesNothing) {
  openFor(101);
  ASSERT_TRUE(tap("Hero_5"));
  EXPECT_EQ(screen<HeroSelectionScreen>()->selectedHeroId, 1);
  EXPECT_TRUE(marked(1));
  EXPECT_FALSE(marked(5));
  // The fallback is 0, so reading 1 shows that the first-run choice was itself stored and the
  // locked tap did not replace it.
  EXPECT_EQ(app->prefs().getInt("selected_hero", 0), 1);
}

TEST_F(HeroSelectionTest, PassingAChapterUnlocksTheHeroTwoAbove) {
  // Passing chapter 1's levels unlocks hero 1 + 2 = 3. Chapter 2 is opened to see it, because hero
  // 3 has no tile in chapter 1.
  for (int level : {101, 102, 103}) DataLevels::getInstance().Pass(level, 1, {});
  openFor(201);
  EXPECT_FALSE(locked(3));
  EXPECT_TRUE(locked(5));
}

TEST_F(HeroSelectionTest, AStoredHeroIsAppliedUnchangedEvenWhenLockedOrTheOpponentAndFightUsesIt) {
  for (int stored : {3, 7}) {  // chapter 1's own hero, a locked hero
    app->prefs().setInt("selected_hero", stored);
    // Starting the game again puts each round back on the main menu, where openFor begins, with
    // the new preference already set.
    startGame();
    openFor(101);
    EXPECT_EQ(screen<HeroSelectionScreen>()->selectedHeroId, stored);
    EXPECT_EQ(texture("Image1"), fight::FightMain::config().characters[stored - 1]->portraitBig);
    ASSERT_TRUE(tap("FightButton"));
    EXPECT_EQ(fight::FightMain::config().player1Character, fight::FightMain::config().characters[stored - 1]);
  }
}

struct DifficultyCase {
  int level;
  fight::AIDifficultyLevel expected;
};

TEST_F(HeroSelectionTest, FightSetsUpTheLevelAndItsDifficulty) {
  // The last two digits, the level within its chapter, decide: 1 is Easy, 2 Normal, 3 Hard, and
  // both 4 and 7 are VeryHard.
  const DifficultyCase cases[] = {{101, fight::AIDifficultyLevel::Easy},
                                  {102, fight::AIDifficultyLevel::Normal},
                                  {203, fight::AIDifficultyLevel::Hard},
                                  {107, fight::AIDifficultyLevel::VeryHard},
                                  {304, fight::AIDifficultyLevel::VeryHard}};
  for (const DifficultyCase& c : cases) {
    EXPECT_EQ(HeroSelectionScreen::difficultyForLevel(c.level), c.expected) << c.level;
  }
  // Control is set the wrong way round first, so the checks below pass only if Fight assigns both
  // sides.
  fight::FightMain::SetCPU(1, true);
  fight::FightMain::SetCPU(2, false);
  openFor(203);  // chapter 2: hero 4; level 2-3 on stage 2
  ASSERT_TRUE(tap("FightButton"));
  const fight::GlobalConfig& cfg = fight::FightMain::config();
  EXPECT_EQ(cfg.player1Character, cfg.characters[0]);
  EXPECT_EQ(cfg.player2Character, cfg.characters[3]);
  EXPECT_EQ(cfg.selectedStage, cfg.stages[1]);
  EXPECT_FALSE(fight::FightMain::isCPU(1));
  EXPECT_TRUE(fight::FightMain::isCPU(2));
  EXPECT_EQ(cfg.aiOptions.selectedDifficultyLevel, fight::AIDifficultyLevel::Hard);
  // A story fight passes through the booster screen first, unlike a free fight, which loads the
  // battle directly.
  runSeconds(1.1);
  EXPECT_EQ(screenName(), "BoosterScreen");
}

TEST_F(HeroSelectionTest, BackReturnsToTheLevelSelection) {
  openFor(101);
  ASSERT_TRUE(tapAndSettle("BackButton"));
  EXPECT_EQ(screenName(), "LevelsScreen");
}

}  // namespace
}  // namespace velkan
