#pragma once
// FrameMeter: the training room's frame data. Watching the fight one step
// at a time, it reports player 1's last move: its start-up, active and
// recovery steps from the move data, whether it hit or was blocked, and the
// advantage measured on the fight itself (the steps the defender stays
// unable to act after the attacker can act again; negative when the
// attacker is later), so hitstop, pushback and cancels count as they happen.
// It also sums the hits and damage of player 1's last combo.

#include <cstdint>
#include <optional>
#include <string>

namespace fight {
class FightSim;
struct FighterState;
}  // namespace fight

namespace velkan {

struct MoveFrameData {
  std::string move;  // the move's display name
  int startup = 0;
  int active = 0;
  int recovery = 0;
  bool hit = false;
  bool blocked = false;
  std::optional<int> advantage;  // once both fighters can act again
};

struct ComboData {
  int hits = 0;
  int damage = 0;
};

class FrameMeter {
 public:
  // Reads the state and events of the step just run; call once per step.
  void observe(const fight::FightSim& sim);

  const std::optional<MoveFrameData>& lastMove() const { return last_; }
  const ComboData& lastCombo() const { return combo_; }
  // "Heavy Punch  start-up 7  active 3  recovery 16  on hit +4" and the like.
  static std::string describe(const MoveFrameData& data);

  // Whether a fighter in this state could start a move now.
  static bool actionable(const fight::FighterState& fighter);

 private:
  void startMove(const fight::FightSim& sim);
  void measure(const fight::FightSim& sim);

  std::optional<MoveFrameData> last_;
  ComboData combo_;
  std::int16_t move_ = -1;
  std::uint16_t moveStep_ = 0;
  bool measuring_ = false;
  std::optional<std::uint32_t> attackerFree_;
  std::optional<std::uint32_t> defenderFree_;
  std::uint32_t seenStep_ = 0;
};

}  // namespace velkan
