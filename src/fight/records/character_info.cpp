/*
 * Builds a character record from a fighter definition, or one with default values when given null.
 */
#include "fight/records/character_info.h"

#include <utility>

namespace fight {

std::shared_ptr<CharacterInfo> CharacterInfo::fromData(std::shared_ptr<const FighterData> fighter) {
  auto info = std::make_shared<CharacterInfo>();
  if (fighter) {
    info->characterName = fighter->name;
    info->portraitSmall = fighter->portraitSmall;
    info->portraitBig = fighter->portraitBig;
    info->lifePoints = static_cast<float>(fighter->lifePoints);
    info->currentLifePoints = info->lifePoints;
  }
  // Moved last, because the copies above still read through the pointer.
  info->data = std::move(fighter);
  return info;
}

const std::vector<AiInstructionSet>& CharacterInfo::aiInstructionsSet() const {
  // Static, so the returned reference stays valid after the call.
  static const std::vector<AiInstructionSet> kNone;
  return data ? data->ai : kNone;
}

}  // namespace fight
