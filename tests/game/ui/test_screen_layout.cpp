// Every screen as a player reads it, at a 16:9, a 19.5:9 and a 4:3 window:
// nothing that takes a tap and no text under the banner or touching it, no
// text running into another text, a button, a picture or out of its button,
// no button covered or overlapping another, and no overlay title over the
// fight's HUD.
// Texts are measured with the font the window draws, at the pixel size each
// window's scale rounds to.

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/null_renderer.h"
#include "engine/scene.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "fight/main/fight_main.h"
#include "frontend/font_cache.h"
#include "engine/prefs.h"
#include "game/battle/battle_autopilot.h"
#include "game/battle/training_room.h"
#include "game/battle/velkan_battle.h"
#include "game/data/data_achieve.h"
#include "game/data/db_controller.h"
#include "game/config/language_choice.h"
#include "game/flow/results_screen.h"
#include "velkan_build_paths.h"
#include "game/ui/ui_controller.h"
#include "tests/game/fixture/ui_fixture.h"
#include "tests/game/ui/screen_layout.h"

namespace velkan {
namespace {

struct Window {
  const char* name;
  engine::Vec2 size;
};
constexpr Window kWindows[] = {
    {"1280x720", {1280.0f, 720.0f}}, {"1560x720 (19.5:9)", {1560.0f, 720.0f}}, {"960x720 (4:3)", {960.0f, 720.0f}}};

class ScreenLayoutTest : public testing::UiFixture {
 protected:
  void beforeScene(engine::App& a) override {
    auto* null = dynamic_cast<engine::NullRenderer*>(&a.renderer());
    ASSERT_NE(null, nullptr);
    ASSERT_TRUE(fonts.ok()) << "the game's font is missing";
    null->setTextMeasure([this](std::string_view text, float size) { return fonts.measure(text, size); });
  }

  // Checks the UI as it stands at every window size; `what` names the state.
  void checkLayout(const std::string& what) {
    app->stepFrame();
    if (!englishOnly.empty()) {
      for (engine::GameObject* root : app->scene().roots()) findEnglish(*root, what);
    }
    for (const Window& window : kWindows) {
      const testing::ScreenLayout layout(*app, fonts, window.size);
      for (const std::string& fault : layout.faults(testing::bannerOnCanvas())) {
        ADD_FAILURE() << what << " at " << window.name << ": " << fault;
      }
    }
  }

  // A patient autopilot for player 1 (made before the battle scene).
  void addAutopilot() {
    engine::GameObject& root = app->createObject("TestAutopilot");
    root.setSurviveSceneLoad(true);
    root.addComponent<BattleAutopilot>();
  }
  void startLevel101() {
    ASSERT_TRUE(tapAndSettle("StoryButton"));
    ASSERT_TRUE(tapAndSettle("Level_101"));
    ASSERT_TRUE(tapAndSettle("FightButton"));  // hero selection
    ASSERT_TRUE(tap("FightButton"));           // booster screen
    ASSERT_TRUE(app->runUntil([] { return VelkanBattle::instance && VelkanBattle::instance->hasStarted(); }, 600));
    runSeconds(3.0);  // the intros and the first round's call
  }
  void walkMenusNow();  // every menu in turn, each checked
  bool runUntilActive(const std::string& name) {
    return app->runUntil([this, name] { return isActive(name); }, 60 * 60 * 8);
  }

  // In another language, a label that still reads as an English text (one
  // the language gives differently) was written in the code or missed.
  void findEnglish(engine::GameObject& object, const std::string& what) {
    if (!object.activeInHierarchy()) return;
    if (const auto* label = object.getComponent<engine::UiLabel>(); label && englishOnly.count(label->text())) {
      ADD_FAILURE() << what << ": " << object.name() << " still says \"" << label->text() << "\" in English";
    }
    for (std::size_t i = 0; i < object.childCount(); ++i) findEnglish(*object.child(i), what);
  }
  void expectNoEnglish(const std::string& language) {
    const auto read = [](const std::string& name) {
      std::ifstream in(std::string(VELKAN_SOURCE_ASSETS) + "/lang/" + name + ".json");
      return nlohmann::json::parse(in);
    };
    const nlohmann::json english = read("english");
    const nlohmann::json other = read(language);
    for (const auto& [key, value] : english.items()) {
      if (other.contains(key) && other[key] != value) englishOnly.insert(value.get<std::string>());
    }
  }

