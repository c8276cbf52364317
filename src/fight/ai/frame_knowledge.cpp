/*
 * Turns move data into whole-number distances and step counts that the AI compares with the state
 * of the fight. Boxes and frames give the reaches, while startup, active and recovery counts give
 * the timings. The punisher search combines both to pick a move index, and the threat search
 * applies the reach to an opponent's moves. No state is kept, so the calls may come in any order.
 */
#include "fight/ai/frame_knowledge.h"

#include <algorithm>

#include "fight/sim/move.h"

namespace fight {

// The index is used unchecked, so callers must rule out -1 first.
int FrameKnowledge::reach(const FighterData& data, int index) {
  const Move& m = data.moves[static_cast<std::size_t>(index)];
  if (m.grab) return m.grab->range.whole();
  if (m.projectile) return 2000;
  Fixed best = 0;
  for (const HitBox& box : m.hitBoxes) {
    // A box off the bones has one fixed rectangle; a box on a bone is a circle that moves with the
    // pose, so each of its frames is measured.
    if (!box.onBone) {
      best = std::max(best, box.rect.x + box.rect.w);
      continue;
    }
    // Caps the box's last step at the last stored frame, so the loop can't index past the end.
    const int last = std::min<int>(box.to, static_cast<int>(m.frames.size()) - 1);
    for (int step = box.from; step <= last; ++step) {
      best = std::max(best, m.frames[static_cast<std::size_t>(step)][box.bone].x + box.radius);
    }
  }
  return best.whole();
}

int FrameKnowledge::lowestReach(const FighterData& data, int index) {
  const Move& m = data.moves[static_cast<std::size_t>(index)];
  // Without hit boxes this large start value is what comes back.
  Fixed lowest = 100000;
  for (const HitBox& box : m.hitBoxes) {
    if (!box.onBone) {
      lowest = std::min(lowest, box.rect.y);
      continue;
    }
    const int last = std::min<int>(box.to, static_cast<int>(m.frames.size()) - 1);
    for (int step = box.from; step <= last; ++step) {
      lowest = std::min(lowest, m.frames[static_cast<std::size_t>(step)][box.bone].y - box.radius);
    }
  }
  return lowest.whole();
}

int FrameKnowledge::inputSteps(const Move& move) { return move.input.motion == Motion::None ? 1 : 3; }

int FrameKnowledge::stepsToHit(const Move& move) {
  const int first = move.projectile ? move.projectile->spawnStep : move.startup;
  // The last input command shares its step with the move's first, hence the -1: with startup 5, a
  // motion move hits at 3 - 1 + 5 = 7, a plain one at 5.
  return inputSteps(move) - 1 + first;
}

int FrameKnowledge::stepsUntilFree(const FighterData& data, const FighterState& state) {
  if (state.mode != FighterMode::Attack || state.move < 0) return 0;
  const Move& m = data.moves[static_cast<std::size_t>(state.move)];
  return std::max(0, m.totalSteps() - state.moveStep);
}

int FrameKnowledge::onBlock(const Move& move) {
  // Blocked on its first active step: the defender's blockstun against the
  // steps the attacker has left after that one.
  return move.blockstun - (move.active - 1 + move.recovery);
}

int FrameKnowledge::onWhiff(const Move& move) { return -(move.active - 1 + move.recovery); }

int FrameKnowledge::hurtHalfWidth(const FighterData& defender) {
  return std::max(0, (defender.hurtStand.w / 2).whole());
}

int FrameKnowledge::punisher(const FighterData& self, const FighterData& defender, int distance, int window,
                             int gauge, bool defenderCrouching) {
  const int gap = std::max(0, distance - hurtHalfWidth(defender));
  const Rect& hurt = defenderCrouching ? defender.hurtCrouch : defender.hurtStand;
  const int hurtTop = (hurt.y + hurt.h).whole();
  int best = -1;
  for (std::size_t i = 0; i < self.moves.size(); ++i) {
    const Move& m = self.moves[i];
    if (m.input.stance == MoveStance::Air || m.grab || m.projectile || m.hitBoxes.empty()) continue;
    if (m.input.super && gauge < kSuperCost) continue;
    // The window is strict: a hit at step 7 needs a window of at least 8.
    if (stepsToHit(m) >= window || reach(self, static_cast<int>(i)) < gap) continue;
    // A blow that passes over a crouching defender is no punisher of it.
    if (lowestReach(self, static_cast<int>(i)) > hurtTop) continue;
    if (best < 0) {
      best = static_cast<int>(i);
      continue;
    }
    const Move& b = self.moves[static_cast<std::size_t>(best)];
    // On a full tie the lower index stays.
    if (m.damage > b.damage || (m.damage == b.damage && stepsToHit(m) < stepsToHit(b))) best = static_cast<int>(i);
  }
  return best;
}

int FrameKnowledge::threatReach(const FighterData& attacker, int steps) {
  int best = 0;
  for (std::size_t i = 0; i < attacker.moves.size(); ++i) {
    const Move& m = attacker.moves[i];
    if (m.input.stance == MoveStance::Air || m.projectile || m.hitBoxes.empty()) continue;
    // Startup alone is compared, leaving out a motion's extra commands.
    if (m.startup > steps) continue;
    best = std::max(best, reach(attacker, static_cast<int>(i)));
  }
  return best;
}

}  // namespace fight
