/*
 * Answers the menus' questions about heroes and stages from the lists in the fight configuration,
 * looked up anew at each call. Two range-checked lookups return null outside the lists, and the
 * name and picture methods then fall back to a text or texture name built from the number.
 */
#include "game/ui/roster_art.h"

#include "fight/main/fight_main.h"
#include "game/ui/texture_names.h"
#include "fight/records/texts.h"

namespace velkan {
namespace {

// Hero ids start at 1: id 1 reads element 0, while id 0 and id size + 1 give null. The check comes
// before the cast to an unsigned index.
const fight::CharacterInfo* hero(int heroId) {
  const auto& roster = fight::FightMain::config().characters;
  if (heroId < 1 || heroId > static_cast<int>(roster.size())) return nullptr;
  return roster[static_cast<std::size_t>(heroId - 1)].get();
}

const fight::StageOptions* stageAt(int index) {
  const auto& stages = fight::FightMain::config().stages;
  if (index < 0 || index >= static_cast<int>(stages.size())) return nullptr;
  return stages[static_cast<std::size_t>(index)].get();
}

}  // namespace

std::string RosterArt::heroName(int heroId) {
  const fight::CharacterInfo* h = hero(heroId);
  return h ? h->characterName : fight::text("roster.hero", {{"%id%", fight::format::count(heroId)}});
}

std::string RosterArt::portraitSmall(int heroId) {
  const fight::CharacterInfo* h = hero(heroId);
  return h && !h->portraitSmall.empty() ? h->portraitSmall : textures::portraitSmall(heroId);
}

std::string RosterArt::portraitBig(int heroId) {
  const fight::CharacterInfo* h = hero(heroId);
  return h && !h->portraitBig.empty() ? h->portraitBig : textures::portraitBig(heroId);
}

int RosterArt::stageCount() { return static_cast<int>(fight::FightMain::config().stages.size()); }

std::string RosterArt::stageName(int stageIndex) {
  const fight::StageOptions* s = stageAt(stageIndex);
  // The text key uses the stage data's own id when there is data, otherwise index + 1, so index 2
  // without data asks for "stage.3".
  return s ? fight::textOr("stage." + std::to_string(s->data ? s->data->id : stageIndex + 1), s->stageName) : fight::text("roster.stage", {{"%id%", fight::format::count(stageIndex + 1)}});
}

std::string RosterArt::stageScreenshot(int stageIndex) {
  const fight::StageOptions* s = stageAt(stageIndex);
  return s && !s->screenshot.empty() ? s->screenshot : textures::stage(stageIndex + 1);
}

}  // namespace velkan
