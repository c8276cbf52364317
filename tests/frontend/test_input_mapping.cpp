// Each player's device input: keys through the remappable bindings
// (latched, so a tap between two steps counts once), stored bindings, each
// player's own keyboard layout and pad, touch controls hit by a finger, and
// SDL events turned into pointer events (a touch is never also a mouse
// event).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log_capture.h"
#include "engine/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_input_dispatcher.h"
#include "fight/main/fight_main.h"
#include "fight/records/fight_globals.h"
#include "fight/session/touch_controls.h"
#include "frontend/device_input_controller.h"
#include "frontend/gamepads.h"
#include "frontend/sdl_input.h"
#include "game/config/control_bindings.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace frontend {
namespace {

using engine::Key;
using fight::Button;
using fight::InputCommand;
using fight::makeCommand;

// Shortens the expected commands below, where several buttons are joined with a bitwise or.
constexpr std::uint8_t bit(Button b) { return fight::buttonBit(b); }

// One device controller in an app with fresh preferences. It is never given a player number, so
// the tests rely on it reading player 1's layout by default.
class InputMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AppOptions options;
    options.dataDir = dir.path();
    options.assetsDir = VELKAN_SOURCE_ASSETS;
    app = std::make_unique<engine::App>(options);
    device = &app->createObject("Seat").addComponent<DeviceInputController>();
  }
  // Destroys the app while its data directory still exists. The device belongs to the app, so its
  // pointer is dead from here on.
  void TearDown() override { app.reset(); }

  test_support::TempDir dir;
  std::unique_ptr<engine::App> app;
  DeviceInputController* device = nullptr;
};

// Each row holds some keys and compares the whole command, so an extra direction or button fails
// as well as a missing one. Opposite directions add up to nothing: A gives -1, D gives 1, and the
// result is 0.
TEST_F(InputMappingTest, KeysGiveTheirCommandValues) {
  struct Case {
    const char* what;
    std::vector<Key> held;
    InputCommand expected;
  };
  const Case cases[] = {
      {"nothing", {}, makeCommand(0, 0)},
      {"left", {Key::A}, makeCommand(-1, 0)},
      {"right by arrow", {Key::Right}, makeCommand(1, 0)},
      {"jump", {Key::W}, makeCommand(0, 1)},
      {"crouch", {Key::Down}, makeCommand(0, -1)},
      {"both sides cancel", {Key::A, Key::D}, makeCommand(0, 0)},
      {"down-forward", {Key::S, Key::D}, makeCommand(1, -1)},
      {"light punch", {Key::U}, makeCommand(0, 0, bit(Button::LightPunch))},
      {"heavy punch alt key", {Key::X}, makeCommand(0, 0, bit(Button::HeavyPunch))},
      {"light kick", {Key::J}, makeCommand(0, 0, bit(Button::LightKick))},
      {"heavy kick", {Key::V}, makeCommand(0, 0, bit(Button::HeavyKick))},
      {"special", {Key::Space}, makeCommand(0, 0, bit(Button::Special))},
      {"back with both punches",
       {Key::Left, Key::U, Key::I},
       makeCommand(-1, 0, bit(Button::LightPunch) | bit(Button::HeavyPunch))},
      {"unbound key", {Key::Q}, makeCommand(0, 0)},
  };
  engine::Input& input = app->input();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The keys of the previous row are still held at this point, since no row releases its own.
    input.releaseAllKeys();
    device->poll();  // forget earlier presses
    for (Key k : c.held) input.keyDown(k);
    EXPECT_EQ(device->poll(), c.expected);
    // Held keys stay in the command step after step.
    EXPECT_EQ(device->poll(), c.expected);
  }
}

// The key is already up when the device polls, so only the remembered press can produce the punch.
// The first poll uses it up and the second finds nothing.
TEST_F(InputMappingTest, ATapShorterThanAStepCountsForExactlyOneStep) {
  engine::Input& input = app->input();
  input.keyDown(Key::U);
  input.keyUp(Key::U);
  EXPECT_EQ(device->poll(), makeCommand(0, 0, bit(Button::LightPunch)));
  EXPECT_EQ(device->poll(), makeCommand(0, 0));
  // Two taps between steps still make one step's press.
  input.keyDown(Key::D);
  input.keyUp(Key::D);
  input.keyDown(Key::D);
  input.keyUp(Key::D);
  // Two presses of D still give a direction of 1, not 2, and the empty poll after it shows that
  // the second tap is not saved for a later step.
  EXPECT_EQ(device->poll(), makeCommand(1, 0));
  EXPECT_EQ(device->poll(), makeCommand(0, 0));
}