  frontend::FontCache fonts;
  std::set<std::string> englishOnly;
};

TEST_F(ScreenLayoutTest, TheMenusReadCleanly) { walkMenusNow(); }

// Spanish runs longer than English: every menu again in it.
TEST_F(ScreenLayoutTest, TheMenusReadCleanlyInSpanish) {
  ASSERT_TRUE(LanguageChoice::choose(app->prefs(), std::string(VELKAN_SOURCE_ASSETS) + "/lang", "spanish"));
  ASSERT_TRUE(tapAndSettle("OptionsButton"));  // the main menu built again, in Spanish
  ASSERT_TRUE(tapAndSettle("BackButton"));
  ASSERT_EQ(textIn("StoryButton", "Label"), "Historia");
  expectNoEnglish("spanish");
  walkMenusNow();
  LanguageChoice::choose(app->prefs(), std::string(VELKAN_SOURCE_ASSETS) + "/lang", "english");
}

// Every menu in turn, each checked by checkLayout.
void ScreenLayoutTest::walkMenusNow() {
  checkLayout("main menu");
  ASSERT_TRUE(tapAndSettle("StoryButton"));
  checkLayout("chapters");
  ASSERT_TRUE(tapAndSettle("Level_101"));
  checkLayout("story hero selection");
  ASSERT_TRUE(tapAndSettle("FightButton"));
  checkLayout("booster screen");
  ASSERT_TRUE(tapAndSettle("BackButton"));
  ASSERT_TRUE(tapAndSettle("BackButton"));
  ASSERT_TRUE(tapAndSettle("BackButton"));
  ASSERT_TRUE(tapAndSettle("TrainingButton"));
  checkLayout("free mode heroes");
  // Every opponent choice names itself inside its button.
  for (int mode = 0; mode < 3; ++mode) {
    ASSERT_TRUE(tap("OpponentModeButton"));
    checkLayout("free mode, opponent " + textIn("OpponentModeButton", "Label"));
  }
  ASSERT_TRUE(tap("StageButton"));
  checkLayout("free mode stages");
  ASSERT_TRUE(tapAndSettle("BackButton"));  // the heroes page
  ASSERT_TRUE(tapAndSettle("BackButton"));
  // A reached tier: the achievements screen shows its claim button.
  DataAchieve::getInstance().Post(AchieveType::LEVEL_PASS, 103);
  for (const char* entry : {"UpgradeButton", "ReplaysButton", "AchievementsButton", "ShopButton", "OptionsButton"}) {
    ASSERT_TRUE(tapAndSettle(entry)) << entry;
    checkLayout(screenName());
    ASSERT_TRUE(tapAndSettle("BackButton")) << screenName();
  }
  ASSERT_TRUE(tapAndSettle("OptionsButton"));
  ASSERT_TRUE(tapAndSettle("ControlsButton"));
  checkLayout(screenName());
  ASSERT_TRUE(tapAndSettle("BackButton"));
  ASSERT_TRUE(tapAndSettle("BackButton"));
  // The upgrade screen's answer to a press without the coins for it.
  app->prefs().setInt("coins", 0);
  ASSERT_TRUE(tapAndSettle("UpgradeButton"));
  ASSERT_TRUE(tap("ButtonOne"));
  app->stepFrame();
  ASSERT_TRUE(isActive("InsufficientGerm")) << "the refusal panel";
  checkLayout("upgrade refused for want of coins");
}

TEST_F(ScreenLayoutTest, TheDialogsReadCleanlyOverTheirScreens) {
  ASSERT_TRUE(tapAndSettle("ShopButton"));
  ASSERT_NE(UIController::instance, nullptr);
  // A dialog's box hides the screen under it: nothing of the shop shows through.
  auto boxIsOpaque = [this](const char* dialog) {
    engine::GameObject* root = app->findByName(dialog);
    engine::GameObject* box = root ? root->findChild("Box") : nullptr;
    auto* panel = box ? box->getComponent<engine::UiPanel>() : nullptr;
    return panel != nullptr && panel->color().a == 255;
  };
  UIController::instance->ShowMsgDialog("Not enough gems: this booster costs 30 and you have 0", 0);
  checkLayout("message dialog over the shop");
  EXPECT_TRUE(boxIsOpaque("MessageDialog"));
  ASSERT_TRUE(tap("CloseButton"));
  UIController::instance->ShowConfirmDialog(nullptr, "Buy a booster?", "Spend 30 gems on one booster", nullptr);
  checkLayout("confirm dialog over the shop");
  EXPECT_TRUE(boxIsOpaque("ConfirmDialog"));
}

TEST_F(ScreenLayoutTest, TheFightAndEveryOverlayAboveItReadCleanly) {
  startLevel101();
  checkLayout("battle HUD");
  ASSERT_TRUE(tap("PauseButton"));
  app->stepFrame();
  checkLayout("pause menu");
  ASSERT_TRUE(tap("ResumeButton"));
  // Player 1 stands still: the fight is lost and the revive offered.
  ASSERT_TRUE(runUntilActive("GiveupButton"));
  runSeconds(0.5);
  checkLayout("revive offer");
  ASSERT_TRUE(tap("ReviveButton"));  // no ad is loaded: the refusal shows
  app->stepFrame();
  checkLayout("revive offer saying the ad is not ready");
  ASSERT_TRUE(tap("GiveupButton"));
  ASSERT_TRUE(app->runUntil([this] { return screen<ResultsScreen>() != nullptr; }, 600));
  runSeconds(1.2);
  checkLayout("results of a lost fight");
}

TEST_F(ScreenLayoutTest, TheResultsOfAWonFightAndTheReplayViewerReadCleanly) {
  addAutopilot();
  startLevel101();
  // The longest results: a full disk took the result, and the screen says so.
  SQLite::Database& db = DBController::con();
  db.exec(
      "CREATE TEMP TRIGGER full_level BEFORE INSERT ON t_level BEGIN SELECT RAISE(ABORT, 'database or disk is full'); "
      "END");
  ASSERT_TRUE(app->runUntil([this] { return screen<ResultsScreen>() != nullptr; }, 60 * 60 * 8));
  runSeconds(1.2);
  ASSERT_FALSE(text("StorageText").empty());
  checkLayout("results of a won fight that could not be saved");
  db.exec("DROP TRIGGER full_level");
  runSeconds(4.5);  // the result is stored and the note saying so closes
  ASSERT_TRUE(tap("MapButton"));
  ASSERT_TRUE(app->runUntil([this] { return screenName() == "LevelsScreen"; }, 600));
  runSeconds(1.2);
  ASSERT_TRUE(tapAndSettle("BackButton"));
  ASSERT_TRUE(tapAndSettle("ReplaysButton"));
  checkLayout("replays with one replay");
  ASSERT_TRUE(tap("Replay_1"));
  ASSERT_TRUE(app->runUntil([this] { return isActive("ReplayTitle"); }, 600));
  runSeconds(1.5);
  checkLayout("replay viewer");
}

TEST_F(ScreenLayoutTest, AFreeFightAndTheTrainingMenusReadCleanly) {
  app->prefs().setString(TrainingRoom::kOpponentPref, "dummy");
  ASSERT_TRUE(tapAndSettle("TrainingButton"));
  ASSERT_TRUE(tap("FightButton"));
  ASSERT_TRUE(app->runUntil([] { return VelkanBattle::instance && VelkanBattle::instance->hasStarted(); }, 600));
  runSeconds(3.0);
  checkLayout("training session");
  ASSERT_TRUE(tap("TrainingMenuButton"));
  app->stepFrame();
  checkLayout("training menu");
  ASSERT_TRUE(tap("MoveListButton"));
  app->stepFrame();
  checkLayout("move list");
}

}  // namespace
}  // namespace velkan
