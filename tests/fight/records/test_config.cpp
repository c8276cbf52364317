// The global configuration record: screen-set defaults, AI difficulty
// records, the language texts read from assets/lang, and the roster and
// stage list the main object loads.

#include <gtest/gtest.h>

#include <string>

#include "engine/log_capture.h"
#include "fight/main/fight_main.h"
#include "fight/records/global_config.h"
#include "fight/records/language_options.h"
#include "tests/fight/test_shell_fixture.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace {

using fight::AIBehavior;
using fight::AIDifficultyLevel;

TEST(ConfigTest, ScreenSetDefaultsAreThoseOfANewRecord) {
  const fight::GameGUI gui;
  EXPECT_TRUE(gui.hasGauge);
  EXPECT_FLOAT_EQ(gui.screenFadeDuration, 2.0f);
  EXPECT_FLOAT_EQ(gui.gameFadeDuration, 2.0f);
  EXPECT_FLOAT_EQ(gui.roundFadeDuration, 2.0f);
  for (const engine::Color c : {gui.screenFadeColor, gui.gameFadeColor, gui.roundFadeColor}) {
    EXPECT_EQ(c, engine::colors::kBlack);
  }
  EXPECT_FALSE(gui.useCanvasScaler);
  // A screen that was never set counts as absent, whether asked through present() or tested as a
  // condition.
  EXPECT_FALSE(gui.mainMenuScreen.present());
  EXPECT_FALSE(gui.storyModeCongratulationsScreen);
}

// The record is looked up from the level on each call, so setting the level is all it takes to
// switch, with no step to refresh it.
TEST(ConfigTest, SelectedDifficultyFollowsTheSelectedLevel) {
  fight::AIOptions ai;
  struct Case {
    AIDifficultyLevel level;
    AIBehavior startup;
  };
  const Case cases[] = {{AIDifficultyLevel::VeryEasy, AIBehavior::Defensive},
                        {AIDifficultyLevel::Normal, AIBehavior::Balanced},
                        {AIDifficultyLevel::VeryHard, AIBehavior::Aggressive},
                        {AIDifficultyLevel::Impossible, AIBehavior::VeryAggressive}};
  for (const Case& c : cases) {
    ai.selectedDifficultyLevel = c.level;
    EXPECT_EQ(ai.selectedDifficulty().difficultyLevel, c.level);
    EXPECT_EQ(ai.selectedDifficulty().startupBehavior, c.startup);
  }
}

TEST(ConfigTest, LanguageDocumentReplacesTheTextsItNames) {
  engine::LogCapture log;
  fight::LanguageOptions lang;
  // Reading lays the document over the defaults, key by key. A value of the wrong type does not
  // fail the whole document: the call still returns true and the other texts are taken.
  ASSERT_TRUE(lang.readJson(R"({"fight": "Go!", "ko": "Down!", "bogus": "x", "round": 3})", "test.json"));
  EXPECT_EQ(lang.fight, "Go!");
  EXPECT_EQ(lang.ko, "Down!");
  EXPECT_EQ(lang.round, "Round %round%");  // not a text: kept
  EXPECT_EQ(lang.timeOver, "Time Over");   // absent: kept
  // Other keys are the screens' own texts: only the value that is no text is reported.
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "LanguageOptions: test.json: \"round\" is not a text"));
}

TEST(ConfigTest, UnreadableLanguageDocumentChangesNothing) {
  engine::LogCapture log;
  fight::LanguageOptions lang;
  // Set to something other than the default, so that a failed read which reset the texts would be
  // noticed as well as one which half applied them.
  lang.fight = "Mine";
  // Three ways to fail: JSON that breaks off, valid JSON that is not an object, and no text at
  // all. Each must report one error, three in total.
  for (const char* bad : {"{\"fight\": ", "[1, 2]", ""}) {
    EXPECT_FALSE(lang.readJson(bad, "bad.json")) << bad;
    EXPECT_EQ(lang.fight, "Mine");
  }
  EXPECT_EQ(log.startingWith(engine::LogLevel::Error, "LanguageOptions: bad.json: ").size(), 3u);
}

