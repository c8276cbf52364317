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
#include "game/ui/ui_controller.h"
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
  EXPECT_EQ(focused(), "StoryButton");  // past the top it stays: never a wrap onto Quit
  press({"Pad Down", "Pad Down"}, 0.1);
  EXPECT_EQ(focused(), "AchievementsButton");
  EXPECT_TRUE(navigator().focusShown());
}

TEST_F(KeyboardNavigationTest, EveryMenuStartsOnItsPrimaryActionAndGoesBackWithEachBackKey) {
  struct Case {
    std::vector<std::string> toScreen;  // keys from the main menu
    std::string screen;
    std::string firstFocus;
    std::string back;
    std::string returnsTo;  // the main menu keeps the focus it had
  };
  // Each case starts where the one before left the main menu's focus.
  const Case cases[] = {
      {{"Return"}, "LevelsScreen", "Level_101", "Escape", "StoryButton"},
      {{"Right", "Pad A"}, "HeroSelectionFreeScreen", "FightButton", "Backspace", "TrainingButton"},
      {{"Left", "Down", "Space"}, "UpgradeScreen", "", "Pad B", "UpgradeButton"},
      {{"Right", "Return"}, "ReplaysScreen", "BackButton", "Escape", "ReplaysButton"},
      {{"Left", "Down", "Down", "Return"}, "OptionsScreen", "", "Escape", "OptionsButton"},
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
    EXPECT_EQ(focused(), c.returnsTo);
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

TEST_F(KeyboardNavigationTest, OneUpAndOneReturnOnTheMainMenuDoNotQuit) {
  press({"Up", "Return"}, 2.5);
  EXPECT_FALSE(app->quitRequested());
  EXPECT_EQ(find("ConfirmDialog"), nullptr);
  EXPECT_EQ(screenName(), "LevelsScreen") << "Up stayed on Story";
}

TEST_F(KeyboardNavigationTest, QuitAsksWithTheFocusOnCancel) {
  press({"Down", "Down", "Down", "Right", "Return"}, 0.2);
  ASSERT_NE(find("ConfirmDialog"), nullptr);
  EXPECT_EQ(focused(), "CancelButton");
  press({"Return"}, 0.2);
  EXPECT_EQ(find("ConfirmDialog"), nullptr);
  EXPECT_FALSE(app->quitRequested());
  EXPECT_EQ(focused(), "QuitButton");
  press({"Return", "Left", "Return"}, 0.2);
  EXPECT_TRUE(app->quitRequested());
}

TEST_F(KeyboardNavigationTest, KeysPressedDuringAFadeActOnTheScreenThatFadesIn) {
  // Options opens; the two Downs arrive while the picture is still covered.
  press({"Down", "Down", "Down", "Return", "Down", "Down"}, 2.5);
  ASSERT_EQ(screenName(), "OptionsScreen");
  EXPECT_EQ(focused(), "DisplayButton");
  // Escape during the fade back: the main menu takes it as nothing to go back to, and keeps Options focused.
  press({"Escape", "Escape"}, 2.5);
  ASSERT_EQ(screenName(), "MainMenuScreen");
  EXPECT_EQ(focused(), "OptionsButton");
}

TEST_F(KeyboardNavigationTest, TheShopsMessageBoxIsClosedByItsOkAndTheShopStays) {
  press({"Down", "Down", "Right", "Return"}, 2.5);
  ASSERT_EQ(screenName(), "ShopScreen");
  UIController::instance->ShowMsgDialog("Not enough gems", 0);
  runSeconds(0.1);
  EXPECT_EQ(focused(), "CloseButton");
  press({"Return"}, 0.2);
  EXPECT_EQ(find("MessageDialog"), nullptr);
  EXPECT_EQ(screenName(), "ShopScreen");
  UIController::instance->ShowMsgDialog("Not enough gems", 2);  // one that would also close by itself
  runSeconds(0.1);
  press({"Escape"}, 0.2);
  EXPECT_EQ(find("MessageDialog"), nullptr);
  EXPECT_EQ(screenName(), "ShopScreen") << "Escape closes the box, not the shop";
}

}  // namespace
}  // namespace velkan
