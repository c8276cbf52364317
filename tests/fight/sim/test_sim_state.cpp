// The fighter state machine, round controls, physics limits and the
// events a step reports.
#include "tests/fight/test_sim_fixture.h"

#include <functional>

#include "fight/sim/fight_physics.h"
#include "fight/sim/fighter_data.h"

namespace fight_test {
namespace {

using fight::FighterMode;

// Drives a two-player fight step by step and checks the modes, positions and events that come out.
// A test sets up its situation with a control operation, by placing the fighters or by editing the
// state, then steps with held commands and reads the fight back. Tests that loop over cases reset
// the fight before each one, so nothing carries over from the case before. The expected numbers
// rest on the fixture's data: starts at -40 and 40, 4 units a step forward and 3 back, walls at
// -600 and 600. Changing that data means working them out again.
class SimStateTest : public SimTest {
 protected:
  // The modes player 1 goes through over `n` steps holding `command`,
  // as (mode, steps) runs.
  std::vector<std::pair<FighterMode, int>> modeRuns(int n, InputCommand command) {
    std::vector<std::pair<FighterMode, int>> runs;
    for (int i = 0; i < n; ++i) {
      step(command);
      // The mode is read after the step, so a step that ends one mode already counts for the next.
      // Coming back to an earlier mode opens a new run, which is why a held jump lists JumpStart
      // twice.
      if (runs.empty() || runs.back().first != f1().mode) runs.push_back({f1().mode, 0});
      ++runs.back().second;
    }
    return runs;
  }
};

struct TransitionCase {
  const char* name;
  std::function<void(fight::FightState&)> setup;
  InputCommand command;
  int steps;
  // The run lengths must add up to `steps`, as in 3 + 30 + 2 + 3 + 2 = 40 for the jump.
  std::vector<std::pair<FighterMode, int>> expected;
};

TEST_F(SimStateTest, TransitionTable) {
  auto none = [](fight::FightState&) {};
  const TransitionCase cases[] = {
      {"forward walks", none, cmd(1, 0), 5, {{FighterMode::WalkForward, 5}}},
      {"back walks back", none, cmd(-1, 0), 5, {{FighterMode::WalkBack, 5}}},
      {"down crouches", none, cmd(0, -1), 5, {{FighterMode::Crouch, 5}}},
      {"up jumps: 3 start steps, air, 2 landing steps",
       [](fight::FightState& s) { s.fighters[0].x = -300; },
       cmd(0, 1),
       40,
       // jump velocity 16, gravity 1: the feet touch down on the 31st air step
       {{FighterMode::JumpStart, 3},
        {FighterMode::Airborne, 30},
        {FighterMode::Landing, 2},
        {FighterMode::JumpStart, 3},
        {FighterMode::Airborne, 2}}},
      {"hit stun runs out",
       [](fight::FightState& s) {
         s.fighters[0].mode = FighterMode::HitStun;
         // Six stun steps show as five: the sixth step brings the count to its end and is already
         // read as Idle, leaving 3 of the 8 steps.
         s.fighters[0].stunSteps = 6;
       },
       cmd(),
       8,
       {{FighterMode::HitStun, 5}, {FighterMode::Idle, 3}}},
      {"block stun runs out into a crouch",
       [](fight::FightState& s) {
         s.fighters[0].mode = FighterMode::BlockCrouch;
         s.fighters[0].stunSteps = 4;
       },
       cmd(0, -1),
       6,
       {{FighterMode::BlockCrouch, 3}, {FighterMode::Crouch, 3}}},
      {"knock-down, then wake-up",
       [](fight::FightState& s) {
         s.fighters[0].mode = FighterMode::KnockDown;
         s.fighters[0].stunSteps = 30;
       },
       cmd(1, 0),
       45,
       {{FighterMode::KnockDown, 29}, {FighterMode::WakeUp, 10}, {FighterMode::WalkForward, 6}}},
      {"knocked out stays down",
       [](fight::FightState& s) {
         s.fighters[0].mode = FighterMode::KnockedOut;
         // Life goes to 0 together with the mode, so the state is that of a real knock-out. The
         // command holds forward, up and a punch at once to show that none of them gets the
         // fighter up.
         s.fighters[0].life = 0;
       },
       cmd(1, 1, LP),
       20,
       {{FighterMode::KnockedOut, 20}}},
      {"outro ignores commands",
       [](fight::FightState& s) { s.fighters[0].mode = FighterMode::Outro; },
       cmd(1, 1, LP),
       20,
       {{FighterMode::Outro, 20}}},
      {"landing then idle",
       [](fight::FightState& s) {
         s.fighters[0].mode = FighterMode::Landing;
         // One landing step here against two after a jump: there the touchdown step itself is
         // already read as Landing, while here the mode is set before the first step.
         s.fighters[0].modeSteps = 0;
       },
       cmd(),
       4,
       {{FighterMode::Landing, 1}, {FighterMode::Idle, 3}}},
  };
  for (const TransitionCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.reset(1);
    edit(c.setup);
    EXPECT_EQ(modeRuns(c.steps, c.command), c.expected);
  }
}

TEST_F(SimStateTest, WalkingUsesTheFightersSpeedsTowardsItsFacing) {
  step(cmd(1, 0));
  EXPECT_EQ(f1().x, -40 + 4);
  // Player 2 faces left: its forward is screen-left.
  step({}, cmd(-1, 0));
  EXPECT_EQ(f2().mode, FighterMode::WalkForward);
  EXPECT_EQ(f2().x, 40 - 4);
  step({}, cmd(1, 0));
  EXPECT_EQ(f2().mode, FighterMode::WalkBack);
  EXPECT_EQ(f2().x, 36 + 3);
}

TEST_F(SimStateTest, IntroEndsAfterItsStepsAndReportsOnce) {
  sim_.apply({fight::ControlKind::StartIntro});
  EXPECT_FALSE(sim_.introFinished(1));
  // Forward and punch are held through nine of the ten intro steps: the intro must swallow them,
  // so no move may start.
  auto events = steps(9, cmd(1, 0, LP));
  EXPECT_EQ(count(events, SimEventKind::IntroFinished), 0);
  EXPECT_EQ(count(events, SimEventKind::MoveStarted), 0);
  events = step();
  EXPECT_EQ(count(events, SimEventKind::IntroFinished, 1), 1);
  EXPECT_EQ(count(events, SimEventKind::IntroFinished, 2), 1);
  EXPECT_TRUE(sim_.introFinished(1));
  EXPECT_TRUE(sim_.introFinished(2));
  EXPECT_EQ(count(steps(20), SimEventKind::IntroFinished), 0);
}

TEST_F(SimStateTest, RoundResetPutsFightersBackAndRefillsLifeWhenAsked) {
  struct Case {
    bool positions;
    bool life;
  } const cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "positions " << c.positions << " life " << c.life);
    sim_.reset(1);
    place(-200, 100);
    // Life 300 and gauge 70 differ from what a fresh fight has, so a refill or a carry-over shows
    // in the checks below.
    sim_.apply({fight::ControlKind::SetLife, 1, false, false, 300});
    sim_.apply({fight::ControlKind::SetGauge, 1, false, false, 70});
    step(cmd(0, 0, SP));
    steps(8);
    // Without a projectile in flight here, the last check of the loop would pass without the reset
    // having removed anything.
    ASSERT_TRUE(sim_.projectile(1).inFlight());
    sim_.apply({fight::ControlKind::ResetRound, 0, c.positions, c.life});
    EXPECT_EQ(f1().x, c.positions ? -40 : -200);
    EXPECT_EQ(f2().x, c.positions ? 40 : 100);
    EXPECT_EQ(f1().life, c.life ? 1000 : 300);
    EXPECT_EQ(f1().gauge, 70);  // the gauge carries over
    EXPECT_EQ(f1().mode, FighterMode::Idle);
    EXPECT_EQ(f1().facing, 1);
    EXPECT_EQ(f2().facing, -1);
    EXPECT_FALSE(sim_.projectile(1).inFlight());
  }
}

