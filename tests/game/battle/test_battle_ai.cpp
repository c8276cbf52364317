// Which CPU input controller each player gets, and the fuzzy AI's rule set
// for the character and difficulty, through the real battle scene.
#include <memory>
#include <vector>

#include "battle_fixture.h"
#include "fight/records/character_info.h"
#include "fight/main/fight_main.h"
#include "fight/session/fuzzy_ai_controller.h"
#include "fight/session/player_controller.h"
#include "fight/session/random_ai_controller.h"

namespace battle_test {
namespace {

using velkan::VelkanBattle;

class AiSelectionTest : public BattleTest {
 protected:
  // The battle scene up to the end of the driver's start, with the CPU
  // controllers the driver chose.
  void startBattle(bool addon = true, fight::AIEngine engine = fight::AIEngine::FuzzyAI) {
    open();
    configure(1, 2);
    config().aiAddonInstalled = addon;
    config().aiOptions.engine = engine;
    app->loadScene(velkan::kBattleSceneName);
    step(2);
  }
  fight::InputController* cpu(int player) { return fight::FightMain::playerController(player)->cpuController(); }
  // A character whose instruction sets are the given (behaviour, rules) pairs.
  std::shared_ptr<fight::CharacterInfo> characterWith(const std::vector<fight::AiInstructionSet>& sets) {
    auto data = std::make_shared<fight::FighterData>(*config().characters[0]->data);
    data->ai = sets;
    auto record = std::make_shared<fight::CharacterInfo>(*config().characters[0]);
    record->data = data;
    return record;
  }
  fight::FuzzyAIController* fuzzy2() { return dynamic_cast<fight::FuzzyAIController*>(VelkanBattle::p2FuzzyAI.get()); }
};

TEST_F(AiSelectionTest, FuzzyEngineGivesEachPlayerAFuzzyControllerFoundByName) {
  startBattle();
  ASSERT_TRUE(VelkanBattle::p1RandomAI);
  ASSERT_TRUE(VelkanBattle::p2RandomAI);
  EXPECT_NE(dynamic_cast<fight::RandomAIController*>(VelkanBattle::p2RandomAI.get()), nullptr);
  EXPECT_EQ(&VelkanBattle::p2RandomAI->gameObject(), &battle().gameObject());
  ASSERT_NE(fuzzy2(), nullptr);
  EXPECT_EQ(VelkanBattle::p1FuzzyAI->player(), 1);
  EXPECT_EQ(VelkanBattle::p2FuzzyAI->player(), 2);
  EXPECT_EQ(cpu(2), VelkanBattle::p2FuzzyAI.get());
  // Player 2's character gets the set of the selected difficulty's behaviour.
  EXPECT_TRUE(fuzzy2()->hasAIInformation());
}

TEST_F(AiSelectionTest, WithoutTheAddOnPlayerTwoKeepsTheRandomAi) {
  startBattle(false);
  EXPECT_FALSE(VelkanBattle::p2FuzzyAI);
  EXPECT_EQ(cpu(2), VelkanBattle::p2RandomAI.get());
  battle().SetFuzzyAI(2, config().player2Character.get());
  EXPECT_EQ(cpu(2), VelkanBattle::p2RandomAI.get());
}

TEST_F(AiSelectionTest, RandomEngineSetsTheRandomAiForBothPlayers) {
  startBattle(true, fight::AIEngine::RandomAI);
  EXPECT_FALSE(VelkanBattle::p2FuzzyAI);
  EXPECT_EQ(cpu(1), VelkanBattle::p1RandomAI.get());
  EXPECT_EQ(cpu(2), VelkanBattle::p2RandomAI.get());
  battle().SetRandomAI(3);
  EXPECT_EQ(cpu(2), VelkanBattle::p2RandomAI.get());
}

TEST_F(AiSelectionTest, HumanPlayerOneGetsTheFuzzyControllerButNoRuleSet) {
  open();
  configure(1, 2);
  fight::FightMain::SetCPU(1, false);
  app->loadScene(velkan::kBattleSceneName);
  step(2);
  EXPECT_EQ(cpu(1), VelkanBattle::p1FuzzyAI.get());
  auto* one = dynamic_cast<fight::FuzzyAIController*>(VelkanBattle::p1FuzzyAI.get());
  ASSERT_NE(one, nullptr);
  EXPECT_FALSE(one->hasAIInformation());
}

TEST_F(AiSelectionTest, InstructionSetFollowsTheDifficultysStartupBehaviour) {
  startBattle();
  const std::vector<fight::AiInstructionSet> sets = {{3, 13}, {4, 14}};
  auto character = characterWith(sets);
  struct Case {
    fight::AIBehavior startup;
    int rules;  // the rule set id chosen
  };
  for (const Case& c : {Case{fight::AIBehavior::Aggressive, 14}, Case{fight::AIBehavior::Balanced, 13},
                        Case{fight::AIBehavior::Any, 13}, Case{fight::AIBehavior::VeryDefensive, 13}}) {
    SCOPED_TRACE(static_cast<int>(c.startup));
    fight::AIDifficultySettings difficulty{fight::AIDifficultyLevel::Hard, c.startup};
    battle().SetFuzzyAI(2, character.get(), difficulty);
    ASSERT_NE(fuzzy2(), nullptr);
    ASSERT_NE(fuzzy2()->aiInformation(), nullptr);
    EXPECT_EQ(fuzzy2()->aiInformation(), fight::FightMain::ruleSetFor({0, c.rules}));
  }
  // A character without instruction sets: the controller is told there is none.
  battle().SetFuzzyAI(2, characterWith({}).get(), fight::AIDifficultySettings{});
  EXPECT_TRUE(fuzzy2()->hasAIInformation());
  EXPECT_EQ(fuzzy2()->aiInformation(), nullptr);
}

TEST_F(AiSelectionTest, ACpuControllerThatTakesNoRuleSetIsLeftAlone) {
  startBattle();
  // The seat's CPU controller is the random AI: it has no SetAIInformation.
  VelkanBattle::p2FuzzyAI = VelkanBattle::p2RandomAI;
  battle().SetFuzzyAI(2, config().player2Character.get());
  EXPECT_EQ(cpu(2), VelkanBattle::p2RandomAI.get());
}

}  // namespace
}  // namespace battle_test
