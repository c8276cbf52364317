// Fairness of a step: the same fight with the players swapped and the world
// mirrored (positions, velocities, facings and commands turned left for
// right) is the mirror of the first at every step. A step that let one
// player see the other's state of the same step, or that broke a tie by
// player number, would break the symmetry.
#include "tests/fight/test_sim_fixture.h"

#include <cstring>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "fight/ai/fuzzy_ai_logic.h"
#include "fight/sim/state_fields.h"

namespace fight_test {
namespace {

using fight::FighterState;
using fight::FightSim;
using fight::FightState;
using fight::ProjectileState;
using fight::StateField;
using fight::StateFields;

InputCommand mirrored(InputCommand c) {
  c.x = static_cast<std::int8_t>(-c.x);
  return c;
}

template <class T>
T read(const void* object, const StateField& f) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(object) + f.offset, sizeof value);
  return value;
}

// The fields that change sign in a mirrored world; all others are equal.
bool signFlips(std::string_view name) {
  return name == "x" || name == "vx" || name == "pushVx" || name == "facing" || name == "jumpDirection";
}

// Compares `b` with the mirror of `a`, field by field of the state's field
// list (so a new field is compared too); appends what differs to `out`.
void compareMirrored(const void* a, const void* b, std::span<const StateField> fields, const std::string& where,
                     std::ostringstream& out) {
  for (const StateField& f : fields) {
    const std::string name = where + f.name;
    if (f.checksum == fight::Checksum::None) continue;  // reserved bytes
    if (std::string_view(f.name) == "ai") continue;     // only the first fight ran AIs
    if (std::string_view(f.name) == "history") {
      const auto& ha = *reinterpret_cast<const fight::InputHistory*>(static_cast<const unsigned char*>(a) + f.offset);
      const auto& hb = *reinterpret_cast<const fight::InputHistory*>(static_cast<const unsigned char*>(b) + f.offset);
      bool same = ha.count() == hb.count();
      for (int i = 0; same && i < ha.count(); ++i) same = mirrored(ha.ago(i)) == hb.ago(i);
      for (int k = 0; same && k < fight::kButtonCount; ++k) {
        same = ha.pressAge(static_cast<fight::Button>(k)) == hb.pressAge(static_cast<fight::Button>(k));
      }
      if (!same) out << " " << name;
      continue;
    }
    if (signFlips(f.name)) {
      const bool same = f.size == sizeof(fight::Fixed) ? -read<fight::Fixed>(a, f) == read<fight::Fixed>(b, f)
                                                       : -read<std::int8_t>(a, f) == read<std::int8_t>(b, f);
      if (!same) out << " " << name;
      continue;
    }
    if (std::memcmp(static_cast<const unsigned char*>(a) + f.offset, static_cast<const unsigned char*>(b) + f.offset,
                    f.size) != 0) {
      out << " " << name;
    }
  }
}

// What of `b` is not the mirror of `a` with the players swapped; empty when
// it is.
std::string mirrorDifferences(const FightState& a, const FightState& b) {
  std::ostringstream out;
  for (int i = 0; i < 2; ++i) {
    const std::string p = "player " + std::to_string(i + 1) + ": ";
    compareMirrored(&a.fighters[1 - i], &b.fighters[i], StateFields::kFighterState, p, out);
    compareMirrored(&a.projectiles[1 - i], &b.projectiles[i], StateFields::kProjectileState, p + "projectile.", out);
  }
  // The fight's own fields (step, locks): everything after the projectiles.
  const std::span<const StateField> own = std::span(StateFields::kFightState).subspan(4);
  compareMirrored(&a, &b, own, "", out);
  return out.str();
}

// A fight of two shipped fighters on a stage symmetric about x = 0. Player
// 1's commands come from a fuzzy AI with rule set `ruleSet1`, or, without
// one, from a seeded script that holds random commands for a few steps
// (jumps over the opponent included), or are "jump-in" (forward jumps, over
// the opponent and back) or "stand" (no command); the same for player 2.
struct MirrorCase {
  const char* name;
  int player1;
  int player2;
  const char* ruleSet1;  // nullptr: scripted
  const char* ruleSet2;
  std::uint64_t seed;
  // What the first fight must contain for the case to mean something.
  bool hasHits;
  bool hasSideChanges;
};

void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

