// The AI input controllers: the fuzzy AI found by its type name, its rule
// set and behaviour from SetAIInformation, its subscriptions to the
// driver's events, neutral play until the game begins, and whole fights
// played by the AIs through the fighter controllers.

#include <gtest/gtest.h>

#include <set>

#include "engine/component_registry.h"
#include "engine/random.h"
#include "fight/ai/ai_rule_set.h"
#include "fight/session/fight_session.h"
#include "fight/session/fuzzy_ai_controller.h"
#include "fight/session/random_ai_controller.h"
#include "tests/fight/test_controller_fake_hub.h"
#include "tests/fight/test_shell_fixture.h"

namespace {

using fight_test::FakeHub;

// Every test here starts from a fresh shell with the fight main already up, so the configured
// characters can be read at once. The helpers give out a reference or pointer to a component that
// belongs to its game object; after a TearDown or a destroy those must not be used again.
class AiControllerTest : public fight_test::ShellTest {
 public:
  void SetUp() override {
    ShellTest::SetUp();
    startFightMain();
  }
  // Call this before addFuzzy when the AI should hear the driver: the subscription to
  // OnRoundBegins is expected as soon as the component has been added, so a hub made later would
  // come too late for it.
  FakeHub& makeHub() { return app->createObject("Battle").addComponent<FakeHub>(); }
  // Adds the fuzzy AI by its registered name, as the battle does.
  fight::FuzzyAIController* addFuzzy(engine::GameObject& on, int player) {
    // The registry hands back a plain Component, so the dynamic cast is what proves that the name
    // led to the fuzzy AI. With another type or no component the result is null, setPlayer is
    // skipped and the caller gets the null.
    engine::Component* c = on.addComponentByName(fight::FuzzyAIController::kTypeName);
    auto* fuzzy = dynamic_cast<fight::FuzzyAIController*>(c);
    if (fuzzy) fuzzy->setPlayer(player);
    return fuzzy;
  }
};

TEST_F(AiControllerTest, FuzzyAIIsFoundByTypeNameAndTakesAIInformation) {
  EXPECT_TRUE(engine::ComponentRegistry::has("FuzzyAIController"));
  EXPECT_TRUE(engine::ComponentRegistry::has("RandomAIController"));
  engine::GameObject& object = app->createObject("AI");
  fight::FuzzyAIController* fuzzy = addFuzzy(object, 2);
  ASSERT_NE(fuzzy, nullptr);
  // What the battle looks for on a CPU controller.
  fight::InputController* asController = fuzzy;
  // A cast sideways, from the controller interface to the receiver interface, works only because
  // the object really has both. The random AI is first cast up to InputController, so that both
  // checks start from the same static type and differ only in the object behind it.
  EXPECT_NE(dynamic_cast<fight::AIInformationReceiver*>(asController), nullptr);
  fight::RandomAIController& random = object.addComponent<fight::RandomAIController>();
  EXPECT_EQ(dynamic_cast<fight::AIInformationReceiver*>(static_cast<fight::InputController*>(&random)), nullptr);
}

TEST_F(AiControllerTest, SubscribesToRoundBeginAtCreationAndGameBeginWithItsInformation) {
  FakeHub& hub = makeHub();
  engine::GameObject& object = app->createObject("AI");
  fight::FuzzyAIController* fuzzy = addFuzzy(object, 2);
  EXPECT_EQ(hub.OnRoundBegins.subscriberCount(), 1u);
  EXPECT_EQ(hub.OnGameBegin.subscriberCount(), 0u);
  // A null asset still counts as information given: it sets the flag and brings the OnGameBegin
  // subscription, just as a real rule set would.
  fuzzy->SetAIInformation(nullptr);
  EXPECT_TRUE(fuzzy->hasAIInformation());
  EXPECT_EQ(hub.OnGameBegin.subscriberCount(), 1u);
  fuzzy->SetAIInformation(nullptr);  // a second asset does not subscribe twice
  EXPECT_EQ(hub.OnGameBegin.subscriberCount(), 1u);
  hub.OnRoundBegins(1);
  EXPECT_EQ(fuzzy->roundsBegun(), 1);
  // The frame after destroy lets the removal take effect before the counts are read. A
  // subscription left behind would let the hub call into a component that is gone.
  object.destroy();
  app->stepFrame();
  EXPECT_EQ(hub.OnRoundBegins.subscriberCount(), 0u);
  EXPECT_EQ(hub.OnGameBegin.subscriberCount(), 0u);
}

TEST_F(AiControllerTest, BehaviourComesFromTheInstructionSetNamingTheRuleSet) {
  const auto& character = globals().config.player2Character;
  // With an empty list the loop below would pass without having checked anything.
  ASSERT_FALSE(character->aiInstructionsSet().empty());
  // The level is set before any information is handed over, because the AI is expected to carry it
  // afterwards, and the start-up behaviour checked at the end depends on it.
  globals().config.aiOptions.selectedDifficultyLevel = fight::AIDifficultyLevel::Hard;
  engine::GameObject& object = app->createObject("AI");
  fight::FuzzyAIController* fuzzy = addFuzzy(object, 2);
  for (const fight::AiInstructionSet& set : character->aiInstructionsSet()) {
    const fight::AiRuleSet* rules = fight::FightMain::ruleSetFor(set);
    ASSERT_NE(rules, nullptr);
    fuzzy->SetAIInformation(rules);
    EXPECT_EQ(fuzzy->aiInformation(), rules);
    // Addresses are compared, not contents: the logic has to work on the very rule set it was
    // given.
    EXPECT_EQ(&fuzzy->logic().rules(), rules);
    // The first set naming that rule set gives the behaviour.
    for (const fight::AiInstructionSet& s : character->aiInstructionsSet()) {
      // SetAIInformation receives only the rules, so it can't tell apart two sets that share them.
      // If the list held R with behaviour 2 and then R with behaviour 0, both rounds of the outer
      // loop would expect 2.
      if (s.rules == set.rules) {
        EXPECT_EQ(static_cast<int>(fuzzy->logic().behaviour()), s.behaviour) << set.rules;
        break;
      }
    }
    EXPECT_EQ(fuzzy->logic().difficulty(), fight::AIDifficultyLevel::Hard);
  }
  // No asset: the built-in rules and the difficulty's start-up behaviour.
  fuzzy->SetAIInformation(nullptr);
  EXPECT_EQ(&fuzzy->logic().rules(), &fight::AiRuleSet::fallback());
  EXPECT_EQ(fuzzy->logic().behaviour(), fight::AIBehavior::Aggressive);
}

TEST_F(AiControllerTest, InformedFuzzyAIStaysNeutralUntilTheGameBegins) {
  FakeHub& hub = makeHub();
  app->stepFrame();  // the fighters exist
  engine::GameObject& object = app->createObject("AI");
  fight::FuzzyAIController* fuzzy = addFuzzy(object, 2);
  fuzzy->SetAIInformation(nullptr);
  fight::FightSim& sim = globals().session->sim();
  // Sixty reads collapse into one element when they are all equal, so comparing with a set of just
  // the neutral command catches even a single stray input.
  std::set<std::uint16_t> before;
  for (int i = 0; i < 60; ++i) before.insert(fuzzy->readCommand(sim, 2).encode());
  EXPECT_EQ(before, (std::set<std::uint16_t>{fight::InputCommand{}.encode()}));
  hub.OnGameBegin(nullptr, nullptr, nullptr);
  EXPECT_TRUE(fuzzy->gameBegun());
}

struct AiFight {
  bool fuzzy;
  fight::AIDifficultyLevel level;
};

TEST_F(AiControllerTest, ComputerPlayersFightToAnEnd) {
  const AiFight cases[] = {{true, fight::AIDifficultyLevel::VeryHard}, {false, fight::AIDifficultyLevel::Normal}};
  for (const AiFight& c : cases) {
    SCOPED_TRACE(c.fuzzy ? "fuzzy" : "random");
    // The framework calls SetUp once per test, not per case. Without this pair the second fight
    // would start on the shell and hub of the finished first one.
    TearDown();
    SetUp();
    fight::RoundOptions& rounds = globals().config.roundOptions;
    rounds.totalRounds = 1;
    rounds.roundTime = 30.0f;
    // One round of 30 seconds without slow motion keeps the fight well inside the limit below: 30
    // * 60 = 1800 frames of play against 60 * 45 = 2700.
    rounds.slowMotionKO = false;
    globals().config.aiOptions.selectedDifficultyLevel = c.level;
    FakeHub& hub = makeHub();
    engine::GameObject& ais = app->createObject("AIs");
    for (int p = 1; p <= 2; ++p) {
      fight::InputController* cpu = nullptr;
      if (c.fuzzy) {
        fight::FuzzyAIController* f = addFuzzy(ais, p);
        const auto& character = p == 1 ? globals().config.player1Character : globals().config.player2Character;
        f->SetAIInformation(fight::FightMain::ruleSetFor(character->aiInstructionsSet().front()));
        cpu = f;
      } else {
        cpu = &ais.addComponent<fight::RandomAIController>();
        cpu->setPlayer(p);
      }
      fight::FightMain::SetCPU(p, true);
      // The controller stays owned by the AIs object, which carries both players' components;
      // setPlayer is what tells the two apart.
      fight::FightMain::playerController(p)->setCpuController(cpu);
    }
    ASSERT_TRUE(app->runUntil([&hub] { return !hub.running; }, 60 * 45));
    // Either AI may win, so both results are added up, and exactly one decided round must have
    // been announced.
    EXPECT_EQ(hub.count("FireRoundEnds 1 2") + hub.count("FireRoundEnds 2 1"), 1u);
    EXPECT_GT(hub.count("FireHit 1") + hub.count("FireHit 2"), 0u) << "the AIs fought";
  }
}

}  // namespace