TEST_F(InputMappingTest, StoredRemappingsReachTheFightCommand) {
  // The stored value is a list, and the space after the comma must not matter: E, the second
  // entry, is the key tried below. The new list replaces the default one instead of adding to it.
  app->prefs().setString("keys.lp", "q, e");
  app->prefs().setString("keys2.hk", "u");  // taken from player 1's light punch default
  // The strings were written after the device was created, so the table is loaded again and handed
  // over here.
  device->setBindings(velkan::ControlBindings::load(app->prefs()));
  engine::Input& input = app->input();
  input.keyDown(Key::E);
  EXPECT_EQ(device->poll(), makeCommand(0, 0, bit(Button::LightPunch)));
  input.keyUp(Key::E);
  input.keyDown(Key::U);  // no longer anyone's light punch
  EXPECT_EQ(device->poll(), makeCommand(0, 0));
  input.keyUp(Key::U);
  input.keyDown(Key::Space);  // untouched entries keep their defaults
  EXPECT_EQ(device->poll(), makeCommand(0, 0, bit(Button::Special)));
}

// Both devices poll the same input object, and every row checks both commands, so a key that leaks
// to the other player fails on that side. In the last row A moves player 1 by -1, while H and Num5
// give player 2 a direction of 1 and the special button.
TEST_F(InputMappingTest, PlayerTwoReadsItsOwnLayoutAndNeverPlayerOnesKeys) {
  auto& second = app->createObject("Seat2").addComponent<DeviceInputController>();
  second.setPlayer(2);
  struct Case {
    const char* what;
    std::vector<Key> held;
    InputCommand one;
    InputCommand two;
  };
  const Case cases[] = {
      {"player 2 walks back", {Key::F}, makeCommand(0, 0), makeCommand(-1, 0)},
      {"player 2 jumps and punches",
       {Key::T, Key::Num2},
       makeCommand(0, 0),
       makeCommand(0, 1, bit(Button::HeavyPunch))},
      {"player 1's keys", {Key::D, Key::U}, makeCommand(1, 0, bit(Button::LightPunch)), makeCommand(0, 0)},
      {"both at once", {Key::A, Key::H, Key::Num5}, makeCommand(-1, 0), makeCommand(1, 0, bit(Button::Special))},
  };
  engine::Input& input = app->input();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    input.releaseAllKeys();
    // Each device is polled on its own to clear what it remembers; polling one is not relied on to
    // clear the other.
    device->poll();
    second.poll();
    for (Key k : c.held) input.keyDown(k);
    EXPECT_EQ(device->poll(), c.one);
    EXPECT_EQ(second.poll(), c.two);
  }
}

TEST_F(InputMappingTest, GameControllerButtonsAndStickJoinTheCommand) {
  Gamepads pads;
  // The active set is a static pointer to a local object, so it has to be cleared again before the
  // test ends.
  Gamepads::setActive(&pads);
  pads.buttonDown(SDL_CONTROLLER_BUTTON_X);
  pads.buttonUp(SDL_CONTROLLER_BUTTON_X);  // a tap between steps
  pads.axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  // SDL's vertical stick axis grows downwards, while a command counts up as 1. So 30000 becomes
  // -1, a crouch, and -30000 on the horizontal axis becomes -1, left.
  pads.axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);  // stick pushed down
  EXPECT_EQ(device->poll(), makeCommand(-1, -1, bit(Button::LightPunch)));
  // 5000 is about 15 percent of the full 32767, so the stick counts as centred.
  pads.axis(SDL_CONTROLLER_AXIS_LEFTX, 5000);  // inside the dead zone
  pads.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  pads.buttonDown(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_EQ(device->poll(), makeCommand(0, 0, bit(Button::Special)));
  pads.buttonUp(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  // A remapped pad: the left trigger pulled past half way is heavy kick.
  velkan::ControlBindings remapped = velkan::ControlBindings::defaults();
  ASSERT_FALSE(remapped.bindPad(1, velkan::ControlAction::HeavyKick, engine::PadButton::LeftTrigger));
  device->setBindings(remapped);
  // 20000 of 32767 is about 61 percent, which counts as pressed. The 9000 set further down is
  // about 27 percent and counts as released.
  pads.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 20000);
  pads.buttonDown(SDL_CONTROLLER_BUTTON_B);  // no longer bound
  EXPECT_EQ(device->poll(), makeCommand(0, 0, bit(Button::HeavyKick)));
  pads.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 9000);
  // B is still held here, so the empty command also proves that B has lost its kick. In the poll
  // before, the trigger's own heavy kick would have hidden it.
  EXPECT_EQ(device->poll(), makeCommand(0, 0));
  Gamepads::setActive(nullptr);
}

