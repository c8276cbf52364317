// The AIs' decision logic: the random AI's weighting, the fuzzy sets and
// rules, the perception delay by difficulty, and the planner's combos.
#include "tests/fight/test_sim_fixture.h"

#include <functional>

#include "fight/ai/ai_planner.h"
#include "fight/ai/fuzzy_ai_logic.h"
#include "fight/ai/random_ai_logic.h"

namespace fight_test {
namespace {

using fight::AiAction;
using fight::AiDifficulty;
using fight::AiInput;
using fight::AiRuleSet;
using fight::FuzzyAiLogic;

TEST(RandomAiTest, HoldsEachCommandForAFewStepsWeightedTowardsWalkingAndSingleAttacks) {
  fight::AiMemory m;
  m.rng = base::Random(5, 1);
  int choices = 0, walkOrSingle = 0, jumps = 0;
  int longest = 0;
  for (int i = 0; i < 20000; ++i) {
    const bool fresh = m.holdSteps == 0;
    const InputCommand c = fight::RandomAiLogic::next(m, 1);
    if (fresh) {
      longest = std::max(longest, m.holdSteps + 1);
      ++choices;
      const int buttons = __builtin_popcount(c.buttons);
      if ((c.x != 0 && c.y == 0 && buttons == 0) || (buttons == 1 && c.x == 0)) ++walkOrSingle;
      if (c.y > 0) ++jumps;
    }
  }
  EXPECT_GT(walkOrSingle, choices * 6 / 10);
  EXPECT_GT(jumps, 0);
  EXPECT_LT(jumps, choices / 10);
  EXPECT_LT(choices, 20000 / 3);  // commands are held, not redrawn every step
  EXPECT_LE(longest, 20);
  // Forward follows the facing.
  fight::AiMemory left = {};
  left.rng = base::Random(5, 1);
  fight::AiMemory right = left;
  for (int i = 0; i < 500; ++i) {
    EXPECT_EQ(fight::RandomAiLogic::next(left, -1).x, -fight::RandomAiLogic::next(right, 1).x);
  }
}

TEST(FuzzySetsTest, TrapezoidMembership) {
  const fight::Trapezoid t{0, 100, 200, 300};
  struct Case {
    int v, expected;  // per mille
  } const cases[] = {{-1, 0},     {0, 0},     {50, 500}, {100, 1000}, {150, 1000},
                     {200, 1000}, {250, 500}, {300, 0},  {301, 0},    {1, 10}};
  for (const Case& c : cases) EXPECT_EQ(t(c.v), c.expected) << c.v;
  const fight::Trapezoid shoulder{0, 0, 90, 170};
  EXPECT_EQ(shoulder(0), 1000);
  EXPECT_EQ(shoulder(130), 500);
}

TEST(FuzzySetsTest, RulesTakeTheMinimumOfConditionsAndTheMaximumPerAction) {
  AiRuleSet rules;
  rules.rules = {
      {{{AiInput::DistanceClose}, {AiInput::OppRecovering}}, AiAction::Combo, 1000},
      {{{AiInput::DistanceClose}}, AiAction::Combo, 300},
      {{{AiInput::DistanceClose, true}}, AiAction::Approach, 1000},
  };
  std::array<std::int32_t, fight::kAiInputCount> in{};
  in[static_cast<int>(AiInput::DistanceClose)] = 800;
  in[static_cast<int>(AiInput::OppRecovering)] = 500;
  const auto out = rules.evaluate(in);
  EXPECT_EQ(out[static_cast<int>(AiAction::Combo)], 500);     // max(min(.8,.5)*1, .8*.3)
  EXPECT_EQ(out[static_cast<int>(AiAction::Approach)], 200);  // 1 - 0.8
  EXPECT_EQ(out[static_cast<int>(AiAction::Block)], 0);
}

TEST(FuzzySetsTest, BehaviourWeightsOffensiveAgainstDefensiveActions) {
  AiRuleSet rules;
  rules.rules = {{{{AiInput::Always}}, AiAction::Poke, 500}, {{{AiInput::Always}}, AiAction::Block, 500}};
  const fight::Perception seen{};
  const fight::FighterState self{};
  struct Case {
    fight::AiBehaviour behaviour;
    int poke, block;  // per mille
  } const cases[] = {{fight::AiBehaviour::VeryDefensive, 300, 700},
                     {fight::AiBehaviour::Balanced, 500, 500},
                     {fight::AiBehaviour::VeryAggressive, 725, 275}};
  for (const Case& c : cases) {
    const FuzzyAiLogic ai(&rules, AiDifficulty::Normal, c.behaviour);
    const auto d = ai.desirability(seen, self);
    EXPECT_EQ(d[static_cast<int>(AiAction::Poke)], c.poke);
    EXPECT_EQ(d[static_cast<int>(AiAction::Block)], c.block);
  }
}

// The shipped table of traits is the one built in (so an AI that runs
// before the data is read plays the same), sees no faster than 12 steps at
// the top, and every trait gets better, never worse, level by level.
TEST(AiDifficultyTest, TheShippedTraitsAreTheBuiltInOnesAndRiseWithTheLevel) {
  std::vector<std::string> problems;
  const auto shipped = fight::loadAiDifficulty(std::string(VELKAN_SOURCE_ASSETS) + "/fighters/ai/difficulty/levels.json",
                                               problems);
  ASSERT_TRUE(shipped) << (problems.empty() ? "" : problems.front());
  EXPECT_TRUE(*shipped == fight::builtInAiDifficulty());
  EXPECT_EQ((*shipped)[5].reactionSteps, 12);
  for (int d = 1; d < fight::kAiDifficultyCount; ++d) {
    const auto& easier = (*shipped)[static_cast<std::size_t>(d - 1)];
    const auto& harder = (*shipped)[static_cast<std::size_t>(d)];
    EXPECT_LE(harder.reactionSteps, easier.reactionSteps) << d;
    EXPECT_LE(harder.fumbleChance, easier.fumbleChance) << d;
    EXPECT_GE(harder.guardChance, easier.guardChance) << d;
    EXPECT_LE(harder.wrongGuardChance, easier.wrongGuardChance) << d;
    EXPECT_GE(harder.punishChance, easier.punishChance) << d;
    EXPECT_GE(harder.techChance, easier.techChance) << d;
    EXPECT_GE(harder.antiAirReliability, easier.antiAirReliability) << d;
    EXPECT_GE(harder.searchDepth, easier.searchDepth) << d;
  }
  EXPECT_EQ(fight::clampDifficulty(-3), AiDifficulty::VeryEasy);
  EXPECT_EQ(fight::clampDifficulty(9), AiDifficulty::Impossible);
}

TEST(AiDifficultyTest, ABrokenTableIsRefusedWithWhatIsWrong) {
  const nlohmann::json good = nlohmann::json::parse(R"({"levels": [
      {"name": "very_easy", "reactionSteps": 26, "fumbleChance": 0.1, "guardChance": 0.2, "wrongGuardChance": 0.3,
       "punishChance": 0.1, "techChance": 0.1, "comboChance": 0.5, "antiAirChance": 0.1, "aggression": 0.9,
       "thinkSteps": 10, "searchDepth": 0}]})");
  nlohmann::json six = good;
  for (const char* name : {"easy", "normal", "hard", "very_hard", "impossible"}) {
    nlohmann::json row = good["levels"][0];
    row["name"] = name;
    six["levels"].push_back(row);
  }
  std::vector<std::string> problems;
  const auto table = fight::readAiDifficulty(six, "t.json", problems);
  ASSERT_TRUE(table) << (problems.empty() ? "" : problems.front());
  EXPECT_EQ((*table)[3].guardChance, 200);
  EXPECT_EQ((*table)[3].aggression, 900);

  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> breakIt;
    const char* expected;
  };
  const Case cases[] = {
      {"five levels", [](nlohmann::json& d) { d["levels"].erase(5); }, "t.json: /levels: expected 6 levels"},
      {"a level out of order", [](nlohmann::json& d) { d["levels"][1]["name"] = "hard"; },
       "t.json: /levels/1/name: expected \"easy\" here"},
      {"a trait missing", [](nlohmann::json& d) { d["levels"][2].erase("punishChance"); },
       "t.json: /levels/2: missing \"punishChance\""},
      {"a chance above 1", [](nlohmann::json& d) { d["levels"][4]["guardChance"] = 1.5; },
       "t.json: /levels/4/guardChance: value 1.5 out of range"},
      {"a reaction faster than a person's", [](nlohmann::json& d) { d["levels"][5]["reactionSteps"] = 8; },
       "t.json: /levels/5/reactionSteps"},
  };
  for (const Case& c : cases) {
    nlohmann::json doc = six;
    c.breakIt(doc);
    problems.clear();
    EXPECT_FALSE(fight::readAiDifficulty(doc, "t.json", problems)) << c.what;
    ASSERT_FALSE(problems.empty()) << c.what;
    EXPECT_EQ(problems.front().rfind(c.expected, 0), 0u) << c.what << ": " << problems.front();
  }
}

