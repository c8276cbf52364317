// The AI's defence and frame data: what FrameKnowledge reads from the move
// data, a punish of a move seen leaving the opponent open, the guard by
// anticipation that follows the opponent's habits, the guard held through a
// wake-up, the anti-air against a jump-in, the hit confirm, and the state
// the look-ahead starts from.
#include "tests/fight/test_sim_fixture.h"

#include "fight/ai/ai_lookahead.h"
#include "fight/ai/ai_planner.h"
#include "fight/ai/frame_knowledge.h"
#include "fight/ai/fuzzy_ai_logic.h"
#include "fight/ai/opponent_model.h"
#include "fight/records/roster.h"

namespace fight_test {
namespace {

using fight::AiDifficulty;
using fight::FrameKnowledge;
using fight::FuzzyAiLogic;

const fight::FighterData& kaitoData() { return *shippedRoster().fighter(1); }
const fight::StageData& defenceStage() { return *shippedRoster().stage(1); }

// An AI whose rules only ever wait: what it does comes from its guard,
// punish and anti-air alone.
const fight::AiRuleSet& waitOnly() {
  static const fight::AiRuleSet rules = [] {
    fight::AiRuleSet r;
    r.rules = {{{{fight::AiInput::Always}}, fight::AiAction::Wait, 1000}};
    return r;
  }();
  return rules;
}

FuzzyAiLogic defenceAi(const fight::FighterData& f, AiDifficulty d) {
  const fight::AiInstructionSet& set = f.ai.front();
  return FuzzyAiLogic(shippedRoster().ruleSet(set.rules), d, static_cast<fight::AiBehaviour>(set.behaviour));
}

// Both fighters idle `gap` units apart in the middle of the stage.
fight::FightSim fightersApart(int gap, std::uint64_t seed) {
  fight::FightSim sim(kaitoData(), kaitoData(), defenceStage());
  sim.reset(seed);
  fight::FightState s = sim.state();
  s.fighters[0].x = fight::Fixed(-gap / 2);
  s.fighters[1].x = fight::Fixed(gap - gap / 2);
  sim.restore(s);
  return sim;
}

TEST(FrameKnowledgeTest, ReadsTimingAndReachFromTheMoveData) {
  const fight::FighterData& k = kaitoData();
  struct Case {
    const char* id;
    int stepsToHit, onBlock;
  };
  // As docs/fight/frame-data.md lists them: the sweep is -10 on block, the
  // uppercut -15 and takes its motion's two extra commands to come out.
  const Case cases[] = {{"lp", 4, 2}, {"chk", 8, -10}, {"dp", 5, -15}, {"hp", 7, -4}};
  for (const Case& c : cases) {
    const int i = k.moveIndex(c.id);
    ASSERT_GE(i, 0) << c.id;
    const fight::Move& m = k.moves[static_cast<std::size_t>(i)];
    EXPECT_EQ(FrameKnowledge::stepsToHit(m), c.stepsToHit) << c.id;
    EXPECT_EQ(FrameKnowledge::onBlock(m), c.onBlock) << c.id;
    EXPECT_GT(FrameKnowledge::reach(k, i), 40) << c.id;
    EXPECT_LT(FrameKnowledge::reach(k, i), 260) << c.id;
  }
  // A heavy kick reaches further than a jab.
  EXPECT_GT(FrameKnowledge::reach(k, k.moveIndex("hk")), FrameKnowledge::reach(k, k.moveIndex("lp")));
  // A fighter in its move's recovery is free once the move's steps are over.
  fight::FighterState s;
  s.mode = fight::FighterMode::Attack;
  s.move = static_cast<std::int16_t>(k.moveIndex("chk"));
  s.moveStep = 20;
  EXPECT_EQ(FrameKnowledge::stepsUntilFree(k, s), 33 - 20);
}

TEST(FrameKnowledgeTest, ThePunisherIsTheBestMoveThatConnectsInTime) {
  const fight::FighterData& k = kaitoData();
  // Close and with time: something heavy (more damage than a jab).
  const int wide = FrameKnowledge::punisher(k, k, 60, 20, 0);
  ASSERT_GE(wide, 0);
  EXPECT_GT(k.moves[static_cast<std::size_t>(wide)].damage, k.moves[static_cast<std::size_t>(k.moveIndex("lp"))].damage);
  EXPECT_LT(FrameKnowledge::stepsToHit(k.moves[static_cast<std::size_t>(wide)]), 20);
  // Five steps: only what hits within them.
  const int tight = FrameKnowledge::punisher(k, k, 60, 5, 0);
  ASSERT_GE(tight, 0);
  EXPECT_LT(FrameKnowledge::stepsToHit(k.moves[static_cast<std::size_t>(tight)]), 5);
  // Too far for any blow, or no time at all: none.
  EXPECT_EQ(FrameKnowledge::punisher(k, k, 600, 30, 0), -1);
  EXPECT_EQ(FrameKnowledge::punisher(k, k, 60, 1, 0), -1);
  // The super only with a full gauge.
  const int full = FrameKnowledge::punisher(k, k, 60, 30, fight::kSuperCost);
  EXPECT_TRUE(full == k.superMove || k.moves[static_cast<std::size_t>(full)].damage >=
                                         k.moves[static_cast<std::size_t>(k.superMove)].damage);
  EXPECT_NE(FrameKnowledge::punisher(k, k, 60, 30, 0), k.superMove);
  // Against a crouching defender, only a blow that comes down to its box,
  // for every hero and distance.
  for (const fight::FighterData& f : shippedRoster().fighters()) {
    const int crouchTop = (k.hurtCrouch.y + k.hurtCrouch.h).whole();
    for (int distance = 40; distance <= 200; distance += 20) {
      const int i = FrameKnowledge::punisher(f, k, distance, 30, 0, true);
      if (i >= 0) {
        EXPECT_LE(FrameKnowledge::lowestReach(f, i), crouchTop) << f.name << " at " << distance;
      }
    }
  }
}

// The rush special the planner uses is the one safest on block.
TEST(FrameKnowledgeTest, TheRushSpecialIsTheSafestOnBlock) {
  for (const fight::FighterData& f : shippedRoster().fighters()) {
    const int rush = fight::AiPlanner::rushMove(f);
    ASSERT_GE(rush, 0) << f.name;
    for (std::int16_t i : f.specials) {
      const fight::Move& m = f.moves[static_cast<std::size_t>(i)];
      if (m.projectile || m.grab || m.input.motion == fight::Motion::Dp || m.input.stance == fight::MoveStance::Air) {
        continue;
      }
      EXPECT_GE(FrameKnowledge::onBlock(f.moves[static_cast<std::size_t>(rush)]), FrameKnowledge::onBlock(m))
          << f.name << " " << m.id;
    }
  }
}

// The opponent whiffs a sweep in front of the AI: the top level punishes it
// in its recovery nearly every time, the bottom one seldom.
TEST(AiDefenceTest, PunishesAWhiffedSweepByDifficulty) {
  auto punishes = [&](AiDifficulty d) {
    const FuzzyAiLogic ai = defenceAi(kaitoData(), d);
    int count = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
      fight::FightSim sim = fightersApart(230, seed);
      bool hit = false;
      for (int s = 0; s < 60 && !hit; ++s) {
        const InputCommand c1 = s == 0 ? cmd(0, -1, HK) : cmd(0, -1);
        sim.step(c1, ai.decide(sim, 2));
        for (const SimEvent& e : sim.events()) {
          hit = hit || (e.kind == SimEventKind::Hit && e.player == 2);
        }
      }
      count += hit;
    }
    return count;
  };
  const int top = punishes(AiDifficulty::Impossible);
  const int bottom = punishes(AiDifficulty::VeryEasy);
  EXPECT_GE(top, 28);
  EXPECT_LT(bottom, top / 2);
}

// Standing in reach, an opponent who keeps striking there is guarded
// against, and one who never strikes is not (so a player who only blocks
// gets no free time).
TEST(AiDefenceTest, GuardsByAnticipationAsOftenAsTheOpponentStrikes) {
  auto guardedSteps = [&](fight::HabitAction habit) {
    const FuzzyAiLogic ai(&waitOnly(), AiDifficulty::Normal, fight::AiBehaviour::Balanced);
    int guarded = 0;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
      fight::FightSim sim = fightersApart(150, seed);
      fight::OpponentModel model;
      for (int c = 0; c < fight::kHabitContextCount; ++c) {
        for (int i = 0; i < 60; ++i) {
          model.observe({fight::HabitRange::Close, static_cast<fight::HabitContext>(c)}, habit);
          model.observe({fight::HabitRange::Mid, static_cast<fight::HabitContext>(c)}, habit);
        }
      }
      sim.aiMemory(2).habits = model.table();
      for (int s = 0; s < 40; ++s) {
        const InputCommand c2 = ai.decide(sim, 2);
        // Player 2 faces left: away from the opponent is +x.
        guarded += c2.x > 0;
        sim.step(cmd(), c2);
      }
    }
    return guarded;
  };
  const int againstStriker = guardedSteps(fight::HabitAction::High);
  const int againstBlocker = guardedSteps(fight::HabitAction::Crouch);
  EXPECT_GT(againstStriker, 2 * againstBlocker);
  EXPECT_GT(againstStriker, 30 * 40 / 4);
}

