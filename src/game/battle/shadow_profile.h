#pragma once
// ShadowProfile: how one player fights, learnt from his saved replays, for
// the Shadow (free mode's opponent that fights like the player). It holds
// the hero he used most as player 1 and, learnt only from his fights with
// that hero: the opponent model's frequency table of his actions per
// situation (fight::OpponentModel), which of the hero's moves he begins
// for each kind of action, and what he does in a jump (how often he
// attacks in it, with which air move and how many steps after leaving the
// ground).
//
// ShadowTrainer builds one by playing each replay again in a simulation
// (a replay holds both players' commands, so the states follow from them)
// and watching player 1 after every step. The replays taken are the newest
// kReplays; training-room sessions (a dummy, not a fight) and replays of a
// fighter or stage this build lacks are left out.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fight/ai/opponent_model.h"
#include "fight/records/roster.h"
#include "fight/sim/replay.h"

namespace velkan {

class ReplayArchive;

struct ShadowJumpHabit {
  std::uint32_t jumps = 0;              // jumps of this kind watched
  std::uint32_t blows = 0;              // of them, with an air blow
  std::uint32_t delaySum = 0;           // steps from leaving the ground to the blow, summed
  std::vector<std::uint32_t> airMoves;  // per move index: air blows begun
};

struct ShadowProfile {
  int hero = 0;     // fighter id
  int replays = 0;  // replays learnt from
  fight::OpponentModel model;
  // Per kind of action, per move index: how often the player began it.
  std::array<std::vector<std::uint32_t>, fight::kHabitActionCount> moves;
  ShadowJumpHabit jumpForward;
  ShadowJumpHabit jumpOther;
};

class ShadowTrainer {
 public:
  static constexpr std::size_t kReplays = 50;

  // The hero player 1 fought with most often in `replays` (newest first;
  // a tie goes to the one used most recently); 0 when none is usable.
  static int mostUsedHero(std::span<const fight::Replay> replays, const fight::Roster& roster);
  // A profile from the newest kReplays of `replays` (newest first), or none
  // when not one of them is usable.
  static std::optional<ShadowProfile> train(std::span<const fight::Replay> replays, const fight::Roster& roster);
  // The same from the replays saved in `archive` (unreadable files skipped).
  static std::optional<ShadowProfile> fromArchive(const ReplayArchive& archive, const fight::Roster& roster);
  // Adds what player 1 does in `replay` to `profile` (its hero must be
  // player 1's); false when the replay cannot be played with `roster`.
  static bool learn(ShadowProfile& profile, const fight::Replay& replay, const fight::Roster& roster);

  // Whether `replay` may teach a Shadow at all.
  static bool usable(const fight::Replay& replay, const fight::Roster& roster);
};

}  // namespace velkan
