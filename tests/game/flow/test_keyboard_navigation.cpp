// The menus played with the keyboard and a pad alone, through the key
// script the headless game reads: where the focus starts on every screen,
// the order it moves in, Enter / pad A pressing the focus and Escape,
// Backspace and pad B going back, and a training dialog over a fight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/key_script.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_input_dispatcher.h"
#include "engine/ui/ui_navigator.h"
#include "tests/game/fixture/ui_fixture.h"

namespace velkan {
namespace {

class KeyboardNavigationTest : public testing::UiFixture {
 protected:
  // Presses the keys, a quarter second apart, then lets `settle` seconds run.
  void press(const std::vector<std::string>& keys, double settle = 2.2) {
    std::string text;
    std::uint64_t frame = app->frameCount() + 1;
    for (const std::string& k : keys) {
      text += std::to_string(frame) + " " + k + "\n";
      frame += 15;
    }
    std::string error;
    auto script = engine::KeyScript::parse(text, error);
    ASSERT_TRUE(script) << error;
    engine::GameObject& holder = app->createObject("Keys");
    auto& player = holder.addComponent<engine::KeyScriptPlayer>(*script);
    ASSERT_TRUE(app->runUntil([&] { return player.finished(); }, 2000));
    holder.destroy();
    runSeconds(settle);
  }
  engine::UiNavigator& navigator() { return engine::UiInputDispatcher::find(*app)->navigator(); }
  std::string focused() {
    engine::UiElement* e = navigator().focused();
    return e ? e->gameObject().name() : "";
  }
  std::vector<std::string> order() {
    std::vector<std::string> names;
    for (engine::UiElement* e : navigator().focusables()) names.push_back(e->gameObject().name());
    return names;
  }
};

TEST_F(KeyboardNavigationTest, TheMainMenuStartsOnStoryAndMovesDownItsColumn) {
  // Two columns, read row by row.
  EXPECT_EQ(order(), (std::vector<std::string>{"StoryButton", "TrainingButton", "UpgradeButton", "ReplaysButton",
                                               "AchievementsButton", "ShopButton", "OptionsButton", "QuitButton"}));
  EXPECT_EQ(focused(), "StoryButton");
  press({"Down", "Down"}, 0.1);
  EXPECT_EQ(focused(), "AchievementsButton");
  press({"Right"}, 0.1);
  EXPECT_EQ(focused(), "ShopButton");
  press({"Left", "Up", "Up", "Up"}, 0.1);
  EXPECT_EQ(focused(), "QuitButton");  // past the top: the last in layout order
  press({"Pad Down", "Pad Down"}, 0.1);
  EXPECT_EQ(focused(), "UpgradeButton");
  EXPECT_TRUE(navigator().focusShown());
}

TEST_F(KeyboardNavigationTest, EveryMenuStartsOnItsPrimaryActionAndGoesBackWithEachBackKey) {
  struct Case {
    std::vector<std::string> toScreen;  // keys from the main menu
    std::string screen;
    std::string firstFocus;
    std::string back;
  };
  const Case cases[] = {
      {{"Return"}, "LevelsScreen", "Level_101", "Escape"},
      {{"Right", "Pad A"}, "HeroSelectionFreeScreen", "FightButton", "Backspace"},
      {{"Down", "Space"}, "UpgradeScreen", "", "Pad B"},
      {{"Down", "Right", "Return"}, "ReplaysScreen", "BackButton", "Escape"},
      {{"Down", "Down", "Down", "Return"}, "OptionsScreen", "", "Escape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    press(c.toScreen);
    ASSERT_EQ(screenName(), c.screen);
    runSeconds(0.3);
    ASSERT_FALSE(order().empty());
    if (!c.firstFocus.empty()) {
      EXPECT_EQ(focused(), c.firstFocus);
    } else {
      EXPECT_EQ(focused(), order().front());
    }
    press({c.back});
    EXPECT_EQ(screenName(), "MainMenuScreen");
    EXPECT_EQ(focused(), "StoryButton");  // a new main menu starts on its primary action again
  }
}

TEST_F(KeyboardNavigationTest, EnterAloneLeadsFromTheMainMenuIntoTheNextStoryFight) {
  press({"Return"});
  ASSERT_EQ(screenName(), "LevelsScreen");
  press({"Return"});
  ASSERT_EQ(screenName(), "HeroSelectionScreen");
  EXPECT_EQ(focused(), "FightButton");
  press({"Return"});
  ASSERT_EQ(screenName(), "BoosterScreen");
  EXPECT_EQ(focused(), "FightButton");
  press({"Return"}, 3.0);
  EXPECT_EQ(app->scene().name(), "Velkan_Battle");
}

}  // namespace
}  // namespace velkan