// The last argument of the button calls is the controller's id. Pad 10 holds X, a light punch, and
// pad 11 holds A, a light kick, so each command shows which pads were read.
TEST_F(InputMappingTest, WithTwoPeopleEachPlayerReadsOnlyItsOwnPad) {
  Gamepads pads;
  Gamepads::setActive(&pads);
  auto& second = app->createObject("Seat2").addComponent<DeviceInputController>();
  second.setPlayer(2);
  // One person (player 2 under computer control): every pad is player 1's.
  fight::FightMain::SetCPU(1, false);
  // These flags are static as well, and they decide how the pads are shared out.
  fight::FightMain::SetCPU(2, true);
  pads.buttonDown(SDL_CONTROLLER_BUTTON_X, 10);
  pads.buttonDown(SDL_CONTROLLER_BUTTON_A, 11);
  EXPECT_EQ(device->padSlot(), Gamepads::kAllPads);
  EXPECT_EQ(device->poll(), makeCommand(0, 0, bit(Button::LightPunch) | bit(Button::LightKick)));
  // Two people: the first pad connected is player 1's, the second player 2's.
  fight::FightMain::SetCPU(2, false);
  // The buttons are still held and only the computer flag has changed, so the split must be worked
  // out anew when polling. Player 1 loses the kick from pad 11 at once.
  EXPECT_EQ(device->poll(), makeCommand(0, 0, bit(Button::LightPunch)));
  EXPECT_EQ(second.poll(), makeCommand(0, 0, bit(Button::LightKick)));
  pads.buttonUp(SDL_CONTROLLER_BUTTON_X, 10);
  pads.buttonUp(SDL_CONTROLLER_BUTTON_A, 11);
  pads.buttonDown(SDL_CONTROLLER_BUTTON_DPAD_LEFT, 11);
  EXPECT_EQ(device->poll(), makeCommand(0, 0));
  EXPECT_EQ(second.poll(), makeCommand(-1, 0));
  // Hands player 2 back to the computer, so that later tests in the same process do not start with
  // split pads.
  fight::FightMain::SetCPU(2, true);
  Gamepads::setActive(nullptr);
}

// The touch controls on a canvas of their own, fed through SDL's finger
// events as a phone's screen sends them.
class TouchInputTest : public InputMappingTest {
 protected:
  void SetUp() override {
    InputMappingTest::SetUp();
    auto sdl = std::make_unique<SdlInput>(nullptr);  // no window: 1280x720, the canvas itself
    input = sdl.get();
    app->setInput(std::move(sdl));
    engine::GameObject& canvas = app->createObject("Canvas");
    canvas.addComponent<engine::UiCanvas>();
    engine::RectTransform::of(canvas);
    canvas.addComponent<engine::UiInputDispatcher>();
    touch = &fight::TouchControls::create(canvas);
    touch->gameObject().setActive(true);
    app->stepFrame();
  }
  void finger(Uint32 type, SDL_FingerID id, engine::Vec2 canvasAt) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = canvasAt.x / 1280.0f;
    e.tfinger.y = canvasAt.y / 720.0f;
    input->handle(e);
  }
  engine::Vec2 centre(fight::TouchControls::Control c) { return touch->control(c)->rect().center(); }
  engine::Vec2 stickCentre() { return touch->stick()->rect().center(); }

  SdlInput* input = nullptr;
  fight::TouchControls* touch = nullptr;
};

TEST_F(TouchInputTest, EachButtonPressesItsOwnAndMissesPressNothing) {
  struct Case {
    fight::TouchControls::Control control;
    Button button;
  };
  const Case cases[] = {
      {fight::TouchControls::kLightPunch, Button::LightPunch}, {fight::TouchControls::kHeavyPunch, Button::HeavyPunch},
      {fight::TouchControls::kLightKick, Button::LightKick},   {fight::TouchControls::kHeavyKick, Button::HeavyKick},
      {fight::TouchControls::kSpecial, Button::Special},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fight::touchControlName(c.control));
    finger(SDL_FINGERDOWN, 4, centre(c.control));
    app->stepFrame();
    EXPECT_EQ(device->poll(), makeCommand(0, 0, bit(c.button)));
    finger(SDL_FINGERUP, 4, centre(c.control));
    app->stepFrame();
    device->poll();
    EXPECT_EQ(device->poll(), makeCommand(0, 0));
  }
  // A finger between the controls presses nothing.
  finger(SDL_FINGERDOWN, 5, {640, 360});
  app->stepFrame();
  EXPECT_EQ(device->poll(), makeCommand(0, 0));
}

