// The framework's main object: the main menu at start-up (or the fight at
// once with the debug option), the start-game step, stepping the current
// screen, the fight set-up operations and the story helpers.

#include <gtest/gtest.h>

#include <string>

#include "engine/app.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/ui/ui_input_dispatcher.h"
#include "fight/main/fight_main.h"
#include "fight/session/player_controller.h"
#include "fight/presentation/screen_fader.h"
#include "fight/ports/story_screen.h"
#include "tests/fight/test_shell_fixture.h"

namespace {

// Stands in for a real screen and only counts its steps, so a test can compare the count with the
// frames or fixed steps that ran.
class CountingScreen : public fight::GameScreen {
 public:
  int steps = 0;
  void DoFixedUpdate() override { ++steps; }
};

// Puts a counting builder behind the battle scene name. That builder creates no objects, so a test
// that needs a main object after a battle load must make one itself.
class MainObjectTest : public fight_test::ShellTest {
 public:
  void SetUp() override {
    ShellTest::SetUp();
    app->registerScene(fight::FightMain::kBattleScene, [this](engine::App&) { ++battleLoads; });
  }
  // The flag tells the main object whether it belongs to the menu scene. The returned reference
  // must not be used after a scene load, because the object goes with its scene.
  fight::FightMain& makeMain(bool menuScene = true) {
    return app->createObject("FightMain").addComponent<fight::FightMain>(menuScene);
  }
  // Sets flow.current directly instead of asking the flow to show a screen, so the flow's call
  // list gains no entry. The object name turns up again in the recorded "HideScreen SomeScreen".
  CountingScreen& makeScreen() {
    CountingScreen& s = app->createObject("SomeScreen").addComponent<CountingScreen>();
    flow.current = &s;
    return s;
  }
  int battleLoads = 0;
};

TEST_F(MainObjectTest, MenuSceneShowsTheMainMenuOnceAtStart) {
  makeMain();
  app->runFrames(3);
  // The whole list is compared after three frames, so a menu shown again on a later frame would
  // fail as a second entry.
  EXPECT_EQ(flow.calls, (std::vector<std::string>{"StartMainMenuScreen"}));
  EXPECT_EQ(battleLoads, 0);
}

TEST_F(MainObjectTest, BattleSceneMainObjectShowsNoMenu) {
  makeMain(false);
  app->runFrames(3);
  EXPECT_TRUE(flow.calls.empty());
}

TEST_F(MainObjectTest, DebugOptionStartsTheFightAtOnceWithDefaults) {
  // Set before the main object is made, so the option is already in place whenever start-up reads
  // it.
  globals().config.debugOptions.startGameImmediately = true;
  makeMain();
  app->runFrames(3);
  EXPECT_EQ(battleLoads, 1);
  // Only the menu call is ruled out here; other flow calls may be recorded when the fight starts
  // directly.
  EXPECT_EQ(std::count(flow.calls.begin(), flow.calls.end(), "StartMainMenuScreen"), 0);
  const fight::GlobalConfig& cfg = globals().config;
  // The test picks no fighters or stage, so start-up has to fill them in: the first two roster
  // entries for the players, and some stage. The assert stops the test before null entries are
  // compared.
  ASSERT_TRUE(cfg.player1Character && cfg.player2Character && cfg.selectedStage);
  EXPECT_EQ(cfg.player1Character, cfg.characters[0]);
  EXPECT_EQ(cfg.player2Character, cfg.characters[1]);
}

// The given time covers the whole transition: half for the fade-out, half for the fade-in. With 2
// s and 60 frames a second, the load falls about 60 frames in, between the checks at 58 and 61
// frames.
TEST_F(MainObjectTest, StartGameFadesOutThenHidesTheScreenAndLoadsTheBattle) {
  makeMain();
  // One frame lets the start-up step finish before the test puts its own screen in place.
  app->stepFrame();
  CountingScreen& screen = makeScreen();
  engine::UiInputDispatcher* dispatcher = globals().inputDispatcher.get();
  ASSERT_NE(dispatcher, nullptr);
  fight::FightMain::StartGame(2.0f);
  // Input goes off inside the call itself, before another frame runs, so the menu cannot react
  // during the fade-out.
  EXPECT_FALSE(dispatcher->inputEnabled());
  app->runFrames(58);  // the fade-out takes 1 s
  EXPECT_FALSE(dispatcher->inputEnabled());
  EXPECT_EQ(battleLoads, 0);
  EXPECT_TRUE(screen.IsVisible());
  app->runFrames(3);
  EXPECT_EQ(battleLoads, 1);
  EXPECT_EQ(std::count(flow.calls.begin(), flow.calls.end(), "HideScreen SomeScreen"), 1);
  // The fade-in runs over the new scene for the other half.
  ASSERT_NE(fight::ScreenFader::instance, nullptr);
  // At most three frames of the one-second fade-in have passed, which leaves the opacity at about
  // 0.95 or higher.
  EXPECT_GT(fight::ScreenFader::instance->state().opacity(), 0.8f);
  // 62 frames are just over 1 s, enough to finish the fade-in.
  app->runFrames(62);
  EXPECT_FLOAT_EQ(fight::ScreenFader::instance->state().opacity(), 0.0f);
}

TEST_F(MainObjectTest, StartGameInTheMenuTurnsInputBackOnBeforeTheLoad) {
  makeMain();
  app->stepFrame();
  fight::FightMain::StartGame(0.5f);
  // Half of 0.5 s is 15 frames, so 20 frames carry the run past the load.
  app->runFrames(20);
  EXPECT_EQ(battleLoads, 1);
  // The menu scene's dispatcher is gone with the scene; a new main object
  // of the battle scene gets a fresh one, switched on.
  app->createObject("BattleMain").addComponent<fight::FightMain>(false);
  ASSERT_NE(globals().inputDispatcher.get(), nullptr);
  EXPECT_TRUE(fight::FightMain::inputEnabled());
}

// A running game steps the screen on the fixed clock. With the time scale at zero the screen is
// stepped once per frame instead, so a paused screen still works.
TEST_F(MainObjectTest, CurrentScreenIsSteppedEveryFixedStepAndEveryFrameWhilePaused) {
  makeMain();
  app->stepFrame();
  CountingScreen& screen = makeScreen();
  // Taken after the first frame, because fixed steps may already have run before the screen
  // existed. The comparison uses the difference, not the frame count, so it holds even if the two
  // rates differ.
  const std::uint64_t stepsBefore = app->fixedStepCount();
  app->runFrames(30);
  EXPECT_EQ(static_cast<std::uint64_t>(screen.steps), app->fixedStepCount() - stepsBefore);
  screen.steps = 0;
  engine::Time::setTimeScale(0.0);
  app->runFrames(20);
  EXPECT_EQ(screen.steps, 20);
}

TEST_F(MainObjectTest, AHiddenScreenIsNoLongerStepped) {
  makeMain();
  app->stepFrame();
  CountingScreen& screen = makeScreen();
  // flow.current is left pointing at the screen, so its hidden mark alone has to stop the
  // stepping.
  screen.markHidden();
  app->runFrames(10);
  EXPECT_EQ(screen.steps, 0);
}

// Player numbers count from 1 while roster and stage indices count from 0: SetPlayerByIndex(1, 2)
// gives player 1 the third fighter. Both players may hold the same fighter.
TEST_F(MainObjectTest, FightSetUpOperations) {
  makeMain(false);
  ASSERT_TRUE(fight::FightMain::SetPlayerByIndex(1, 2));
  ASSERT_TRUE(fight::FightMain::SetPlayerByIndex(2, 2));
  EXPECT_EQ(globals().config.player1Character, globals().config.characters[2]);
  EXPECT_EQ(globals().config.player2Character, globals().config.characters[2]);
  // An index outside the list returns false and leaves the earlier choice in place, whether it is
  // too large or negative.
  EXPECT_FALSE(fight::FightMain::SetPlayerByIndex(1, 99));
  EXPECT_FALSE(fight::FightMain::SetStageByIndex(-1));
  EXPECT_EQ(globals().config.player1Character, globals().config.characters[2]);  // unchanged
  fight::FightMain::SetCPU(1, false);
  fight::FightMain::SetCPU(2, true);
  EXPECT_FALSE(fight::FightMain::isCPU(1));
  EXPECT_TRUE(fight::FightMain::isCPU(2));
  // A player number other than 1 or 2 is answered with false.
  EXPECT_FALSE(fight::FightMain::isCPU(3));
  fight::FightMain::SetAIDifficulty(fight::AIDifficultyLevel::Hard);
  EXPECT_EQ(globals().config.aiOptions.selectedDifficulty().difficultyLevel, fight::AIDifficultyLevel::Hard);
  // The cast makes a level that has no difficulty record. The call must log a warning and keep
  // Hard, since selectedDifficulty() depends on a level that has a record.
  fight::FightMain::SetAIDifficulty(static_cast<fight::AIDifficultyLevel>(9));
  EXPECT_EQ(globals().config.aiOptions.selectedDifficultyLevel, fight::AIDifficultyLevel::Hard);
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "FightMain.SetAIDifficulty: no difficulty 9"));
  // Each player has a seat with a human input.
  for (int p = 1; p <= 2; ++p) {
    ASSERT_NE(fight::FightMain::playerController(p), nullptr);
    // Player 2 was made a CPU player above and still has its human controller, so the CPU switch
    // does not remove it.
    EXPECT_NE(fight::FightMain::playerController(p)->humanController(), nullptr);
  }
}

