#pragma once
// ControlsScreen: remapping the fight's directions and buttons, for player
// 1 or player 2 ("PlayerTab") on the keyboard or the pad ("DeviceTab").
// Each action has a button ("Bind_left", "Bind_lp", ... the stored action
// names) showing what it is bound to; pressing one waits for the next key
// (or pad button) and binds it, stored in the preferences at once. A key
// that another action holds, or one the menus and the pause keep, is
// refused and "Feedback" says why; Escape (pad Start or Back, or a tap
// anywhere) stops waiting without a change. "ResetButton" gives the shown table its defaults back.
// "BackButton" returns to the settings screen. While it waits the menus
// take no input, so the key pressed is never also a menu move.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/input.h"
#include "engine/key.h"
#include "fight/ports/game_screen.h"
#include "game/config/control_bindings.h"

namespace engine {
class GameObject;
}

namespace fight {
struct ScreenTemplate;
}

namespace velkan {

class ControlsScreen : public fight::GameScreen {
 public:
  static void build(engine::GameObject& root);
  static const fight::ScreenTemplate& screenTemplate();
  // The menu change to this screen.
  static void Start();
  // "Bind_<action>".
  static std::string bindButtonName(ControlAction action);

  int shownPlayer() const { return player_; }
  ControlDevice shownDevice() const { return device_; }
  bool waiting() const { return waiting_.has_value(); }
  const ControlBindings& bindings() const { return bindings_; }
  std::string feedback() const;

  void TogglePlayer();
  void ToggleDevice();
  // Waits for the next key or pad button for `action`.
  void Listen(ControlAction action);
  void ResetToDefaults();
  void GoBack();

 protected:
  void start() override;
  void update() override;

 private:
  void refresh();
  void setFeedback(const std::string& text);
  void snapshot();
  // The key or pad button pressed since the snapshot, if any.
  std::optional<engine::Key> pressedKey() const;
  std::optional<engine::PadButton> pressedPad() const;
  void finishWaiting(const std::string& text);
  void bindPressed();

  ControlBindings bindings_ = ControlBindings::defaults();
  int player_ = 1;
  ControlDevice device_ = ControlDevice::Keyboard;
  std::optional<ControlAction> waiting_;
  std::array<std::uint64_t, engine::kKeyCount> keyPresses_{};
  std::array<std::uint64_t, engine::kPadButtonCount> padPresses_{};
  std::uint64_t pointerPresses_ = 0;
  // Frames left before the menus take input again after a wait.
  int resumeMenusIn_ = 0;
};

}  // namespace velkan