TEST_F(SimStateTest, ReviveRestoresHalfLifeAndStandsTheFighterUp) {
  // With 30 life left, one light punch is enough to knock player 2 out.
  sim_.apply({fight::ControlKind::SetLife, 2, false, false, 30});
  tap1(LP);
  steps(60);
  ASSERT_EQ(f2().mode, FighterMode::KnockedOut);
  const fight::Fixed x = f2().x;
  sim_.apply({fight::ControlKind::Revive, 2});
  EXPECT_EQ(f2().life, 500);
  EXPECT_EQ(f2().mode, FighterMode::Idle);
  EXPECT_EQ(f2().x, x);
  EXPECT_FALSE(sim_.knockedOut(2));
  // Walking again shows that the revived fighter takes commands, not just that its mode was
  // changed.
  step({}, cmd(-1, 0));
  EXPECT_EQ(f2().mode, FighterMode::WalkForward);
}

TEST_F(SimStateTest, StopMovesAndOutro) {
  tap1(HP);
  ASSERT_EQ(f1().mode, FighterMode::Attack);
  sim_.apply({fight::ControlKind::StopMoves});
  EXPECT_EQ(f1().mode, FighterMode::Idle);
  EXPECT_EQ(f1().move, -1);
  sim_.apply({fight::ControlKind::StartOutro, 2});
  EXPECT_EQ(f2().mode, FighterMode::Outro);
}

