#include "fight/sim/fight_physics.h"

#include <algorithm>
#include <cmath>

namespace fight {

void FightPhysics::separate(FightState& state, const FightState& before, const FighterData& p1, const FighterData& p2,
                            const StageData& stage) {
  FighterState& a = state.fighters[0];
  FighterState& b = state.fighters[1];
  auto clampX = [&](FighterState& f) { f.x = std::clamp(f.x, stage.left, stage.right); };
  clampX(a);
  clampX(b);

  // Too far apart: the fighters that moved away give the distance back.
  float dx = b.x - a.x;
  if (std::fabs(dx) > kMaxSeparation) {
    const float dir = dx > 0 ? 1.0f : -1.0f;
    const float excess = std::fabs(dx) - kMaxSeparation;
    const float outA = std::max(0.0f, -(a.x - before.fighters[0].x) * dir);
    const float outB = std::max(0.0f, (b.x - before.fighters[1].x) * dir);
    const float shareA = outA + outB > 0 ? outA / (outA + outB) : 0.5f;
    a.x += dir * excess * shareA;
    b.x -= dir * excess * (1 - shareA);
  }

  // Push boxes: when they overlap, each fighter gives way by half. Measured
  // from each box's centre so that a mirrored fight computes the same
  // numbers with the sign turned (no rounding that depends on the side).
  const Rect& la = p1.pushBoxFor(a);
  const Rect& lb = p2.pushBoxFor(b);
  const float ca = a.x + static_cast<float>(a.facing) * (la.x + la.w * 0.5f);
  const float cb = b.x + static_cast<float>(b.facing) * (lb.x + lb.w * 0.5f);
  const float centres = cb - ca;
  const float overlapX = (la.w + lb.w) * 0.5f - std::fabs(centres);
  const bool overlapY = a.y + la.y < b.y + lb.y + lb.h && b.y + lb.y < a.y + la.y + la.h;
  if (overlapX > 0 && overlapY) {
    // Who is on the left: by the boxes' centres, else by where they stood
    // before, else by facing.
    float dir = centres > 0 ? 1.0f : (centres < 0 ? -1.0f : 0.0f);
    if (dir == 0) {
      const float was = before.fighters[1].x - before.fighters[0].x;
      dir = was > 0 ? 1.0f : (was < 0 ? -1.0f : static_cast<float>(a.facing));
    }
    const float push = overlapX * 0.5f;
    a.x -= dir * push;
    b.x += dir * push;
    // A fighter pinned at the wall passes the push on.
    if (a.x < stage.left || a.x > stage.right) {
      const float pinned = std::clamp(a.x, stage.left, stage.right);
      b.x += pinned - a.x;
      a.x = pinned;
    } else if (b.x < stage.left || b.x > stage.right) {
      const float pinned = std::clamp(b.x, stage.left, stage.right);
      a.x += pinned - b.x;
      b.x = pinned;
    }
  }
  clampX(a);
  clampX(b);
}

}  // namespace fight
