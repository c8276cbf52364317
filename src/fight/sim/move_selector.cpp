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

namespace {

// One choice: the fighter, its data and what limits it, and one function
// per rung of the priority ladder (each returns no move when it does not apply).
struct Chooser {
  const FighterData& data;
  const FighterState& f;
  MoveStance stance;
  const std::span<const std::int16_t>* allowed;
  bool projectileOut;

  const InputHistory& h() const { return f.history; }
  int moveCount() const { return static_cast<int>(data.moves.size()); }
  const Move& move(int i) const { return data.moves[static_cast<std::size_t>(i)]; }
  // +1 forward held, -1 back, 0 neither.
  int held() const { return h().current().x * (f.facing < 0 ? -1 : 1); }

  bool usable(int i) const {
    if (i < 0 || i >= moveCount() || !isAllowed(i, allowed)) return false;
    return !(projectileOut && move(i).projectile.has_value());
  }

  MoveChoice super() const {
    if (data.superMove >= 0 && f.gauge >= kSuperCost && h().punchPair() && usable(data.superMove) &&
        stanceFits(move(data.superMove), stance, false)) {
      return {data.superMove, static_cast<std::uint8_t>(buttonBit(Button::LightPunch) | buttonBit(Button::HeavyPunch))};
    }
    return {};
  }

  // The motion that ended last; dp first when they end together.
  MoveChoice motion() const {
    Motion order[3] = {Motion::Dp, Motion::Qcf, Motion::Qcb};
    int ages[3];
    for (int k = 0; k < 3; ++k) {
      ages[k] = h().motionAge(order[k], f.facing);
      if (ages[k] < 0) ages[k] = 1000;
    }
    auto age = [&](Motion m) { return ages[m == Motion::Dp ? 0 : (m == Motion::Qcf ? 1 : 2)]; };
    std::stable_sort(order, order + 3, [&](Motion a, Motion b) { return age(a) < age(b); });
    for (Motion motion : order) {
      if (!h().matches(motion, f.facing)) continue;
      for (int i = 0; i < moveCount(); ++i) {
        const Move& m = move(i);
        if (m.input.motion != motion || m.input.super || !usable(i) || !stanceFits(m, stance, false)) continue;
        const int button = newestPress(h(), m.input.buttons);
        if (button >= 0) return {i, static_cast<std::uint8_t>(1u << button)};
      }
    }
    return {};
  }

  // Light punch and light kick together, back for the back throw.
  MoveChoice grab() const {
    if (stance == MoveStance::Air || !h().throwPair()) return {};
    const int pick = data.throwMove(held() < 0 ? -1 : 1);
    if (pick < 0 || !usable(pick)) return {};
    return {pick, static_cast<std::uint8_t>(buttonBit(Button::LightPunch) | buttonBit(Button::LightKick))};
  }

  // Among the specials that fit the stance (on the ground or in the air):
  // alone the first, with back the second, with forward the third, with
  // down the fourth.
  MoveChoice specialButton() const {
    if (!h().buffered(Button::Special)) return {};
    const int dir = held();
    const int pick =
        MoveSelector::specialForButton(data, stance, h().current().y < 0 ? 3 : (dir < 0 ? 1 : (dir > 0 ? 2 : 0)));
    if (pick < 0 || !usable(pick)) return {};
    return {pick, buttonBit(Button::Special)};
  }

  // Newest press first; a command normal when its direction is held.
  MoveChoice normal() const {
    const std::uint8_t normalButtons = buttonBit(Button::LightPunch) | buttonBit(Button::HeavyPunch) |
                                       buttonBit(Button::LightKick) | buttonBit(Button::HeavyKick);
    const int button = newestPress(h(), normalButtons);
    if (button < 0) return {};
    const auto bit = static_cast<std::uint8_t>(1u << button);
    const int dir = held();
    int plain = -1;
    for (int i = 0; i < moveCount(); ++i) {
      const Move& m = move(i);
      if (m.input.motion != Motion::None || m.input.super || !(m.input.buttons & bit)) continue;
      if (!usable(i) || !stanceFits(m, stance, true)) continue;
      if (m.input.direction == 0) {
        if (plain < 0) plain = i;
      } else if (m.input.direction == dir && stance == MoveStance::Stand) {
        return {i, bit};
      }
    }
    if (plain >= 0) return {plain, bit};
    return {};
  }
};

}  // namespace

MoveChoice MoveSelector::choose(const FighterData& data, const FighterState& f, MoveStance stance,
                                const std::span<const std::int16_t>* allowed, bool projectileOut) {
  const Chooser c{data, f, stance, allowed, projectileOut};
  for (auto rung : {&Chooser::super, &Chooser::motion, &Chooser::grab, &Chooser::specialButton, &Chooser::normal}) {
    const MoveChoice choice = (c.*rung)();
    if (choice.move >= 0) return choice;
  }
  return {};
}

}  // namespace fight