namespace {

TEST_F(AiControllerTest, TheSameSeedPlaysTheSameFightThroughTheControllers) {
  auto playOnce = [this](std::vector<std::uint64_t>& hashes) {
    TearDown();
    SetUp();
    fight::RoundOptions& rounds = globals().config.roundOptions;
    rounds.totalRounds = 1;
    rounds.roundTime = 20.0f;
    FakeHub& hub = makeHub();
    engine::GameObject& ais = app->createObject("AIs");
    for (int p = 1; p <= 2; ++p) {
      fight::FuzzyAIController* f = addFuzzy(ais, p);
      f->SetAIInformation(nullptr);
      fight::FightMain::SetCPU(p, true);
      fight::FightMain::playerController(p)->setCpuController(f);
    }
    // At 60 frames a second 900 frames are 15 seconds, less than the round's 20, so the comparison
    // covers open play and stops early only after a knock-out ends the fight.
    for (int i = 0; i < 900 && hub.running; ++i) {
      app->stepFrame();
      // The session may not exist in the first frames; those add no hash, in both runs alike.
      if (globals().session) hashes.push_back(globals().session->sim().hash());
    }
    // The return type is deduced as a value, so the call list is copied out before the next
    // TearDown destroys the hub.
    return hub.calls;
  };
  std::vector<std::uint64_t> first;
  std::vector<std::uint64_t> second;
  const auto callsFirst = playOnce(first);
  const auto callsSecond = playOnce(second);
  // Two empty or very short lists would also be equal, so a minimum length comes first. One hash
  // per frame then shows a difference even if the fights later end the same way.
  ASSERT_GT(first.size(), 600u);
  EXPECT_EQ(first, second);
  EXPECT_EQ(callsFirst, callsSecond);
}

}  // namespace

namespace {

TEST_F(AiControllerTest, FightSeedsFollowTheGlobalSeed) {
  const std::uint64_t a1 = globals().nextFightSeed();
  const std::uint64_t a2 = globals().nextFightSeed();
  EXPECT_NE(a1, a2);  // successive fights differ
  engine::Random::initGlobalSeed(std::uint64_t{99});
  const std::uint64_t b1 = globals().nextFightSeed();
  engine::Random::initGlobalSeed(std::uint64_t{7});
  // For this to hold, 7 must also be the seed in force when a1 was drawn. Drawing b1 under seed 99
  // in between shows that the series restarts and doesn't merely go on.
  EXPECT_EQ(globals().nextFightSeed(), a1);  // the same seed starts the same series
  EXPECT_NE(b1, a1);
}

}  // namespace
