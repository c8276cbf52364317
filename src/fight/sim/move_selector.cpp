#include "fight/sim/move_selector.h"

#include <algorithm>

namespace fight {

namespace {

bool isAllowed(int move, const std::span<const std::int16_t>* allowed) {
  if (!allowed) return true;
  return std::find(allowed->begin(), allowed->end(), move) != allowed->end();
}

// Specials from the ground may start standing or crouching (a dp ends
// crouching); air moves only in the air.
bool stanceFits(const Move& m, MoveStance stance, bool strict) {
  if (m.input.stance == MoveStance::Air || stance == MoveStance::Air) return m.input.stance == stance;
  return !strict || m.input.stance == stance;
}

// The newest buffered press among `buttons`, or -1.
int newestPress(const InputHistory& h, std::uint8_t buttons) {
  int best = -1;
  int bestAge = InputHistory::kNoPress;
  // Heavier buttons first so they win a tie.
  static constexpr Button kOrder[] = {Button::HeavyKick, Button::HeavyPunch, Button::LightKick,
                                      Button::LightPunch, Button::Special};
  for (Button b : kOrder) {
    if (!(buttons & buttonBit(b)) || !h.buffered(b)) continue;
    if (h.pressAge(b) < bestAge) {
      bestAge = h.pressAge(b);
      best = static_cast<int>(b);
    }
  }
  return best;
}

}  // namespace

MoveChoice MoveSelector::choose(const FighterData& data, const FighterState& f, MoveStance stance,
                                const std::span<const std::int16_t>* allowed, bool projectileOut) {
  const InputHistory& h = f.history;
  const int moveCount = static_cast<int>(data.moves.size());
  auto usable = [&](int i) {
    if (i < 0 || i >= moveCount || !isAllowed(i, allowed)) return false;
    return !(projectileOut && data.moves[static_cast<std::size_t>(i)].projectile.has_value());
  };

  // 1. Super.
  if (data.superMove >= 0 && f.gauge >= kSuperCost && h.punchPair() && usable(data.superMove) &&
      stanceFits(data.moves[static_cast<std::size_t>(data.superMove)], stance, false)) {
    return {data.superMove, static_cast<std::uint8_t>(buttonBit(Button::LightPunch) |
                                                      buttonBit(Button::HeavyPunch))};
  }
  // 2. and 3. Motions, dp first.
  for (Motion motion : {Motion::Dp, Motion::Qcf, Motion::Qcb}) {
    if (!h.matches(motion, f.facing)) continue;
    for (int i = 0; i < moveCount; ++i) {
      const Move& m = data.moves[static_cast<std::size_t>(i)];
      if (m.input.motion != motion || m.input.super || !usable(i) || !stanceFits(m, stance, false)) continue;
      const int button = newestPress(h, m.input.buttons);
      if (button >= 0) return {i, static_cast<std::uint8_t>(1u << button)};
    }
  }
  // 4. The special button.
  if (h.buffered(Button::Special) && !data.specials.empty()) {
    const bool back = h.current().x * f.facing < 0;
    const int pick = back && data.specials.size() > 1 ? data.specials[1] : data.specials[0];
    if (usable(pick) && stanceFits(data.moves[static_cast<std::size_t>(pick)], stance, false)) {
      return {pick, buttonBit(Button::Special)};
    }
  }
  // 5. Normals, newest press first.
  const std::uint8_t normalButtons = buttonBit(Button::LightPunch) | buttonBit(Button::HeavyPunch) |
                                     buttonBit(Button::LightKick) | buttonBit(Button::HeavyKick);
  const int button = newestPress(h, normalButtons);
  if (button < 0) return {};
  const auto bit = static_cast<std::uint8_t>(1u << button);
  for (int i = 0; i < moveCount; ++i) {
    const Move& m = data.moves[static_cast<std::size_t>(i)];
    if (m.input.motion != Motion::None || m.input.super || !(m.input.buttons & bit)) continue;
    if (usable(i) && stanceFits(m, stance, true)) return {i, bit};
  }
  return {};
}

}  // namespace fight
