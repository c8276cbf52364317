/*
 * Stands in for a person at the keyboard. The fixed step turns the fight's state, or a script,
 * into one command for player 1 and plays it as key presses, so it reaches the fighter through the
 * ordinary input path. The frame update handles what lies outside the fighting: it closes ended
 * ads and taps the revive panel, where an answer flag and a timestamp keep one offer from being
 * tapped every frame.
 */
#include "game/battle/battle_autopilot.h"

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/time.h"
#include "engine/ui/ui_tap.h"
#include "fight/records/character_info.h"
#include "fight/records/fight_globals.h"
#include "fight/main/fight_main.h"
#include "fight/session/fight_session.h"
#include "fight/session/keyboard_input_controller.h"
#include "game/ads/ad_controller.h"
#include "game/battle/velkan_battle.h"
#include "game/data/data_player.h"
#include "sdk/ads/ad_network.h"
#include "sdk/ads/ad_network_service.h"
#include "sdk/ads/rewarded_ad.h"

namespace velkan {

void BattleAutopilot::holdKeys(engine::App& app, const fight::InputCommand& command) {
  engine::Input& input = app.input();
  // The first key of the table for each direction and button is the one held.
  for (const fight::KeyBinding& binding : fight::KeyboardInputController::bindings(1)) {
    // Bindings on other keys are passed over, so a second key for the same direction or button is
    // neither pressed nor released here.
    if (binding.key != engine::Key::A && binding.key != engine::Key::D && binding.key != engine::Key::W &&
        binding.key != engine::Key::S && binding.key != engine::Key::U && binding.key != engine::Key::I &&
        binding.key != engine::Key::J && binding.key != engine::Key::K && binding.key != engine::Key::L) {
      continue;
    }
    // A direction key is wanted on an exact match: with command.x at 1, the key bound to x 1 goes
    // down and the one bound to x -1 comes up. A button key needs just one shared bit.
    bool want = false;
    if (binding.x != 0) want = command.x == binding.x;
    if (binding.y != 0) want = command.y == binding.y;
    if (binding.buttons != 0) want = (command.buttons & binding.buttons) != 0;
    if (want && !input.isKeyDown(binding.key)) input.keyDown(binding.key);
    if (!want && input.isKeyDown(binding.key)) input.keyUp(binding.key);
  }
}

void BattleAutopilot::prepareLogic() {
  const fight::GlobalConfig& config = fight::FightMain::config();
  const fight::CharacterInfo* character = config.player1Character.get();
  // The rules are rebuilt when the character changes or after fixedUpdate cleared preparedFor_, so
  // a new difficulty set in mid-fight has no effect on the logic until then.
  if (preparedFor_ == character) return;
  preparedFor_ = character;
  // The instruction set as the battle would choose it for a CPU player 1.
  const fight::AiBehaviour startup = config.aiOptions.difficultySettings[static_cast<int>(difficulty)].startupBehavior;
  const fight::AiInstructionSet* chosen = nullptr;
  if (character && !character->aiInstructionsSet().empty()) {
    const auto& sets = character->aiInstructionsSet();
    // The first set stays the choice when no set has the startup behaviour.
    chosen = &sets.front();
    if (startup != fight::AiBehaviour::Any) {
      for (const auto& set : sets) {
        if (set.behaviour == static_cast<int>(startup)) {
          chosen = &set;
          break;
        }
      }
    }
  }
  logic_.setRules(chosen ? fight::FightMain::ruleSetFor(*chosen) : nullptr);
  logic_.setDifficulty(difficulty);
  // The chosen set's own behaviour wins over the startup one, and Any becomes Balanced so that the
  // logic gets a definite style.
  fight::AiBehaviour behaviour = chosen ? static_cast<fight::AiBehaviour>(chosen->behaviour) : startup;
  if (behaviour == fight::AiBehaviour::Any) behaviour = fight::AiBehaviour::Balanced;
  logic_.setBehaviour(behaviour);
}

void BattleAutopilot::fixedUpdate() {
  fight::FightGlobals& g = fight::FightGlobals::getInstance();
  VelkanBattle* battle = VelkanBattle::instance;
  if (!battle || !g.session || !VelkanBattle::p1Fighter) {
    // Forgetting the character makes the next fight prepare the logic again, even with the same
    // hero and a new difficulty.
    preparedFor_ = nullptr;
    return;
  }
  if (script) {
    last_ = script->next(g.session->sim().fighter(1).facing);
  } else {
    prepareLogic();
    last_ = logic_.decide(g.session->sim(), 1);
  }
  holdKeys(app(), last_);
}

void BattleAutopilot::update() {
  // A patient player lets every ad run its length, then closes it.
  if (AdController::instance) sdk::AdNetworkService::current().closeIfEnded();
  VelkanBattle* battle = VelkanBattle::instance;
  if (fightCounted_.get() != battle) {
    fightCounted_ = battle;
    fightRevives_ = 0;
  }
  const bool offered = battle && battle->reviveOfferOpen();
  if (!offered) {
    offerAnswered_ = false;
    return;
  }
  if (!answerReviveOffer) return;
  if (offerAnswered_) {
    // An ad closed without its reward leaves the offer open: answer again a
    // while after the ad went down (a rewarded one revives just after).
    const bool adUp = AdController::instance && sdk::AdNetworkService::current().overlay().has_value();
    // The wait starts over for as long as the ad is up, so it counts from the last frame that
    // showed it: an ad last seen at 30.0 allows a new answer from 31.0.
    if (adUp) answeredAt_ = engine::Time::realtime();
    if (adUp || engine::Time::realtime() - answeredAt_ < kRetrySeconds) return;
    offerAnswered_ = false;
  }
  answerOffer();
}

void BattleAutopilot::answered(std::int32_t& counter) {
  ++counter;
  offerAnswered_ = true;
  answeredAt_ = engine::Time::realtime();
}

void BattleAutopilot::answerOffer() {
  AdController* ads = AdController::instance;
  const auto ad = ads ? ads->getRewardedAd() : nullptr;
  const bool more = fightRevives_ < maxRevivesPerFight;
  if (more && reviveByGems && DataPlayer::getInstance().getNumGem() >= VelkanBattle::REVIVE_GEM_PRICE) {
    // A tap that finds no button counts nothing and leaves the offer unanswered, so the next frame
    // tries again.
    if (engine::tapButton(app(), "ReviveGemButton")) {
      ++fightRevives_;
      answered(gemRevives_);
    }
  } else if (more && reviveByAd && ad && ad->isLoaded()) {
    if (engine::tapButton(app(), "ReviveButton")) {
      ++fightRevives_;
      answered(adRevives_);
    }
  } else if (engine::tapButton(app(), "GiveupButton")) {
    answered(giveUps_);
  }
}

// An empty command releases the keys, or they would stay down in the input after the autopilot is
// gone.
void BattleAutopilot::onDestroy() { holdKeys(app(), fight::InputCommand{}); }

}  // namespace velkan
