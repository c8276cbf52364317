#pragma once
// FuzzyAIController: the fuzzy-logic AI add-on as a CPU input controller,
// registered in the engine's component registry under kTypeName so the
// battle finds it by name. SetAIInformation gives it its rule set; it then
// plays with the selected difficulty and the behaviour of the fighter's
// instruction set that names the rule set. It subscribes to the driver's
// round-begin event at its creation and to the game-begin event when it
// receives its AI information, and stays neutral until the game has begun.

#include <cstdint>

#include "fight/ports/ai_information_receiver.h"
#include "fight/ai/fuzzy_ai_logic.h"
#include "fight/session/input_controller.h"

namespace fight {

class BattleHub;

class FuzzyAIController : public InputController, public AIInformationReceiver {
 public:
  static constexpr const char* kTypeName = "FuzzyAIController";

  void SetAIInformation(AIInformationAsset asset) override;
  InputCommand readCommand(FightSim& sim, int player) override;

  bool hasAIInformation() const { return informed_; }
  AIInformationAsset aiInformation() const { return asset_; }
  const FuzzyAiLogic& logic() const { return logic_; }
  bool gameBegun() const { return gameBegun_; }
  int roundsBegun() const { return roundsBegun_; }

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  void onRoundBegins(int round);
  void onGameBegin();
  void unsubscribe();

  FuzzyAiLogic logic_;
  AIInformationAsset asset_ = nullptr;
  bool informed_ = false;
  bool gameBegun_ = false;
  int roundsBegun_ = 0;
  BattleHub* hub_ = nullptr;
  std::uint64_t roundToken_ = 0;
  std::uint64_t gameToken_ = 0;
};

// Registers the framework's component types by name (idempotent).
void registerFightComponents();

}  // namespace fight
