// The touch controls and their bridge: held pads and buttons become player
// 1's command (a tap between two steps still counts once), and the bridge
// shows the controls only while a fight runs unpaused, as the setting says.

#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input_dispatcher.h"
#include "fight/session/keyboard_input_controller.h"
#include "fight/session/touch_controls.h"
#include "fight/session/touch_controls_bridge.h"
#include "tests/fight/test_controller_fake_hub.h"
#include "tests/fight/test_shell_fixture.h"

namespace {

using fight::TouchControls;

// Builds the shell around the touch controls: FightMain first, because the controls are created on
// its main canvas, then the bridge that shows or hides them. Tests change the hub, a preference or
// the pointers, step a frame where the bridge has to react, and check the controls or the polled
// command.
class TouchTest : public fight_test::ShellTest {
 public:
  void SetUp() override {
    ShellTest::SetUp();
    app->createObject("FightMain").addComponent<fight::FightMain>(false);
    controls = &TouchControls::create(*fight::FightMain::mainCanvas());
    app->createObject("Bridge").addComponent<fight::TouchControlsBridge>();
    // One frame lets the bridge act before the test body starts, so each test begins with the
    // controls hidden for want of a fight.
    app->stepFrame();
  }
  engine::Vec2 centre(TouchControls::Control c) { return engine::uiRect(controls->control(c)->gameObject()).center(); }
  TouchControls* controls = nullptr;
};

TEST_F(TouchTest, HiddenWithoutAFight) {
  EXPECT_FALSE(controls->gameObject().activeSelf());
  // A null argument stands for no fight and must give false.
  EXPECT_FALSE(fight::TouchControlsBridge::shouldShow(nullptr));
}

TEST_F(TouchTest, ShownOnlyWhileTheFightRunsUnpausedWithAHud) {
  fight::FightMain::SetPlayerByIndex(1, 0);
  fight::FightMain::SetPlayerByIndex(2, 1);
  fight::FightMain::SetStageByIndex(0);
  fight_test::FakeHub& hub = app->createObject("Battle").addComponent<fight_test::FakeHub>();
  app->stepFrame();
  EXPECT_FALSE(controls->gameObject().activeSelf()) << "no HUD yet";
  engine::GameObject& hud = fight::FightMain::mainCanvas()->createChild("HUD");
  fight::BattleGUI::build(hud);
  hub.gui = hud.getComponent<fight::BattleGUI>();
  app->stepFrame();
  // "Shown" by default: a player with keys and mouse who never touched the
  // screen sees them too.
  EXPECT_FALSE(app->input().touchSeen());
  EXPECT_TRUE(controls->gameObject().activeSelf());
  hub.PauseGame(true);
  app->stepFrame();
  EXPECT_FALSE(controls->gameObject().activeSelf());
  hub.PauseGame(false);
  app->stepFrame();
  EXPECT_TRUE(controls->gameObject().activeSelf());
  hub.state = fight::BattleState::Paused;  // the driver's state alone also hides them
  app->stepFrame();
  EXPECT_FALSE(controls->gameObject().activeSelf());
  hub.state = fight::BattleState::InGame;
  app->stepFrame();
  // An assertion that stops the test, because the next check expects hidden controls and would
  // pass for the wrong reason if they were still hidden by the pause.
  ASSERT_TRUE(controls->gameObject().activeSelf());
  // Hidden by the player's choice, and back when they choose to show them.
  app->prefs().setInt(fight::TouchControlsBridge::kShowPref, 0);
  // The stored choice takes effect on the next frame; the controls are not built again.
  app->stepFrame();
  EXPECT_FALSE(controls->gameObject().activeSelf()) << "hidden by the stored choice";
  app->prefs().setInt(fight::TouchControlsBridge::kShowPref, 1);
  app->stepFrame();
  EXPECT_TRUE(controls->gameObject().activeSelf());
  // The preference is still 1 and the state still InGame here, so the end of the fight is the one
  // thing that hides the controls.
  hub.running = false;
  app->stepFrame();
  EXPECT_FALSE(controls->gameObject().activeSelf());
}

TEST_F(TouchTest, HeldControlsAndShortTapsBecomePlayerOnesCommand) {
  app->findByName("Bridge")->destroy();  // without a fight it would hide them
  controls->gameObject().setActive(true);
  app->stepFrame();
  engine::UiInputDispatcher* dispatcher = globals().inputDispatcher.get();
  ASSERT_NE(dispatcher, nullptr);
  // Hold the stick forward and tap heavy punch between two steps.
  const engine::Rect stick = engine::uiRect(controls->stick()->gameObject());
  // Three tenths of the width from the centre is 0.6 of the stick's radius: outside the dead zone,
  // inside the rim, and level with the centre, so the direction is (1, 0).
  const engine::Vec2 forward = stick.center() + engine::Vec2{stick.w * 0.3f, 0};
  dispatcher->dispatch({engine::PointerPhase::Down, 1, forward});
  // Pointer 2 is a second finger. Lifting it must leave pointer 1 holding the stick.
  dispatcher->dispatch({engine::PointerPhase::Down, 2, centre(TouchControls::kHeavyPunch)});
  // Press and release both come before the first poll, so a control that reported only its present
  // state would lose the tap.
  dispatcher->dispatch({engine::PointerPhase::Up, 2, centre(TouchControls::kHeavyPunch)});
  auto* keys = fight::FightMain::playerController(1)->humanController();
  auto* keyboard = dynamic_cast<fight::KeyboardInputController*>(keys);
  // The cast gives null if the controller is of another type, and the test must stop before it is
  // used.
  ASSERT_NE(keyboard, nullptr);
  fight::InputCommand first = keyboard->poll(1);
  EXPECT_EQ(first.x, 1);
  EXPECT_TRUE(first.held(fight::Button::HeavyPunch));
  fight::InputCommand second = keyboard->poll(1);
  EXPECT_EQ(second.x, 1);
  EXPECT_FALSE(second.held(fight::Button::HeavyPunch)) << "the tap counts once";
  dispatcher->dispatch({engine::PointerPhase::Up, 1, forward});
  EXPECT_EQ(keyboard->poll(1), fight::InputCommand{});
  // Player 2's keys never read the touch controls.
  dispatcher->dispatch({engine::PointerPhase::Down, 3, centre(TouchControls::kLightKick)});
  // Finger 3 is still down during this poll, so an empty command shows that player 2 is kept apart
  // from the controls.
  EXPECT_EQ(keyboard->poll(2), fight::InputCommand{});
}

// One key and the command expected while it is held. For a direction key isButton is false and
// button names one that must stay unpressed, so A must give x -1 without a light punch.
struct KeyCase {
  int player;
  engine::Key key;
  int x, y;
  fight::Button button;
  bool isButton;
};

TEST_F(TouchTest, KeyBindingsOfBothPlayers) {
  const KeyCase cases[] = {
      {1, engine::Key::A, -1, 0, fight::Button::LightPunch, false},
      {1, engine::Key::Right, 1, 0, fight::Button::LightPunch, false},
      {1, engine::Key::W, 0, 1, fight::Button::LightPunch, false},
      {1, engine::Key::S, 0, -1, fight::Button::LightPunch, false},
      {1, engine::Key::U, 0, 0, fight::Button::LightPunch, true},
      {1, engine::Key::I, 0, 0, fight::Button::HeavyPunch, true},
      {1, engine::Key::J, 0, 0, fight::Button::LightKick, true},
      {1, engine::Key::K, 0, 0, fight::Button::HeavyKick, true},
      {1, engine::Key::L, 0, 0, fight::Button::Special, true},
      {2, engine::Key::H, 1, 0, fight::Button::LightPunch, false},
      {2, engine::Key::Num5, 0, 0, fight::Button::Special, true},
  };
  auto* keyboard =
      dynamic_cast<fight::KeyboardInputController*>(fight::FightMain::playerController(1)->humanController());
  ASSERT_NE(keyboard, nullptr);
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(engine::keyName(c.key)));
    app->input().keyDown(c.key);
    const fight::InputCommand cmd = keyboard->poll(c.player);
    app->input().keyUp(c.key);
    // Polling both players after the release uses up anything still pending from this key, so it
    // cannot leak into the next case.
    keyboard->poll(1);
    keyboard->poll(2);
    EXPECT_EQ(cmd.x, c.x);
    EXPECT_EQ(cmd.y, c.y);
    EXPECT_EQ(cmd.held(c.button), c.isButton);
  }
  // Opposite directions cancel.
  app->input().keyDown(engine::Key::A);
  app->input().keyDown(engine::Key::D);
  // A alone gives -1 and D gives +1; held together they must sum to 0 instead of one winning.
  EXPECT_EQ(keyboard->poll(1).x, 0);
}

}  // namespace