// Knocked down next to an opponent, the AI has its guard up on the step it
// can be hit again, so a blow timed on its wake-up is blocked.
TEST(AiDefenceTest, HoldsTheGuardThroughTheEndOfAWakeUp) {
  const FuzzyAiLogic ai = defenceAi(kaitoData(), AiDifficulty::Impossible);
  int guarded = 0, wakeUps = 0;
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    fight::FightSim sim = fightersApart(120, seed);
    fight::OpponentModel model;
    for (int i = 0; i < 60; ++i) model.observe({fight::HabitRange::Close, fight::HabitContext::OtherHit}, fight::HabitAction::Low);
    sim.aiMemory(2).habits = model.table();
    fight::FightState s = sim.state();
    s.fighters[1].mode = fight::FighterMode::WakeUp;
    s.fighters[1].modeSteps = 0;
    s.fighters[1].stunSteps = 12;
    sim.restore(s);
    for (int step = 0; step < 40; ++step) {
      const bool waking = sim.fighter(2).mode == fight::FighterMode::WakeUp;
      const InputCommand c2 = ai.decide(sim, 2);
      sim.step(cmd(), c2);
      if (waking && sim.fighter(2).mode != fight::FighterMode::WakeUp) {
        ++wakeUps;
        guarded += c2.x > 0;
        break;
      }
    }
  }
  EXPECT_EQ(wakeUps, 30);
  EXPECT_GE(guarded, 24);
}

