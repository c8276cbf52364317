/*
 * Turns the state of the simulated fight into one input command per step for a player nobody is
 * controlling. decide() asks threatened() whether a blow or projectile is close, lets
 * wantsToBlock() update its memory of hits and attacks, then picks playback, a block or the plain
 * stance, in that order. Recording fills the same buffer that playback loops over, stored relative
 * to facing so either side can use it.
 */
#include "game/battle/training_dummy.h"

#include <cmath>

#include "fight/sim/fight_sim.h"

namespace velkan {
namespace {

bool inHit(fight::FighterMode mode) {
  using fight::FighterMode;
  return mode == FighterMode::HitStun || mode == FighterMode::AirHit || mode == FighterMode::KnockDown;
}

}  // namespace

const char* TrainingDummy::stanceName(DummyStance stance) {
  switch (stance) {
    case DummyStance::Stand:
      return "Stand";
    case DummyStance::Crouch:
      return "Crouch";
    case DummyStance::Jump:
      return "Jump";
  }
  return "?";
}

const char* TrainingDummy::blockName(DummyBlock block) {
  switch (block) {
    case DummyBlock::None:
      return "None";
    case DummyBlock::All:
      return "All";
    case DummyBlock::AfterFirstHit:
      return "After first hit";
    case DummyBlock::Random:
      return "Random";
  }
  return "?";
}

bool TrainingDummy::threatened(const fight::FightSim& sim, int player, bool& low, bool& overhead) const {
  const int other = player == 1 ? 2 : 1;
  const fight::FighterState& attacker = sim.fighter(other);
  low = overhead = false;
  const fight::ProjectileState& shot = sim.projectile(other);
  if (shot.inFlight() && abs(shot.x - sim.fighter(player).x).toFloat() < kProjectileReach) return true;
  if (attacker.mode != fight::FighterMode::Attack || attacker.move < 0) return false;
  const fight::Move& move = sim.data(other).moves[static_cast<std::size_t>(attacker.move)];
  // Held away only just before the blow can land, so the dummy does not
  // walk out of reach during the start-up.
  if (move.phaseAt(attacker.moveStep) == fight::MovePhase::Recovery) return false;
  // With a lead of 2 and a startup of 5, steps 0 to 2 are no threat yet and step 3 is the first
  // that counts.
  if (attacker.moveStep + kBlockLeadSteps < move.startup) return false;
  low = move.hit == fight::HitLevel::Low;
  overhead = move.hit == fight::HitLevel::Overhead;
  return true;
}

bool TrainingDummy::wantsToBlock(const fight::FightSim& sim, int player, bool threat) {
  const fight::FighterState& me = sim.fighter(player);
  const std::int64_t step = sim.state().step;
  // Noted in every block mode, so switching to AfterFirstHit in mid-combo works at once. A last
  // hit at step 100 keeps the block up through step 140.
  if (inHit(me.mode)) lastHitStep_ = step;
  const int other = player == 1 ? 2 : 1;
  const std::int16_t move = sim.fighter(other).move;
  // One decision per attack for the random mode.
  if (threat && (!threatWasOn_ || move != threatMove_)) {
    // A fixed seed and a plain linear congruential step make the choices repeat for the same run
    // of threats. The decision takes bit 16, because the low bits of such a generator have short
    // periods.
    random_ = random_ * 1664525u + 1013904223u;
    blockThisThreat_ = (random_ >> 16) & 1u;
  }
  threatWasOn_ = threat;
  threatMove_ = move;
  switch (block) {
    case DummyBlock::None:
      return false;
    case DummyBlock::All:
      return true;
    case DummyBlock::AfterFirstHit:
      return step - lastHitStep_ <= kAfterHitSteps;
    case DummyBlock::Random:
      return blockThisThreat_;
  }
  return false;
}

fight::InputCommand TrainingDummy::stanceCommand() const {
  switch (stance) {
    case DummyStance::Stand:
      return {};
    case DummyStance::Crouch:
      return fight::makeCommand(0, -1);
    case DummyStance::Jump:
      return fight::makeCommand(0, 1);
  }
  return {};
}

fight::InputCommand TrainingDummy::decide(const fight::FightSim& sim, int player) {
  bool low = false;
  bool overhead = false;
  const bool threat = threatened(sim, player, low, overhead);
  // Runs before the playback branch so the hit and threat memory stays current while a recording
  // plays.
  const bool block = wantsToBlock(sim, player, threat);
  const fight::FighterState& me = sim.fighter(player);
  if (playback_ && !recorded_.empty()) {
    const Recorded& r = recorded_[playbackAt_];
    playbackAt_ = (playbackAt_ + 1) % recorded_.size();
    return fight::makeCommand(r.forward * me.facing, r.y, r.buttons);
  }
  if (!threat || !block) return stanceCommand();
  // Away from the attacker, measured from where the attacker stands.
  const int other = player == 1 ? 2 : 1;
  // Equal positions count as the attacker being on the right, so the dummy holds left.
  const int away = sim.fighter(other).x >= me.x ? -1 : 1;
  const bool crouch = low || (!overhead && stance == DummyStance::Crouch);
  return fight::makeCommand(away, crouch ? -1 : 0);
}

void TrainingDummy::startRecording() {
  recorded_.clear();
  recording_ = true;
  // Playback must end here: its cursor may lie beyond the end of the new, still short recording.
  playback_ = false;
}

void TrainingDummy::record(fight::InputCommand command, int facing) {
  if (!recording_) return;
  // Stores forward as positive: a player facing left who holds x = -1 is stored as 1, and decide()
  // multiplies by the dummy's facing to turn it back.
  recorded_.push_back({static_cast<std::int8_t>(command.x * (facing < 0 ? -1 : 1)), command.y, command.buttons});
  if (recorded_.size() >= kMaxRecordingSteps) recording_ = false;
}

void TrainingDummy::stopRecording() { recording_ = false; }

}  // namespace velkan
