#include "fight/sim/fight_physics.h"

#include <algorithm>
#include <cmath>

#include "fight/sim/hit_resolver.h"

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

  // Push boxes: when they overlap, each fighter gives way by half.
  const Rect pa = worldRect(a, p1.pushBoxFor(a));
  const Rect pb = worldRect(b, p2.pushBoxFor(b));
  const float overlapX = std::min(pa.x + pa.w, pb.x + pb.w) - std::max(pa.x, pb.x);
  const bool overlapY = pa.y < pb.y + pb.h && pb.y < pa.y + pa.h;
  if (overlapX > 0 && overlapY) {
    // Who is on the left: by the boxes' centres, else by where they stood
    // before, else by facing.
    const float centres = (pb.x + pb.w * 0.5f) - (pa.x + pa.w * 0.5f);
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
