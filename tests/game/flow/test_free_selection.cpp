// Free mode's selection through the real menus: the stored choices applied
// after 0.1 s, both lists' marks and locks, the stage panel with its
// wrap-around, Back, and Fight before and after the choices are applied.

#include <gtest/gtest.h>

#include <string>

#include "engine/prefs.h"
#include "fight/records/fight_globals.h"
#include "fight/main/fight_main.h"
#include "game/flow/hero_selection_free_screen.h"
#include "game/ui/roster_art.h"
#include "tests/game/fixture/ui_fixture.h"

namespace velkan {
namespace {

class FreeSelectionTest : public testing::UiFixture {
 protected:
  // Waits for the fade and the delayed choices, so callers see the applied ids. It uses EXPECT
  // because ASSERT cannot be used in a function that returns a value. The reference is good only
  // until this screen is left.
  HeroSelectionFreeScreen& open() {
    EXPECT_TRUE(tapAndSettle("TrainingButton"));
    auto* free = screen<HeroSelectionFreeScreen>();
    EXPECT_NE(free, nullptr);
    return *free;
  }
  // A tile that is not found counts as unmarked; a tile that is found must have the named check
  // icon as a child.
  bool mark(const std::string& tile, const char* check) {
    engine::GameObject* o = find(tile);
    return o && o->findChild(check)->activeInHierarchy();
  }
  int stageCount() const { return static_cast<int>(fight::FightMain::config().stages.size()); }
};

TEST_F(FreeSelectionTest, TrainingSetsTheModeBeforeTheFadeAndFirstRunChoosesOneOneAndStageZero) {
  // Cleared first, so the mode seen after the tap must have been set by the tap itself.
  fight::FightGlobals::getInstance().gameMode = fight::GameMode::None;
  ASSERT_TRUE(tap("TrainingButton"));
  // Checked with no time run in between, which shows that the mode does not wait for the fade.
  EXPECT_EQ(fight::FightGlobals::getInstance().gameMode, fight::GameMode::TrainingRoom);
  // Long enough for the fade and the delayed choices to finish.
  runSeconds(2.1);
  HeroSelectionFreeScreen* free = screen<HeroSelectionFreeScreen>();
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(free->heroId, 1);
  EXPECT_EQ(free->opponentId, 1);
  EXPECT_EQ(free->stageHoverIndex, 0);
  // The two lists use separate icons, Check1Icon for the hero and Check2Icon for the opponent, so
  // id 1 can be chosen in both without the marks mixing.
  EXPECT_TRUE(mark("Hero_1", "Check1Icon"));
  EXPECT_FALSE(mark("Hero_1", "Check2Icon"));
  EXPECT_TRUE(mark("Opponent_1", "Check2Icon"));
  EXPECT_FALSE(mark("Opponent_1", "Check1Icon"));
  EXPECT_TRUE(isActive("HeroesNode"));
  EXPECT_FALSE(isActive("StageNode"));
}

TEST_F(FreeSelectionTest, ChoicesAreAppliedATenthOfASecondAfterTheStartAndAnEarlierFightIsIgnored) {
  // Does not use open(), which would wait past the short delay this test looks into.
  ASSERT_TRUE(tap("TrainingButton"));
  // Stops as soon as the screen exists, while its choices are still pending.
  ASSERT_TRUE(app->runUntil([this] { return screen<HeroSelectionFreeScreen>() != nullptr; }, 120));
  HeroSelectionFreeScreen* free = screen<HeroSelectionFreeScreen>();
  // Emptied so that a Fight which was not ignored would show up as a fighter written here.
  fight::FightMain::config().player1Character.reset();
  // 0 stands for not applied yet; the ids in the lists start at 1.
  EXPECT_EQ(free->heroId, 0);
  ASSERT_TRUE(tap("FightButton"));
  EXPECT_FALSE(free->closing);
  EXPECT_EQ(fight::FightMain::config().player1Character, nullptr);
  EXPECT_TRUE(log.contains(engine::LogLevel::Info,
                           "HeroSelectionFreeScreen.StartBattle: the choices are not applied yet; Fight ignored"));
  // The two waits straddle the delay: after 0.05 s the ids are still 0, after 0.15 s in total they
  // are set.
  runSeconds(0.05);
  EXPECT_EQ(free->heroId, 0);
  runSeconds(0.1);
  EXPECT_EQ(free->heroId, 1);
  EXPECT_EQ(free->opponentId, 1);
}

TEST_F(FreeSelectionTest, TilesChooseHeroAndOpponentSeparatelyAndLockedOnesIgnoreTaps) {
  HeroSelectionFreeScreen& free = open();
  ASSERT_TRUE(tap("Hero_2"));
  ASSERT_TRUE(tap("Opponent_2"));
  EXPECT_EQ(free.heroId, 2);
  EXPECT_EQ(free.opponentId, 2);
  EXPECT_TRUE(mark("Hero_2", "Check1Icon"));
  EXPECT_FALSE(mark("Hero_1", "Check1Icon"));
  EXPECT_TRUE(mark("Opponent_2", "Check2Icon"));
  EXPECT_EQ(app->prefs().getInt("selected_hero", 0), 2);
  EXPECT_EQ(app->prefs().getInt("selected_opponent", 0), 2);
  // Makes the two choices differ, so swapped names would be noticed. Ids start at 1 and the roster
  // at 0: hero 2 is roster[1], opponent 1 is roster[0].
  ASSERT_TRUE(tap("Opponent_1"));
  const auto& roster = fight::FightMain::config().characters;
  EXPECT_EQ(text("Name1"), roster[1]->characterName);  // the names follow the two choices
  EXPECT_EQ(text("Name2"), roster[0]->characterName);
  // Back to 2, the value the checks after the locked taps expect to find unchanged.
  ASSERT_TRUE(tap("Opponent_2"));
  // A locked tile chooses nothing and says what unlocks its hero.
  const struct {
    const char* tile;
    int chapter;
  } locked[] = {{"Hero_4", 2}, {"Opponent_6", 4}};
  for (const auto& c : locked) {
    ASSERT_TRUE(tap(c.tile));
    // The first letter tells the lists apart: "Hero_4" gives 4, so the message must name roster[3]
    // and chapter 2.
    const int hero = c.tile[0] == 'H' ? 4 : 6;
    EXPECT_EQ(textIn("MessageDialog", "Message"), "Finish chapter " + std::to_string(c.chapter) + " to unlock " +
                                                       roster[static_cast<std::size_t>(hero - 1)]->characterName);
    // The dialog has to be gone before the loop taps the next tile.
    ASSERT_TRUE(tap("CloseButton"));
    EXPECT_EQ(find("MessageDialog"), nullptr);
  }
  EXPECT_EQ(free.heroId, 2);
  EXPECT_EQ(free.opponentId, 2);
  EXPECT_TRUE(find("Opponent_6")->findChild("LockIcon")->activeInHierarchy());
}

TEST_F(FreeSelectionTest, TheNextVisitStartsWithTheLastOpponentAndNamesTheStage) {
  // A pointer and not a reference, because leaving for the main menu ends this screen and the
  // second visit has to point it at the new one.
  HeroSelectionFreeScreen* free = &open();
  ASSERT_TRUE(tap("Opponent_2"));
  ASSERT_TRUE(tap("StageButton"));
  // Moves the stage from index 0 to 1, the index both labels and the second visit are checked
  // against.
  ASSERT_TRUE(tap("NextStageButton"));
  ASSERT_TRUE(tapAndSettle("BackButton"));  // the heroes page, which names the stage chosen
  EXPECT_EQ(textIn("StageButton", "Label"), "Stage: " + RosterArt::stageName(1) + " >");
  // The first Back only left the stage page; this one leaves the screen.
  ASSERT_TRUE(tapAndSettle("BackButton"));
  ASSERT_EQ(screenName(), "MainMenuScreen");
  free = &open();
  EXPECT_EQ(free->opponentId, 2);
  EXPECT_EQ(free->stageHoverIndex, 1);
  EXPECT_TRUE(mark("Opponent_2", "Check2Icon"));
  EXPECT_FALSE(mark("Opponent_1", "Check2Icon"));
  EXPECT_EQ(textIn("StageButton", "Label"), "Stage: " + RosterArt::stageName(1) + " >");
}

TEST_F(FreeSelectionTest, StoredLockedIdsAreAppliedUnchanged) {
  // Stored before the screen opens, since it reads the choices when it starts. Locks stop taps on
  // tiles, but a stored id is taken as it is.
  app->prefs().setInt("selected_hero", 6);
  app->prefs().setInt("selected_opponent", 8);
  HeroSelectionFreeScreen& free = open();
  EXPECT_EQ(free.heroId, 6);
  EXPECT_EQ(free.opponentId, 8);
  EXPECT_TRUE(mark("Hero_6", "Check1Icon"));
  EXPECT_TRUE(mark("Opponent_8", "Check2Icon"));
}

TEST_F(FreeSelectionTest, StagePanelWrapsAroundBothWays) {
  HeroSelectionFreeScreen& free = open();
  ASSERT_TRUE(tap("StageButton"));
  EXPECT_FALSE(isActive("HeroesNode"));
  EXPECT_TRUE(isActive("StageNode"));
  const int last = stageCount() - 1;
  // One step back from index 0 lands on the last stage; the next two steps forward give 0 and then
  // 1.
  ASSERT_TRUE(tap("PreviousStageButton"));
  EXPECT_EQ(free.stageHoverIndex, last);
  // The choice is stored with the step itself, with no need to leave the panel or start a fight.
  EXPECT_EQ(app->prefs().getInt("selected_stage", -1), last);
  EXPECT_EQ(text("NameStage"), fight::FightMain::config().stages[last]->stageName);
  EXPECT_EQ(texture("ScreenshotStage"), fight::FightMain::config().stages[last]->screenshot);
  ASSERT_TRUE(tap("NextStageButton"));
  EXPECT_EQ(free.stageHoverIndex, 0);
  ASSERT_TRUE(tap("NextStageButton"));
  EXPECT_EQ(free.stageHoverIndex, 1);
}

TEST_F(FreeSelectionTest, AStoredStageBeyondTheListIsIgnoredAndKept) {
  // Index 9 must lie outside the stage list, so this test relies on there being fewer than ten
  // stages. The screen falls back to 0 without overwriting the stored number.
  app->prefs().setInt("selected_stage", 9);
  HeroSelectionFreeScreen& free = open();
  EXPECT_EQ(free.stageHoverIndex, 0);
  EXPECT_EQ(app->prefs().getInt("selected_stage", -1), 9);
}

TEST_F(FreeSelectionTest, AfterBackTheStageButtonsNoLongerChangeTheChoice) {
  HeroSelectionFreeScreen& free = open();
  ASSERT_TRUE(tap("StageButton"));
  ASSERT_TRUE(tap("BackButton"));  // from the stage page: back to the heroes
  EXPECT_FALSE(free.closing);
  EXPECT_TRUE(find("HeroesNode")->activeSelf());
  EXPECT_FALSE(find("StageNode")->activeSelf());
  // A plain tap without settling, so the screen still exists while it fades and can be examined in
  // its closing state.
  ASSERT_TRUE(tap("BackButton"));
  EXPECT_TRUE(free.closing);
  free.NextStage();
  free.PreviousStage();
  EXPECT_EQ(free.stageHoverIndex, 0);
  runSeconds(2.1);
  EXPECT_EQ(screenName(), "MainMenuScreen");
}

TEST_F(FreeSelectionTest, FightSetsBothFightersTheStageAndVeryHardThenLoadsTheBattle) {
  app->prefs().setInt("selected_stage", 2);
  open();
  ASSERT_TRUE(tap("Hero_2"));
  // Remembered because a free fight must leave the story's current level as it was.
  const std::int32_t levelBefore = fight::FightGlobals::getInstance().currentLevelCode;
  ASSERT_TRUE(tap("FightButton"));
  // Read right after the tap: fighters, stage and difficulty are set before the battle loads. Hero
  // 2 was tapped, giving characters[1]; the opponent stays at its first-run id 1, giving
  // characters[0].
  const fight::GlobalConfig& cfg = fight::FightMain::config();
  EXPECT_EQ(cfg.player1Character, cfg.characters[1]);
  EXPECT_EQ(cfg.player2Character, cfg.characters[0]);
  EXPECT_EQ(cfg.selectedStage, cfg.stages[2]);
  // The computer plays the second fighter only; the first stays with the player.
  EXPECT_TRUE(fight::FightMain::isCPU(2));
  EXPECT_FALSE(fight::FightMain::isCPU(1));
  EXPECT_EQ(cfg.aiOptions.selectedDifficultyLevel, fight::AIDifficultyLevel::VeryHard);
  EXPECT_EQ(fight::FightGlobals::getInstance().currentLevelCode, levelBefore);
  // Lets the fade to the battle pass, after which its object must exist.
  runSeconds(1.1);
  EXPECT_NE(app->findByName("VelkanBattle"), nullptr);
}

}  // namespace
}  // namespace velkan
