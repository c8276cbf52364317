#include "fight/sim/fight_physics.h"

#include <algorithm>
#include <cmath>

namespace fight {

void FightPhysics::separate(FightState& state, const FightState& before, const FighterData& p1,
                            const FighterData& p2, const StageData& stage) {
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

  // Push boxes.
  const float minDist = (p1.pushWidth + p2.pushWidth) * 0.5f;
  dx = b.x - a.x;
  if (std::fabs(dx) < minDist && std::fabs(a.y - b.y) < kPushHeight) {
    // Who is on the left: by position, else by where they stood before, else
    // by facing.
    float dir = dx > 0 ? 1.0f : (dx < 0 ? -1.0f : 0.0f);
    if (dir == 0) {
      const float was = before.fighters[1].x - before.fighters[0].x;
      dir = was > 0 ? 1.0f : (was < 0 ? -1.0f : static_cast<float>(a.facing));
    }
    const float push = (minDist - std::fabs(dx)) * 0.5f;
    a.x -= dir * push;
    b.x += dir * push;
    // A fighter pinned at the wall passes the push on.
    if (a.x < stage.left || a.x > stage.right) {
      clampX(a);
      b.x = a.x + dir * minDist;
    } else if (b.x < stage.left || b.x > stage.right) {
      clampX(b);
      a.x = b.x - dir * minDist;
    }
  }
  clampX(a);
  clampX(b);
}

}  // namespace fight
