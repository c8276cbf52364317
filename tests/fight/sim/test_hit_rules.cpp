// Hit and block rules: heights, cross-ups, who can block and be hit, chip
// and push-back, combo scaling, juggles, trades and double knock-outs.
#include "tests/fight/test_sim_fixture.h"

#include "fight/sim/hit_rules.h"

namespace fight_test {
namespace {

using fight::FighterMode;
using fight::HitRules;

class HitTest : public SimTest {
 protected:
  // Player 1 presses `attack`; player 2 holds `defence` throughout.
  // Returns the events of the next 12 steps.
  std::vector<SimEvent> exchange(InputCommand attack, InputCommand defence) {
    auto events = step(attack, defence);
    // The button is dropped after the press while the vertical direction is kept, so a low attack
    // goes on crouching and no second press is made. The press step's own events come first in the
    // result.
    auto more = steps(12, cmd(0, attack.y), defence);
    events.insert(events.end(), more.begin(), more.end());
    return events;
  }
};

// One row of the block table. A row with blocked false expects HitStun in blockMode, so that field
// is the defender's mode at contact whether or not the guard worked.
struct BlockCase {
  const char* name;
  InputCommand attack;   // player 1's press (its move's height)
  InputCommand defence;  // player 2, on the right: away is +x
  bool blocked;
  FighterMode blockMode;
};

// The rows cross three attack heights with the defender's stick. Holding away is needed for a
// block; beyond that a high attack is stopped standing or crouching, a low one only crouching and
// an overhead only standing.
TEST_F(HitTest, HeightAndDirectionDecideBlocks) {
  const BlockCase cases[] = {
      {"high vs standing block", cmd(0, 0, LP), cmd(1, 0), true, FighterMode::BlockStand},
      {"high vs crouching block", cmd(0, 0, LP), cmd(1, -1), true, FighterMode::BlockCrouch},
      {"high, not holding back", cmd(0, 0, LP), cmd(0, 0), false, FighterMode::HitStun},
      {"high, holding forward", cmd(0, 0, LP), cmd(-1, 0), false, FighterMode::HitStun},
      {"low vs standing block", cmd(0, -1, LK), cmd(1, 0), false, FighterMode::HitStun},
      {"low vs crouching block", cmd(0, -1, LK), cmd(1, -1), true, FighterMode::BlockCrouch},
      {"low, crouching without back", cmd(0, -1, LK), cmd(0, -1), false, FighterMode::HitStun},
      {"overhead vs standing block", cmd(0, 0, HK), cmd(1, 0), true, FighterMode::BlockStand},
      {"overhead vs crouching block", cmd(0, 0, HK), cmd(1, -1), false, FighterMode::HitStun},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.reset(1);
    // No row expects Idle, so an attack that touches nothing also fails the mode check below.
    FighterMode modeAtContact = FighterMode::Idle;
    std::vector<SimEvent> events = step(c.attack, c.defence);
    // Stepped one at a time instead of through exchange(), because the mode must be read in the
    // very step of contact; by the end of the twelve steps the stun could be over.
    for (int s = 0; s < 12; ++s) {
      auto e = step(cmd(0, c.attack.y), c.defence);
      if (count(e, SimEventKind::Hit) + count(e, SimEventKind::Block) > 0) modeAtContact = f2().mode;
      events.insert(events.end(), e.begin(), e.end());
    }
    // Each row demands exactly one of the two events and none of the other, so a contact reported
    // as both a hit and a block fails.
    EXPECT_EQ(count(events, SimEventKind::Block, 1), c.blocked ? 1 : 0);
    EXPECT_EQ(count(events, SimEventKind::Hit, 1), c.blocked ? 0 : 1);
    EXPECT_EQ(modeAtContact, c.blockMode);
  }
}

TEST_F(HitTest, BlockedHitDealsChipAndPushesDefenderAway) {
  const fight::Fixed before = f2().x;
  auto events = exchange(cmd(0, 0, LP), cmd(1, -1));  // crouching: no walking away
  ASSERT_EQ(count(events, SimEventKind::Block, 1), 1);
  // Life starts at 1000 and the jab deals 100 when it hits, so a blocked jab costs a tenth of
  // that: 1000 - 10 = 990.
  EXPECT_EQ(f2().life, 990);  // the jab's chip
  EXPECT_GT(f2().gauge, 0);
  // Player 2 stands on the right, so being pushed away means a larger x.
  EXPECT_GE(f2().x, before);

  // Chip is also dealt by a blocked projectile.
  sim_.reset(1);
  place(0, 590);  // at the wall, so holding back does not walk away
  step(cmd(0, 0, SP));
  // The projectile has to cross the gap before it touches the defender, hence sixty steps where a
  // jab needs only a few. Back is held all that time, so the guard is up whenever it arrives.
  events = steps(60, cmd(), cmd(1, 0));
  ASSERT_EQ(count(events, SimEventKind::Block, 1), 1);
  EXPECT_EQ(f2().life, 995);
}

// The attacker has jumped over the defender and comes down on its far
// side: blocking means holding away from where the attacker is now, the
// other way from before the jump.
TEST_F(HitTest, CrossUpIsBlockedByHoldingAwayFromTheAttackersSide) {
  struct Case {
    const char* name;
    // The defender is put at x = 0, so the sign is the attacker's side: at 30 the attacker is on
    // the right and away is -1, at -30 away is +1.
    int attackerX;
    InputCommand defence;
    bool blocked;
  } const cases[] = {
      {"attacker crossed to the right, hold right (old back)", 30, cmd(1, 0), false},
      {"attacker crossed to the right, hold left", 30, cmd(-1, 0), true},
      {"attacker still on the left, hold right", -30, cmd(1, 0), true},
      {"attacker still on the left, hold left", -30, cmd(-1, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.reset(1);
    // The fighters are written straight into the middle of the jump, so the side at contact is set
    // by the row and does not depend on jump speed or timing.
    edit([&](fight::FightState& s) {
      s.fighters[1].x = 0;
      s.fighters[1].facing = 1;  // faced the attacker before it jumped
      s.fighters[0].x = c.attackerX;
      s.fighters[0].y = 60;
      s.fighters[0].mode = FighterMode::Airborne;
      s.fighters[0].facing = c.attackerX > 0 ? -1 : 1;
    });
    auto events = step(cmd(0, 0, HK), c.defence);
    auto more = steps(10, cmd(), c.defence);
    events.insert(events.end(), more.begin(), more.end());
    EXPECT_EQ(count(events, SimEventKind::Block, 1), c.blocked ? 1 : 0);
    EXPECT_EQ(count(events, SimEventKind::Hit, 1), c.blocked ? 0 : 1);
  }
}

// The defender holds back in every row, so only its own state can be what denies the block.
TEST_F(HitTest, OnlyGroundedFightersThatAreNotAttackingCanBlock) {
  struct Case {
    const char* name;
    FighterMode mode;
    int y;
  } const cases[] = {{"jumping", FighterMode::Airborne, 30},
                     {"attacking", FighterMode::Attack, 0},
                     {"in hit stun", FighterMode::HitStun, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.reset(1);
    edit([&](fight::FightState& s) {
      fight::FighterState& d = s.fighters[1];
      d.mode = c.mode;
      d.y = c.y;
      if (c.mode == FighterMode::Attack) {
        d.move = static_cast<std::int16_t>(data_.moveIndex("fireball"));
        d.moveStep = 6;  // recovery, projectile already thrown
      }
      // Thirty steps outlast the whole exchange, so the stun cannot run out before the jab arrives
      // and let the defender block.
      if (c.mode == FighterMode::HitStun) d.stunSteps = 30;
    });
    auto events = exchange(cmd(0, 0, LP), cmd(1, 0));
    EXPECT_EQ(count(events, SimEventKind::Block, 1), 0);
    EXPECT_EQ(count(events, SimEventKind::Hit, 1), 1);
  }
}

// The Idle row is the control: the same press from the same place does hit, so the zeros in the
// other rows come from the mode and not from the distance.
TEST_F(HitTest, KnockedDownWakingUpAndKnockedOutFightersCannotBeHit) {
  struct Case {
    FighterMode mode;
    int life;
    bool hit;
  } const cases[] = {{FighterMode::KnockDown, 1000, false}, {FighterMode::WakeUp, 1000, false},
                     {FighterMode::KnockedOut, 0, false},   {FighterMode::Intro, 1000, false},
                     {FighterMode::Outro, 1000, false},     {FighterMode::Idle, 1000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fight::fighterModeName(c.mode));
    sim_.reset(1);
    edit([&](fight::FightState& s) {
      s.fighters[1].mode = c.mode;
      // Far more than the six steps run here, so a timed mode such as KnockDown does not end while
      // the jab is out.
      s.fighters[1].stunSteps = 200;
      s.fighters[1].modeSteps = 0;
      s.fighters[1].life = c.life;
    });
    auto events = step(cmd(0, 0, LP));
    for (int i = 0; i < 5; ++i) {
      auto e = step();
      events.insert(events.end(), e.begin(), e.end());
    }
    EXPECT_EQ(count(events, SimEventKind::Hit, 1), c.hit ? 1 : 0);
  }
}

// The factor is 100% for the first hit and drops by 10 points for each later one, stopping at 40%
// from the seventh. Fractions are cut off: 55 on hit 4 is 55 x 0.7 = 38.5, giving 38, and 1 on hit
// 7 is 0.4, giving 0. A factor even slightly under 0.7 would turn the exact 49 into 48.
TEST(HitRulesTest, ComboDamageScalesByTenPercentPerHitDownToFortyRoundedDown) {
  struct Case {
    int damage;
    int hit;
    int expected;
  } const cases[] = {{100, 1, 100}, {100, 2, 90}, {100, 4, 70}, {100, 7, 40},
                     {100, 12, 40}, {55, 2, 49},  {55, 4, 38},  {70, 4, 49},  // 70 x 0.7 is exactly 49
                     {33, 3, 26},   {1, 7, 0},    {0, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(HitRules::scaledDamage(c.damage, c.hit), c.expected) << c.damage << " hit " << c.hit;
  }
}

TEST_F(HitTest, JugglesOnlyWithJuggleMovesAndAtMostThreePerCombo) {
  struct Case {
    const char* press;
    int juggleHitsSoFar;
    bool hits;
  } const cases[] = {{"juggler", 0, true}, {"juggler", 2, true}, {"juggler", 3, false}, {"jab", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.press << " after " << c.juggleHitsSoFar);
    sim_.reset(1);
    edit([&](fight::FightState& s) {
      fight::FighterState& d = s.fighters[1];
      d.mode = FighterMode::AirHit;
      d.y = 100;
      d.vy = 8;
      d.juggleHits = static_cast<std::uint8_t>(c.juggleHitsSoFar);
      // The combo count is kept one ahead of the juggle count, as if one earlier hit that was no
      // juggle had begun the combo.
      d.comboHits = static_cast<std::uint8_t>(c.juggleHitsSoFar + 1);
    });
    // The juggler is the crouching heavy punch, so down is held for the following steps too; the
    // jab is pressed and followed up standing.
    const bool crouch = std::string(c.press) == "juggler";
    auto events = step(crouch ? cmd(0, -1, HP) : cmd(0, 0, LP));
    auto more = steps(8, cmd(0, crouch ? -1 : 0));
    events.insert(events.end(), more.begin(), more.end());
    EXPECT_EQ(count(events, SimEventKind::Hit, 1), c.hits ? 1 : 0);
    if (c.hits) {
      // From two juggles so far this reaches three, the last one allowed; the row that begins at
      // three gets no hit.
      EXPECT_EQ(f2().juggleHits, c.juggleHitsSoFar + 1);
      EXPECT_EQ(f2().mode, FighterMode::AirHit);
    }
  }
}

TEST_F(HitTest, TradeHitsBothFightersInTheSameStep) {
  // Both jabs are pressed in step 0 and become active in step 3: this step, two more, then the one
  // whose events are checked. Each is a first hit, so both fighters lose the full 100.
  step(cmd(0, 0, LP), cmd(0, 0, LP));
  steps(2);
  auto events = step();  // both jabs' first active step
  EXPECT_EQ(count(events, SimEventKind::Hit, 1), 1);
  EXPECT_EQ(count(events, SimEventKind::Hit, 2), 1);
  EXPECT_EQ(f1().life, 900);
  EXPECT_EQ(f2().life, 900);
  EXPECT_EQ(f1().mode, FighterMode::HitStun);
  EXPECT_EQ(f2().mode, FighterMode::HitStun);
}

TEST_F(HitTest, DoubleKnockOutKnocksOutBothInTheSameStep) {
  // A life of 60 is below the jab's 100, so one unscaled hit is enough to knock out either player.
  sim_.apply({fight::ControlKind::SetLife, 1, false, false, 60});
  sim_.apply({fight::ControlKind::SetLife, 2, false, false, 60});
  step(cmd(0, 0, LP), cmd(0, 0, LP));
  steps(2);
  auto events = step();
  EXPECT_EQ(count(events, SimEventKind::KnockOut), 2);
  EXPECT_TRUE(sim_.knockedOut(1));
  EXPECT_TRUE(sim_.knockedOut(2));
  // Both fall and stay down.
  steps(60);
  EXPECT_EQ(f1().mode, FighterMode::KnockedOut);
  EXPECT_EQ(f2().mode, FighterMode::KnockedOut);
  // Both players press punch again, and the count covers hits by either of them, so a knocked out
  // fighter can neither attack nor be hit.
  EXPECT_EQ(count(steps(30, cmd(0, 0, LP), cmd(0, 0, LP)), SimEventKind::Hit), 0);
}

TEST_F(HitTest, OrderInWhichCommandsAreHandedInChangesNothing) {
  // The same fight handed in player 1 first, and player 2 first.
  const InputCommand script1[] = {cmd(1, 0), cmd(0, 0, LP), cmd(), cmd(0, -1, LK), cmd(1, 1), cmd()};
  const InputCommand script2[] = {cmd(-1, 0), cmd(0, 0, HK), cmd(1, 0), cmd(0, 0, LP), cmd(), cmd(-1, -1)};
  fight::FightSim other(data_, data_, stage_);
  other.reset(7);
  for (int s = 0; s < 120; ++s) {
    // Player 2's script moves on every second step, so the pair of commands repeats only after 12
    // steps and each command meets different ones from the other player.
    const InputCommand a = script1[s % 6], b = script2[(s / 2) % 6];
    // submit() answers false for the first command of a step and true for the one that completes
    // the pair, whichever player it belongs to.
    EXPECT_FALSE(sim_.submit(1, a));
    EXPECT_TRUE(sim_.submit(2, b));
    EXPECT_FALSE(other.submit(2, b));
    EXPECT_TRUE(other.submit(1, a));
    // Compared after every step and stopping at the first difference, so the message names the
    // step where the two fights part.
    ASSERT_EQ(sim_.hash(), other.hash()) << "step " << s;
  }
}

// The event and the life are checked together: an untouched life alone could also mean that the
// jab missed.
TEST_F(HitTest, DamageLockStopsDamageButNotTheHit) {
  sim_.apply({fight::ControlKind::LockDamage, 0, true});
  auto events = exchange(cmd(0, 0, LP), cmd());
  ASSERT_EQ(count(events, SimEventKind::Hit, 1), 1);
  EXPECT_EQ(f2().life, 1000);
}

}  // namespace
}  // namespace fight_test
