#include "fight/sim/fight_physics.h"

#include <algorithm>

namespace fight {

void FightPhysics::separate(FightState& state, const FightState& before, const FighterData& p1, const FighterData& p2,
                            const StageData& stage) {
  FighterState& a = state.fighters[0];
  FighterState& b = state.fighters[1];
  auto clampX = [&](FighterState& f) { f.x = std::clamp(f.x, stage.left, stage.right); };
  clampX(a);
  clampX(b);

  // Too far apart: the fighters that moved away give the distance back.
  const Fixed dx = b.x - a.x;
  if (abs(dx) > kMaxSeparation) {
    const int dir = dx > 0 ? 1 : -1;
    const Fixed excess = abs(dx) - kMaxSeparation;
    const Fixed outA = std::max(Fixed(0), -(a.x - before.fighters[0].x) * dir);
    const Fixed outB = std::max(Fixed(0), (b.x - before.fighters[1].x) * dir);
    // Each share rounded half up on its own, so that a mirrored fight gives
    // the same shares; together they cover the excess (one 1/256 more at most).
    auto share = [&](Fixed out) {
      const Fixed sum = outA + outB;
      if (sum <= 0) return Fixed::fromRaw((excess.raw() + 1) / 2);
      const std::int64_t num = static_cast<std::int64_t>(excess.raw()) * out.raw();
      return Fixed::fromRaw(static_cast<std::int32_t>((2 * num + sum.raw()) / (2 * std::int64_t{sum.raw()})));
    };
    a.x += share(outA) * dir;
    b.x -= share(outB) * dir;
  }

  // Push boxes: when they overlap, each fighter gives way by half. Measured
  // from each box's centre so that a mirrored fight computes the same
  // numbers with the sign turned (no rounding that depends on the side).
  const Rect& la = p1.pushBoxFor(a);
  const Rect& lb = p2.pushBoxFor(b);
  const Fixed ca = a.x + (la.x + la.w / 2) * a.facing;
  const Fixed cb = b.x + (lb.x + lb.w / 2) * b.facing;
  const Fixed centres = cb - ca;
  const Fixed overlapX = (la.w + lb.w) / 2 - abs(centres);
  const bool overlapY = a.y + la.y < b.y + lb.y + lb.h && b.y + lb.y < a.y + la.y + la.h;
  if (overlapX > 0 && overlapY) {
    // Who is on the left: by the boxes' centres, else by where they stood
    // before, else by facing.
    int dir = centres > 0 ? 1 : (centres < 0 ? -1 : 0);
    if (dir == 0) {
      const Fixed was = before.fighters[1].x - before.fighters[0].x;
      dir = was > 0 ? 1 : (was < 0 ? -1 : a.facing);
    }
    const Fixed push = Fixed::fromRaw((overlapX.raw() + 1) / 2);
    a.x -= push * dir;
    b.x += push * dir;
    // A fighter pinned at the wall passes the push on.
    if (a.x < stage.left || a.x > stage.right) {
      const Fixed pinned = std::clamp(a.x, stage.left, stage.right);
      b.x += pinned - a.x;
      a.x = pinned;
    } else if (b.x < stage.left || b.x > stage.right) {
      const Fixed pinned = std::clamp(b.x, stage.left, stage.right);
      a.x += pinned - b.x;
      b.x = pinned;
    }
  }
  clampX(a);
  clampX(b);
}

}  // namespace fight
