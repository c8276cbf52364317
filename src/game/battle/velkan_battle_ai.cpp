// VelkanBattle: which CPU input controller each player gets, and the fuzzy
// AI's rule set for the character and the difficulty.
#include "fight/ports/ai_information_receiver.h"
#include "fight/records/character_info.h"
#include "fight/main/fight_main.h"
#include "fight/session/input_controller.h"
#include "fight/session/player_controller.h"
#include "game/battle/velkan_battle.h"

namespace velkan {

// Puts a random or fuzzy CPU input controller into a player's seat and gives the fuzzy one its
// rule set. The shorter SetFuzzyAI forwards with the difficulty currently selected in the
// configuration. The longer one installs the controller first, because the rules go to whatever
// CPU controller the seat reports afterwards.
void VelkanBattle::SetRandomAI(int player) {
  if (player != 1 && player != 2) return;
  if (fight::PlayerController* seat = fight::FightMain::playerController(player)) {
    seat->setCpuController(player == 1 ? p1RandomAI.get() : p2RandomAI.get());
  }
}

void VelkanBattle::SetFuzzyAI(int player, fight::CharacterInfo* character) {
  SetFuzzyAI(player, character, config->aiOptions.selectedDifficulty());
}

void VelkanBattle::SetFuzzyAI(int player, fight::CharacterInfo* character,
                              const fight::AIDifficultySettings& difficulty) {
  if (!config->aiAddonInstalled) return;
  fight::PlayerController* seat = fight::FightMain::playerController(player);
  if (player == 1 || player == 2) {
    if (seat) seat->setCpuController(player == 1 ? p1FuzzyAI.get() : p2FuzzyAI.get());
  }
  // A seat not played by the CPU has had its controller assigned by now, but gets no rules.
  if (!seat || !seat->isCPU()) return;
  fight::InputController* cpu = seat->cpuController();
  if (!cpu) return;
  auto* receiver = dynamic_cast<fight::AIInformationReceiver*>(cpu);
  if (!receiver) return;
  if (character && !character->aiInstructionsSet().empty()) {
    const auto& sets = character->aiInstructionsSet();
    // The first set is the fallback: it stays chosen when the behaviour is Any or no set matches.
    // Among several matches the earliest wins.
    const fight::AiInstructionSet* chosen = &sets.front();
    if (difficulty.startupBehavior != fight::AIBehavior::Any) {
      for (const fight::AiInstructionSet& set : sets) {
        if (set.behaviour == static_cast<int>(difficulty.startupBehavior)) {
          chosen = &set;
          break;
        }
      }
    }
    receiver->SetAIInformation(fight::FightMain::ruleSetFor(*chosen));
    return;
  }
  // Reached without a character or with an empty instruction list.
  receiver->SetAIInformation(nullptr);
}

}  // namespace velkan
