#pragma once
// BattleAutopilot: a player stand-in for headless runs (the simulation tool
// and the autoplay). In the fight it plays player 1 with the fuzzy AI
// through player 1's human input: every fixed step, before the battle
// driver steps the fighters, it decides player 1's command and holds the
// matching keys of player 1's key table, exactly as a person at the
// keyboard would. At a revive offer it pays the gem revive when allowed and
// the gems cover it, else watches the rewarded ad when one is loaded, and
// gives up otherwise or after maxRevivesPerFight revives; an ad that is up
// is closed once its length has run, and the offer is answered again only
// a while after the ad went down (its revive comes a moment after the
// close). Put it on a root created before the battle scene, so its fixed
// step comes first.

#include <cstdint>
#include <optional>

#include "engine/component.h"
#include "engine/handle.h"
#include "fight/ai/ai_difficulty.h"
#include "fight/ai/fuzzy_ai_logic.h"
#include "fight/sim/input_command.h"
#include "fight/sim/input_script.h"

namespace velkan {

class VelkanBattle;

class BattleAutopilot : public engine::Component {
 public:
  // Real seconds after an answer before the open offer is answered again.
  static constexpr double kRetrySeconds = 1.0;

  // Difficulty the autopilot plays player 1 at.
  fight::AiDifficulty difficulty = fight::AiDifficulty::VeryHard;
  // Taps the revive panel's buttons (off: the caller decides).
  bool answerReviveOffer = true;
  // At a revive offer: watch the rewarded ad when one is loaded (off: give
  // up at once).
  bool reviveByAd = true;
  // At a revive offer: pay the gem revive when the balance covers it (before
  // trying an ad).
  bool reviveByGems = false;
  // Revives asked for in one fight before the autopilot gives up.
  std::int32_t maxRevivesPerFight = 2;
  // A scripted player 1 instead of the fuzzy AI (the simulation tool's
  // --p1-inputs); it goes on from where it is.
  std::optional<fight::InputScript> script;

  // The command held in the last fixed step.
  const fight::InputCommand& lastCommand() const { return last_; }
  // Revive offers answered, by watching an ad and by giving up.
  std::int32_t adRevivesAsked() const { return adRevives_; }
  std::int32_t gemRevivesAsked() const { return gemRevives_; }
  std::int32_t giveUps() const { return giveUps_; }

  // The keys of player 1's table that give `command`, held; all others up.
  static void holdKeys(engine::App& app, const fight::InputCommand& command);

 protected:
  void fixedUpdate() override;
  void update() override;
  void onDestroy() override;

 private:
  void prepareLogic();
  void answerOffer();
  void answered(std::int32_t& counter);

  fight::FuzzyAiLogic logic_;
  const void* preparedFor_ = nullptr;
  fight::InputCommand last_;
  bool offerAnswered_ = false;
  double answeredAt_ = 0.0;
  std::int32_t adRevives_ = 0;
  std::int32_t gemRevives_ = 0;
  // The fight the revives are counted for, and how many it had.
  engine::Handle<VelkanBattle> fightCounted_;
  std::int32_t fightRevives_ = 0;
  std::int32_t giveUps_ = 0;
};

}  // namespace velkan