// A jump-in from outside reach is met: at the top an anti-air blow lands or
// the jump is blocked in nearly every fight.
TEST(AiDefenceTest, AnswersAJumpIn) {
  const FuzzyAiLogic ai(&waitOnly(), AiDifficulty::Impossible, fight::AiBehaviour::Balanced);
  int answered = 0;
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    fight::FightSim sim = fightersApart(240, seed);
    bool done = false, hurt = false;
    for (int s = 0; s < 70 && !done; ++s) {
      InputCommand c1 = s == 0 ? cmd(1, 1) : cmd();
      if (s == 24) c1 = cmd(0, 0, HK);
      sim.step(c1, ai.decide(sim, 2));
      for (const SimEvent& e : sim.events()) {
        if (e.kind == SimEventKind::Hit && e.player == 2) done = true;
        if (e.kind == SimEventKind::Block && e.player == 1) done = true;
        if (e.kind == SimEventKind::Hit && e.player == 1) hurt = true;
      }
    }
    answered += done && !hurt;
  }
  EXPECT_GE(answered, 24);
}

// The look-ahead starts from the fight as seen: an opponent's move begun
// within the reaction time is not known, nor a projectile thrown within it;
// one begun longer ago is.
TEST(AiLookaheadTest, StartsFromWhatTheAiHasSeen) {
  fight::FightSim sim = fightersApart(200, 3);
  const FuzzyAiLogic ai = defenceAi(kaitoData(), AiDifficulty::Impossible);
  for (int s = 0; s < 30; ++s) sim.step(cmd(), ai.decide(sim, 2));
  const int reaction = fight::aiDifficultyParams(AiDifficulty::Impossible).reactionSteps;
  fight::FightState s = sim.state();
  s.fighters[0].mode = fight::FighterMode::Attack;
  s.fighters[0].move = static_cast<std::int16_t>(kaitoData().moveIndex("hp"));
  s.fighters[0].moveStep = 3;
  s.projectiles[0].active = 1;
  s.projectiles[0].age = 4;
  sim.restore(s);
  const fight::Perception& seen = sim.aiMemory(2).seen[sim.aiMemory(2).seenHead];
  fight::FightState start = fight::AiLookahead::seenState(sim, 2, seen, reaction);
  EXPECT_EQ(start.fighters[0].mode, fight::FighterMode::Idle);
  EXPECT_EQ(start.fighters[0].move, -1);
  EXPECT_FALSE(start.projectiles[0].inFlight());
  EXPECT_EQ(start.fighters[1].x, s.fighters[1].x);  // its own fighter as it is

  s.fighters[0].moveStep = static_cast<std::uint16_t>(reaction);
  s.projectiles[0].age = static_cast<std::uint16_t>(reaction + 1);
  sim.restore(s);
  start = fight::AiLookahead::seenState(sim, 2, seen, reaction);
  EXPECT_EQ(start.fighters[0].mode, fight::FighterMode::Attack);
  EXPECT_EQ(start.fighters[0].moveStep, reaction);
  EXPECT_TRUE(start.projectiles[0].inFlight());
}

// A playout is a pure function of its start and salt, and a candidate that
// walks into a sweeper scores worse than one that guards low.
TEST(AiLookaheadTest, PlayoutsAreRepeatableAndScoreTheHabitsOfTheOpponent) {
  fight::FightSim sim = fightersApart(140, 5);
  fight::FightSim scratch(kaitoData(), kaitoData(), defenceStage());
  fight::OpponentModel sweeper;
  for (int s = 0; s < fight::HabitTable::kSituations; ++s) {
    for (int i = 0; i < 40; ++i) sweeper.observe(fight::HabitSituation::fromIndex(s), fight::HabitAction::Low);
  }
  const auto& params = fight::aiDifficultyParams(AiDifficulty::Impossible);
  const fight::FightState start = sim.state();
  const auto score = [&](fight::AiAction a, std::uint64_t salt) {
    return fight::AiLookahead::playout(scratch, start, 2, a, params, sweeper, 40, salt);
  };
  EXPECT_EQ(score(fight::AiAction::Approach, 9), score(fight::AiAction::Approach, 9));
  int guardBetter = 0;
  for (std::uint64_t salt = 1; salt <= 20; ++salt) {
    guardBetter += score(fight::AiAction::Block, salt) >= score(fight::AiAction::Approach, salt);
  }
  EXPECT_GE(guardBetter, 12);
}

}  // namespace
}  // namespace fight_test
