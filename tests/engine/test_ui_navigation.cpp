// Keyboard and pad navigation of the UI: the focus order follows the layout,
// arrows move to the nearest element in their direction, confirm and back
// press buttons, a modal dialog holds the focus and gives it back, and the
// last device used decides whether the ring shows. Keys arrive through the
// key script, as in a headless run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/key_script.h"
#include "engine/ui/ui_navigator.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_tap.h"
#include "engine/ui/ui_toggle.h"
#include "test_ui_fixture.h"

namespace {

using engine::Key;
using engine::UiNavigator;
using engine::UiNavRole;

class UiNavigation : public ui_test::UiTest {
 protected:
  // Presses keys one frame apart, starting next frame, and runs until done.
  void press(const std::vector<std::string>& keys) {
    std::string text;
    std::uint64_t frame = app.frameCount() + 1;
    for (const std::string& k : keys) {
      text += std::to_string(frame) + " " + k + "\n";
      frame += 2;
    }
    std::string error;
    auto script = engine::KeyScript::parse(text, error);
    ASSERT_TRUE(script) << error;
    engine::GameObject& holder = app.createObject("Keys");
    auto& player = holder.addComponent<engine::KeyScriptPlayer>(*script);
    ASSERT_TRUE(app.runUntil([&] { return player.finished(); }, 200));
    app.runFrames(1);
    holder.destroy();
    app.runFrames(1);
  }
  std::string focusedName() {
    engine::UiElement* e = dispatcher->navigator().focused();
    return e ? e->gameObject().name() : "";
  }
  std::vector<std::string> order() {
    std::vector<std::string> names;
    for (engine::UiElement* e : dispatcher->navigator().focusables()) names.push_back(e->gameObject().name());
    return names;
  }
  // A counter of clicks per button name.
  engine::UiButton& counted(std::string name, engine::Rect r) {
    engine::UiButton& b = button(*canvas, name, r);
    b.onClick.add([this, name] { clicks.push_back(name); });
    return b;
  }
  std::vector<std::string> clicks;
};

TEST_F(UiNavigation, FocusOrderIsRowsTopToBottomEachLeftToRight) {
  // Added out of order; the centres of A and B differ by less than a row.
  counted("C", {100, 300, 200, 60});
  counted("B", {400, 108, 200, 60});
  counted("A", {100, 100, 200, 60});
  counted("D", {400, 300, 200, 60});
  button(*canvas, "Off", {700, 100, 100, 60}).setInteractable(false);
  button(*canvas, "Skipped", {700, 200, 100, 60}).setNavRole(UiNavRole::Skip);
  EXPECT_EQ(order(), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(focusedName(), "A");  // no primary: the first in layout order
  press({"Tab", "Tab", "Tab", "Tab"});
  EXPECT_EQ(focusedName(), "A");  // Tab wraps
}

TEST_F(UiNavigation, ArrowsAndThePadMoveToTheNearestElementInTheirDirection) {
  // A 2 x 2 grid and a wide button below it.
  counted("TopLeft", {100, 100, 200, 60});
  counted("TopRight", {400, 100, 200, 60});
  counted("BottomLeft", {100, 200, 200, 60});
  counted("BottomRight", {400, 200, 200, 60});
  counted("Wide", {100, 320, 500, 60});
  struct Case {
    std::vector<std::string> keys;
    std::string focus;
  };
  const Case cases[] = {
      {{"Right"}, "TopRight"},    {{"Down"}, "BottomRight"},
      {{"Left"}, "BottomLeft"},   {{"Down"}, "Wide"},
      {{"Down"}, "Wide"},  // the column's end: no wrap onto the top
      {{"Up"}, "BottomLeft"},     {{"Pad Up", "Pad Right"}, "TopRight"},
      {{"Up"}, "TopRight"},  // nor from the top onto the bottom
      {{"Right"}, "TopRight"},  // nothing further right: stays
  };
  for (const Case& c : cases) {
    press(c.keys);
    EXPECT_EQ(focusedName(), c.focus) << c.keys.back();
  }
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UiNavigation, ConfirmPressesTheFocusAndBackPressesTheBackButton) {
  counted("Play", {100, 100, 200, 60});
  counted("Fight", {100, 200, 200, 60}).setNavRole(UiNavRole::Primary);
  counted("BackButton", {100, 600, 200, 60});
  EXPECT_EQ(focusedName(), "Fight");  // the primary action
  press({"Return", "Space", "Pad A", "Pad Start"});
  EXPECT_EQ(clicks, (std::vector<std::string>(4, "Fight")));
  clicks.clear();
  press({"Escape", "Backspace", "Pad B"});
  EXPECT_EQ(clicks, (std::vector<std::string>(3, "BackButton")));
  EXPECT_EQ(focusedName(), "Fight");  // back does not move the focus
}

TEST_F(UiNavigation, AnExplicitBackRoleWinsOverTheNameAndStartCanBeLeftToTheGame) {
  counted("BackButton", {100, 100, 200, 60});
  counted("Leave", {100, 200, 200, 60}).setNavRole(UiNavRole::Back);
  dispatcher->navigator().setStartConfirms(false);
  press({"Escape", "Pad Start"});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Leave"}));
}

TEST_F(UiNavigation, AModalDialogHoldsTheFocusAndGivesItBackWhenItCloses) {
  counted("First", {100, 100, 200, 60});
  counted("Second", {100, 200, 200, 60});
  press({"Down"});
  ASSERT_EQ(focusedName(), "Second");
  engine::UiPanel& dialog = panel(*canvas, "Dialog", {300, 300, 500, 300});
  dialog.setModal(true);
  button(dialog.gameObject(), "Ok", {50, 200, 150, 60});
  engine::UiButton& cancel = button(dialog.gameObject(), "CancelButton", {300, 200, 150, 60});
  cancel.onClick.add([&] { dialog.gameObject().destroy(); });
  app.runFrames(1);
  EXPECT_EQ(order(), (std::vector<std::string>{"Ok", "CancelButton"}));
  EXPECT_EQ(focusedName(), "Ok");
  press({"Up"});  // the screen below cannot be reached
  EXPECT_EQ(focusedName(), "Ok");
  press({"Right"});
  EXPECT_EQ(focusedName(), "CancelButton");
  press({"Escape"});
  EXPECT_EQ(focusedName(), "Second");
}

// The focusable elements are kept between frames while nothing they depend
// on changes; every change of that kind must show in the next frame.
TEST(UiNavigationKept, TheFocusablesFollowEveryChangeMadeBetweenFrames) {
  struct Widgets {
    engine::UiButton& first;
    engine::UiButton& second;
    engine::UiSlider& slider;
    engine::UiPanel& cover;  // transparent, over "Second"
  };
  struct Case {
    const char* name;
    std::function<void(Widgets&)> change;
    std::vector<std::string> focusables;
  };
  const Case cases[] = {
      {"nothing", [](Widgets&) {}, {"First", "Second", "Slider"}},
      {"a button switched off", [](Widgets& w) { w.second.setInteractable(false); }, {"First", "Slider"}},
      {"a slider switched off", [](Widgets& w) { w.slider.setInteractable(false); }, {"First", "Second"}},
      {"a button left out of the focus", [](Widgets& w) { w.second.setNavRole(UiNavRole::Skip); }, {"First", "Slider"}},
      {"the cover made visible",
       [](Widgets& w) {
         w.cover.setColor({0, 0, 0, 200});
       },
       {"First", "Slider"}},
      {"the cover made a raycast target", [](Widgets& w) { w.cover.setRaycastTarget(true); }, {"First", "Slider"}},
      {"the cover made modal", [](Widgets& w) { w.cover.setModal(true); }, {}},
      {"a button moved above the others",
       [](Widgets& w) {
         engine::RectTransform::of(w.second.gameObject()).setAnchoredPosition({100, 10});
       },
       {"Second", "First", "Slider"}},
      {"a button hidden", [](Widgets& w) { w.first.gameObject().setActive(false); }, {"Second", "Slider"}},
      {"a button disabled", [](Widgets& w) { w.first.setEnabled(false); }, {"Second", "Slider"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_test::UiScene scene;
    Widgets w{scene.button(*scene.canvas, "First", {100, 100, 200, 60}),
              scene.button(*scene.canvas, "Second", {100, 300, 200, 60}),
              scene.child(*scene.canvas, "Slider", {100, 500, 300, 40}).addComponent<engine::UiSlider>(0.5f),
              scene.panel(*scene.canvas, "Cover", {50, 250, 500, 150}, engine::colors::kTransparent)};
    scene.app.stepFrame();
    // A slider taken out first and put back: the kept list must see both.
    w.slider.setInteractable(false);
    scene.app.stepFrame();
    ASSERT_EQ(scene.dispatcher->navigator().focusables().size(), 2u);
    w.slider.setInteractable(true);
    scene.app.stepFrame();
    c.change(w);
    scene.app.stepFrame();
    std::vector<std::string> names;
    for (engine::UiElement* e : scene.dispatcher->navigator().focusables()) names.push_back(e->gameObject().name());
    EXPECT_EQ(names, c.focusables);
  }
}

TEST_F(UiNavigation, ASliderTakesLeftAndRightAndAToggleFlipsOnConfirm) {
  engine::UiSlider& volume = child(*canvas, "Volume", {100, 100, 400, 40}).addComponent<engine::UiSlider>(0.5f);
  engine::UiToggle& music = child(*canvas, "Music", {100, 200, 400, 60}).addComponent<engine::UiToggle>(true);
  press({"Right", "Right", "Left", "Right"});
  EXPECT_NEAR(volume.value(), 0.7f, 1e-5f);
  press({"Down", "Return"});
  EXPECT_FALSE(music.isOn());
}

TEST_F(UiNavigation, TheRingShowsForKeysAndPadsAndHidesAfterAPointer) {
  engine::UiButton& a = counted("A", {100, 100, 200, 60});
  engine::UiButton& b = counted("B", {100, 200, 200, 60});
  app.runFrames(1);
  EXPECT_FALSE(dispatcher->navigator().focusShown());  // nothing used yet
  EXPECT_FALSE(a.focusRingShown());
  press({"Tab"});
  EXPECT_TRUE(b.focusRingShown());
  press({"Tab"});
  engine::tapAt(app, {900, 600});  // a mouse click on nothing
  app.runFrames(1);
  EXPECT_FALSE(dispatcher->navigator().focusShown());
  EXPECT_FALSE(a.focusRingShown());
  press({"Down"});  // the first arrow after the mouse only shows the ring
  EXPECT_TRUE(a.focusRingShown());
  EXPECT_EQ(focusedName(), "A");
  press({"Pad Down"});
  EXPECT_TRUE(b.focusRingShown());
  EXPECT_FALSE(a.focusRingShown());
  EXPECT_EQ(app.input().lastDevice(), engine::InputDevice::Gamepad);
}

TEST_F(UiNavigation, KeysAreIgnoredWhileInputIsOffAndAHeldArrowRepeats) {
  counted("A", {100, 100, 200, 60});
  counted("B", {100, 200, 200, 60});
  counted("C", {100, 300, 200, 60});
  counted("D", {100, 400, 200, 60});
  dispatcher->setInputEnabled(false);
  press({"Down", "Return"});
  EXPECT_TRUE(clicks.empty());
  dispatcher->setInputEnabled(true);
  app.runFrames(1);
  EXPECT_EQ(focusedName(), "A");
  // Held for one second: one move, then a repeat every 0.12 s after 0.45 s.
  app.input().keyDown(Key::Down);
  app.runFrames(60);
  app.input().keyUp(Key::Down);
  app.runFrames(1);
  // 1 + floor((1.0 - 0.45) / 0.12) + 1 = 6 moves: past D it stays there.
  EXPECT_EQ(focusedName(), "D");
}

TEST_F(UiNavigation, PressesHeldDuringAFadeActOnWhatIsShownAfterIt) {
  engine::UiButton& first = counted("First", {100, 100, 200, 60});
  counted("Second", {100, 200, 200, 60});
  app.runFrames(1);
  dispatcher->navigator().holdPresses(10.0);
  dispatcher->setInputEnabled(false);  // as a fade switches input off
  first.gameObject().destroy();         // the old screen goes while covered
  counted("Next", {100, 300, 200, 60}).setNavRole(UiNavRole::Primary);
  press({"Down", "Return"});
  EXPECT_TRUE(clicks.empty()) << "nothing acts while the presses are held";
  dispatcher->setInputEnabled(true);
  app.runFrames(2);
  EXPECT_TRUE(clicks.empty());
  dispatcher->navigator().releasePresses();
  app.runFrames(1);
  // Down from the new screen's primary action stays (nothing below), Return presses it.
  EXPECT_EQ(clicks, (std::vector<std::string>{"Next"}));
}

TEST_F(UiNavigation, AHoldEndsByItselfAndAPreferredElementTakesTheNewFocus) {
  counted("A", {100, 100, 200, 60}).setNavRole(UiNavRole::Primary);
  engine::UiButton& b = counted("B", {100, 200, 200, 60});
  dispatcher->navigator().preferFocus(&b);
  app.runFrames(1);
  EXPECT_EQ(focusedName(), "B") << "ahead of the primary action";
  dispatcher->navigator().holdPresses(0.2);
  press({"Return"});
  app.runFrames(20);  // a third of a second at 60 frames a second
  EXPECT_FALSE(dispatcher->navigator().holdingPresses());
  EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));
}

TEST(KeyScriptParse, ReadsFramesKeysAndCommentsAndNamesTheBadLine) {
  std::string error;
  auto script = engine::KeyScript::parse("# walk the menu\n10 Return\n\n 5  Left Shift  # comment\n7 Pad A\n", error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->presses().size(), 3u);
  EXPECT_EQ(script->presses()[0].frame, 5u);  // in frame order
  EXPECT_EQ(script->presses()[0].key, Key::LeftShift);
  EXPECT_TRUE(script->presses()[1].pad);
  EXPECT_EQ(script->presses()[1].padButton, engine::PadButton::A);
  EXPECT_EQ(script->presses()[2].key, Key::Return);

  struct Bad {
    const char* text;
    const char* error;
  };
  const Bad bad[] = {
      {"10 Return\nReturn\n", "key script line 2: expected \"FRAME KEY\", got \"Return\""},
      {"10 Retrun\n", "key script line 1: unknown key \"Retrun\""},
      {"0 Return\n", "key script line 1: frames count from 1"},
      {"12\n", "key script line 1: expected \"FRAME KEY\", got \"12\""},
  };
  for (const Bad& b : bad) {
    std::string e;
    EXPECT_FALSE(engine::KeyScript::parse(b.text, e));
    EXPECT_EQ(e, b.error);
  }
}

}  // namespace