// Seeded random commands, each held for 1 to 12 steps, with many jumps.
class ScriptedPlayer {
 public:
  explicit ScriptedPlayer(std::uint64_t seed) : rng_(seed, 1) {}
  InputCommand next() {
    if (left_ == 0) {
      left_ = rng_.rangeInclusive(1, 12);
      held_.x = static_cast<std::int8_t>(rng_.range(-1, 2));
      held_.y = static_cast<std::int8_t>(rng_.chance(0.3) ? 1 : rng_.range(-1, 1));
      held_.buttons = rng_.chance(0.4) ? buttonBit(static_cast<fight::Button>(rng_.range(0, fight::kButtonCount))) : 0;
    }
    --left_;
    return held_;
  }

 private:
  base::Random rng_;
  InputCommand held_;
  int left_ = 0;
};

// The shipped rule set a case names by its style.
const fight::AiRuleSet* ruleSetFor(const char* kind) {
  if (!kind) return nullptr;
  const std::string k = kind;
  const int id = k == "balanced" ? 13 : (k == "zoner" ? 52 : (k == "rushdown" ? 24 : 0));
  return id > 0 ? shippedRoster().ruleSet(id) : nullptr;
}

// One player's commands in the first fight: an AI's or a script's.
class Player {
 public:
  Player(const char* kind, fight::AiBehaviour behaviour, std::uint64_t seed)
      : kind_(kind ? kind : "script"), script_(seed), ai_(ruleSetFor(kind), fight::AiDifficulty::VeryHard, behaviour) {}
  InputCommand next(FightSim& sim, int player) {
    if (kind_ == "script") return script_.next();
    if (kind_ == "stand") return {};
    if (kind_ == "jump-in") {
      const fight::FighterState& self = sim.fighter(player);
      return cmd(self.facing, 1);
    }
    return ai_.decide(sim, player);
  }

 private:
  std::string kind_;
  ScriptedPlayer script_;
  fight::FuzzyAiLogic ai_;
};

class SimMirrorTest : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(SimMirrorTest, SwappedPlayersInAMirroredWorldGiveTheMirroredStateAtEveryStep) {
  const MirrorCase& c = GetParam();
  const fight::FighterData& one = *shippedRoster().fighter(c.player1);
  const fight::FighterData& two = *shippedRoster().fighter(c.player2);
  // A stage symmetric about x = 0, so mirroring is negating x.
  const fight::StageData stage = testStage();
  ASSERT_EQ(stage.left, -stage.right);
  ASSERT_EQ(stage.startX1, -stage.startX2);

  Player player1(c.ruleSet1, fight::AiBehaviour::Aggressive, c.seed);
  Player player2(c.ruleSet2, fight::AiBehaviour::Balanced, c.seed + 1);
  FightSim first(one, two, stage);
  FightSim swapped(two, one, stage);
  first.reset(c.seed);
  swapped.reset(c.seed);
  ASSERT_EQ(mirrorDifferences(first.state(), swapped.state()), "") << "at the start";

  int hits = 0;
  int sideChanges = 0;
  for (int step = 0; step < 3000; ++step) {
    const bool leftBefore = first.fighter(1).x < first.fighter(2).x;
    const InputCommand c1 = player1.next(first, 1);
    const InputCommand c2 = player2.next(first, 2);
    first.step(c1, c2);
    // The second fight: player 1 plays what player 2 played, mirrored.
    swapped.step(mirrored(c2), mirrored(c1));
    for (const fight::SimEvent& e : first.events()) hits += e.kind == fight::SimEventKind::Hit;
    sideChanges += leftBefore != (first.fighter(1).x < first.fighter(2).x);
    ASSERT_EQ(mirrorDifferences(first.state(), swapped.state()), "") << "step " << step;
  }
  // Hits to judge; changes of side, where each fighter's facing is decided
  // from the other's position.
  if (c.hasHits) {
    EXPECT_GT(hits, 5);
  }
  if (c.hasSideChanges) {
    EXPECT_GT(sideChanges, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Fights, SimMirrorTest,
                         ::testing::Values(MirrorCase{"SameFighterAis", 1, 1, "balanced", "balanced", 14, true, true},
                                           // The zoner keeps its distance: no change of side (CrossUps has them).
                                           MirrorCase{"TwoFightersAis", 1, 5, "balanced", "zoner", 42, true, false},
                                           MirrorCase{"RushdownAgainstZoner", 3, 5, "rushdown", "zoner", 7, true,
                                                      false},
                                           MirrorCase{"SameFighterScripted", 2, 2, nullptr, nullptr, 3, true, true},
                                           MirrorCase{"TwoFightersScripted", 4, 6, nullptr, nullptr, 5, true, true},
                                           MirrorCase{"ScriptAgainstAi", 7, 8, nullptr, "rushdown", 9, true, true},
                                           MirrorCase{"CrossUps", 2, 6, "jump-in", "stand", 1, false, true}),
                         [](const ::testing::TestParamInfo<MirrorCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fight_test
