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
  static constexpr Button kOrder[] = {Button::HeavyKick, Button::HeavyPunch, Button::LightKick, Button::LightPunch,
                                      Button::Special};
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

int MoveSelector::specialForButton(const FighterData& data, MoveStance stance, std::size_t slot) {
  int fitting[8];
  std::size_t count = 0;
  for (std::int16_t i : data.specials) {
    if (count < 8 && stanceFits(data.moves[static_cast<std::size_t>(i)], stance, false)) fitting[count++] = i;
  }
  if (count == 0) return -1;
  return fitting[slot < count ? slot : 0];
}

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
    return {data.superMove, static_cast<std::uint8_t>(buttonBit(Button::LightPunch) | buttonBit(Button::HeavyPunch))};
  }
  // 2. and 3. Motions: the one that ended last; dp first when they end together.
  Motion order[3] = {Motion::Dp, Motion::Qcf, Motion::Qcb};
  int ages[3];
  for (int k = 0; k < 3; ++k) ages[k] = h.motionAge(order[k], f.facing);
  std::stable_sort(order, order + 3, [&](Motion a, Motion b) {
    auto age = [&](Motion m) {
      const int k = m == Motion::Dp ? 0 : (m == Motion::Qcf ? 1 : 2);
      return ages[k] < 0 ? 1000 : ages[k];
    };
    return age(a) < age(b);
  });
  for (Motion motion : order) {
    if (!h.matches(motion, f.facing)) continue;
    for (int i = 0; i < moveCount; ++i) {
      const Move& m = data.moves[static_cast<std::size_t>(i)];
      if (m.input.motion != motion || m.input.super || !usable(i) || !stanceFits(m, stance, false)) continue;
      const int button = newestPress(h, m.input.buttons);
      if (button >= 0) return {i, static_cast<std::uint8_t>(1u << button)};
    }
  }
  const int held = h.current().x * (f.facing < 0 ? -1 : 1);  // +1 forward, -1 back
  // 4. A throw: light punch and light kick together, back for the back throw.
  if (stance != MoveStance::Air && h.throwPair()) {
    const int pick = data.throwMove(held < 0 ? -1 : 1);
    if (pick >= 0 && usable(pick)) {
      return {pick, static_cast<std::uint8_t>(buttonBit(Button::LightPunch) | buttonBit(Button::LightKick))};
    }
  }
  // 5. The special button, among the specials that fit the stance (on the
  // ground or in the air): alone the first, with back the second, with
  // forward the third, with down the fourth.
  if (h.buffered(Button::Special)) {
    const int pick = specialForButton(data, stance, h.current().y < 0 ? 3 : (held < 0 ? 1 : (held > 0 ? 2 : 0)));
    if (pick >= 0 && usable(pick)) return {pick, buttonBit(Button::Special)};
  }
  // 6. Normals, newest press first; a command normal when its direction is held.
  const std::uint8_t normalButtons = buttonBit(Button::LightPunch) | buttonBit(Button::HeavyPunch) |
                                     buttonBit(Button::LightKick) | buttonBit(Button::HeavyKick);
  const int button = newestPress(h, normalButtons);
  if (button < 0) return {};
  const auto bit = static_cast<std::uint8_t>(1u << button);
  int plain = -1;
  for (int i = 0; i < moveCount; ++i) {
    const Move& m = data.moves[static_cast<std::size_t>(i)];
    if (m.input.motion != Motion::None || m.input.super || !(m.input.buttons & bit)) continue;
    if (!usable(i) || !stanceFits(m, stance, true)) continue;
    if (m.input.direction == 0) {
      if (plain < 0) plain = i;
    } else if (m.input.direction == held && stance == MoveStance::Stand) {
      return {i, bit};
    }
  }
  if (plain >= 0) return {plain, bit};
  return {};
}

}  // namespace fight
