#pragma once
// FirstFightHints: the first story fight teaches the controls. Until the
// player has passed level 1-1, its fight shows a box of four hints, how to
// move, block, attack and do a special, written for the input the player
// is using (keys and pad with their bound keys and buttons, touch with the
// on-screen stick and buttons). Each hint goes once the fight reports that
// player 1 did it: a command with a direction (move), a block by player 1
// (block), a move started that is not a special (attack), a special or a
// super started (special). The box goes with the last hint, and shows only
// while the fight runs unpaused (never over the pause menu, the revive offer
// or the results).
//
// FirstFightLesson is the checklist itself, fed the fight's events;
// FirstFightHints is the component that feeds it and shows it.

#include <array>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/input.h"
#include "fight/sim/fighter_data.h"
#include "fight/sim/input_command.h"
#include "fight/sim/move.h"
#include "game/config/control_bindings.h"

namespace engine {
class GameObject;
class UiLabel;
}  // namespace engine

namespace velkan {

class FirstFightLesson {
 public:
  enum Step { kMove, kBlock, kAttack, kSpecial, kSteps };

  // Player `player`'s command as the fight took it.
  void onInput(const fight::InputCommand& command, int player);
  // A move `player` started.
  void onMove(const fight::Move& move, int player);
  // `attacker`'s attack was blocked (by the other player).
  void onBlocked(int attacker);

  bool done(Step step) const { return done_[step]; }
  bool finished() const;
  // The hints still to do, in order, for `device`; `hero` gives the special
  // shown (its first special with a motion).
  std::vector<std::string> hints(engine::InputDevice device, const ControlBindings& bindings,
                                 const fight::FighterData* hero) const;
  static std::string hint(Step step, engine::InputDevice device, const ControlBindings& bindings,
                          const fight::FighterData* hero);

 private:
  std::array<bool, kSteps> done_{};
};

class FirstFightHints : public engine::Component {
 public:
  static constexpr std::int32_t kFirstLevel = 101;

  // Whether the fight now starting is the one that teaches.
  static bool wanted();
  const FirstFightLesson& lesson() const { return lesson_; }
  // The hints shown now (empty once the box is gone).
  std::vector<std::string> shownHints() const;

 protected:
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void build(engine::GameObject& canvas);
  void refresh();

  FirstFightLesson lesson_;
  ControlBindings bindings_;
  engine::Handle<engine::GameObject> box_;
  std::vector<engine::Handle<engine::UiLabel>> lines_;
  engine::InputDevice shownFor_ = engine::InputDevice::None;
  std::array<bool, FirstFightLesson::kSteps> shownDone_{};
  bool active_ = false;
};

}  // namespace velkan