// An AI that only walks back, against an opponent who does nothing: after
// each walk it stands idle before it decides again, for a pause drawn from 0
// to its difficulty's think steps (seen in its memory, since a fumbled step
// of the walk also shows as standing still), and the longest pause over many
// decisions is exactly that.
TEST(FuzzyAiTest, PausesBetweenDecisionsUpToItsThinkSteps) {
  const fight::FighterData fighter = loadFighter(dummyFighterJson());
  const fight::StageData stage = testStage();
  AiRuleSet retreatOnly;
  retreatOnly.rules = {{{{AiInput::Always}}, AiAction::Retreat, 1000}};
  for (int d = 0; d < fight::kAiDifficultyCount; ++d) {
    const auto difficulty = static_cast<AiDifficulty>(d);
    const int expected = fight::aiDifficultyParams(difficulty).thinkSteps;
    const FuzzyAiLogic ai(&retreatOnly, difficulty, fight::AiBehaviour::Balanced);
    int longestPause = 0, decisions = 0;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
      fight::FightSim sim(fighter, fighter, stage);
      sim.reset(seed);
      const fight::AiMemory& m = sim.aiMemory(1);
      for (int s = 0; s < 600; ++s) {
        const int planned = m.planLength, pos = m.planPos, idle = m.idleSteps;
        const InputCommand c1 = ai.decide(sim, 1);
        // A decision: the AI was free (no plan left, no pause left) and
        // started a new walk.
        if (pos >= planned && idle == 0 && m.planPos == 1) {
          ++decisions;
          EXPECT_LT(c1.x, 0) << "difficulty " << d;
          longestPause = std::max<int>(longestPause, m.idleSteps);
        }
        sim.step(c1, cmd());
      }
    }
    EXPECT_GT(decisions, 100) << "difficulty " << d;
    EXPECT_EQ(longestPause, expected) << "difficulty " << d;
  }
}

