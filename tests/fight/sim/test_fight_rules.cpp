// The rules that make the fight fair and deep, each as a table of cases on
// the simulation: the combo limits (a repeated normal, the damage cap, the
// combo clock, pushback at the wall), throws and techs, hitstop, counter
// hits, push boxes and the heights of projectiles.
#include "tests/fight/test_sim_fixture.h"

#include <algorithm>
#include <functional>

#include "fight/sim/hit_rules.h"
#include "fight/sim/hit_resolver.h"

namespace fight_test {
namespace {

using fight::FighterMode;
using fight::HitRules;

// The dummy with throws and with a few moves the cases need.
nlohmann::json dummyWithThrows() {
  nlohmann::json doc = dummyFighterJson();
  // Builds a throw that grabs 3 steps after the press and takes 120 life. The tests below rest on
  // these numbers: the grab is expected at step 3, and a full bar of 1000 drops to 880.
  auto grab = [](const char* id, const char* input, bool back) {
    return nlohmann::json{{"id", id},       {"input", {{"throw", input}}},
                          {"startup", 3},   {"active", 2},
                          {"recovery", 20}, {"damage", 120},
                          {"knockback", 4}, {"grab", {{"range", 100}, {"back", back}}}};
  };
  // Appended after the dummy's own moves, so their indices do not shift; a later case relies on
  // index 0 being a move other than the throw.
  doc["moves"].push_back(grab("throw", "forward", false));
  doc["moves"].push_back(grab("back_throw", "back", true));
  return doc;
}

// Adds a second simulation, sim2_, in which both fighters can throw, next to the plain sim_ of the
// base fixture. Throw tests use step2 and edit2; the counter hit test uses the base's step and
// edit.
class RulesTest : public SimTest {
 protected:
  RulesTest() : throwing_(loadFighter(dummyWithThrows())), sim2_(throwing_, throwing_, stage_) { sim2_.reset(3); }

  // Returns a copy of this step's events. The simulation's own list covers one step only, so a
  // test that needs several steps gathers these copies.
  std::vector<SimEvent> step2(InputCommand c1 = {}, InputCommand c2 = {}) {
    sim2_.step(c1, c2);
    return {sim2_.events().begin(), sim2_.events().end()};
  }
  template <class F>
  void edit2(F&& change) {
    // The change is made on a copy and takes effect only through restore, so a case can set up a
    // situation that would take many steps of input to reach.
    fight::FightState s = sim2_.state();
    change(s);
    sim2_.restore(s);
  }

