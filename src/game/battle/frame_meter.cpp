/*
 * Follows player 1's attacks and the hit and block events of each simulation step to build the
 * data of the last move and the last combo. observe() drives it all: it detects a new move and has
 * startMove() copy its figures, lets events mark it as hit or blocked, then has measure() wait
 * until both fighters can act. Steps must arrive in order, as moves are told apart by comparison
 * with the step before.
 */
#include "game/battle/frame_meter.h"

#include "fight/records/texts.h"
#include "fight/sim/fight_sim.h"

namespace velkan {

bool FrameMeter::actionable(const fight::FighterState& f) {
  using fight::FighterMode;
  switch (f.mode) {
    case FighterMode::Idle:
    case FighterMode::WalkForward:
    case FighterMode::WalkBack:
    case FighterMode::Crouch:
      return true;
    default:
      return false;
  }
}

std::string FrameMeter::describe(const MoveFrameData& d) {
  std::string text = fight::text("training.frameLine", {{"%move%", d.move},
                                                        {"%startup%", std::to_string(d.startup)},
                                                        {"%active%", std::to_string(d.active)},
                                                        {"%recovery%", std::to_string(d.recovery)}});
  if (!d.hit && !d.blocked) return text + "   " + fight::text("training.frameMissed");
  // Reads "..." until measured; then 4 becomes "+4", 0 stays "0" and -3 stays "-3".
  const std::string advantage =
      !d.advantage ? "..." : (*d.advantage > 0 ? "+" : "") + std::to_string(*d.advantage);
  return text + "   " + fight::text(d.hit ? "training.frameOnHit" : "training.frameOnBlock", {{"%advantage%", advantage}});
}

void FrameMeter::startMove(const fight::FightSim& sim) {
  const fight::FighterState& a = sim.fighter(1);
  // Needs a.move to be a valid index; observe() calls this only when it is not negative.
  const fight::Move& move = sim.data(1).moves[static_cast<std::size_t>(a.move)];
  MoveFrameData d;
  d.move = move.name.empty() ? move.id : move.name;
  d.startup = move.startup;
  d.active = move.active;
  d.recovery = move.recovery;
  last_ = d;
  measuring_ = false;
}

void FrameMeter::measure(const fight::FightSim& sim) {
  const std::uint32_t step = sim.state().step;
  if (!attackerFree_ && actionable(sim.fighter(1))) attackerFree_ = step;
  if (!defenderFree_ && actionable(sim.fighter(2))) defenderFree_ = step;
  if (attackerFree_ && defenderFree_) {
    // Attacker free at step 120 and defender at 124 gives +4. The casts come first because the
    // steps are unsigned and the difference may be negative.
    last_->advantage = static_cast<int>(*defenderFree_) - static_cast<int>(*attackerFree_);
    measuring_ = false;
  }
}

void FrameMeter::observe(const fight::FightSim& sim) {
  const std::uint32_t step = sim.state().step;
  // A repeated call for the same step would add its hits and damage twice.
  if (step == seenStep_) return;
  seenStep_ = step;
  const fight::FighterState& a = sim.fighter(1);
  const bool attacking = a.mode == fight::FighterMode::Attack && a.move >= 0;
  // A step counter that runs backwards reveals the same move started again, for example move 3
  // going from step 25 to 0.
  if (attacking && (a.move != move_ || a.moveStep < moveStep_)) startMove(sim);
  move_ = attacking ? a.move : -1;
  moveStep_ = attacking ? a.moveStep : 0;
  for (const fight::SimEvent& e : sim.events()) {
    if (e.player != 1 || (e.kind != fight::SimEventKind::Hit && e.kind != fight::SimEventKind::Block)) continue;
    if (e.kind == fight::SimEventKind::Hit) {
      // A count of 1 or less opens a new combo, so its damage starts again from zero.
      if (e.comboHits <= 1) combo_ = {};
      combo_.hits = e.comboHits > 0 ? e.comboHits : combo_.hits + 1;
      combo_.damage += e.value;
    }
    // Projectile hits count towards the combo above but leave the move's result and advantage
    // alone.
    if (last_ && !e.projectile) {
      last_->hit = last_->hit || e.kind == fight::SimEventKind::Hit;
      last_->blocked = !last_->hit;
      // Each contact restarts the measurement, so a move that connects several times is measured
      // from its last one.
      last_->advantage.reset();
      measuring_ = true;
      attackerFree_.reset();
      defenderFree_.reset();
    }
  }
  if (measuring_ && last_) measure(sim);
}

}  // namespace velkan
