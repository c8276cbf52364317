// Every menu screen as a person sees it: each of its buttons lies inside the
// 1280x720 canvas, is the topmost thing at its centre (nothing covers it),
// and no two buttons overlap.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_tap.h"
#include "tests/game/fixture/ui_fixture.h"

namespace velkan {
namespace {

// Walks the real menus from the main menu to the upgrade screen and measures the buttons of each
// screen it stops at. The walk is one long chain of taps, so every step starts from the screen the
// step before left open. At each stop the active buttons are gathered from the current screen's
// object tree, held against the canvas edges, tested for being tappable and compared in pairs. A
// second test uses the same overlap rule on the coin and gem boxes of the main menu.
class LayoutTest : public testing::UiFixture {
 protected:
  void collect(engine::GameObject& object, std::vector<engine::UiButton*>& out) {
    // An inactive object ends the descent, so buttons under a hidden panel are neither measured
    // nor compared with the visible ones.
    if (!object.activeInHierarchy()) return;
    if (auto* button = object.getComponent<engine::UiButton>()) out.push_back(button);
    for (engine::GameObject* child : object.children()) collect(*child, out);
  }
  static bool overlap(const engine::Rect& a, const engine::Rect& b) {
    // Half a unit of overlap is tolerated, so rounded edges that touch still count as apart. With
    // a ending at x = 100, a neighbour starting at 99.6 is clear of it, while one starting at 99
    // overlaps if their heights meet too.
    return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f && b.y < a.y + a.h - 0.5f;
  }
  void checkCurrentScreen() {
    const std::string where = screenName();
    // A failed ASSERT returns from this helper only; the calling test goes on with its next tap.
    ASSERT_NE(ScreenSwitcher::currentScreen.get(), nullptr);
    std::vector<engine::UiButton*> buttons;
    collect(ScreenSwitcher::currentScreen->gameObject(), buttons);
    ASSERT_FALSE(buttons.empty()) << where;
    for (engine::UiButton* button : buttons) {
      const engine::Rect r = button->rect();
      const std::string name = button->gameObject().name();
      EXPECT_GE(r.x, 0.0f) << where << "/" << name;
      EXPECT_GE(r.y, 0.0f) << where << "/" << name;
      EXPECT_LE(r.x + r.w, 1280.0f) << where << "/" << name;
      EXPECT_LE(r.y + r.h, 720.0f) << where << "/" << name;
      EXPECT_TRUE(engine::isTappable(*app, name)) << where << "/" << name << " is covered";
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      // Starting at i + 1 compares each pair once and never a button with itself: four buttons
      // give six comparisons.
      for (std::size_t j = i + 1; j < buttons.size(); ++j) {
        EXPECT_FALSE(overlap(buttons[i]->rect(), buttons[j]->rect()))
            << where << ": " << buttons[i]->gameObject().name() << " overlaps " << buttons[j]->gameObject().name();
      }
    }
  }
};

TEST_F(LayoutTest, EveryButtonOfEveryMenuIsInsideTheCanvasUncoveredAndApart) {
  runSeconds(0.2);
  checkCurrentScreen();  // main menu
  ASSERT_TRUE(tapAndSettle("StoryButton"));
  checkCurrentScreen();  // level selection
  ASSERT_TRUE(tapAndSettle("Level_101"));
  checkCurrentScreen();  // story hero selection
  ASSERT_TRUE(tapAndSettle("FightButton"));
  checkCurrentScreen();  // booster screen
  // Three steps back undo the three forward ones: booster screen, hero selection, level selection,
  // then the main menu, where the next button is.
  ASSERT_TRUE(tapAndSettle("BackButton"));
  ASSERT_TRUE(tapAndSettle("BackButton"));
  ASSERT_TRUE(tapAndSettle("BackButton"));
  ASSERT_TRUE(tapAndSettle("TrainingButton"));
  checkCurrentScreen();  // free mode: heroes panel
  ASSERT_TRUE(tap("StageButton"));
  checkCurrentScreen();  // free mode: stage panel
  ASSERT_TRUE(tapAndSettle("BackButton"));  // the heroes panel
  ASSERT_TRUE(tapAndSettle("BackButton"));
  ASSERT_TRUE(tapAndSettle("UpgradeButton"));
  checkCurrentScreen();  // upgrade screen
}

TEST_F(LayoutTest, TheMainMenuBalancesLieApartInsideTheCanvas) {
  runSeconds(0.2);
  engine::GameObject* coins = app->findByName("CoinNode");
  engine::GameObject* gems = app->findByName("GemNode");
  ASSERT_NE(coins, nullptr);
  ASSERT_NE(gems, nullptr);
  const engine::Rect c = engine::uiRect(*coins);
  const engine::Rect g = engine::uiRect(*gems);
  EXPECT_FALSE(overlap(c, g)) << "the gem box covers the coin amount";
  for (const engine::Rect& r : {c, g}) {
    EXPECT_GE(r.x, 0.0f);
    EXPECT_LE(r.x + r.w, 1280.0f);
  }
}

}  // namespace
}  // namespace velkan
