/*
 * Turns watched fight states into counts of what a fighter does in each situation, and turns those
 * counts back into chances. Each watch() call compares the new state with the few fields kept from
 * the last one, lets actionOf() decide whether an action began, and counts it through observe()
 * under the situation saved before it. distribution() then blends a situation's own counts with
 * broader ones and a fixed prior, and attackChance() and sample() are both read from that blend.
 * The counting depends on consecutive states, so restartWatch() must separate unrelated sequences.
 */
#include "fight/ai/opponent_model.h"

#include <algorithm>
#include <cstdlib>

#include "fight/sim/fight_sim.h"
#include "fight/sim/replay.h"

namespace fight {

namespace {

constexpr std::string_view kHabitActionNames[kHabitActionCount] = {
    "idle", "forward", "back",    "crouch",   "jump_forward", "jump_other", "high",
    "low",  "overhead", "special", "reversal", "projectile",   "throw",      "super"};

// What a fighter with no history is assumed to do: mostly move, attack now
// and then, in every situation.
constexpr std::int32_t kHabitPrior[kHabitActionCount] = {12, 14, 12, 8, 4, 2, 14, 8, 3, 6, 4, 5, 4, 4};

// Counts in a situation weigh in full from this many on; below, the
// range's (then everything's) fill in.
constexpr int kTrustedCount = 12;

// A move this young that has touched nothing counts as an attack coming;
// later it counts as recovering (the state alone does not tell its phase).
constexpr int kAttackingSteps = 12;

// A move also starts when the same move runs again: its moveStep then falls, say from 20 to 0,
// while mode and move stay equal. Without that test, a repeated jab would count once.
bool startsMove(const FighterState& before, const FighterState& after) {
  if (after.mode != FighterMode::Attack || after.move < 0) return false;
  return before.mode != FighterMode::Attack || before.move != after.move || after.moveStep < before.moveStep;
}

// A movement mode's action, or none.
std::optional<HabitAction> habitMovementOf(FighterMode mode) {
  // Guarding is folded into the direction held for it, so a standing block counts as Back and a
  // crouching one as Crouch. Modes without an entry, such as hitstun, are no choice of the fighter
  // and yield nothing.
  switch (mode) {
    case FighterMode::Idle:
      return HabitAction::Idle;
    case FighterMode::WalkForward:
      return HabitAction::Forward;
    case FighterMode::WalkBack:
    case FighterMode::BlockStand:
      return HabitAction::Back;
    case FighterMode::Crouch:
    case FighterMode::BlockCrouch:
      return HabitAction::Crouch;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Throw falls to the default along with the movements and JumpOther, so attackChance() leaves it
// out.
bool habitActionAttacks(HabitAction a) {
  switch (a) {
    case HabitAction::JumpForward:
    case HabitAction::High:
    case HabitAction::Low:
    case HabitAction::Overhead:
    case HabitAction::Special:
    case HabitAction::Reversal:
    case HabitAction::Projectile:
    case HabitAction::Super:
      return true;
    default:
      return false;
  }
}

std::string_view habitActionName(HabitAction action) {
  const auto i = static_cast<std::size_t>(action);
  return i < static_cast<std::size_t>(kHabitActionCount) ? kHabitActionNames[i] : std::string_view("?");
}

// The inverse of index(): 13 gives 13 / 8 = 1 (Mid) and 13 % 8 = 5 (OtherAirborne). The clamp
// keeps an index from outside the table from producing an enum value that does not exist.
HabitSituation HabitSituation::fromIndex(int index) {
  const int i = std::clamp(index, 0, HabitTable::kSituations - 1);
  return {static_cast<HabitRange>(i / kHabitContextCount), static_cast<HabitContext>(i % kHabitContextCount)};
}

// Both bounds belong to the nearer bucket: 140 is Close, 141 and 320 are Mid, 321 is Far. The sign
// is dropped, so it does not matter which side the other fighter is on.
HabitRange OpponentModel::rangeOf(int distance) {
  const int d = std::abs(distance);
  if (d <= kHabitCloseRange) return HabitRange::Close;
  return d <= kHabitMidRange ? HabitRange::Mid : HabitRange::Far;
}

// The tests run from most to least urgent and the first that holds wins, so a projectile in the
// air hides whatever the other fighter is doing. Reordering them changes what existing counts
// mean.
HabitSituation OpponentModel::situationOf(const FightState& state, int player) {
  const int i = player == 2 ? 1 : 0;
  const FighterState& self = state.fighters[i];
  const FighterState& other = state.fighters[1 - i];
  HabitSituation s;
  s.range = rangeOf((other.x - self.x).whole());
  const ProjectileState& proj = state.projectiles[1 - i];
  // The product is positive only while the projectile moves towards the fighter: at x 100 with
  // positive vx and the fighter at 300 it is, and once the projectile has passed 300 it no longer
  // is.
  if (proj.inFlight() && (self.x - proj.x) * proj.vx > 0) {
    s.context = HabitContext::ProjectileComing;
  } else if (self.throwProtect > 0 && (self.mode == FighterMode::Idle || self.mode == FighterMode::Crouch ||
                                       self.mode == FighterMode::WalkBack || self.mode == FighterMode::WalkForward)) {
    // The mode test ends this context as soon as the fighter jumps, attacks or blocks, even if its
    // throw protection still runs.
    s.context = HabitContext::JustRecovered;
  } else if (other.mode == FighterMode::Attack && other.contact == 0 && other.moveStep < kAttackingSteps) {
    s.context = HabitContext::OtherAttacking;
  } else if (other.mode == FighterMode::Attack || other.mode == FighterMode::Landing) {
    s.context = HabitContext::OtherRecovering;
  } else if (other.mode == FighterMode::JumpStart || other.mode == FighterMode::Airborne) {
    s.context = HabitContext::OtherAirborne;
  } else if (other.mode == FighterMode::HitStun || other.mode == FighterMode::AirHit ||
             other.mode == FighterMode::KnockDown || other.mode == FighterMode::WakeUp) {
    s.context = HabitContext::OtherHit;
  } else if (other.mode == FighterMode::BlockStand || other.mode == FighterMode::BlockCrouch) {
    s.context = HabitContext::OtherBlocking;
  }
  // When no test held, the context keeps its default, Neutral.
  return s;
}

// The order settles moves of several kinds: a super that fires a projectile is Super, and a
// special that fires one is Projectile, not Special. The index must be a valid move, since nothing
// here checks it.
HabitAction OpponentModel::actionOfMove(const FighterData& data, int index) {
  const Move& m = data.moves[static_cast<std::size_t>(index)];
  if (m.input.super) return HabitAction::Super;
  if (m.grab) return HabitAction::Throw;
  if (m.projectile) return HabitAction::Projectile;
  if (m.input.special) return m.invulnerableFrom == 0 ? HabitAction::Reversal : HabitAction::Special;
  switch (m.hit) {
    case HitLevel::Low:
      return HabitAction::Low;
    case HitLevel::Overhead:
      return HabitAction::Overhead;
    case HitLevel::High:
      break;
  }
  return HabitAction::High;
}

std::optional<HabitAction> OpponentModel::actionOf(const FighterState& before, const FighterState& after,
                                                   const FighterData& data) {
  if (startsMove(before, after)) {
    const Move& m = data.moves[static_cast<std::size_t>(after.move)];
    // An air blow belongs to the jump already counted.
    if (m.input.stance == MoveStance::Air && !m.input.special) return std::nullopt;
    return actionOfMove(data, after.move);
  }
  // A jump is counted on leaving JumpStart, judged by the velocity the fighter has then. Comparing
  // signs makes it work for both facings; the test for zero is needed because a straight jump
  // facing left would otherwise match (neither value is positive).
  if (before.mode == FighterMode::JumpStart && after.mode != FighterMode::JumpStart) {
    return (after.vx.raw() > 0) == (after.facing > 0) && after.vx.raw() != 0 ? HabitAction::JumpForward
                                                                               : HabitAction::JumpOther;
  }
  const std::optional<HabitAction> movement = habitMovementOf(after.mode);
  if (!movement) return std::nullopt;
  // With the present constants a held movement counts at steps 4, 20, 36 and so on, so a brief
  // shuffle is ignored while a long walk weighs more than a short one.
  const int held = after.modeSteps;
  if (held == kMovementCountsAfter ||
      (held > kMovementCountsAfter && (held - kMovementCountsAfter) % kMovementRecountSteps == 0)) {
    return movement;
  }
  return std::nullopt;
}

// Halving comes before the increment, so a row filled here never adds up to more than kFadeTotal
// and each count fits its byte. A row holding 120 of one action becomes 60, then 61.
void OpponentModel::observe(HabitSituation situation, HabitAction action) {
  std::uint8_t* row = &table_.counts[situation.index() * kHabitActionCount];
  int total = 0;
  for (int a = 0; a < kHabitActionCount; ++a) total += row[a];
  if (total >= kFadeTotal) {
    // Older counts fade, so what the fighter does now outweighs what it did.
    for (int a = 0; a < kHabitActionCount; ++a) row[a] = static_cast<std::uint8_t>(row[a] / 2);
  }
  ++row[static_cast<int>(action)];
}

void OpponentModel::restartWatch() { table_.watched = 0; }

// The action is counted under the situation saved from the previous state, the one the fighter was
// in when it chose, not the one its action led to. Only mode, move and moveStep are restored, as
// actionOf() reads nothing else of `before`; if it ever does, the table must store that too.
void OpponentModel::watch(const FightState& state, const FighterData& data, int player) {
  const FighterState& now = state.fighters[player == 2 ? 1 : 0];
  if (table_.watched) {
    FighterState before;
    before.mode = static_cast<FighterMode>(table_.lastMode);
    before.move = table_.lastMove;
    before.moveStep = table_.lastMoveStep;
    if (const std::optional<HabitAction> a = actionOf(before, now, data)) {
      observe(HabitSituation::fromIndex(table_.lastSituation), *a);
    }
  }
  table_.watched = 1;
  table_.lastMode = static_cast<std::uint8_t>(now.mode);
  table_.lastMove = now.move;
  table_.lastMoveStep = now.moveStep;
  table_.lastSituation = static_cast<std::uint8_t>(situationOf(state, player).index());
}

// Restarting at both ends keeps the last state of one sequence from being compared with the first
// of another, which could count an action nobody took. The counts themselves stay.
void OpponentModel::train(std::span<const FightState> states, const FighterData& data, int player) {
  restartWatch();
  for (const FightState& s : states) watch(s, data, player);
  restartWatch();
}

void OpponentModel::train(const Replay& replay, const FighterData& player1, const FighterData& player2,
                          const StageData& stage, int player) {
  FightSim sim(player1, player2, stage);
  Replay::Cursor cursor(replay, sim);
  restartWatch();
  // The state before the first step is watched too, so an action begun in that step has something
  // to be compared with.
  watch(sim.state(), sim.data(player), player);
  while (cursor.stepOnce()) watch(sim.state(), sim.data(player), player);
  restartWatch();
}

// Adds to `out` rather than overwriting it, so callers pass a zeroed array. The returned total
// covers this situation alone.
int OpponentModel::countsIn(int situation, std::array<std::int32_t, kHabitActionCount>& out) const {
  int total = 0;
  for (int a = 0; a < kHabitActionCount; ++a) {
    out[static_cast<std::size_t>(a)] += table_.counts[situation * kHabitActionCount + a];
    total += table_.counts[situation * kHabitActionCount + a];
  }
  return total;
}

int OpponentModel::observations(HabitSituation situation) const {
  std::array<std::int32_t, kHabitActionCount> c{};
  return countsIn(situation.index(), c);
}

OpponentModel::Distribution OpponentModel::distribution(HabitSituation situation) const {
  // Three layers, each normalised to per mille: the situation, its range,
  // everything; the situation's own counts weigh by how many there are.
  std::array<std::int32_t, kHabitActionCount> own{}, range{}, all{};
  const int ownTotal = countsIn(situation.index(), own);
  int rangeTotal = 0, allTotal = 0;
  for (int s = 0; s < HabitTable::kSituations; ++s) {
    std::array<std::int32_t, kHabitActionCount> c{};
    const int n = countsIn(s, c);
    allTotal += n;
    for (int a = 0; a < kHabitActionCount; ++a) all[static_cast<std::size_t>(a)] += c[static_cast<std::size_t>(a)];
    if (s / kHabitContextCount == static_cast<int>(situation.range)) {
      rangeTotal += n;
      for (int a = 0; a < kHabitActionCount; ++a) range[static_cast<std::size_t>(a)] += c[static_cast<std::size_t>(a)];
    }
  }
  std::int32_t prior = 0;
  for (std::int32_t p : kHabitPrior) prior += p;
  Distribution out{};
  std::int64_t sum = 0;
  // The four weights always add up to kTrustedCount, each layer taking a part of what the ones
  // before left. With 3 own counts, 6 in the range and 8 overall: wOwn = 3, wRange = 6 * 9 / 12 =
  // 4, wAll = 8 * 5 / 12 = 3, and the prior keeps 2. From 12 own counts on, the other three are
  // zero.
  const std::int64_t wOwn = std::min(ownTotal, kTrustedCount);
  const std::int64_t wRange = std::min(rangeTotal, kTrustedCount) * (kTrustedCount - wOwn) / kTrustedCount;
  const std::int64_t wAll = std::min(allTotal, kTrustedCount) * (kTrustedCount - wOwn - wRange) / kTrustedCount;
  const std::int64_t wPrior = kTrustedCount - wOwn - wRange - wAll;
  for (int a = 0; a < kHabitActionCount; ++a) {
    const auto i = static_cast<std::size_t>(a);
    std::int64_t v = wPrior * kHabitPrior[i] * 1000 / prior;
    if (ownTotal > 0) v += wOwn * own[i] * 1000 / ownTotal;
    if (rangeTotal > 0) v += wRange * range[i] * 1000 / rangeTotal;
    if (allTotal > 0) v += wAll * all[i] * 1000 / allTotal;
    out[i] = static_cast<std::int32_t>(v / kTrustedCount);
    sum += out[i];
  }
  // Rounding leaves the total a little under 1000: the likeliest takes it.
  const auto top = static_cast<std::size_t>(std::max_element(out.begin(), out.end()) - out.begin());
  // The exact total matters to sample(), whose roll covers 0 to 999.
  out[top] += static_cast<std::int32_t>(1000 - sum);
  return out;
}

std::int32_t OpponentModel::attackChance(HabitSituation situation) const {
  const Distribution d = distribution(situation);
  std::int32_t attack = 0;
  for (int a = 0; a < kHabitActionCount; ++a) {
    if (habitActionAttacks(static_cast<HabitAction>(a))) attack += d[static_cast<std::size_t>(a)];
  }
  return attack;
}

// Walks the shares, taking each from the roll until one covers it. With nothing observed, Idle has
// 120 and Forward 140, so a roll of 130 passes Idle with 10 left and gives Forward. As the shares
// add up to 1000, the final return is only a fallback.
HabitAction OpponentModel::sample(HabitSituation situation, base::Random& rng) const {
  const Distribution d = distribution(situation);
  std::int32_t roll = static_cast<std::int32_t>(rng.below(1000));
  for (int a = 0; a < kHabitActionCount; ++a) {
    if (roll < d[static_cast<std::size_t>(a)]) return static_cast<HabitAction>(a);
    roll -= d[static_cast<std::size_t>(a)];
  }
  return HabitAction::Idle;
}

}  // namespace fight