TEST_F(SimStateTest, PushBoxesKeepFightersApartAndWallsPassThePushOn) {
  // The dummy's standing push box is its hurt box widened by 4 on each side: 52.
  for (int i = 0; i < 60; ++i) {
    // They start 80 apart and close 8 a step: 72, 64, 56, and the fourth step would give 48, so
    // from there on the push boxes hold them at 52.
    step(cmd(1, 0), cmd(-1, 0));
    ASSERT_GE(f2().x - f1().x, 52) << "step " << i;
  }
  // Player 2 cornered: player 1 walking in cannot push it through the wall.
  place(500, 598);
  // Right is backwards for player 2, who reaches the wall at once, while player 1 needs 12 steps
  // from 500 to 548 and then has to stop.
  for (int i = 0; i < 60; ++i) step(cmd(1, 0), cmd(1, 0));
  EXPECT_EQ(f2().x, 600);
  EXPECT_EQ(f2().x - f1().x, 52);
}

TEST_F(SimStateTest, FightersStayInsideBoundsAndAtMostAThousandApart) {
  fight::StageData wide = stage_;
  // The usual walls at 600 would stop player 1 before the separation limit does in the second
  // part, where it must get to -960.
  wide.left = -1500;
  wide.right = 1500;
  fight::FightSim sim(data_, data_, wide);
  sim.reset(1);
  for (int i = 0; i < 400; ++i) {
    sim.step(cmd(-1, 0), cmd(1, 0));
    ASSERT_LE(sim.fighter(2).x - sim.fighter(1).x, fight::FightPhysics::kMaxSeparation);
  }
  // Only one walking away: that one is held back, the other stays put.
  sim.reset(1);
  // The gap grows from 80 by 3 a step, so the limit of 1000 is reached at step 307 of the 400.
  for (int i = 0; i < 400; ++i) sim.step(cmd(-1, 0), cmd());
  EXPECT_EQ(sim.fighter(2).x, 40);
  EXPECT_EQ(sim.fighter(1).x, 40 - 1000);
  // Stage bounds.
  sim_.reset(1);
  // Player 1 needs 187 steps to the wall; the gap is then 640, well under the separation limit, so
  // only the wall can be what stops it.
  for (int i = 0; i < 400; ++i) step(cmd(-1, 0));
  EXPECT_EQ(f1().x, -600);
}

TEST_F(SimStateTest, BasicMoveIsAnnouncedOnChangeOnly) {
  auto events = steps(10, cmd(1, 0));
  ASSERT_EQ(count(events, SimEventKind::BasicMove, 1), 1);
  for (const SimEvent& e : events) {
    if (e.kind == SimEventKind::BasicMove && e.player == 1) {
      EXPECT_EQ(e.code, static_cast<int>(fight::BasicMove::WalkForward));
    }
  }
  events = step(cmd(0, -1));
  ASSERT_EQ(count(events, SimEventKind::BasicMove, 1), 1);
  // Reading the last event relies on the announcement being the final entry of that step's list.
  EXPECT_EQ(events.back().code, static_cast<int>(fight::BasicMove::Crouch));
}

TEST_F(SimStateTest, EventsOfControlsSurviveIntoTheNextStepsList) {
  step();
  sim_.apply({fight::ControlKind::StartIntro});
  // Nothing is lost between a ControlOp and the next step; the previous
  // step's events are dropped.
  auto events = steps(10);
  // One for each player. Ten steps is exactly the intro's length, so an intro that started a step
  // late would give 0.
  EXPECT_EQ(count(events, SimEventKind::IntroFinished), 2);
}

TEST_F(SimStateTest, WorldBonesFollowPositionAndMirrorWithFacing) {
  const fight::BoneEnds b1 = sim_.worldBones(1);
  const fight::BoneEnds b2 = sim_.worldBones(2);
  for (int i = 0; i < fight::kBoneCount; ++i) {
    // Both fighters share the same data and face each other, so once its own position is taken
    // off, each bone end differs only in the sign of x.
    EXPECT_EQ(b1.end[i].x - f1().x, -(b2.end[i].x - f2().x));
    EXPECT_EQ(b1.end[i].y, b2.end[i].y);
  }
  // Standing, the lowest bone end touches the floor and the head is on top.
  fight::Fixed lowest = 100000;
  for (const fight::Point& p : b1.end) lowest = std::min(lowest, p.y);
  EXPECT_EQ(lowest, 0);
  // The `- 1` lets the head's end be level with the torso's under a strict comparison.
  EXPECT_GT(b1[fight::Bone::Head].y, b1[fight::Bone::Torso].y - 1);
}

}  // namespace
}  // namespace fight_test
