/*
 * Builds the remapping screen and runs it as a small state machine around waiting_. Listen records
 * the action, takes a snapshot of the input counters and turns menu input off; update then
 * compares the counters with that snapshot until bindPressed binds, is refused or is cancelled.
 * All three ends go through finishWaiting, which starts the countdown that turns menu input on
 * again. refresh redraws the captions from player_, device_, waiting_ and bindings_, so it has to
 * follow a change to any of them.
 */
#include "game/flow/controls_screen.h"

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_label.h"
#include "fight/main/fight_main.h"
#include "fight/ports/screen_template.h"
#include "fight/presentation/screen_fader.h"
#include "fight/screens/screen_widgets.h"
#include "game/flow/screen_switcher.h"
#include "game/flow/settings_screen.h"
#include "fight/records/texts.h"

namespace velkan {
namespace {

constexpr float kFirstRowY = 250.0f;
constexpr float kRowStep = 70.0f;
// At 56 high and 70 apart, neighbouring rows leave a gap of 14.
constexpr engine::Vec2 kBindSize{440.0f, 56.0f};

// Directions in the left column, buttons in the right one.
engine::Vec2 bindPosition(ControlAction action) {
  // The enum order matters here: the directions must come first, with Down the last of them, and
  // the buttons must run on from LightPunch. LightPunch itself gets row 0 and so {880, 250}; the
  // action after it gets row 1 at y 320.
  const int i = static_cast<int>(action);
  const bool direction = action <= ControlAction::Down;
  const int row = direction ? i : i - static_cast<int>(ControlAction::LightPunch);
  return {direction ? 400.0f : 880.0f, kFirstRowY + kRowStep * static_cast<float>(row)};
}

std::string playerText(int player) { return fight::text("controls.player", {{"%player%", fight::format::count(player)}}); }
std::string deviceText(ControlDevice device) {
  return fight::text(device == ControlDevice::Keyboard ? "controls.keyboard" : "controls.pad");
}
std::string actionText(ControlAction action) { return ControlBindings::actionCaption(action); }
// A tab shows what it switches between.
std::string tabText(const std::string& shown) { return "< " + shown + " >"; }

}  // namespace

std::string ControlsScreen::bindButtonName(ControlAction action) {
  return "Bind_" + std::string(ControlBindings::actionName(action));
}

void ControlsScreen::build(engine::GameObject& root) {
  fight::addBackdrop(root, engine::Color{16, 20, 34, 255});
  fight::addTitle(root, fight::text("options.controls"));
  ControlsScreen& screen = root.addComponent<ControlsScreen>();
  // The callbacks hold a handle instead of the raw pointer, so a click that comes after the
  // component is gone finds null and does nothing.
  engine::Handle<ControlsScreen> self(&screen);
  auto call = [self](void (ControlsScreen::*op)()) {
    return [self, op] {
      if (ControlsScreen* s = self.get()) (s->*op)();
    };
  };
  fight::addButton(root, "PlayerTab", playerText(1), {400.0f, 165.0f}, call(&ControlsScreen::TogglePlayer),
                   {440.0f, 60.0f});
  fight::addButton(root, "DeviceTab", deviceText(ControlDevice::Keyboard), {880.0f, 165.0f},
                   call(&ControlsScreen::ToggleDevice), {440.0f, 60.0f});
  for (int i = 0; i < kControlActionCount; ++i) {
    const auto action = static_cast<ControlAction>(i);
    fight::addButton(
        root, bindButtonName(action), "", bindPosition(action),
        [self, action] {
          if (ControlsScreen* s = self.get()) s->Listen(action);
        },
        kBindSize)
        .setLabel("", 24.0f);
  }
  fight::addCaption(root, "Feedback", "", {640.0f, 600.0f}, 24.0f);
  fight::addButton(root, "ResetButton", fight::text("controls.reset"), {1070.0f, 660.0f}, call(&ControlsScreen::ResetToDefaults),
                   {360.0f, 60.0f});
  fight::addButton(root, "BackButton", fight::text("common.back"), {130.0f, 660.0f}, call(&ControlsScreen::GoBack), {200.0f, 60.0f});
}

const fight::ScreenTemplate& ControlsScreen::screenTemplate() {
  static const fight::ScreenTemplate kTemplate("ControlsScreen", &ControlsScreen::build);
  return kTemplate;
}

void ControlsScreen::Start() { ScreenSwitcher::StartScreen(screenTemplate(), ScreenSwitcher::gui().screenFadeDuration); }

void ControlsScreen::start() {
  // Replaces the defaults the member starts with, and must come before refresh, which reads
  // bindings_.
  bindings_ = ControlBindings::load(app().prefs());
  setFeedback(fight::text("controls.chooseAction"));
  refresh();
}

void ControlsScreen::refresh() {
  engine::GameObject& root = gameObject();
  auto setText = [&root](const std::string& name, const std::string& text, float size) {
    if (engine::GameObject* o = root.findDescendant(name)) {
      if (auto* b = o->getComponent<engine::UiButton>()) b->setLabel(text, size);
    }
  };
  setText("PlayerTab", tabText(playerText(player_)), 28.0f);
  setText("DeviceTab", tabText(deviceText(device_)), 28.0f);
  for (int i = 0; i < kControlActionCount; ++i) {
    const auto action = static_cast<ControlAction>(i);
    // Comparing an empty optional with a value gives false, so without a wait no row shows the
    // dots.
    const bool isWaiting = waiting_ == action;
    setText(bindButtonName(action),
            fight::text("controls.binding", {{"%action%", actionText(action)},
                                             {"%keys%", isWaiting ? std::string("...")
                                                                  : bindings_.describe(player_, device_, action)}}),
            24.0f);
  }
}

std::string ControlsScreen::feedback() const {
  const engine::GameObject* o = gameObject().findDescendant("Feedback");
  const auto* label = o ? o->getComponent<engine::UiLabel>() : nullptr;
  return label ? label->text() : std::string();
}

void ControlsScreen::setFeedback(const std::string& text) {
  if (engine::GameObject* o = gameObject().findDescendant("Feedback")) {
    if (auto* label = o->getComponent<engine::UiLabel>()) label->setText(text);
  }
}

void ControlsScreen::TogglePlayer() {
  // The wait binds for the player and device shown when the key arrives, so neither may change in
  // between.
  if (waiting_) return;
  player_ = player_ == 1 ? 2 : 1;
  refresh();
}

void ControlsScreen::ToggleDevice() {
  if (waiting_) return;
  device_ = device_ == ControlDevice::Keyboard ? ControlDevice::Pad : ControlDevice::Keyboard;
  refresh();
}

void ControlsScreen::Listen(ControlAction action) {
  // Refusing during the countdown as well keeps a wait and a running resumeMenusIn_ from
  // overlapping; otherwise the old countdown would turn menu input on in the middle of the new
  // wait.
  if (waiting_ || resumeMenusIn_ > 0) return;
  waiting_ = action;
  // Taken at the start of the wait, so the press that chose this action is already counted and is
  // not bound itself.
  snapshot();
  fight::FightMain::setInputEnabled(false);
  setFeedback(fight::text(device_ == ControlDevice::Keyboard ? "controls.pressKey" : "controls.pressPad",
                          {{"%player%", playerText(player_)}, {"%action%", actionText(action)}}));
  refresh();
}

void ControlsScreen::snapshot() {
  const engine::Input& input = app().input();
  // Counters are kept rather than held states: a key pressed and released between two updates
  // still shows as a higher count.
  for (int k = 0; k < engine::kKeyCount; ++k)
    keyPresses_[static_cast<std::size_t>(k)] = input.pressCount(static_cast<engine::Key>(k));
  for (int b = 0; b < engine::kPadButtonCount; ++b) {
    padPresses_[static_cast<std::size_t>(b)] = input.padPressCount(static_cast<engine::PadButton>(b));
  }
  pointerPresses_ = input.pointerPressCount();
}

std::optional<engine::Key> ControlsScreen::pressedKey() const {
  const engine::Input& input = app().input();
  // Starts at 1, so the key with value 0 is never reported. With several new presses the lowest
  // value wins.
  for (int k = 1; k < engine::kKeyCount; ++k) {
    const auto key = static_cast<engine::Key>(k);
    if (input.pressCount(key) > keyPresses_[static_cast<std::size_t>(k)]) return key;
  }
  return std::nullopt;
}

std::optional<engine::PadButton> ControlsScreen::pressedPad() const {
  const engine::Input& input = app().input();
  for (int b = 0; b < engine::kPadButtonCount; ++b) {
    const auto button = static_cast<engine::PadButton>(b);
    if (input.padPressCount(button) > padPresses_[static_cast<std::size_t>(b)]) return button;
  }
  return std::nullopt;
}

void ControlsScreen::update() {
  // The countdown runs before bindPressed, so the 2 set by finishWaiting in one update becomes 1
  // in the next and 0 in the one after, which turns input on. In the other order the first step
  // would already be used up in the same update.
  if (resumeMenusIn_ > 0 && --resumeMenusIn_ == 0) fight::FightMain::setInputEnabled(true);
  if (waiting_) bindPressed();
}

void ControlsScreen::bindPressed() {
  // A tap or a click anywhere stops waiting (a touch screen has no Escape).
  if (app().input().pointerPressCount() > pointerPresses_) {
    finishWaiting(fight::text("controls.nothingChanged"));
    return;
  }
  const auto key = pressedKey();
  const auto pad = pressedPad();
  if (!key && !pad) return;
  const ControlAction action = *waiting_;
  // Cancelling is tested before the device, so Escape also ends a wait for a pad button, and Start
  // or Back a wait for a key.
  const bool cancel = key == engine::Key::Escape || pad == engine::PadButton::Start || pad == engine::PadButton::Back;
  if (cancel) {
    finishWaiting(fight::text("controls.nothingChanged"));
    return;
  }
  std::optional<ControlBindings::Refusal> refusal;
  if (device_ == ControlDevice::Keyboard) {
    if (!key) {
      // pressedPad reports only the lowest new button, so a stray one left out of the snapshot
      // would hide a later Start or Back with a higher value.
      snapshot();  // a pad button on the keyboard table: still waiting for a key
      return;
    }
    refusal = bindings_.bindKey(player_, action, *key);
  } else {
    if (!pad) {
      snapshot();
      return;
    }
    refusal = bindings_.bindPad(player_, action, *pad);
  }
  // A refusal ends the wait and skips the save; the player has to choose the action again to try
  // another key.
  if (refusal) {
    finishWaiting(fight::text("controls.refused", {{"%reason%", refusal->message}}));
    return;
  }
  bindings_.save(app().prefs());
  const std::string keys = bindings_.describe(player_, device_, action);
  // The log keeps the stored names, whatever the language.
  engine::Log::info("Controls: player " + std::to_string(player_) + " " +
                    std::string(ControlBindings::actionName(action)) + " = " + keys);
  finishWaiting(fight::text("controls.bound", {{"%player%", playerText(player_)}, {"%action%", actionText(action)},
                                               {"%keys%", keys}}));
}

void ControlsScreen::finishWaiting(const std::string& text) {
  // Cleared before refresh, so that the row shows its binding instead of the dots.
  waiting_.reset();
  setFeedback(text);
  refresh();
  // The menus come back a frame later, so the key just taken is never also
  // a menu move.
  resumeMenusIn_ = 2;
}

void ControlsScreen::ResetToDefaults() {
  if (waiting_) return;
  bindings_.reset(player_, device_);
  bindings_.save(app().prefs());
  setFeedback(fight::text(device_ == ControlDevice::Keyboard ? "controls.resetKeys" : "controls.resetPad",
                          {{"%player%", playerText(player_)}}));
  refresh();
}

void ControlsScreen::GoBack() {
  // Leaving in mid-wait would take away the update that turns menu input on again.
  if (waiting_) return;
  SettingsScreen::Start();
}

}  // namespace velkan
