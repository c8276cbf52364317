// FightSim: the simulation of one fight between two fighters on a stage, a
// plain value that steps without an App. It owns the FightState (both
// fighters and their projectiles), runs the fair step and collects the
// step's events. Presentation and the battle read it, never write it; the
// battle changes it only through ControlOps.
//
// Driving a fight step by step:
//   FightSim sim(p1Data, p2Data, stage);
//   sim.reset(seed);                       // fighters at their start, full life
//   sim.apply({ControlKind::StartIntro});  // optional: intro poses first
//   each step:
//     InputCommand c1 = ..., c2 = ...;     // keys, touch, RandomAiLogic or FuzzyAiLogic
//     sim.step(c1, c2);                    // or submit(1, c1); submit(2, c2);
//     for (const SimEvent& e : sim.events()) ...   // hits, moves, knock-outs
//     sim.hash();                          // the step's checksum
//   FightState saved = sim.state(); ... sim.restore(saved);
//
// Hitstop: a hit or block freezes both fighters for a few steps (the
// blow's hitstop), in which only the commands are recorded.
//
// The fair step: both fighters advance from their own commands, then hits
// are judged once on the boxes both have after advancing and applied to both
// at once, so the order in which the battle hands in the two commands never
// matters: a trade hits both, and both may be knocked out in the same step.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fight/sim/control_op.h"
#include "fight/sim/fight_state.h"
#include "fight/sim/fight_stats.h"
#include "fight/sim/fighter_data.h"
#include "fight/sim/input_command.h"
#include "fight/sim/sim_events.h"
#include "fight/sim/stage_data.h"

namespace fight {

class Replay;

class FightSim {
 public:
  // The data must outlive the simulation.
  FightSim(const FighterData& player1, const FighterData& player2, const StageData& stage);

  // A fresh fight: both fighters at their start positions facing each other,
  // full life, empty gauge, idle, without modifiers (full damage taken, no
  // low-life recovery); the AI streams seeded from `seed`.
  void reset(std::uint64_t seed);

  // One fair step with both players' commands.
  void step(InputCommand player1, InputCommand player2);
  // The same step handed in one player at a time (each fighter controller
  // hands in its own): the step runs when both have been handed in, and
  // true is returned by the call that ran it.
  bool submit(int player, InputCommand command);
  // Whether handing in `player`'s command now would run the step.
  bool completesStep(int player) const { return (pendingMask_ | (player == 2 ? 2u : 1u)) == 3u; }

  // Applies a battle action now (recorded by an attached replay).
  void apply(const ControlOp& op);

  const FightState& state() const { return state_; }
  const FighterState& fighter(int player) const { return state_.fighters[player == 2 ? 1 : 0]; }
  const ProjectileState& projectile(int player) const { return state_.projectiles[player == 2 ? 1 : 0]; }
  void restore(const FightState& saved) { state_ = saved; }
  // The step's checksum (the fight, without the AIs' memory) and the full
  // one that also covers the AIs' memory.
  std::uint64_t hash() const;
  std::uint64_t fullHash() const;
  std::uint64_t seed() const { return seed_; }

  // The AI's memory of `player`, which the AI logic updates before the step.
  AiMemory& aiMemory(int player) { return state_.fighters[player == 2 ? 1 : 0].ai; }

  // Events of the last step and of the ControlOps applied since, in order.
  std::span<const SimEvent> events() const { return events_; }

  const FighterData& data(int player) const { return player == 2 ? *data_[1] : *data_[0]; }
  const StageData& stage() const { return *stage_; }

  // Queries the battle's round flow needs.
  bool introFinished(int player) const { return fighter(player).mode != FighterMode::Intro; }
  bool knockedOut(int player) const { return fighter(player).life <= 0; }
  bool bothGrounded() const;
  // Remaining life as a fraction of the maximum (for drawing).
  float lifeFraction(int player) const;
  // Whether `player` has a larger share of its life left than `other`
  // (exact, in integers: what decides a time over).
  bool moreLifeLeft(int player, int other) const;

  // Bone ends of `player` as drawn this step, in world units (facing applied).
  BoneEnds worldBones(int player) const;

  // What each player did since the last reset (hits, blocks, throws, the
  // longest combo...); not part of the state.
  const FightStats& stats() const { return stats_; }

  // Records every later step and ControlOp into `replay` (nullptr stops).
  void setRecorder(Replay* replay) { recorder_ = replay; }

 private:
  friend class FighterStepper;
  friend class HitResolver;

  static FightStats freshStats(const FighterData& player1, const FighterData& player2);
  void runStep(InputCommand player1, InputCommand player2);
  // A step of hitstop: both fighters hold still; only their commands are
  // recorded, and presses made now stay fresh for when the freeze ends.
  void freezeStep(InputCommand player1, InputCommand player2);
  void emit(const SimEvent& event) { events_.push_back(event); }
  void resetFighter(int index, bool resetPosition, bool refillLife);
  // The ops on the whole fight and those on one fighter (false: not one of them).
  bool applyToFight(const ControlOp& op);
  bool applyToFighter(const ControlOp& op);
  void resetRound(bool resetPositions, bool refillLife);
  // PlaceFighters: fighter `cornered` (0 or 1) at a wall (`corner` -1 left,
  // 1 right) or both at their start (0).
  void placeFighters(int cornered, std::int32_t corner);
  // What a round reset and a revive keep of a fighter: the AI's memory, the
  // gauge and the fight-long modifiers.
  static void keepAcrossRounds(FighterState& fresh, const FighterState& kept);
  // The once-per-fight recovery of a fighter whose life ran low this step.
  void recoverLowLife();

  const FighterData* data_[2];
  const StageData* stage_;
  FightState state_;
  std::uint64_t seed_ = 0;
  std::vector<SimEvent> events_;
  FightStats stats_;
  InputCommand pending_[2] = {};
  std::uint8_t pendingMask_ = 0;
  std::size_t stepEventsEnd_ = 0;  // events_ up to here belong to the last step
  Replay* recorder_ = nullptr;
};

}  // namespace fight