// The chapter and level live in the globals, so a second main object must not reset them when its
// scene is built.
TEST_F(MainObjectTest, SharedChapterAndLevelSurviveSceneLoads) {
  makeMain();
  globals().currentChapter = 2;
  globals().currentLevelCode = 203;
  app->registerScene(fight::FightMain::kMainScene,
                     [](engine::App& a) { a.createObject("FightMain").addComponent<fight::FightMain>(true); });
  app->loadScene(fight::FightMain::kMainScene);
  app->runFrames(3);
  EXPECT_EQ(globals().currentChapter, 2);
  EXPECT_EQ(globals().currentLevelCode, 203);
  // The second menu call shows that the new main object really started; without it the unchanged
  // values would prove little.
  EXPECT_EQ(std::count(flow.calls.begin(), flow.calls.end(), "StartMainMenuScreen"), 2);
}

// Covers both ways to have no ending: no current story at all, then a story whose ending screen is
// not set. Each returns null with its own warning.
TEST_F(MainObjectTest, StoryEndingWithoutAStoryShowsNothingAndWarns) {
  makeMain(false);
  EXPECT_EQ(fight::FightMain::storyEndingScreen(), nullptr);
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                           "FightMain: a story ending was asked for with no current character story"));
  fight::CharacterStory story;
  story.characterName = "Rook";
  globals().characterStories.push_back(story);
  // The pointer is taken after the push_back, so it refers to the stored story and not to the
  // local variable.
  globals().storyProgress.currentCharacterStory = &globals().characterStories.back();
  EXPECT_EQ(fight::FightMain::storyEndingScreen(), nullptr);
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "FightMain: the story of Rook has no ending screen"));
}

