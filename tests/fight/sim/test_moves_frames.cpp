// Frame data, hit counts, cancels and combo damage of moves from data.
#include "tests/fight/test_sim_fixture.h"

namespace fight_test {
namespace {

using fight::FighterMode;

class MovesTest : public SimTest {};

// Steps are counted from the press, which is step 0. The damage is that of a first hit, so no
// combo scaling enters into it.
struct FrameCase {
  const char* move;
  InputCommand press;
  int firstActiveStep;
  int damage;
};

TEST_F(MovesTest, EachMoveHitsOnItsFirstActiveStepAndNotBefore) {
  const FrameCase cases[] = {
      {"jab", cmd(0, 0, LP), 3, 100},     {"low", cmd(0, -1, LK), 4, 60},  {"over", cmd(0, 0, HK), 5, 80},
      {"launcher", cmd(0, 0, HP), 4, 50}, {"multi", cmd(0, 0, LK), 3, 30},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.move);
    sim_.reset(1);
    auto first = step(c.press);
    ASSERT_EQ(count(first, SimEventKind::MoveStarted, 1), 1);
    EXPECT_EQ(f1().move, moveIndex(c.move));
    // -1 means no hit yet. A hit in the press step itself is recorded as 0, so a move that comes
    // out too early fails the comparison at the end.
    int hitStep = count(first, SimEventKind::Hit, 1) ? 0 : -1;
    for (int s = 1; s <= 40 && hitStep < 0; ++s) {
      // Only the vertical direction is kept, so the low attack stays crouched and the button is
      // not pressed again.
      auto events = step(cmd(0, c.press.y));
      for (const SimEvent& e : events) {
        if (e.kind == SimEventKind::Hit && e.player == 1) {
          hitStep = s;
          EXPECT_EQ(e.value, c.damage);
          EXPECT_EQ(e.move, moveIndex(c.move));
        }
      }
    }
    // The loop ends at the first hit, so equality proves both halves: nothing landed earlier and
    // the hit was not late.
    EXPECT_EQ(hitStep, c.firstActiveStep);
  }
}

TEST_F(MovesTest, OneHitPerActivationUnlessBoxesSpanSeparateSteps) {
  // The jab's box is out for two steps but hits once.
  tap1(LP);
  auto events = steps(20);
  EXPECT_EQ(count(events, SimEventKind::Hit, 1), 1);

  // Three boxes over separate steps hit three times as one combo, each hit
  // scaled: 30, 27, 24.
  sim_.reset(1);
  // The events of the press step are kept and the later ones appended, so the lists below hold all
  // hits in order.
  events = tap1(LK);
  auto more = steps(20);
  events.insert(events.end(), more.begin(), more.end());
  std::vector<int> damage, combo;
  for (const SimEvent& e : events) {
    if (e.kind != SimEventKind::Hit) continue;
    damage.push_back(e.value);
    combo.push_back(e.comboHits);
  }
  EXPECT_EQ(damage, (std::vector<int>{30, 27, 24}));
  EXPECT_EQ(combo, (std::vector<int>{1, 2, 3}));
  // The three scaled hits add up: 30 at 100%, 27 at 90% and 24 at 80% make 81.
  EXPECT_EQ(f2().life, 1000 - 81);
}

TEST_F(MovesTest, WholeMoveRunsItsStepsThenReturnsToIdle) {
  tap1(LP);  // jab: 3 + 2 + 5 = 10 steps
  // Moved apart after the press so that the jab touches nobody and its length is measured without
  // any effect of contact.
  place(-300, 300);
  // The press was step 0 of the ten, so the move is still running in steps 1 to 9 and is over in
  // the tenth step after it.
  for (int s = 1; s < 10; ++s) {
    step();
    ASSERT_EQ(f1().mode, FighterMode::Attack) << "step " << s;
    EXPECT_EQ(f1().moveStep, s);
  }
  step();
  EXPECT_EQ(f1().mode, FighterMode::Idle);
}

// Jab, then qcf + punch typed through the jab: the fireball replaces the
// jab at once only while the jab has connected and the window is open.
struct CancelCase {
  const char* name;
  bool connect;
  int motionStartStep;    // step of the first of the three motion commands
  int expectedStartStep;  // -1: the fireball never comes out
};

// With the motion begun in step 1, punch is pressed in step 3, the step in which the jab connects,
// and the fireball starts in step 4. The whiff row types the same commands and gets nothing, not
// even once the jab has ended. Begun in step 7, the punch falls in step 9 and the fireball waits
// for the jab's end in step 10.
TEST_F(MovesTest, CancelWindowStartsListedMoveAtOnceOnlyAfterContact) {
  const CancelCase cases[] = {
      {"inside the window after a hit", true, 1, 4},
      {"inside the window after a block", true, 1, 4},
      {"after a whiff", false, 1, -1},
      {"too late: waits for the jab to end", true, 7, 10},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.reset(1);
    if (!c.connect) place(-300, 300);
    // The defence is taken from the row's name, so rewording a name can change what the row tests.
    const bool block = std::string(c.name).find("block") != std::string::npos;
    const InputCommand defender = block ? cmd(1, 0) : cmd();
    int started = -1;
    for (int s = 0; s < 20; ++s) {
      InputCommand c1;
      if (s == 0)
        c1 = cmd(0, 0, LP);
      else if (s == c.motionStartStep)
        c1 = cmd(0, -1);
      else if (s == c.motionStartStep + 1)
        c1 = cmd(1, -1);
      else if (s == c.motionStartStep + 2)
        c1 = cmd(1, 0, HP);
      for (const SimEvent& e : step(c1, defender)) {
        // Only the first fireball start is kept; a later one must not overwrite the step being
        // checked.
        if (e.kind == SimEventKind::MoveStarted && e.player == 1 && e.move == moveIndex("fireball") && started < 0) {
          started = s;
        }
      }
    }
    EXPECT_EQ(started, c.expectedStartStep);
  }
}

TEST_F(MovesTest, ComboDamageIsScaledPerHitAndResetsWhenTheComboEnds) {
  // Jab (100) cancelled into the rush (70 x 0.9 = 63).
  tap1(LP);
  step(cmd(0, -1));
  step(cmd(-1, -1));
  auto events = step(cmd(-1, 0, LK));
  // These steps let the rush land and then let the defender recover, which is what ends the combo.
  events = steps(30);
  EXPECT_EQ(f2().life, 1000 - 100 - 63);
  // Once the defender has recovered, the next hit counts as a first hit.
  place(-40, 40);
  tap1(LP);
  events = steps(12);
  // The last jab takes its full 100, leaving 737. Counted as the third hit of the old combo it
  // would take 80 and leave 757.
  EXPECT_EQ(f2().life, 1000 - 100 - 63 - 100);
}

// An ordinary jab against a fighter in the air must lead to the same fall as the launcher against
// one on the ground, so only the first mode of the two sequences differs.
TEST_F(MovesTest, KnockDownMoveAndAirHitsEndInKnockDownThenWakeUp) {
  for (bool fromAir : {false, true}) {
    SCOPED_TRACE(fromAir ? "hit in the air" : "knock-down move");
    sim_.reset(1);
    if (fromAir) {
      edit([](fight::FightState& s) {
        s.fighters[1].mode = FighterMode::Airborne;
        s.fighters[1].y = 30;
      });
      tap1(LP);
    } else {
      tap1(HP);
    }
    std::vector<FighterMode> seen;
    for (int s = 0; s < 200; ++s) {
      step();
      // A mode is recorded only when it changes, so the list shows the order of the phases
      // whatever their length. The attack is not yet active in the first step seen here, so the
      // defender's starting mode comes first.
      if (seen.empty() || seen.back() != f2().mode) seen.push_back(f2().mode);
    }
    const std::vector<FighterMode> expected =
        fromAir ? std::vector<FighterMode>{FighterMode::Airborne, FighterMode::AirHit, FighterMode::KnockDown,
                                           FighterMode::WakeUp, FighterMode::Idle}
                : std::vector<FighterMode>{FighterMode::Idle, FighterMode::AirHit, FighterMode::KnockDown,
                                           FighterMode::WakeUp, FighterMode::Idle};
    EXPECT_EQ(seen, expected);
  }
}

TEST(MoveEffectsTest, EffectsAreAnnouncedAtTheirSteps) {
  auto doc = dummyFighterJson();
  // Replaces the effects of the first move, which is the jab, with two particles and a hide and
  // show of the head, mixed so that the order of both kinds is tested.
  doc["moves"][0]["effects"] = {{{"step", 0}, {"particle", "dust"}},
                                {{"step", 2}, {"bone", "head"}, {"visible", false}},
                                {{"step", 4}, {"particle", "spark"}},
                                {{"step", 6}, {"bone", "head"}, {"visible", true}}};
  const fight::FighterData f = loadFighter(doc);
  const fight::StageData stage = testStage();
  fight::FightSim sim(f, f, stage);
  sim.reset(1);
  struct Seen {
    int step;
    SimEventKind kind;
    int code;
    int value;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (int s = 0; s < 12; ++s) {
    // The press is step 0, so an effect at step 0 must be announced in the same step as the press.
    // Player 2 gets an empty command and starts no move of its own.
    sim.step(s == 0 ? cmd(0, 0, LP) : cmd(), {});
    for (const SimEvent& e : sim.events()) {
      if (e.kind == SimEventKind::ParticleEffect || e.kind == SimEventKind::BodyVisibility) {
        EXPECT_EQ(e.move, f.moveIndex("jab"));
        seen.push_back({s, e.kind, e.code, e.value});
      }
    }
  }
  const int head = static_cast<int>(fight::Bone::Head);
  // A particle's code is its place in the whole effects list, so the spark is 2 and not 1. A
  // visibility event has the bone as its code and 0 for hidden or 1 for shown as its value.
  const std::vector<Seen> expected = {{0, SimEventKind::ParticleEffect, 0, 0},
                                      {2, SimEventKind::BodyVisibility, head, 0},
                                      {4, SimEventKind::ParticleEffect, 2, 0},
                                      {6, SimEventKind::BodyVisibility, head, 1}};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace fight_test