// The opponent, whose every blow is slow (so it cannot strike first from
// where it stands, and the AI has no reason to guard by anticipation),
// starts one; an AI that only waits otherwise guards it exactly its
// reaction time after it came into view, never earlier.
TEST(FuzzyAiTest, ActsOnWhatItSawItsReactionTimeAgo) {
  auto doc = dummyFighterJson();
  nlohmann::json slowMoves = nlohmann::json::array();
  for (auto& m : doc["moves"]) {
    if (m["id"] != "over") continue;
    m["startup"] = 60;
    slowMoves.push_back(m);
  }
  doc["moves"] = slowMoves;
  const fight::FighterData slow = loadFighter(doc);
  const fight::StageData stage = testStage();
  AiRuleSet waitOnly;
  waitOnly.rules = {{{{AiInput::Always}}, AiAction::Wait, 1000}};
  for (int d = 0; d < fight::kAiDifficultyCount; ++d) {
    const auto difficulty = static_cast<AiDifficulty>(d);
    const int reaction = fight::aiDifficultyParams(difficulty).reactionSteps;
    const FuzzyAiLogic ai(&waitOnly, difficulty, fight::AiBehaviour::Balanced);
    int blocked = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
      fight::FightSim sim(slow, slow, stage);
      sim.reset(seed);
      fight::FightState close = sim.state();
      close.fighters[0].x = -60;
      close.fighters[1].x = 60;
      sim.restore(close);
      const int attackStep = 35;
      int firstBack = -1;
      for (int s = 0; s < attackStep + 40; ++s) {
        const InputCommand c1 = ai.decide(sim, 1);
        if (c1.x < 0 && firstBack < 0) firstBack = s;
        sim.step(c1, s == attackStep ? cmd(0, 0, HK) : cmd());
      }
      if (firstBack < 0) continue;
      ++blocked;
      EXPECT_EQ(firstBack, attackStep + 1 + reaction) << "difficulty " << d << " seed " << seed;
    }
    EXPECT_GT(blocked, 0) << "difficulty " << d;
  }
}

TEST(AiPlannerTest, EveryFightersComboCancelsInsideItsWindow) {
  // A planner that always finishes its combos.
  fight::AiDifficultyParams params = fight::aiDifficultyParams(AiDifficulty::Impossible);
  params.comboReliability = 1000;
  for (const fight::FighterData& f : shippedRoster().fighters()) {
    SCOPED_TRACE(f.name);
    int combos = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
      fight::FightSim sim(f, f, *shippedRoster().stage(1));
      sim.reset(seed);
      fight::FightState close = sim.state();
      close.fighters[0].x = -35;
      close.fighters[1].x = 35;
      sim.restore(close);
      sim.apply({fight::ControlKind::SetGauge, 1, false, false, 100});
      fight::AiMemory& m = sim.aiMemory(1);
      fight::AiPlanner::plan(AiAction::Combo, f, sim.fighter(1), params, m);
      std::vector<int> started;
      int maxCombo = 0;
      for (int s = 0; s < 90; ++s) {
        InputCommand c = m.planPos < m.planLength ? m.plan[m.planPos++] : InputCommand{};
        c.x = static_cast<std::int8_t>(c.x * sim.fighter(1).facing);
        sim.step(c, {});
        for (const SimEvent& e : sim.events()) {
          if (e.kind == SimEventKind::MoveStarted && e.player == 1) started.push_back(e.move);
          if (e.kind == SimEventKind::Hit && e.player == 1) maxCombo = std::max<int>(maxCombo, e.comboHits);
        }
      }
      ASSERT_GE(started.size(), 2u) << "seed " << seed;
      const fight::Move& starter = f.moves[static_cast<std::size_t>(started[0])];
      EXPECT_NE(std::find(starter.cancels.begin(), starter.cancels.end(), started[1]), starter.cancels.end())
          << starter.id << " into " << f.moves[static_cast<std::size_t>(started[1])].id;
      combos += maxCombo >= 2 ? 1 : 0;
    }
    EXPECT_GE(combos, 6) << combos << " of 12";
  }
}

}  // namespace
}  // namespace fight_test
