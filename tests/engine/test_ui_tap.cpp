/*
 * Checks that a button press made from code succeeds exactly when a finger at the button's centre
 * would, and that presses, releases and click listeners behave under awkward conditions. Taps
 * enter in three ways: tapButton looks up a button by name, dispatch hands an event to the
 * dispatcher at once, and events queued on the input wait for the next frame. The scene's own
 * listener counts clicks on "Play", and that count is the evidence in nearly every test. Destroyed
 * objects go away at the end of a frame, so some tests step one before looking again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/log_capture.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_tap.h"
#include "test_ui_fixture.h"

namespace {

using engine::GameObject;
using engine::UiButton;

// A Play button in the middle of the canvas that counts its clicks.
class PlayScene : public ui_test::UiScene {
 public:
  // The button spans 540 to 740 by 310 to 410, so its centre is (640, 360), the point later tests
  // press directly. The counting listener is added first and therefore runs before those a test
  // adds.
  PlayScene() {
    play = &button(*canvas, "Play", {540, 310, 200, 100});
    play->onClick.add([this] { ++playClicks; });
  }
  UiButton* play = nullptr;
  int playClicks = 0;
};

class UiTap : public ::testing::Test, public PlayScene {};

// setUp changes a new scene before the tap; reaches is the answer expected from isTappable and
// tapButton alike, and decides whether one click or none is counted.
struct BlockCase {
  const char* name;
  std::function<void(PlayScene&)> setUp;
  bool reaches;
};

TEST(UiTapBlocking, OnlyWhatWouldStopAFingerStopsTheTap) {
  const BlockCase cases[] = {
      {"nothing in the way", [](PlayScene&) {}, true},
      {"a label drawn over the button",
       [](PlayScene& s) {
         s.child(*s.canvas, "Text", {540, 310, 200, 100}).addComponent<engine::UiLabel>("Play");
       },
       true},
      {"a transparent container over it",
       [](PlayScene& s) {
         s.panel(*s.canvas, "Holder", {0, 0, 1280, 720}, engine::colors::kTransparent);
       },
       true},
      {"a panel that ignores taps",
       [](PlayScene& s) {
         s.panel(*s.canvas, "Glass", {0, 0, 1280, 720}).setRaycastTarget(false);
       },
       true},
      {"a modal dialog whose children do not cover it",
       [](PlayScene& s) {
         // Being a child of the modal panel is what keeps the button reachable. The case "a modal
         // dialog elsewhere" uses the same panel without taking the button in, and there the tap
         // is stopped.
         GameObject& dialog = s.panel(*s.canvas, "Dialog", {0, 0, 300, 200}).setModal(true).gameObject();
         s.play->gameObject().setParent(&dialog);  // now the dialog's own button
       },
       true},
      {"dispatcher switched off", [](PlayScene& s) { s.dispatcher->setInputEnabled(false); }, false},
      {"dispatcher's object inactive",
       [](PlayScene& s) {
         // The working dispatcher has to go first, so that the inactive one is the only one left.
         s.dispatcher->destroy();
         GameObject& host = s.app.createObject("Host");
         host.addComponent<engine::UiInputDispatcher>();
         host.setActive(false);
       },
       false},
      {"no dispatcher at all", [](PlayScene& s) { s.dispatcher->destroy(); }, false},
      {"a covering panel",
       [](PlayScene& s) {
         s.panel(*s.canvas, "Cover", {0, 0, 1280, 720});
       },
       false},
      {"a panel over the centre only",
       [](PlayScene& s) {
         // The badge covers 630 to 650 by 350 to 370. The tap aims at the centre of the button, so
         // this small patch is enough to stop it.
         s.panel(*s.canvas, "Badge", {630, 350, 20, 20});
       },
       false},
      {"a modal dialog elsewhere",
       [](PlayScene& s) {
         // A modal panel stops taps outside its own rectangle as well.
         s.panel(*s.canvas, "Dialog", {0, 0, 300, 200}).setModal(true);
       },
       false},
      {"a later canvas covering everything",
       [](PlayScene& s) {
         // The canvas created later lies above the first one. Its panel is half transparent but
         // still takes the tap, unlike the fully transparent container above.
         GameObject& fader = s.app.createObject("Fader");
         fader.addComponent<engine::UiCanvas>();
         fader.addComponent<engine::UiPanel>(engine::Color{0, 0, 0, 128});
       },
       false},
      {"hidden button", [](PlayScene& s) { s.play->gameObject().setActive(false); }, false},
      {"hidden parent",
       [](PlayScene& s) {
         // The button stays active itself; an inactive ancestor is enough to put it out of reach.
         GameObject& screen = s.canvas->createChild("Screen");
         s.play->gameObject().setParent(&screen);
         screen.setActive(false);
       },
       false},
      {"not interactable", [](PlayScene& s) { s.play->setInteractable(false); }, false},
      {"button component disabled", [](PlayScene& s) { s.play->setEnabled(false); }, false},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayScene scene;
    c.setUp(scene);
    scene.app.stepFrame();  // deferred destructions settle
    // Asked before the tap, since the tap runs listeners; both calls must agree in every case.
    EXPECT_EQ(engine::isTappable(scene.app, "Play"), c.reaches);
    EXPECT_EQ(engine::tapButton(scene.app, "Play"), c.reaches);
    EXPECT_EQ(scene.playClicks, c.reaches ? 1 : 0);
  }
}

TEST_F(UiTap, MissingButtonsAndDispatchersAreReportedNotTapped) {
  engine::LogCapture log;
  EXPECT_FALSE(engine::tapButton(app, "Nowhere"));
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "tapButton: no active button \"Nowhere\""));
  // An object of that name without a button does not count either.
  child(*canvas, "Title", {0, 0, 100, 100});
  EXPECT_FALSE(engine::tapButton(app, "Title"));
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "tapButton: no active button \"Title\""));

  dispatcher->destroy();
  // No frame has run since destroy(), yet the dispatcher must already count as gone.
  EXPECT_FALSE(engine::tapButton(app, "Play"));
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "tapButton: no active UI input dispatcher"));
  EXPECT_EQ(playClicks, 0);
}

TEST_F(UiTap, FindsTheActiveObjectOfThatNameWhenAHiddenOneComesFirst) {
  GameObject& hiddenScreen = canvas->createChild("Old");
  int hiddenClicks = 0;
  button(hiddenScreen, "Play", {0, 0, 100, 100}).onClick.add([&] { ++hiddenClicks; });
  hiddenScreen.setActive(false);
  // Detaching and attaching again moves the button to the end of the canvas's children, behind
  // "Old", so a search that stopped at the first match would find the hidden one.
  play->gameObject().setParent(nullptr);  // the live Play now comes after the hidden one
  play->gameObject().setParent(canvas);
  EXPECT_EQ(engine::findButton(app, "Play"), play);
  EXPECT_TRUE(engine::tapButton(app, "Play"));
  EXPECT_EQ(hiddenClicks, 0);
  EXPECT_EQ(playClicks, 1);
}

TEST_F(UiTap, ListenersRunInOrderAndMayRemoveThemselvesOrDestroyTheButton) {
  std::vector<std::string> calls;
  engine::UiEvent<>::Id once = 0;
  // The listener captures the variable by reference because its id is known only after add
  // returns. Removing itself during the call must not make the list skip "close".
  once = play->onClick.add([&] {
    calls.push_back("once");
    play->onClick.remove(once);
  });
  play->onClick.add([&] {
    calls.push_back("close");
    // The button is destroyed while its own click is being delivered, so it has to survive until
    // the listeners are done.
    play->gameObject().destroy();  // a dialog closing itself from its own button
  });
  EXPECT_TRUE(engine::tapButton(app, "Play"));
  EXPECT_EQ(calls, (std::vector<std::string>{"once", "close"}));
  EXPECT_EQ(playClicks, 1);
  app.stepFrame();
  EXPECT_EQ(engine::findButton(app, "Play"), nullptr);
  EXPECT_FALSE(engine::tapButton(app, "Play"));
}

// The exception must not reach the caller: the tap still returns true and one error is logged.
// Both taps are counted because the counting listener runs before the throwing one.
TEST_F(UiTap, AThrowingListenerIsLoggedAndTheNextTapsStillWork) {
  engine::LogCapture log;
  bool throwOnce = true;
  play->onClick.add([&] {
    if (throwOnce) {
      throwOnce = false;
      throw std::runtime_error("boom");
    }
  });
  EXPECT_TRUE(engine::tapButton(app, "Play"));
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(engine::tapButton(app, "Play"));
  EXPECT_EQ(playClicks, 2);
}

// The path a real finger takes: events queued by the device, delivered by
// the dispatcher's own update in the next frame.
TEST_F(UiTap, QueuedTouchesAreDeliveredByTheFrameLoop) {
  engine::Input& input = app.input();
  const engine::Vec2 centre = play->rect().center();
  // The event is only queued here; nothing is pressed until the next frame delivers it.
  input.pointerDown(3, centre);
  app.stepFrame();
  EXPECT_TRUE(play->pressed());
  EXPECT_EQ(playClicks, 0);
  input.pointerUp(3, centre);
  app.stepFrame();
  EXPECT_FALSE(play->pressed());
  EXPECT_EQ(playClicks, 1);
  EXPECT_EQ(input.queuedPointerEvents(), 0u);
}

TEST_F(UiTap, AReleaseCountsOnlyOverTheButtonThatWasPressed) {
  struct Gesture {
    const char* name;
    std::vector<engine::PointerEvent> events;
    int clicks;
  };
  using P = engine::PointerPhase;
  const engine::Vec2 in{640, 360};
  const engine::Vec2 out{100, 600};
  // Lies under the point "out", so gestures that leave "Play" end on another button and not on
  // empty canvas.
  button(*canvas, "Other", {0, 500, 200, 200});
  // A press belongs to the finger and button it began on. Leaving the button and coming back keeps
  // it, releasing elsewhere or a cancel drops it, and a new down of the same finger replaces it.
  // Other fingers neither disturb the press nor add a second click.
  const Gesture gestures[] = {
      {"down and up", {{P::Down, 1, in}, {P::Up, 1, in}}, 1},
      {"slide off and release outside", {{P::Down, 1, in}, {P::Move, 1, out}, {P::Up, 1, out}}, 0},
      {"slide off and back", {{P::Down, 1, in}, {P::Move, 1, out}, {P::Move, 1, in}, {P::Up, 1, in}}, 1},
      {"pressed elsewhere, released here", {{P::Down, 1, out}, {P::Move, 1, in}, {P::Up, 1, in}}, 0},
      {"cancelled by the system", {{P::Down, 1, in}, {P::Cancel, 1, in}}, 0},
      {"a release without a press", {{P::Up, 1, in}}, 0},
      {"another finger taps elsewhere meanwhile",
       {{P::Down, 1, in}, {P::Down, 2, out}, {P::Up, 2, out}, {P::Up, 1, in}},
       1},
      {"two fingers on the button make one tap",
       {{P::Down, 1, in}, {P::Down, 2, in}, {P::Up, 2, in}, {P::Up, 1, in}},
       1},
      {"a second down without an up", {{P::Down, 1, in}, {P::Down, 1, out}, {P::Up, 1, out}}, 0},
  };
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.name);
    // All gestures share one scene, so each is judged by the clicks it adds.
    int before = playClicks;
    for (const engine::PointerEvent& e : g.events) dispatcher->dispatch(e);
    EXPECT_EQ(playClicks - before, g.clicks);
    // No gesture may leave the button pressed, or the next one would start from the wrong state.
    EXPECT_FALSE(play->pressed());
  }
}

TEST_F(UiTap, SwitchingInputOffMidTapDropsThePress) {
  dispatcher->dispatch({engine::PointerPhase::Down, 1, {640, 360}});
  EXPECT_TRUE(play->pressed());
  EXPECT_EQ(play->currentColor(), (engine::Color{50, 65, 105, 255}));
  // Drops the press at once, without waiting for a frame, so the release sent after input is back
  // on finds nothing to complete.
  dispatcher->setInputEnabled(false);
  EXPECT_FALSE(play->pressed());
  dispatcher->setInputEnabled(true);
  dispatcher->dispatch({engine::PointerPhase::Up, 1, {640, 360}});
  EXPECT_EQ(playClicks, 0);

  // A tap made while input is off is dropped, not delivered later.
  dispatcher->setInputEnabled(false);
  app.input().pointerDown(1, {640, 360});
  app.input().pointerUp(1, {640, 360});
  // This frame takes the queued events out while input is off; the frame after switching on shows
  // that none were kept.
  app.stepFrame();
  dispatcher->setInputEnabled(true);
  app.stepFrame();
  EXPECT_EQ(playClicks, 0);
}

TEST_F(UiTap, ButtonLabelIsAStretchedChildNamedLabel) {
  engine::UiLabel& label = play->setLabel("Play", 30);
  EXPECT_EQ(play->label(), &label);
  EXPECT_EQ(label.gameObject().name(), "Label");
  EXPECT_EQ(label.text(), "Play");
  EXPECT_TRUE(ui_test::rectNear(label.rect(), play->rect()));
  play->setLabel("Again");  // reuses the child
  // Setting the text again must not add a second child. The reference taken earlier stays valid
  // and shows the new text.
  EXPECT_EQ(play->gameObject().childCount(), 1u);
  EXPECT_EQ(label.text(), "Again");
  EXPECT_TRUE(engine::tapButton(app, "Play"));  // the label does not take the tap
}

}  // namespace