// The lookup compares characterName, so the story needs the same text as the roster entry. A
// fighter without a story and a null fighter both give null.
TEST_F(MainObjectTest, CharacterStoryIsFoundByTheFightersName) {
  makeMain(false);
  fight::CharacterStory story;
  story.characterName = globals().config.characters[2]->characterName;
  globals().characterStories.push_back(story);
  EXPECT_EQ(fight::FightMain::characterStoryFor(globals().config.characters[2].get()),
            &globals().characterStories.back());
  EXPECT_EQ(fight::FightMain::characterStoryFor(globals().config.characters[0].get()), nullptr);
  EXPECT_EQ(fight::FightMain::characterStoryFor(nullptr), nullptr);
}

TEST_F(MainObjectTest, StoryBattleStartTakesTheNextBattleOfTheStory) {
  makeMain(false);
  fight::CharacterStory story;
  story.characterName = globals().config.characters[0]->characterName;
  fight::StoryBattle first;
  first.opponentCharacterName = globals().config.characters[3]->characterName;
  first.stageIndex = 2;
  fight::StoryBattle second;
  second.opponentCharacterName = globals().config.characters[4]->characterName;
  second.stageIndex = 1;
  // Two groups of one battle each, so the second battle can only be reached by moving on to the
  // next group.
  story.groups = {{first}, {second}};
  globals().characterStories.push_back(story);
  globals().storyProgress.currentCharacterStory = &globals().characterStories.back();
  fight::FightMain::StartStoryModeBattle(0.0f);
  EXPECT_EQ(globals().config.player2Character, globals().config.characters[3]);
  EXPECT_EQ(globals().config.selectedStage, globals().config.stages[2]);
  // Each call takes the next battle by itself; no fight has to be played in between. Here group 0
  // is used up, so currentGroup becomes 1.
  fight::FightMain::StartStoryModeBattle(0.0f);
  EXPECT_EQ(globals().storyProgress.currentGroup, 1);
  EXPECT_EQ(globals().config.player2Character, globals().config.characters[4]);
  // Both groups are used up now, so this call finds no battle and logs a single warning.
  fight::FightMain::StartStoryModeBattle(0.0f);
  EXPECT_EQ(log.startingWith(engine::LogLevel::Warning, "FightMain.StartStoryModeBattle: the story of").size(), 1u);
  app->runFrames(3);
  EXPECT_EQ(battleLoads, 1);  // the last request of the frame wins
}

TEST_F(MainObjectTest, StoredMusicSwitchIsAppliedAtStart) {
  // Stored before the main object is made, because the switch is read at its start. A value of 0
  // means off.
  app->prefs().setInt("framework_music", 0);
  makeMain(false);
  app->stepFrame();
  EXPECT_FALSE(globals().audio.musicEnabled);
  EXPECT_TRUE(globals().audio.soundFXEnabled);
  // The exact list shows that only the music switch reached the sound port; sound effects stay on
  // without a call.
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"SetMusic off"}));
}

TEST_F(MainObjectTest, QuitAsksTheAppToQuit) {
  makeMain(false);
  fight::FightMain::Quit();
  // Quit only raises a request on the app, which is why the test can go on and read it.
  EXPECT_TRUE(app->quitRequested());
}

}  // namespace
