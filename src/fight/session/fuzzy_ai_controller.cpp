#include "fight/session/fuzzy_ai_controller.h"

#include "engine/component_registry.h"
#include "fight/ai/ai_rule_set.h"
#include "fight/session/battle_hub.h"
#include "fight/records/character_info.h"
#include "fight/records/fight_globals.h"
#include "fight/sim/fight_sim.h"
#include "fight/session/random_ai_controller.h"

namespace fight {

void registerFightComponents() {
  if (!engine::ComponentRegistry::has(FuzzyAIController::kTypeName)) {
    engine::ComponentRegistry::add<FuzzyAIController>(FuzzyAIController::kTypeName);
  }
  if (!engine::ComponentRegistry::has(RandomAIController::kTypeName)) {
    engine::ComponentRegistry::add<RandomAIController>(RandomAIController::kTypeName);
  }
}

void FuzzyAIController::awake() {
  hub_ = BattleHub::instance();
  if (hub_) roundToken_ = hub_->OnRoundBegins.add([this](int round) { onRoundBegins(round); });
}

void FuzzyAIController::onDestroy() { unsubscribe(); }

void FuzzyAIController::unsubscribe() {
  // Only while the driver that was subscribed to is still the live one.
  if (hub_ && BattleHub::instance() == hub_) {
    hub_->OnRoundBegins.remove(roundToken_);
    hub_->OnGameBegin.remove(gameToken_);
  }
  roundToken_ = 0;
  gameToken_ = 0;
  hub_ = nullptr;
}

void FuzzyAIController::SetAIInformation(AIInformationAsset asset) {
  asset_ = asset;
  informed_ = true;
  const GlobalConfig& config = FightGlobals::getInstance().config;
  logic_.setRules(asset);
  logic_.setDifficulty(config.aiOptions.selectedDifficulty().difficultyLevel);
  // The behaviour of the instruction set that names this rule set (by id),
  // the difficulty's start-up behaviour first; else that behaviour, else
  // balanced.
  const AiBehaviour startup = config.aiOptions.selectedDifficulty().startupBehavior;
  AiBehaviour behaviour = startup;
  const std::shared_ptr<CharacterInfo>& character = player() == 1 ? config.player1Character : config.player2Character;
  if (asset && character) {
    const AiInstructionSet* named = nullptr;
    for (const AiInstructionSet& set : character->aiInstructionsSet()) {
      if (set.rules != asset->id) continue;
      if (!named || set.behaviour == static_cast<int>(startup)) named = &set;
    }
    if (named) behaviour = static_cast<AiBehaviour>(named->behaviour);
  }
  if (behaviour == AiBehaviour::Any) behaviour = AiBehaviour::Balanced;
  logic_.setBehaviour(behaviour);
  if (!hub_) hub_ = BattleHub::instance();
  if (hub_ && gameToken_ == 0) {
    gameToken_ = hub_->OnGameBegin.add([this](CharacterInfo*, CharacterInfo*, const StageOptions*) { onGameBegin(); });
  }
}

void FuzzyAIController::onRoundBegins(int /*round*/) { ++roundsBegun_; }

void FuzzyAIController::onGameBegin() {
  gameBegun_ = true;
  // The difficulty may have been chosen after the AI information arrived.
  logic_.setDifficulty(FightGlobals::getInstance().config.aiOptions.selectedDifficulty().difficultyLevel);
}

InputCommand FuzzyAIController::readCommand(FightSim& sim, int player) {
  // Deciding keeps the perception history going even while neutral.
  const InputCommand command = logic_.decide(sim, player);
  return gameBegun_ || !informed_ ? command : InputCommand{};
}

}  // namespace fight