TEST(ConfigTest, ShippedLanguagesCoverEveryText) {
  const std::string langDir = std::string(VELKAN_SOURCE_ASSETS) + "/lang";
  const auto names = fight::LanguageOptions::available(langDir);
  ASSERT_FALSE(names.empty());
  EXPECT_NE(std::find(names.begin(), names.end(), "english"), names.end());
  for (const std::string& name : names) {
    engine::LogCapture log;
    fight::LanguageOptions lang;
    // Emptied first, so that the default cannot stand in for the file: a text found here
    // afterwards was read from the language document.
    lang.fight.clear();
    EXPECT_TRUE(lang.loadFile(langDir, name)) << name;
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0u) << name;
    EXPECT_FALSE(lang.fight.empty()) << name;
    // Without its placeholder formatText would return the text as it is, and the round number
    // would never show; the same goes for the hit count in the combo text.
    EXPECT_NE(lang.round.find("%round%"), std::string::npos) << name;
    EXPECT_NE(lang.combo.find("%number%"), std::string::npos) << name;
  }
}

TEST(ConfigTest, MissingLanguageFileIsAnError) {
  engine::LogCapture log;
  // The directory is new and empty, so no language file can be found in it. The failure must be
  // both returned and logged, exactly once.
  test_support::TempDir dir;
  fight::LanguageOptions lang;
  EXPECT_FALSE(lang.loadFile(dir.path().string(), "klingon"));
  EXPECT_EQ(log.startingWith(engine::LogLevel::Error, "LanguageOptions: cannot read ").size(), 1u);
}

TEST(ConfigTest, FormatTextReplacesEveryPlaceholder) {
  EXPECT_EQ(fight::formatText("Round %round%", "%round%", "3"), "Round 3");
  EXPECT_EQ(fight::formatText("%n% and %n%", "%n%", "10"), "10 and 10");
  EXPECT_EQ(fight::formatText("none", "%n%", "1"), "none");
  // The replacement contains the placeholder itself. Inserted text must not be searched again: one
  // "%n%" becomes two and the work ends there.
  EXPECT_EQ(fight::formatText("%n%", "%n%", "%n%%n%"), "%n%%n%");  // no endless loop
}

class RosterConfigTest : public fight_test::ShellTest {};

TEST_F(RosterConfigTest, MainObjectLoadsRosterStagesAndTexts) {
  app->createObject("Main").addComponent<fight::FightMain>(false);
  const fight::GlobalConfig& cfg = globals().config;
  // Lower bounds, so adding heroes or stages does not break the test.
  ASSERT_GE(cfg.characters.size(), 8u);
  ASSERT_GE(cfg.stages.size(), 4u);
  for (std::size_t i = 0; i < cfg.characters.size(); ++i) {
    const auto& c = cfg.characters[i];
    // Stops the test on a null entry, since the lines below dereference both pointers.
    ASSERT_TRUE(c && c->data);
    // Ids run without gaps from 1 in list order: element 0 has id 1 and element 7 has id 8.
    // Reordering the roster or leaving out an id breaks the lookup by position.
    EXPECT_EQ(c->data->id, static_cast<int>(i) + 1) << "hero id k is roster element k - 1";
    EXPECT_EQ(c->characterName, c->data->name);
    EXPECT_FLOAT_EQ(c->lifePoints, static_cast<float>(c->data->lifePoints));
    // Players are numbered 1 and 2, so an entry still in the roster belongs to neither.
    EXPECT_EQ(c->playerNum, 0);
  }
  for (std::size_t i = 0; i < cfg.stages.size(); ++i) {
    // Stages follow the same rule as heroes, with stage 1 at element 0.
    EXPECT_EQ(cfg.stages[i]->data->id, static_cast<int>(i) + 1);
    EXPECT_FALSE(cfg.stages[i]->stageName.empty());
  }
  EXPECT_EQ(cfg.selectedLanguage.languageName, "English");
}

TEST_F(RosterConfigTest, InstructionSetsResolveToRuleSets) {
  app->createObject("Main").addComponent<fight::FightMain>(false);
  for (const auto& c : globals().config.characters) {
    ASSERT_FALSE(c->aiInstructionsSet().empty()) << c->characterName;
    for (const auto& set : c->aiInstructionsSet()) {
      // A set refers to its rules through a key, so a wrong one would surface only when that
      // fighter's AI is used; here every set of every hero is looked up.
      EXPECT_NE(fight::FightMain::ruleSetFor(set), nullptr) << c->characterName << " " << set.rules;
    }
  }
}

}  // namespace
