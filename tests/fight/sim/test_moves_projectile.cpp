// Projectiles: thrown at their step, one per fighter, hit or blocked like a
// move, cancelled when two meet, gone when their life runs out.
#include "tests/fight/test_sim_fixture.h"

namespace fight_test {
namespace {

class ProjectileTest : public SimTest {
 protected:
  void SetUp() override { place(-300, 300); }
};

TEST_F(ProjectileTest, ThrownAtItsSpawnStepAndHitsOnce) {
  auto events = step(cmd(0, 0, SP));
  events = steps(4);
  EXPECT_FALSE(sim_.projectile(1).inFlight());
  events = step();  // step 5: the spawn step
  EXPECT_EQ(count(events, SimEventKind::ProjectileThrown, 1), 1);
  ASSERT_TRUE(sim_.projectile(1).inFlight());
  EXPECT_EQ(sim_.projectile(1).x, -300 + 40);
  EXPECT_GT(sim_.projectile(1).vx, 0);

  events = steps(60);
  ASSERT_EQ(count(events, SimEventKind::Hit, 1), 1);
  for (const SimEvent& e : events) {
    if (e.kind == SimEventKind::Hit) {
      EXPECT_TRUE(e.projectile);
      EXPECT_EQ(e.value, 50);
      EXPECT_EQ(e.hitBox, -1);
    }
  }
  EXPECT_FALSE(sim_.projectile(1).inFlight());
  EXPECT_EQ(f2().life, 950);
}

TEST_F(ProjectileTest, OneProjectileAtATime) {
  step(cmd(0, 0, SP));
  steps(16);  // fireball move over, projectile still flying
  ASSERT_TRUE(sim_.projectile(1).inFlight());
  auto events = step(cmd(0, 0, SP));
  EXPECT_EQ(count(events, SimEventKind::MoveStarted, 1), 0);
  // The qcf is refused too, but a normal still comes out (once the special
  // press has left the buffer, or forward and special would be the third special).
  steps(4);
  step(cmd(0, -1));
  step(cmd(1, -1));
  events = step(cmd(1, 0, LP));
  ASSERT_EQ(count(events, SimEventKind::MoveStarted, 1), 1);
  EXPECT_EQ(f1().move, moveIndex("jab"));
}

TEST_F(ProjectileTest, TwoProjectilesThatMeetCancelEachOther) {
  step(cmd(0, 0, SP), cmd(0, 0, SP));
  auto events = steps(40);
  EXPECT_EQ(count(events, SimEventKind::ProjectileClash), 1);
  EXPECT_EQ(count(events, SimEventKind::Hit), 0);
  EXPECT_FALSE(sim_.projectile(1).inFlight());
  EXPECT_FALSE(sim_.projectile(2).inFlight());
  EXPECT_EQ(f1().life, 1000);
  EXPECT_EQ(f2().life, 1000);
}

TEST_F(ProjectileTest, FastProjectilesCannotPassThroughEachOther) {
  auto fast = dummyFighterJson();
  for (auto& m : fast["moves"]) {
    if (m["id"] == "fireball") m["projectile"]["speed"] = 45;
  }
  const fight::FighterData quick = loadFighter(fast);
  fight::FightSim sim(quick, quick, stage_);
  sim.reset(1);
  fight::FightState s = sim.state();
  s.fighters[0].x = -300;
  s.fighters[1].x = 300;
  sim.restore(s);
  sim.step(cmd(0, 0, SP), cmd(0, 0, SP));
  int clashes = 0;
  for (int i = 0; i < 30; ++i) {
    sim.step({}, {});
    for (const SimEvent& e : sim.events()) clashes += e.kind == SimEventKind::ProjectileClash;
  }
  EXPECT_EQ(clashes, 1);
  EXPECT_EQ(sim.fighter(1).life, 1000);
  EXPECT_EQ(sim.fighter(2).life, 1000);
}

TEST_F(ProjectileTest, ProjectileRunsOutAfterItsLife) {
  place(-590, 590);
  step(cmd(0, 0, SP));
  steps(4);
  step();
  ASSERT_TRUE(sim_.projectile(1).inFlight());
  int goneAfter = -1;
  for (int s = 1; s <= 70 && goneAfter < 0; ++s) {
    if (count(step(), SimEventKind::ProjectileGone, 1)) goneAfter = s;
  }
  EXPECT_EQ(goneAfter, 60);
  EXPECT_EQ(f2().life, 1000);
}

TEST_F(ProjectileTest, ClearProjectilesRemovesThemForTheRoundEnd) {
  step(cmd(0, 0, SP));
  steps(6);
  ASSERT_TRUE(sim_.projectile(1).inFlight());
  sim_.apply({fight::ControlKind::ClearProjectiles});
  EXPECT_FALSE(sim_.projectile(1).inFlight());
  EXPECT_EQ(count(steps(60), SimEventKind::Hit), 0);
}

}  // namespace
}  // namespace fight_test
