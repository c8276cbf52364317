// Frame advantage on hit of every shipped hero's grounded specials and
// supers, measured in the simulation: the move is typed as a player types
// it against a defender who stands still, and the advantage is the step the
// defender can act again less the step the attacker can. A super knocks
// down or leaves its user ahead; no special is worse than -5.
#include <map>
#include <optional>

#include "tests/fight/test_sim_fixture.h"

namespace fight_test {
namespace {

using fight::FighterMode;
using fight::Motion;
using fight::Move;
using fight::MoveStance;

constexpr int kKnockDown = 1000;  // the measured advantage of a move that knocks down

bool canAct(const fight::FighterState& f) {
  return f.mode == FighterMode::Idle || f.mode == FighterMode::Crouch || f.mode == FighterMode::WalkForward ||
         f.mode == FighterMode::WalkBack;
}

// The commands that start `move` for a fighter facing right: the motion's
// steps, then its button (both punches with a full gauge for the super).
std::vector<InputCommand> typed(const Move& move) {
  const std::uint8_t button = move.input.super            ? static_cast<std::uint8_t>(LP | HP)
                              : (move.input.buttons & LK) ? LK
                              : (move.input.buttons & LP)
                                  ? LP
                                  : static_cast<std::uint8_t>(move.input.buttons & -move.input.buttons);
  switch (move.input.motion) {
    case Motion::Qcf:
      return {cmd(0, -1), cmd(1, -1), cmd(1, 0, button)};
    case Motion::Qcb:
      return {cmd(0, -1), cmd(-1, -1), cmd(-1, 0, button)};
    case Motion::Dp:
      return {cmd(1, 0), cmd(0, -1), cmd(1, -1, button)};
    default:
      return {cmd(0, 0, button)};
  }
}

struct Measured {
  int hits = 0;
  int advantage = 0;  // kKnockDown when the defender went down
};

// Types `moveIndex` for player 1 standing `gap` units from player 2 and
// steps until both can act again.
std::optional<Measured> measure(const fight::FighterData& hero, int moveIndex, const fight::StageData& stage) {
  fight::FightSim sim(hero, hero, stage);
  sim.reset(3);
  fight::FightState s = sim.state();
  s.fighters[0].x = -45;
  s.fighters[1].x = 45;
  s.fighters[0].gauge = fight::kMaxGauge;
  sim.restore(s);
  const Move& move = hero.moves[static_cast<std::size_t>(moveIndex)];
  Measured m;
  bool started = false, knockedDown = false;
  int attackerFree = -1, defenderFree = -1;
  const std::vector<InputCommand> keys = typed(move);
  for (int i = 0; i < 240 && (attackerFree < 0 || defenderFree < 0); ++i) {
    sim.step(i < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(i)] : cmd(), cmd());
    for (const SimEvent& e : sim.events()) {
      if (e.player != 1) continue;
      if (e.kind == SimEventKind::MoveStarted && e.move == moveIndex) started = true;
      if (e.kind == SimEventKind::Hit) ++m.hits;
    }
    if (!started || m.hits == 0) continue;
    knockedDown = knockedDown || sim.fighter(2).mode == FighterMode::KnockDown;
    if (attackerFree < 0 && canAct(sim.fighter(1))) attackerFree = i;
    if (defenderFree < 0 && canAct(sim.fighter(2))) defenderFree = i;
  }
  if (!started || m.hits == 0 || attackerFree < 0 || defenderFree < 0) return std::nullopt;
  m.advantage = knockedDown ? kKnockDown : defenderFree - attackerFree;
  return m;
}

bool measurable(const Move& move) {
  return (move.input.special || move.input.super) && !move.projectile && !move.grab && !move.hitBoxes.empty() &&
         move.input.stance == MoveStance::Stand;
}

// Per hero, the advantage on hit of each grounded special and the super,
// as docs/fight/frame-data.md lists it (KD: knocks down). A move added to a
// hero needs its row here.
struct HeroCase {
  const char* hero;
  std::map<std::string, int> onHit;  // move id -> advantage, kKnockDown
};
const HeroCase kHeroCases[] = {
    {"Kaito", {{"dp", kKnockDown}, {"rush", -4}, {"super", kKnockDown}}},
    {"Mirela", {{"dp", kKnockDown}, {"rush", -4}, {"super", kKnockDown}}},
    {"Brann", {{"rush", kKnockDown}, {"dp", kKnockDown}, {"stomp", -5}, {"super", kKnockDown}}},
    {"Suyin", {{"rush", -4}, {"dp", kKnockDown}, {"super", kKnockDown}}},
    {"Oduya", {{"dp", kKnockDown}, {"rush", -5}, {"super", kKnockDown}}},
    {"Tarvo", {{"rush", -4}, {"dp", kKnockDown}, {"stomp", -5}, {"super", kKnockDown}}},
    {"Lisandre", {{"rush", -5}, {"dp", kKnockDown}, {"super", kKnockDown}}},
    {"Ravik", {{"rush", kKnockDown}, {"dp", kKnockDown}, {"super", kKnockDown}}},
};

TEST(SpecialAdvantageTest, EverySuperKnocksDownOrLeavesItsUserAheadAndNoSpecialIsWorseThanMinusFive) {
  const fight::Roster& roster = shippedRoster();
  const fight::StageData& stage = *roster.stage(1);
  ASSERT_EQ(std::size(kHeroCases), roster.fighters().size());
  for (const HeroCase& c : kHeroCases) {
    const fight::FighterData* hero = nullptr;
    for (const fight::FighterData& f : roster.fighters()) hero = f.name == c.hero ? &f : hero;
    ASSERT_NE(hero, nullptr) << c.hero;
    std::map<std::string, int> measured;
    for (std::size_t i = 0; i < hero->moves.size(); ++i) {
      const Move& move = hero->moves[i];
      if (!measurable(move)) continue;
      SCOPED_TRACE(hero->name + " " + move.name);
      const std::optional<Measured> m = measure(*hero, static_cast<int>(i), stage);
      ASSERT_TRUE(m.has_value()) << "the move never came out or never hit";
      // Every hit box lands: a multi-hit move keeps its target in reach.
      EXPECT_EQ(m->hits, static_cast<int>(move.hitBoxes.size()));
      if (move.input.super) {
        EXPECT_GT(m->advantage, 0);
      } else {
        EXPECT_GE(m->advantage, -5);
      }
      measured[move.id] = m->advantage;
    }
    EXPECT_EQ(measured, c.onHit) << c.hero;
  }
}

// A hit box marked to knock down does so on a hit of a move that does not;
// the earlier boxes of the move leave the defender in hitstun, and a block
// of the marked box knocks nobody down.
TEST_F(SimTest, TheMarkedLastBoxOfAMultiHitMoveKnocksDownOnHitOnly) {
  nlohmann::json doc = dummyFighterJson();
  for (auto& m : doc["moves"]) {
    if (m["id"] == "multi") m["hitBoxes"][2]["knockdown"] = true;
  }
  const fight::FighterData finisher = loadFighter(doc);
  for (bool block : {false, true}) {
    SCOPED_TRACE(block ? "blocked" : "hit");
    fight::FightSim sim(finisher, finisher, stage_);
    sim.reset(1);
    std::vector<FighterMode> afterEachHit;
    for (int i = 0; i < 30; ++i) {
      sim.step(i == 0 ? cmd(0, 0, LK) : cmd(), block ? cmd(1, 0) : cmd());
      for (const SimEvent& e : sim.events()) {
        if ((e.kind == SimEventKind::Hit || e.kind == SimEventKind::Block) && e.player == 1) {
          afterEachHit.push_back(sim.fighter(2).mode);
        }
      }
    }
    const FighterMode stun = block ? FighterMode::BlockStand : FighterMode::HitStun;
    const FighterMode last = block ? FighterMode::BlockStand : FighterMode::AirHit;
    EXPECT_EQ(afterEachHit, (std::vector<FighterMode>{stun, stun, last}));
  }
}

}  // namespace
}  // namespace fight_test
