#pragma once
// HeroSelectionScreen: the story hero selection, shown after a level was
// chosen. It shows the chosen hero and the chapter's hero (the opponent)
// and lists every other hero as a tile; a hero's tile unlocks as chapters
// are passed (hero h needs chapter h - 2). The choice is kept in
// "selected_hero" and announced as "level_select_hero". Fight sets both
// fighters, the level's stage, computer control of the opponent and a
// difficulty of the level's number capped at VeryHard, then leads to the
// booster screen, whose Fight starts the battle. Back returns to the level
// selection.

#include <cstdint>

#include "engine/handle.h"
#include "engine/ui/ui_template.h"
#include "fight/records/ai_options.h"
#include "fight/ports/game_screen.h"

namespace engine {
class GameObject;
class UiLabel;
class UiPicture;
}  // namespace engine

namespace velkan {

class GenericDictionary;

class HeroSelectionScreen : public fight::GameScreen {
 public:
  static constexpr const char* NOTI_SELECT_HERO = "level_select_hero";

  // The template: "Title", "Image1" (the chosen hero), "Image2" (the
  // opponent), the tile container "Content" (tiles "Hero_<id>"),
  // "FightButton" and "BackButton".
  static void build(engine::GameObject& root);

  engine::Handle<engine::UiPicture> image1;
  engine::Handle<engine::UiPicture> image2;
  // The names under the two portraits ("Name1", "Name2").
  engine::Handle<engine::UiLabel> name1;
  engine::Handle<engine::UiLabel> name2;
  engine::Handle<engine::GameObject> content;
  engine::UiTemplate heroItemTemplate;
  std::int32_t selectedHeroId = 0;
  bool closing = false;

  // Stores "selected_hero" and posts "level_select_hero" {"id": heroId}.
  static void SelectHero(std::int32_t heroId);
  // The framework's difficulty of a story level: the level's own ("difficulty" in
  // the level data), else its number at most VeryHard.
  static fight::AIDifficultyLevel difficultyForLevel(std::int32_t levelCode);

  void StartBattle();
  void GoBack();
  void OnShow() override;
  void NotifySelectHero(const GenericDictionary* param);

 protected:
  void start() override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace velkan