  // Must stay declared before sim2_: members are initialised in the order of declaration, and
  // sim2_ is built from this data.
  fight::FighterData throwing_;
  fight::FightSim sim2_;
};

// --- Combo limits -----------------------------------------------------

// Every normal of every shipped hero, pressed again and again with each
// direction held, in the open and into the corner, against a defender who
// never blocks: the combo ends within 5 hits, 3 seconds and 60% of the bar.
TEST(ComboLimitTest, ARepeatedNormalEndsWithinFiveHitsForEveryHeroAndDirection) {
  const fight::Roster& roster = shippedRoster();
  const std::uint8_t buttons[] = {LP, HP, LK, HK};
  // Neutral, towards and away, each standing and crouching. Player 1 stands on the left, so x 1 is
  // towards the opponent.
  const int directions[][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, -1}, {1, -1}, {-1, -1}};
  for (const fight::FighterData& hero : roster.fighters()) {
    for (bool corner : {false, true}) {
      for (std::uint8_t button : buttons) {
        for (const auto& dir : directions) {
          SCOPED_TRACE(hero.name + (corner ? " in the corner" : " in the open") + " button " + std::to_string(button) +
                       " direction " + std::to_string(dir[0]) + "," + std::to_string(dir[1]));
          const fight::StageData& stage = *roster.stage(1);
          fight::FightSim sim(hero, hero, stage);
          sim.reset(5);
          fight::FightState s = sim.state();
          // In the corner the defender stands on the stage's right edge with the attacker 90 units
          // away; in the open they are 80 apart around the middle.
          s.fighters[0].x = corner ? stage.right - 90 : -40;
          s.fighters[1].x = corner ? stage.right : 40;
          sim.restore(s);
          int most = 0;
          for (int i = 0; i < 360; ++i) {
            // Pressed on even steps and released on odd ones, so each press is a new one and not a
            // held button: 180 presses in 360 steps.
            sim.step(cmd(dir[0], dir[1], i % 2 == 0 ? button : 0), cmd());
            for (const SimEvent& e : sim.events()) {
              // comboHits is the running count of the combo, so its highest value is the length of
              // the longest one, even if several combos happen in the run.
              if (e.kind == SimEventKind::Hit && e.player == 1) most = std::max<int>(most, e.comboHits);
            }
          }
          EXPECT_LE(most, 5);
          const fight::ComboRecord& longest = sim.stats().player(1).longestCombo;
          // 180 steps are the 3 seconds of the rule, at 60 steps a second.
          EXPECT_LE(longest.steps, 180);
          EXPECT_LE(longest.damagePercent(), 60.0);
        }
      }
    }
  }
}

struct ScaleCase {
  int hit;
  int repeats;
  int comboSteps;
  std::int32_t damage;    // of a 100-damage blow
  std::uint16_t hitstun;  // of a 20-step hitstun
};

TEST(ComboLimitTest, DamageAndHitstunShrinkWithTheComboAndHarderForARepeatedMove) {
  // The damage rows fit 10 points off for each hit after the first and 20 more for each repeat:
  // hit 3 with 2 repeats gives 100 - 20 - 40 = 40. Two rows sit on a floor: hit 9 would come to 20
  // but stays at 40, and hit 6 with 3 repeats would fall below zero but gives 10.
  const ScaleCase cases[] = {
      {1, 0, 0, 100, 20}, {2, 0, 5, 90, 19},  {5, 0, 30, 60, 16}, {9, 0, 60, 40, 12},
      {2, 1, 8, 70, 15},  {3, 2, 16, 40, 10}, {6, 3, 50, 10, 3},  {3, 0, 150, 80, 1},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE("hit " + std::to_string(c.hit) + " repeats " + std::to_string(c.repeats));
    EXPECT_EQ(HitRules::scaledDamage(100, c.hit, c.repeats), c.damage);
    // Hitstun loses 1 step for each hit after the first and 4 for each repeat: hit 6 with 3
    // repeats gives 20 - 5 - 12 = 3. The last row would be 18 by that count, but at 150 steps the
    // combo clock has run and 1 is left.
    EXPECT_EQ(HitRules::decayedHitstun(20, c.hit, c.repeats, c.comboSteps), c.hitstun);
  }
}

// Two distinct heavy moves chained: the hit that reaches 60% of the life
// bar deals only what is left of it and knocks down.
TEST_F(RulesTest, AComboNeverTakesMoreThanSixtyPercent) {
  nlohmann::json doc = dummyFighterJson();
  for (auto& m : doc["moves"]) {
    if (m["id"] == "jab" || m["id"] == "low") {
      // Large enough for the third blow to meet the cap: 280, then 90% of 280 is 252, together
      // 532. That leaves 68 of the 600 allowed, less than the third blow would deal even after
      // scaling.
      m["damage"] = 280;
      m["hitstun"] = 60;
      m["recovery"] = 2;
      m["hitBoxes"] = nlohmann::json::array({{{"rect", {0, 0, 120, 160}}}});
      m["hit"] = "high";
    }
  }
  const fight::FighterData heavy = loadFighter(doc);
  fight::FightSim sim(heavy, heavy, stage_);
  sim.reset(1);
  std::int32_t dealt = 0;
  for (int i = 0; i < 80 && sim.fighter(2).mode != FighterMode::AirHit; ++i) {
    // Eight steps standing, then eight crouching, with one press at the start of each stretch: a
    // standing light punch at step 0, a crouching light kick at 8, the punch again at 16.
    const bool crouch = (i / 8) % 2 == 1;
    sim.step(cmd(0, crouch ? -1 : 0, i % 8 == 0 ? (crouch ? LK : LP) : 0), cmd());
    for (const SimEvent& e : sim.events()) dealt += e.kind == SimEventKind::Hit && e.player == 1 ? e.value : 0;
  }
  EXPECT_EQ(dealt, 600);
  EXPECT_EQ(sim.fighter(2).life, 400);
  EXPECT_EQ(sim.fighter(2).mode, FighterMode::AirHit);  // knocked down: the combo is over
}

// Light blows with long hitstun could chain for ever: the combo clock lets
// the defender go once it has run.
TEST_F(RulesTest, TheComboClockEndsAnyCombo) {
  nlohmann::json doc = dummyFighterJson();
  for (auto& m : doc["moves"]) {
    if (m["id"] == "jab" || m["id"] == "low") {
      // At most 67 blows fit into 400 steps, so at 1 damage each the damage cap is out of reach
      // and cannot be what ends the combo.
      m["damage"] = 1;
      m["hitstun"] = 80;
      m["recovery"] = 2;
      // Without knockback the defender stays within reach, so the combo does not end by distance
      // either.
      m["knockback"] = 0;
      m["hitBoxes"] = nlohmann::json::array({{{"rect", {0, 0, 120, 160}}}});
    }
  }
  const fight::FighterData light = loadFighter(doc);
  fight::FightSim sim(light, light, stage_);
  sim.reset(1);
  for (int i = 0; i < 400; ++i) {
    const bool crouch = (i / 6) % 2 == 1;
    sim.step(cmd(0, crouch ? -1 : 0, i % 6 == 0 ? (crouch ? LK : LP) : 0), cmd());
  }
  const fight::ComboRecord& longest = sim.stats().player(1).longestCombo;
  // Shows that the blows really chained; a combo that broke off early would meet the limit below
  // without testing the clock.
  EXPECT_GT(longest.hits, 5);
  // Blows are pressed 6 steps apart, and the allowance is one such gap.
  EXPECT_LE(longest.steps, HitRules::kComboClockSteps + 6);
}

struct WallCase {
  const char* name;
  bool atWall;
  bool block;
  bool attackerPushed;
};

TEST_F(RulesTest, APushedDefenderAtTheWallPushesTheAttackerBack) {
  const WallCase cases[] = {
      {"hit in the open", false, false, false},
      {"block in the open", false, true, false},
      {"hit at the wall", true, false, true},
      {"block at the wall", true, true, true},
  };
  nlohmann::json doc = dummyFighterJson();
  for (auto& m : doc["moves"]) {
    if (m["id"] == "jab") m["knockback"] = 8;
  }
  const fight::FighterData pusher = loadFighter(doc);
  for (const WallCase& c : cases) {
    SCOPED_TRACE(c.name);
    fight::FightSim sim(pusher, pusher, stage_);
    sim.reset(1);
    fight::FightState s = sim.state();
    // The fighters are 80 apart in both settings, so the wall at the defender's back is the only
    // difference.
    s.fighters[0].x = c.atWall ? 520 : -40;
    s.fighters[1].x = c.atWall ? 600 : 40;
    sim.restore(s);
    const fight::Fixed start = sim.fighter(1).x;
    // Player 2 faces left, so holding right is holding away from the attacker, which blocks.
    const InputCommand guard = c.block ? cmd(1, 0) : cmd();
    sim.step(cmd(0, 0, LP), guard);
    for (int i = 0; i < 20; ++i) sim.step(cmd(), guard);
    // Pushed back means more than 10 units to the left of the start; a smaller shift does not
    // count.
    EXPECT_EQ(sim.fighter(1).x < start - 10, c.attackerPushed) << sim.fighter(1).x;
  }
}

// --- Throws and techs ---------------------------------------------------

struct ThrowCase {
  const char* name;
  std::function<void(fight::FightState&)> setUp;
  InputCommand defence;
  bool thrown;
};

TEST_F(RulesTest, AThrowTakesAGroundedOpponentBlockingOrNotAndMissesTheRest) {
  // The stun of 30 steps and the throw protection of 12 both outlast the throw's active steps, 3
  // and 4, so the state under test still holds when the grab is tried. Up is held from the first
  // step, so the jumper has left the ground by then.
  const ThrowCase cases[] = {
      {"standing", [](fight::FightState&) {}, cmd(), true},
      {"holding back to block", [](fight::FightState&) {}, cmd(1, 0), true},
      {"crouching", [](fight::FightState&) {}, cmd(0, -1), true},
      {"jumping", [](fight::FightState&) {}, cmd(0, 1), false},
      {"in hitstun",
       [](fight::FightState& s) {
         s.fighters[1].mode = FighterMode::HitStun;
         s.fighters[1].stunSteps = 30;
       },
       cmd(), false},
      {"in blockstun",
       [](fight::FightState& s) {
         s.fighters[1].mode = FighterMode::BlockStand;
         s.fighters[1].stunSteps = 30;
       },
       cmd(1, 0), false},
      {"just up from a knock-down", [](fight::FightState& s) { s.fighters[1].throwProtect = 12; }, cmd(), false},
      {"out of reach", [](fight::FightState& s) { s.fighters[1].x = 200; }, cmd(), false},
  };
  for (const ThrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim2_.reset(3);
    edit2(c.setUp);
    std::vector<SimEvent> all;
    for (int i = 0; i < 16; ++i) {
      auto e = step2(i == 0 ? cmd(0, 0, LP | LK) : cmd(), c.defence);
      all.insert(all.end(), e.begin(), e.end());
    }
    // The Throw event marks the throw landing, not the grab; a grab that is escaped gives none.
    EXPECT_EQ(count(all, SimEventKind::Throw, 1), c.thrown ? 1 : 0);
    EXPECT_EQ(sim2_.fighter(2).life, c.thrown ? 880 : 1000);
  }
}

TEST_F(RulesTest, ATechWithinSevenStepsOfTheGrabEscapesPushingBothApart) {
  // Runs from a press two steps before the grab to one step past the window, so both sides of the
  // limit are tested. Only the last value must fail to escape.
  for (int late = -2; late <= fight::kTechWindowSteps + 1; ++late) {
    SCOPED_TRACE("tech " + std::to_string(late) + " steps after the grab");
    sim2_.reset(3);
    int grabbedAt = -1;
    std::vector<SimEvent> all;
    // The grab comes on the throw's first active step: 3 steps after the press.
    const int press = 3 + late;
    for (int i = 0; i < 24; ++i) {
      auto e = step2(i == 0 ? cmd(0, 0, LP | LK) : cmd(), i == press ? cmd(0, 0, LP | LK) : cmd());
      if (grabbedAt < 0 && sim2_.fighter(2).mode == FighterMode::Thrown) grabbedAt = i;
      all.insert(all.end(), e.begin(), e.end());
    }
    // An early press does not prevent the grab; it only lets the held fighter out of it.
    EXPECT_EQ(grabbedAt, 3);
    const bool teched = late <= fight::kTechWindowSteps;
    EXPECT_EQ(count(all, SimEventKind::ThrowTech, 2), teched ? 1 : 0);
    EXPECT_EQ(count(all, SimEventKind::Throw, 1), teched ? 0 : 1);
    EXPECT_EQ(sim2_.fighter(2).life, teched ? 1000 : 880);
    if (teched) {
      // The difference keeps its sign, so this also checks that player 2 is still on the right
      // after the escape.
      EXPECT_GT(sim2_.fighter(2).x - sim2_.fighter(1).x, 90);
    }
  }
}

// Once the round's damage is locked (the timer has run out) a throw still
// lands and knocks down, but takes no life.
TEST_F(RulesTest, AThrowAfterTheDamageIsLockedTakesNoLife) {
  edit2([](fight::FightState& s) { s.damageLocked = 1; });
  std::vector<SimEvent> all;
  for (int i = 0; i < 16; ++i) {
    auto e = step2(i == 0 ? cmd(0, 0, LP | LK) : cmd());
    all.insert(all.end(), e.begin(), e.end());
  }
  // Needed next to the life check: a throw that missed would leave 1000 life as well.
  EXPECT_EQ(count(all, SimEventKind::Throw, 1), 1);
  EXPECT_EQ(sim2_.fighter(2).life, 1000);
}

// A throw marked untechable lands even when the defender presses the tech
// inside the window that escapes an ordinary throw.
TEST_F(RulesTest, AnUntechableThrowLandsWhateverTheDefenderPresses) {
  nlohmann::json doc = dummyWithThrows();
  // Only the forward throw is changed, the one that the neutral press below performs.
  for (nlohmann::json& move : doc["moves"])
    if (move["id"] == "throw") move["grab"]["techable"] = false;
  const fight::FighterData untechable = loadFighter(doc);
  fight::FightSim sim(untechable, untechable, stage_);
  for (int late = -2; late <= fight::kTechWindowSteps; ++late) {
    SCOPED_TRACE("tech " + std::to_string(late) + " steps after the grab");
    sim.reset(3);
    std::vector<SimEvent> all;
    for (int i = 0; i < 24; ++i) {
      sim.step(i == 0 ? cmd(0, 0, LP | LK) : cmd(), i == 3 + late ? cmd(0, 0, LP | LK) : cmd());
      all.insert(all.end(), sim.events().begin(), sim.events().end());
    }
    EXPECT_EQ(count(all, SimEventKind::ThrowTech, 2), 0);
    EXPECT_EQ(count(all, SimEventKind::Throw, 1), 1);
    EXPECT_EQ(sim.fighter(2).life, 880);
  }
}

// A thrower who loses the hold before the throw lands (hit by the held
// fighter's projectile already on its way, or its move stopped by a round
// control) lets go: the held fighter is free at once, takes no damage, and
// is not thrown later by a hold that no longer exists.
TEST_F(RulesTest, AThrowerInterruptedDuringTheHoldLetsGo) {
  // Each case is one way to lose the hold, written straight into the thrower's state: its mode and
  // move both change, or its move alone. Move -1 means no move is running.
  struct Case {
    const char* name;
    std::function<void(fight::FighterState&)> interrupt;
  } const cases[] = {
      {"hit while holding",
       [](fight::FighterState& thrower) {
         thrower.mode = FighterMode::HitStun;
         thrower.stunSteps = 20;
         thrower.move = -1;
       }},
      {"move stopped", [](fight::FighterState& thrower) {
         thrower.mode = FighterMode::Idle;
         thrower.move = -1;
       }},
      {"another move started", [](fight::FighterState& thrower) { thrower.move = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim2_.reset(3);
    // Four steps, 0 to 3, end exactly on the grab, so the interruption falls between the grab and
    // the landing.
    for (int i = 0; i <= 3; ++i) step2(i == 0 ? cmd(0, 0, LP | LK) : cmd());
    ASSERT_EQ(sim2_.fighter(2).mode, FighterMode::Thrown);
    edit2([&](fight::FightState& s) { c.interrupt(s.fighters[0]); });
    // Only the thrower was edited. The held fighter must find out in this one step that the hold
    // is gone, and the step's events are kept so that a throw landing here would be counted.
    std::vector<SimEvent> all = step2();
    EXPECT_EQ(sim2_.fighter(2).mode, FighterMode::Idle);
    EXPECT_EQ(sim2_.fighter(2).thrownBy, -1);
    // An undisturbed throw lands within 16 steps of the press, so 20 more steps are enough for a
    // leftover hold to show itself.
    for (int i = 0; i < 20; ++i) {
      auto e = step2();
      all.insert(all.end(), e.begin(), e.end());
    }
    EXPECT_EQ(count(all, SimEventKind::Throw, 1), 0);
    EXPECT_EQ(sim2_.fighter(2).life, 1000);
  }
}

TEST_F(RulesTest, TheBackThrowLandsTheOpponentBehind) {
  // Away is held only on the step of the press, which is what selects the back throw. Player 1
  // starts on the left, so the two must have changed sides at the end.
  for (int i = 0; i < 16; ++i) step2(i == 0 ? cmd(-1, 0, LP | LK) : cmd());
  EXPECT_EQ(sim2_.fighter(2).life, 880);
  EXPECT_LT(sim2_.fighter(2).x, sim2_.fighter(1).x);
}

// --- Hitstop and counter hits --------------------------------------------

TEST(HitstopTest, BothFightersFreezeOnAHitAndForFewerStepsOnABlock) {
  struct Case {
    const char* name;
    InputCommand defence;
    int frozen;
  } const cases[] = {{"hit", cmd(), 6}, {"block", cmd(1, 0), 3}};
  nlohmann::json doc = dummyFighterJson();
  for (auto& m : doc["moves"]) {
    if (m["id"] == "jab") {
      m["hitstop"] = 6;
      m["blockHitstop"] = 3;
    }
  }
  const fight::FighterData data = loadFighter(doc);
  const fight::StageData stage = testStage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fight::FightSim sim(data, data, stage);
    sim.reset(1);
    int contact = -1;
    for (int i = 0; i < 8 && contact < 0; ++i) {
      // The press is on the first step alone, and the loop ends on the step of contact, so that
      // the counting below starts right after it.
      sim.step(cmd(0, 0, i == 0 ? LP : 0), c.defence);
      for (const SimEvent& e : sim.events()) {
        if (e.kind == SimEventKind::Hit || e.kind == SimEventKind::Block) contact = i;
      }
    }
    ASSERT_GE(contact, 0);
    // Copies, not references: they keep the values of the contact step while the simulation moves
    // on.
    const fight::FighterState a = sim.fighter(1), d = sim.fighter(2);
    int still = 0;
    for (int i = 0; i < 12; ++i) {
      sim.step(cmd(), c.defence);
      // Counts steps in which neither the attacker's move nor the defender's stun advances. The
      // first of the two to move ends the count, so a freeze that held only one fighter would come
      // out too short.
      if (sim.fighter(1).moveStep != a.moveStep || sim.fighter(2).stunSteps != d.stunSteps) break;
      ++still;
    }
    EXPECT_EQ(still, c.frozen);
  }
}

struct CounterCase {
  const char* name;
  std::function<void(fight::FightState&)> defender;  // what player 2 is doing when the jab lands
  bool counter;
};

TEST_F(RulesTest, AHitInTheOpponentsStartUpIsACounterHitWithMoreDamageAndHitstun) {
  const CounterCase cases[] = {
      {"idle", [](fight::FightState&) {}, false},
      {"starting a slow move",
       [](fight::FightState& s) {
         s.fighters[1].mode = FighterMode::Attack;
         s.fighters[1].move = 3;  // launcher: 4 start-up steps
         s.fighters[1].moveStep = 0;
       },
       true},
      {"recovering from a move",
       [](fight::FightState& s) {
         s.fighters[1].mode = FighterMode::Attack;
         s.fighters[1].move = 3;
         s.fighters[1].moveStep = 12;
       },
       false},
  };
  for (const CounterCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.reset(7);
    // The jab is already under way when the defender's state is written, so a start-up set to step
    // 0 has not run out when the blow lands.
    step(cmd(0, 0, LP));
    step();
    edit(c.defender);
    // Keep the launcher's hit boxes out of reach: player 2 turned away.
    edit([](fight::FightState& s) {
      if (s.fighters[1].mode == FighterMode::Attack) s.fighters[1].facing = 1;
    });
    std::vector<SimEvent> all;
    auto isHit = [](const SimEvent& e) { return e.kind == SimEventKind::Hit; };
    for (int i = 0; i < 5 && std::none_of(all.begin(), all.end(), isHit); ++i) {
      auto e = step();
      all.insert(all.end(), e.begin(), e.end());
    }
    const auto hit = std::find_if(all.begin(), all.end(), isHit);
    // The test must stop here if no hit came, because the iterator is read below.
    ASSERT_NE(hit, all.end());
    EXPECT_EQ(hit->counter, c.counter);
    // A counter hit adds a quarter to the damage, 100 to 125, and 4 steps to the hitstun, 20 to
    // 24.
    EXPECT_EQ(hit->value, c.counter ? 125 : 100);
    EXPECT_EQ(f2().stunSteps, c.counter ? 24 : 20);
  }
}

// --- Push boxes ----------------------------------------------------------

fight::Fixed hurtOverlap(const fight::FightSim& sim) {
  // Measures the shared width of the two hurt boxes, whatever their heights. Boxes from 0 to 40
  // and from 30 to 70 give 40 - 30 = 10; boxes that just touch give 0, and a gap gives a negative
  // number.
  const fight::Rect a = fight::worldRect(sim.fighter(1), sim.data(1).hurtBoxFor(sim.fighter(1)));
  const fight::Rect b = fight::worldRect(sim.fighter(2), sim.data(2).hurtBoxFor(sim.fighter(2)));
  return std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
}

TEST(PushBoxTest, GroundedFightersNeverOverlapForAnyPairOfHeroes) {
  const fight::Roster& roster = shippedRoster();
  // Both walk into each other, both press forward while crouching, and one walks into a crouching
  // opponent.
  const InputCommand ways[][2] = {{cmd(1, 0), cmd(-1, 0)}, {cmd(1, -1), cmd(-1, -1)}, {cmd(1, 0), cmd(0, -1)}};
  for (const fight::FighterData& one : roster.fighters()) {
    for (const fight::FighterData& two : roster.fighters()) {
      for (const auto& way : ways) {
        SCOPED_TRACE(one.name + " against " + two.name);
        fight::FightSim sim(one, two, *roster.stage(1));
        sim.reset(2);
        for (int i = 0; i < 90; ++i) {
          sim.step(way[0], way[1]);
          // Checked on every step, since an overlap that is pushed apart again later would be gone
          // at the end of the run.
          ASSERT_LE(hurtOverlap(sim), 0) << "step " << i;
        }
      }
    }
  }
}

TEST_F(SimTest, AJumpCanCrossOverAStandingOpponent) {
  // Player 1 starts 60 units to the left and jumps forward with a single step of input; the 60
  // idle steps carry it over and down again.
  place(-60, 0);
  step(cmd(1, 1));
  for (int i = 0; i < 60; ++i) step();
  EXPECT_GT(f1().x, f2().x);
  EXPECT_LE(hurtOverlap(sim_), 0);
}

// --- Projectile heights --------------------------------------------------

// A projectile's height is its move's choice: low and mid hit a crouching
// opponent, high passes over every crouching hero and hits every standing one.
TEST(ProjectileHeightTest, EachHeightHitsOrMissesEveryHeroAsItSays) {
  struct Case {
    const char* height;
    bool hitsStanding;
    bool hitsCrouching;
  } const cases[] = {{"low", true, true}, {"mid", true, true}, {"high", true, false}};
  for (const Case& c : cases) {
    nlohmann::json doc = dummyFighterJson();
    for (auto& m : doc["moves"]) {
      if (m["id"] == "fireball") m["projectile"]["height"] = c.height;
    }
    const fight::FighterData thrower = loadFighter(doc);
    for (const fight::FighterData& hero : shippedRoster().fighters()) {
      for (bool crouch : {false, true}) {
        SCOPED_TRACE(std::string(c.height) + " against " + hero.name + (crouch ? " crouching" : " standing"));
        const fight::StageData stage = testStage();
        fight::FightSim sim(thrower, hero, stage);
        sim.reset(4);
        fight::FightState s = sim.state();
        s.fighters[1].x = 300;
        sim.restore(s);
        int hits = 0;
        for (int i = 0; i < 60; ++i) {
          // The crouch is held from the first step, so the defender is already down when the
          // projectile arrives from a distance.
          sim.step(i == 0 ? cmd(0, 0, SP) : cmd(), crouch ? cmd(0, -1) : cmd());
          for (const SimEvent& e : sim.events()) hits += e.kind == SimEventKind::Hit && e.projectile ? 1 : 0;
        }
        // Exactly one hit is asked for, so a projectile that struck again on its way through would
        // fail as well.
        EXPECT_EQ(hits, (crouch ? c.hitsCrouching : c.hitsStanding) ? 1 : 0);
      }
    }
  }
}

}  // namespace
}  // namespace fight_test