// One thumb holds the stick down and back while the other presses buttons:
// crouching block, then a crouching punch; the stick follows its finger as
// it slides round, and each finger lets go of only what it holds.
TEST_F(TouchInputTest, StickDiagonalsWithButtonsUnderOtherFingers) {
  const engine::Vec2 c = stickCentre();
  const float r = touch->stick()->rect().w * 0.5f;
  finger(SDL_FINGERDOWN, 1, c + engine::Vec2{-0.5f * r, 0.5f * r});  // down-back
  app->stepFrame();
  EXPECT_EQ(device->poll(), makeCommand(-1, -1));
  finger(SDL_FINGERDOWN, 2, centre(fight::TouchControls::kLightPunch));
  finger(SDL_FINGERDOWN, 3, centre(fight::TouchControls::kHeavyKick));
  app->stepFrame();
  EXPECT_EQ(device->poll(), makeCommand(-1, -1, bit(Button::LightPunch) | bit(Button::HeavyKick)));
  finger(SDL_FINGERUP, 2, centre(fight::TouchControls::kLightPunch));
  app->stepFrame();
  device->poll();
  EXPECT_EQ(device->poll(), makeCommand(-1, -1, bit(Button::HeavyKick)));

  // Sliding up and forward, even past the base's rim, then straight up.
  finger(SDL_FINGERMOTION, 1, c + engine::Vec2{2.0f * r, -2.0f * r});
  app->stepFrame();
  device->poll();
  EXPECT_EQ(device->poll(), makeCommand(1, 1, bit(Button::HeavyKick)));
  finger(SDL_FINGERMOTION, 1, c + engine::Vec2{0.0f, -0.6f * r});
  app->stepFrame();
  device->poll();
  EXPECT_EQ(device->poll(), makeCommand(0, 1, bit(Button::HeavyKick)));
  finger(SDL_FINGERUP, 1, c);
  finger(SDL_FINGERUP, 3, centre(fight::TouchControls::kHeavyKick));
  app->stepFrame();
  device->poll();
  EXPECT_EQ(device->poll(), makeCommand(0, 0));

  // A flick shorter than a step still counts once.
  finger(SDL_FINGERDOWN, 6, c + engine::Vec2{0.0f, 0.6f * r});
  finger(SDL_FINGERUP, 6, c + engine::Vec2{0.0f, 0.6f * r});
  app->stepFrame();
  EXPECT_EQ(device->poll(), makeCommand(0, -1));
  EXPECT_EQ(device->poll(), makeCommand(0, 0));
}

TEST_F(TouchInputTest, TwoFingersOnOneButtonHoldItUntilTheLastLifts) {
  const engine::Vec2 at = centre(fight::TouchControls::kSpecial);
  finger(SDL_FINGERDOWN, 1, at);
  finger(SDL_FINGERDOWN, 2, at + engine::Vec2{4, 4});
  finger(SDL_FINGERUP, 1, at);
  app->stepFrame();
  device->poll();
  EXPECT_EQ(device->poll(), makeCommand(0, 0, bit(Button::Special)));
  finger(SDL_FINGERUP, 2, at);
  app->stepFrame();
  device->poll();
  EXPECT_EQ(device->poll(), makeCommand(0, 0));
}

// SDL can report one touch twice, as a finger event and as a made-up mouse event. Queuing both
// would turn a single tap into two, so the copy is dropped and the finger event kept.
TEST_F(InputMappingTest, SdlTouchIsNeverAlsoAMouseEvent) {
  SdlInput input(nullptr);
  SDL_Event mouse{};
  mouse.type = SDL_MOUSEBUTTONDOWN;
  mouse.button.button = SDL_BUTTON_LEFT;
  mouse.button.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a touch
  mouse.button.x = 100;
  mouse.button.y = 100;
  input.handle(mouse);
  EXPECT_EQ(input.queuedPointerEvents(), 0u);

  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 3;
  // SDL gives finger positions as fractions of the window, and the events carry screen units: 0.5
  // of 1280 is 640, and 0.25 of 720 is 180.
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  input.handle(finger);
  // Taking the events also empties the queue, which is why the click further down is again the
  // only one.
  const auto events = input.takePointerEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].id, engine::Input::kMousePointerId);
  EXPECT_EQ(events[0].phase, engine::PointerPhase::Down);
  EXPECT_FLOAT_EQ(events[0].position.x, 640.0f);
  EXPECT_FLOAT_EQ(events[0].position.y, 180.0f);

  // A real mouse click is pointer 0; a key press is a key.
  mouse.button.which = 0;
  // This is the event that was dropped above with only its source changed, so the source alone
  // decides.
  input.handle(mouse);
  const auto clicks = input.takePointerEvents();
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].id, engine::Input::kMousePointerId);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_j;
  input.handle(key);
  EXPECT_TRUE(input.isKeyDown(Key::J));
}

}  // namespace
}  // namespace frontend
