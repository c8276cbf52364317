/*
 * Runs the choice of the player's hero for a story level and sets up the fight from it. A choice
 * travels through SelectHero, which stores it and posts a notification; NotifySelectHero then
 * updates the portrait, the name and selectedHeroId, which StartBattle reads. The chapter and
 * level come from FightGlobals, so both must be set there before the screen starts. start() fills
 * the tile list first and then announces the stored hero through the same path as a click.
 */
#include "game/flow/hero_selection_screen.h"

#include <algorithm>
#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/prefs.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_layout_group.h"
#include "engine/ui/ui_picture.h"
#include "fight/main/fight_main.h"
#include "fight/screens/screen_widgets.h"
#include "game/flow/booster_screen.h"
#include "game/config/velkan_game_config.h"
#include "game/data/generic_dictionary.h"
#include "game/services/notification_center.h"
#include "game/flow/hero_selection_item.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/roster_art.h"
#include "game/flow/screen_switcher.h"
#include "fight/records/texts.h"

namespace velkan {

void HeroSelectionScreen::build(engine::GameObject& root) {
  fight::addBackdrop(root, engine::Color{20, 18, 38, 255});
  fight::addTitle(root, fight::text("heroSelection.title"));
  HeroSelectionScreen& screen = root.addComponent<HeroSelectionScreen>();
  fight::addCaption(root, "YouCaption", fight::text("common.you"), {230.0f, 160.0f}, 28.0f);
  fight::addCaption(root, "OpponentCaption", fight::text("common.opponent"), {1050.0f, 160.0f}, 28.0f);
  screen.image1 = &menu::addImage(root, "Image1", "", {230.0f, 390.0f}, {320.0f, 400.0f});
  screen.image2 = &menu::addImage(root, "Image2", "", {1050.0f, 390.0f}, {320.0f, 400.0f});
  screen.name1 = &menu::addText(root, "Name1", "", {230.0f, 606.0f}, {320.0f, 36.0f}, 28.0f, menu::kGold);
  screen.name2 = &menu::addText(root, "Name2", "", {1050.0f, 606.0f}, {320.0f, 36.0f}, 28.0f, menu::kGold);
  fight::addCaption(root, "Versus", fight::text("heroSelection.versus"), {640.0f, 178.0f}, 44.0f);
  engine::GameObject& content = menu::addBox(root, "Content", {640.0f, 400.0f}, {440.0f, 360.0f});
  content.addComponent<engine::UiLayoutGroup>(engine::UiLayoutDirection::Grid, engine::Vec2{110.0f, 110.0f}, 10.0f)
      .setCentered(true);
  screen.content = &content;
  // Only the builder function is stored here; start() instantiates it once per listed hero.
  screen.heroItemTemplate = &HeroSelectionItem::build;
  // Both button callbacks go through this handle and do nothing when it resolves to null.
  engine::Handle<HeroSelectionScreen> self(&screen);
  // Above the banner at the bottom centre.
  fight::addButton(root, "FightButton", fight::text("common.fight"), {640.0f, 622.0f},
                   [self] {
                     if (HeroSelectionScreen* s = self.get()) s->StartBattle();
                   },
                   {260.0f, 70.0f})
      .setNavRole(engine::UiNavRole::Primary);
  fight::addButton(root, "BackButton", fight::text("common.back"), {130.0f, 660.0f},
                   [self] {
                     if (HeroSelectionScreen* s = self.get()) s->GoBack();
                   },
                   {200.0f, 60.0f});
}

// Static, so a tile can call it without knowing the screen. The preference is written before the
// notification, so a listener that reads it back finds the new hero. The dictionary lives on this
// stack frame, so listeners must not keep the pointer.
void HeroSelectionScreen::SelectHero(std::int32_t heroId) {
  engine::App::current().prefs().setInt(VelkanGameConfig::PREF_SELECTED_HERO, heroId);
  GenericDictionary param;
  param.Add<std::int32_t>("id", heroId);
  NotificationCenter::getInstance().Notify(NOTI_SELECT_HERO, &param);
}

// A null level is a valid case here: the difficulty is then worked out from the level code alone.
// The cast does no range check, so both sources must return numbers that are values of
// AIDifficultyLevel.
fight::AIDifficultyLevel HeroSelectionScreen::difficultyForLevel(std::int32_t levelCode) {
  const LevelConfig* level = VelkanGameConfig::config().GetLevelConfig(levelCode);
  return static_cast<fight::AIDifficultyLevel>(level ? level->aiDifficulty()
                                                     : LevelConfig::difficultyByPlace(levelCode));
}

void HeroSelectionScreen::OnShow() {
  // Menus draw straight onto the canvas: there is no menu camera to place.
  GameScreen::OnShow();
}

void HeroSelectionScreen::onEnable() {
  NotificationCenter::getInstance().Register(NOTI_SELECT_HERO,
                                             DelegateNoti::bind<&HeroSelectionScreen::NotifySelectHero>(this));
}

void HeroSelectionScreen::onDisable() {
  NotificationCenter::getInstance().UnRegister(NOTI_SELECT_HERO,
                                               DelegateNoti::bind<&HeroSelectionScreen::NotifySelectHero>(this));
}

void HeroSelectionScreen::start() {
  const GameConfigData& cfg = VelkanGameConfig::config();
  const ChapterConfig* chapter = cfg.GetChapterConfig(fight::FightGlobals::getInstance().currentChapter);
  // Without a chapter entry the opponent id is 0, and the portrait and name below are looked up
  // with that 0.
  const std::int32_t opponent = chapter ? chapter->heroId : 0;
  if (engine::UiPicture* picture = image2.get()) picture->setTexture(RosterArt::portraitBig(opponent));
  if (engine::UiLabel* label = name2.get()) label->setText(RosterArt::heroName(opponent));
  if (engine::GameObject* node = content.get()) {
    // Clears what the container already holds, so the list consists of the tiles made below.
    for (engine::GameObject* child : node->children()) child->destroy();
    for (const HeroConfig& hero : cfg.GetHeroesConfig()) {
      // The chapter's hero gets no tile, so the player cannot pick the opponent from this list.
      if (hero.id == opponent) continue;
      engine::GameObject& tile = engine::instantiate(heroItemTemplate, *node, "Hero_" + std::to_string(hero.id));
      if (HeroSelectionItem* item = tile.getComponent<HeroSelectionItem>()) item->InitHeroId(hero.id);
    }
  }
  // Comes last so that the tiles exist when the choice is announced. With no stored choice hero 1
  // is used, and SelectHero writes that default back to the preferences.
  SelectHero(app().prefs().getInt(VelkanGameConfig::PREF_SELECTED_HERO, 1));
}

void HeroSelectionScreen::NotifySelectHero(const GenericDictionary* param) {
  // A notification without an id leaves the current hero, portrait and name as they were.
  if (param == nullptr || !param->has("id")) return;
  selectedHeroId = param->GetValue<std::int32_t>("id");
  if (engine::UiPicture* picture = image1.get()) picture->setTexture(RosterArt::portraitBig(selectedHeroId));
  if (engine::UiLabel* label = name1.get()) label->setText(RosterArt::heroName(selectedHeroId));
}

void HeroSelectionScreen::StartBattle() {
  // Once closing is set, by an earlier Fight or by Back, further presses of Fight have no effect.
  if (closing) return;
  fight::FightGlobals& g = fight::FightGlobals::getInstance();
  const GameConfigData& cfg = VelkanGameConfig::config();
  const ChapterConfig* chapter = cfg.GetChapterConfig(g.currentChapter);
  const LevelConfig* level = cfg.GetLevelConfig(g.currentLevelCode);
  // Hero and map ids are one higher than the indexes FightMain takes: hero 3 is passed as index 2.
  // This needs selectedHeroId to be filled in already, which the announcement at the end of
  // start() does.
  fight::FightMain::SetPlayerByIndex(1, selectedHeroId - 1);
  // With no chapter entry this call is skipped and player 2 keeps whatever was set before; the
  // stage below behaves the same way when the level has no entry.
  if (chapter) fight::FightMain::SetPlayerByIndex(2, chapter->heroId - 1);
  if (level) fight::FightMain::SetStageByIndex(level->mapId - 1);
  fight::FightMain::SetCPU(1, false);
  fight::FightMain::SetCPU(2, true);
  // Takes the level code and not the pointer above, so a difficulty is set even when the level was
  // not found.
  fight::FightMain::SetAIDifficulty(difficultyForLevel(g.currentLevelCode));
  closing = true;
  // The boosters are picked on the way into the fight; its Fight starts it.
  BoosterScreen::StartBoosterScreen(ScreenSwitcher::gui().screenFadeDuration);
}

void HeroSelectionScreen::GoBack() {
  // Makes a Fight press that arrives during the change of screen do nothing.
  closing = true;
  ScreenSwitcher::StartLevelsScreen(-1.0f);
}

}  // namespace velkan
