#pragma once
// MoveNotation: how a move is written for a player, in the player's
// language: the motion as arrows (drawn for a fighter facing right, so →
// is toward the opponent), then the buttons by name ("↓ ↘ → + Light
// Punch"); a throw as its two buttons pressed together near the opponent;
// a super as both punches with a full gauge. Its damage is what it deals
// (a projectile's when the move itself deals none); a move that deals none
// at all names no damage. Frame data is spelled out (start-up, active,
// recovery in steps).

#include <string>
#include <vector>

#include "fight/sim/fighter_data.h"
#include "fight/sim/input_command.h"
#include "fight/sim/move.h"

namespace velkan {

class MoveNotation {
 public:
  // A motion as arrows ("↓ ↘ →"), "" for none.
  static std::string motion(fight::Motion motion);
  // "↓ ↘ → + Light Punch"
  static std::string input(const fight::Move& move);
  // The damage the move deals, 0 when none.
  static int damage(const fight::Move& move);
  // How it is blocked (high, low, overhead) or that it is a throw, then
  // knock-down, juggles, projectile, cancels.
  static std::string properties(const fight::Move& move);
  // One entry of the move list: name and input, a line break, then damage,
  // frame data and properties.
  static std::string line(const fight::Move& move);
  // Every move of a hero, one a line.
  static std::vector<std::string> moveList(const fight::FighterData& data);
  // The button's name in the player's language ("Light Punch").
  static std::string buttonName(fight::Button button);
};

}  // namespace velkan
