#pragma once
// CharacterInfo: a character record of the global configuration: which
// fighter definition it is, its portraits, costumes and AI instruction sets,
// and the values a fight changes (life, gauge, costume, player number). The
// battle gives each fight its own copies so the roster's records stay as
// loaded.

#include <memory>
#include <string>
#include <vector>

#include "fight/sim/fighter_data.h"

namespace fight {

struct CharacterInfo {
  // The fighter's definition (moves, bones, look); shared, read-only.
  std::shared_ptr<const FighterData> data;

  std::string characterName;
  std::string portraitSmall;
  std::string portraitBig;
  float lifePoints = 1000.0f;  // maximum life
  float currentLifePoints = 1000.0f;
  float currentGaugePoints = 0.0f;
  // Mirror matches: player 2 wears an alternative costume.
  bool isAlt = false;
  int selectedCostume = 0;  // index into data->costumes while isAlt
  int playerNum = 0;        // 1 or 2 in a fight, 0 in the roster

  // A record of a loaded fighter (name, portraits and life from its data).
  static std::shared_ptr<CharacterInfo> fromData(std::shared_ptr<const FighterData> fighter);

  const std::vector<AiInstructionSet>& aiInstructionsSet() const;
  bool hasAlternativeCostumes() const { return data && !data->costumes.empty(); }
};

}  // namespace fight
