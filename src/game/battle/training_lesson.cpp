/*
 * Leads the player through the lesson's steps by matching fight events against the step that
 * waits. observe turns each event into a call of advance, which moves on only when the event
 * belongs to the current step, and dummyCommand reads that step to choose what player 2 does. The
 * step and the clock are the whole state; the texts are worked out from the step on each call.
 */
#include "game/battle/training_lesson.h"

#include <cmath>

#include "fight/records/texts.h"
#include "fight/sim/fight_sim.h"
#include "game/battle/move_notation.h"

namespace velkan {
namespace {

// Close enough for a standing attack or a throw to reach.
constexpr float kReach = 66.0f;

const fight::Move* moveOf(const fight::FightSim& sim, int player, int index) {
  const auto& moves = sim.data(player).moves;
  // Projectiles and unknown moves can carry an index outside the table, and observe takes the null
  // for them.
  return index >= 0 && index < static_cast<int>(moves.size()) ? &moves[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace

void TrainingLesson::advance(Step done) {
  // Doing a later step early changes nothing, and a finished lesson matches no step, so step_
  // cannot run past kSteps.
  if (step_ != done) return;
  step_ = static_cast<Step>(static_cast<int>(step_) + 1);
  // The dummy's next attack is timed from the start of the new step.
  clock_ = 0;
}

void TrainingLesson::observe(const fight::SimEvent& e, const fight::Move* move, int defenderComboHits) {
  using fight::SimEventKind;
  switch (e.kind) {
    case SimEventKind::Block:
      // The dummy's attack, blocked by player 1: high or low as the step asks.
      if (e.player == 2 && move) advance(move->hit == fight::HitLevel::Low ? kBlockLow : kBlockHigh);
      break;
    case SimEventKind::Throw:
      if (e.player == 1) advance(kThrow);
      break;
    case SimEventKind::ThrowTech:
      if (e.player == 1) advance(kTech);
      break;
    case SimEventKind::MoveStarted:
      if (e.player == 1 && move && (move->input.special || move->input.super)) advance(kSpecial);
      break;
    case SimEventKind::Hit:
      if (e.player == 1 && defenderComboHits >= 2) advance(kCombo);
      break;
    default:
      break;
  }
}

void TrainingLesson::observe(const fight::FightSim& sim) {
  for (const fight::SimEvent& e : sim.events()) {
    // The event's player is the attacker, so the combo count is read from the other fighter.
    const int defender = e.player == 1 ? 2 : 1;
    observe(e, moveOf(sim, e.player, e.move), sim.fighter(defender).comboHits);
  }
}

fight::InputCommand TrainingLesson::dummyCommand(const fight::FightSim& sim) {
  ++clock_;
  const bool attacks = step_ == kBlockHigh || step_ == kBlockLow || step_ == kTech;
  if (!attacks) return {};
  const float gap = sim.fighter(1).x.toFloat() - sim.fighter(2).x.toFloat();
  const int toward = gap > 0 ? 1 : -1;
  if (std::abs(gap) > kReach) return fight::makeCommand(toward, 0);  // walk in
  // The clock also runs during the walk in. If step 70 passes out of reach, the attack waits for
  // step 140. In between, the dummy already crouches for the low attack.
  if (clock_ % kAttackEverySteps != 0) return fight::makeCommand(0, step_ == kBlockLow ? -1 : 0);
  switch (step_) {
    case kBlockHigh:
      return fight::makeCommand(0, 0, fight::buttonBit(fight::Button::HeavyPunch));
    case kBlockLow:
      return fight::makeCommand(0, -1, fight::buttonBit(fight::Button::LightKick));
    // Only kTech is left here: both light buttons together are the throw that player 1 has to
    // escape.
    default:
      return fight::makeCommand(0, 0,
                                static_cast<std::uint8_t>(fight::buttonBit(fight::Button::LightPunch) |
                                                          fight::buttonBit(fight::Button::LightKick)));
  }
}

std::string TrainingLesson::title() const {
  if (finished()) return fight::text("lesson.doneTitle");
  return fight::text("lesson.title", {{"%step%", std::to_string(static_cast<int>(step_) + 1)},
                                      {"%count%", std::to_string(static_cast<int>(kSteps))}});
}

std::string TrainingLesson::instruction(const fight::FighterData* hero) const {
  static constexpr const char* kKeys[] = {"lesson.blockHigh", "lesson.blockLow", "lesson.throw",
                                          "lesson.tech",      "lesson.special",  "lesson.combo"};
  if (finished()) return fight::text("lesson.done");
  std::string special;
  if (hero) {
    for (const fight::Move& m : hero->moves) {
      // The first special with a motion serves as the example; without a hero or such a move the
      // text gets an empty name.
      if (m.input.special && m.input.motion != fight::Motion::None) {
        special = MoveNotation::input(m);
        break;
      }
    }
  }
  // The keys must stay in the order of Step. The finished value would index past them, hence the
  // return above.
  return fight::text(kKeys[step_], {{"%special%", special}});
}

}  // namespace velkan
