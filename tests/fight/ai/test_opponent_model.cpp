// The opponent model: what it counts as an action and a situation, how it
// fills in a situation it has seen little of, and that a fighter trained
// from a scripted fight, from its states or its replay, is modelled as the
// script plays.
#include "tests/fight/test_sim_fixture.h"

#include "fight/ai/opponent_model.h"
#include "fight/records/roster.h"
#include "fight/sim/input_script.h"
#include "fight/sim/replay.h"

namespace fight_test {
namespace {

using fight::HabitAction;
using fight::HabitContext;
using fight::HabitRange;
using fight::HabitSituation;
using fight::OpponentModel;

const fight::FighterData& hero(int id) { return *shippedRoster().fighter(id); }

// Plays `script` as player 1 against a player 2 who only stands, records
// the states after each step and the replay.
struct ScriptedFight {
  std::vector<fight::FightState> states;
  fight::Replay replay;
};
ScriptedFight playScript(const char* text, int steps) {
  std::vector<std::string> problems;
  std::optional<fight::InputScript> script = fight::InputScript::parse(text, "test", problems);
  EXPECT_TRUE(script) << (problems.empty() ? "" : problems.front());
  ScriptedFight out;
  fight::FightSim sim(hero(1), hero(2), *shippedRoster().stage(1));
  sim.reset(7);
  out.replay.seed = 7;
  sim.setRecorder(&out.replay);
  out.states.push_back(sim.state());
  for (int i = 0; i < steps; ++i) {
    sim.step(script->next(sim.fighter(1).facing), {});
    out.states.push_back(sim.state());
  }
  sim.setRecorder(nullptr);
  return out;
}

TEST(OpponentModelTest, SituationsFollowDistanceAndWhatTheOtherFighterDoes) {
  fight::FightState s;
  s.fighters[0].x = fight::Fixed(100);
  s.fighters[1].x = fight::Fixed(200);
  s.fighters[0].facing = 1;
  s.fighters[1].facing = -1;
  struct Case {
    const char* what;
    int otherX;
    fight::FighterMode otherMode;
    std::uint16_t otherMoveStep;
    HabitSituation expected;
  };
  const Case cases[] = {
      {"close and both free", 200, fight::FighterMode::Idle, 0, {HabitRange::Close, HabitContext::Neutral}},
      {"mid range", 400, fight::FighterMode::Idle, 0, {HabitRange::Mid, HabitContext::Neutral}},
      {"far", 600, fight::FighterMode::WalkBack, 0, {HabitRange::Far, HabitContext::Neutral}},
      {"a young move is an attack", 200, fight::FighterMode::Attack, 3, {HabitRange::Close, HabitContext::OtherAttacking}},
      {"an old move is recovering", 200, fight::FighterMode::Attack, 20,
       {HabitRange::Close, HabitContext::OtherRecovering}},
      {"the other jumps", 200, fight::FighterMode::Airborne, 0, {HabitRange::Close, HabitContext::OtherAirborne}},
      {"the other is hit", 200, fight::FighterMode::HitStun, 0, {HabitRange::Close, HabitContext::OtherHit}},
      {"the other blocks", 300, fight::FighterMode::BlockCrouch, 0, {HabitRange::Mid, HabitContext::OtherBlocking}},
  };
  for (const Case& c : cases) {
    fight::FightState t = s;
    t.fighters[1].x = fight::Fixed(c.otherX);
    t.fighters[1].mode = c.otherMode;
    t.fighters[1].move = c.otherMode == fight::FighterMode::Attack ? 0 : -1;
    t.fighters[1].moveStep = c.otherMoveStep;
    EXPECT_EQ(OpponentModel::situationOf(t, 1), c.expected) << c.what;
  }
  // Player 2 sees the same distance from its side.
  EXPECT_EQ(OpponentModel::situationOf(s, 2).range, HabitRange::Close);
}

TEST(OpponentModelTest, MovesAreClassedByWhatTheyDoToTheDefender) {
  const fight::FighterData& kaito = hero(1);
  struct Case {
    const char* moveId;
    HabitAction expected;
  };
  const Case cases[] = {{"lp", HabitAction::High},           {"chk", HabitAction::Low},
                        {"collarbone", HabitAction::Overhead}, {"projectile", HabitAction::Projectile},
                        {"dp", HabitAction::Reversal},         {"rush", HabitAction::Special},
                        {"super", HabitAction::Super},         {"throw", HabitAction::Throw}};
  for (const Case& c : cases) {
    const int index = kaito.moveIndex(c.moveId);
    ASSERT_GE(index, 0) << c.moveId;
    EXPECT_EQ(OpponentModel::actionOfMove(kaito, index), c.expected) << c.moveId;
  }
}

TEST(OpponentModelTest, AnEmptySituationLeansOnTheRangeThenOnThePrior) {
  OpponentModel model;
  const HabitSituation closeNeutral{HabitRange::Close, HabitContext::Neutral};
  const HabitSituation closeAfterBlock{HabitRange::Close, HabitContext::OtherBlocking};
  const HabitSituation far{HabitRange::Far, HabitContext::Neutral};
  // No counts: a broad prior, every action possible, summing to 1000.
  OpponentModel::Distribution prior = model.distribution(closeNeutral);
  std::int32_t sum = 0;
  for (std::int32_t p : prior) {
    EXPECT_GT(p, 0);
    sum += p;
  }
  EXPECT_EQ(sum, 1000);
  for (int i = 0; i < 40; ++i) model.observe(closeNeutral, HabitAction::Low);
  EXPECT_EQ(model.observations(closeNeutral), 40);
  EXPECT_GT(model.distribution(closeNeutral)[static_cast<int>(HabitAction::Low)], 950);
  // A close situation never seen takes after the close ones.
  EXPECT_GT(model.distribution(closeAfterBlock)[static_cast<int>(HabitAction::Low)], 900);
  // Far away, the whole fight's habits stand in for the range's.
  EXPECT_GT(model.distribution(far)[static_cast<int>(HabitAction::Low)], 900);
  EXPECT_GT(model.attackChance(closeNeutral), 950);
}

TEST(OpponentModelTest, OldHabitsFadeWhenANewOneTakesOver) {
  OpponentModel model;
  const HabitSituation s{HabitRange::Mid, HabitContext::Neutral};
  // A zoner for 300 throws, then a jumper for 300 jumps.
  for (int i = 0; i < 300; ++i) model.observe(s, HabitAction::Projectile);
  for (int i = 0; i < 300; ++i) model.observe(s, HabitAction::JumpForward);
  const OpponentModel::Distribution d = model.distribution(s);
  EXPECT_GT(d[static_cast<int>(HabitAction::JumpForward)], 900);
  EXPECT_LT(d[static_cast<int>(HabitAction::Projectile)], 50);
}

TEST(OpponentModelTest, AScriptedSweeperIsModelledFromItsStatesAndFromItsReplayAlike) {
  // Walk in, then sweep over and over.
  const ScriptedFight fight = playScript("30 6 -\n1 2 hk\n40 2 -\n", 1500);
  OpponentModel fromStates;
  fromStates.train(fight.states, hero(1), 1);
  OpponentModel fromReplay;
  fromReplay.train(fight.replay, hero(1), hero(2), *shippedRoster().stage(1), 1);
  EXPECT_EQ(fight.replay.steps.size() + 1, fight.states.size());
  for (int i = 0; i < fight::HabitTable::kSituations * fight::kHabitActionCount; ++i) {
    EXPECT_EQ(fromStates.table().counts[i], fromReplay.table().counts[i]) << i;
  }

  // Close up, its one blow is the sweep, and it walks in again between them.
  const HabitSituation close{HabitRange::Close, HabitContext::Neutral};
  const OpponentModel::Distribution d = fromStates.distribution(close);
  for (int a = 0; a < fight::kHabitActionCount; ++a) {
    if (a == static_cast<int>(HabitAction::Low) || !fight::habitActionAttacks(static_cast<HabitAction>(a))) continue;
    EXPECT_LT(d[static_cast<std::size_t>(a)], d[static_cast<int>(HabitAction::Low)] / 4) << a;
  }
  EXPECT_GT(d[static_cast<int>(HabitAction::Low)], 200);

  // Sampling acts the same way: its blows are sweeps, it never jumps.
  base::Random rng(3, 4);
  int lows = 0, otherBlows = 0, jumps = 0;
  for (int i = 0; i < 1000; ++i) {
    const HabitAction a = fromStates.sample(close, rng);
    lows += a == HabitAction::Low;
    otherBlows += a != HabitAction::Low && fight::habitActionAttacks(a);
    jumps += a == HabitAction::JumpForward || a == HabitAction::JumpOther;
  }
  EXPECT_GT(lows, 8 * otherBlows);
  EXPECT_LT(jumps, 20);
}

TEST(OpponentModelTest, AJumpIsCountedOnceWithItsDirection) {
  const ScriptedFight fight = playScript("1 9 -\n60 5 -\n1 7 -\n60 5 -\n", 121);
  OpponentModel model;
  model.train(fight.states, hero(1), 1);
  int forward = 0, other = 0;
  for (int s = 0; s < fight::HabitTable::kSituations; ++s) {
    forward += model.table().counts[s * fight::kHabitActionCount + static_cast<int>(HabitAction::JumpForward)];
    other += model.table().counts[s * fight::kHabitActionCount + static_cast<int>(HabitAction::JumpOther)];
  }
  EXPECT_EQ(forward, 1);
  EXPECT_EQ(other, 1);
}

}  // namespace
}  // namespace fight_test
