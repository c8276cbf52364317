// Bodies that do not overlap: after every step of a jump-in or a wake-up,
// for every pair of shipped heroes, neither the push boxes nor the bodies
// (the hurt boxes, a jumper's lowest legs left out) of the two fighters
// overlap.
#include <algorithm>

#include "fight/sim/hit_resolver.h"
#include "tests/fight/test_sim_fixture.h"

namespace fight_test {
namespace {

using fight::FighterMode;
using fight::Fixed;
using fight::Rect;

// How far two boxes overlap sideways where they also overlap in height (0
// when apart).
Fixed overlap(const Rect& a, const Rect& b) {
  if (a.y >= b.y + b.h || b.y >= a.y + a.h) return 0;
  return std::max(Fixed(0), std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x));
}

Fixed pushOverlap(const fight::FightSim& sim) {
  return overlap(fight::worldRect(sim.fighter(1), sim.data(1).pushBoxFor(sim.fighter(1))),
                 fight::worldRect(sim.fighter(2), sim.data(2).pushBoxFor(sim.fighter(2))));
}

// A body: the hurt box of the stance, in the air without the tucked legs
// that may pass over a head.
Rect body(const fight::FightSim& sim, int player) {
  const fight::FighterState& f = sim.fighter(player);
  const fight::FighterData& d = sim.data(player);
  Rect r = fight::worldRect(f, d.hurtBoxFor(f));
  if (&d.hurtBoxFor(f) == &d.hurtAir) {
    r.y += fight::FighterData::kAirPushLift;
    r.h -= fight::FighterData::kAirPushLift;
  }
  return r;
}

Fixed bodyOverlap(const fight::FightSim& sim) { return overlap(body(sim, 1), body(sim, 2)); }

// Player 1's commands at step i of a scenario, and player 2's.
struct Scenario {
  const char* name;
  int distance;  // between the two fighters' positions
  bool corner;   // player 2's back at the right wall
  InputCommand (*p1)(int step);
  InputCommand (*p2)(int step);
};

InputCommand still(int) { return cmd(); }
InputCommand crouchBlock(int) { return cmd(1, -1); }
InputCommand jumpIn(int i) { return i == 0 ? cmd(1, 1) : cmd(); }
InputCommand jumpInKick(int i) { return i == 0 ? cmd(1, 1) : (i == 12 ? cmd(0, 0, HK) : cmd()); }
InputCommand jumpInKickAndWalk(int i) { return i == 0 ? cmd(1, 1) : (i == 10 ? cmd(0, 0, HK) : cmd(1, 0)); }
InputCommand dragonPunch(int i) {
  const InputCommand dp[] = {cmd(1, 0), cmd(0, -1), cmd(1, -1, HP)};
  return i < 3 ? dp[i] : cmd();
}
InputCommand sweepThenWalkIn(int i) { return i == 0 ? cmd(0, -1, HK) : (i > 30 ? cmd(1, 0) : cmd()); }
InputCommand dragonPunchThenWalkIn(int i) { return i > 40 ? cmd(1, 0) : dragonPunch(i); }
// After the knock-down, a jump that lands on the lying fighter.
InputCommand dragonPunchThenJumpOn(int i) { return i == 50 ? cmd(1, 1) : dragonPunch(i); }
InputCommand dragonPunchThenJumpOnEarly(int i) { return i == 36 ? cmd(1, 1) : dragonPunch(i); }

const Scenario kJumpIns[] = {
    {"jump-in from close", 50, false, jumpIn, still},
    {"jump-in", 120, false, jumpIn, still},
    {"jump-in heavy kick", 140, false, jumpInKick, still},
    {"jump-in heavy kick, crouch-blocked", 140, false, jumpInKick, crouchBlock},
    {"jump-in heavy kick from far", 200, false, jumpInKick, still},
    {"jump-in heavy kick, then walking in", 160, false, jumpInKickAndWalk, still},
    {"jump-in into the corner", 120, true, jumpInKickAndWalk, still},
    {"crossing jump", 70, false, jumpIn, still},
};
const Scenario kWakeUps[] = {
    {"sweep, walking into the lying fighter", 90, false, sweepThenWalkIn, still},
    {"dragon punch, walking in", 90, false, dragonPunchThenWalkIn, still},
    {"dragon punch, jumping onto the lying fighter", 90, false, dragonPunchThenJumpOn, still},
    {"dragon punch, jumping onto it as it rises", 90, false, dragonPunchThenJumpOnEarly, still},
    {"dragon punch in the corner, walking in", 60, true, dragonPunchThenWalkIn, still},
};

// Runs a scenario for every pair of heroes, checking every step.
void checkEveryStep(const Scenario& sc) {
  const fight::Roster& roster = shippedRoster();
  const fight::StageData& stage = *roster.stage(1);
  for (const fight::FighterData& one : roster.fighters()) {
    for (const fight::FighterData& two : roster.fighters()) {
      SCOPED_TRACE(std::string(sc.name) + ": " + one.name + " against " + two.name);
      fight::FightSim sim(one, two, stage);
      sim.reset(6);
      fight::FightState s = sim.state();
      s.fighters[1].x = sc.corner ? stage.right : Fixed(sc.distance / 2);
      s.fighters[0].x = s.fighters[1].x - sc.distance;
      sim.restore(s);
      for (int i = 0; i < 150; ++i) {
        sim.step(sc.p1(i), sc.p2(i));
        ASSERT_EQ(pushOverlap(sim), 0) << "push boxes, step " << i;
        ASSERT_LE(bodyOverlap(sim), 0) << "bodies, step " << i << ", modes " << static_cast<int>(sim.fighter(1).mode)
                                       << " and " << static_cast<int>(sim.fighter(2).mode);
      }
    }
  }
}

TEST(PushBodiesTest, AfterAJumpInTheBodiesNeverOverlapForAnyPairOfHeroes) {
  for (const Scenario& sc : kJumpIns) checkEveryStep(sc);
}

TEST(PushBodiesTest, AKnockedDownFighterNeverGetsUpInsideTheOtherForAnyPairOfHeroes) {
  for (const Scenario& sc : kWakeUps) checkEveryStep(sc);
}

// The crossing jump still crosses: the legs pass over a standing head.
TEST(PushBodiesTest, AJumpFromCloseInStillCrossesUpEveryHero) {
  const fight::Roster& roster = shippedRoster();
  for (const fight::FighterData& one : roster.fighters()) {
    for (const fight::FighterData& two : roster.fighters()) {
      SCOPED_TRACE(one.name + " over " + two.name);
      fight::FightSim sim(one, two, *roster.stage(1));
      sim.reset(6);
      fight::FightState s = sim.state();
      s.fighters[0].x = -35;
      s.fighters[1].x = 35;
      sim.restore(s);
      for (int i = 0; i < 60; ++i) sim.step(jumpIn(i), cmd());
      EXPECT_GT(sim.fighter(1).x, sim.fighter(2).x);
    }
  }
}

// A fighter file whose push box leaves part of the body out is refused.
TEST(PushBodiesTest, APushBoxThatLeavesPartOfTheBodyOutIsADataProblem) {
  struct Case {
    const char* stance;
    nlohmann::json box;
    bool accepted;
  } const cases[] = {
      {"air", {-24, 60, 48, 80}, true},   {"air", {-14, 70, 28, 60}, false},   {"air", {-24, 61, 48, 79}, false},
      {"stand", {-26, 0, 52, 150}, true}, {"stand", {-26, 0, 52, 140}, false}, {"crouch", {-20, 0, 40, 95}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stance) + " " + c.box.dump());
    nlohmann::json doc = withTestDefaults(dummyFighterJson());
    doc["pushBoxes"] = {{c.stance, c.box}};
    std::vector<std::string> problems;
    const auto f = fight::FighterData::fromJson(doc, "dummy.json", problems);
    bool named = false;
    for (const std::string& p : problems)
      named = named || p.find(std::string("/pushBoxes/") + c.stance) != std::string::npos;
    EXPECT_EQ(named, !c.accepted) << (problems.empty() ? "no problem" : problems.front());
  }
}

}  // namespace
}  // namespace fight_test
