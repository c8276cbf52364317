/*
 * Builds and drives one hero tile. InitHeroId ties the tile to a hero and fixes its lock state,
 * and a click then leads either to a hint dialog or to HeroSelectionScreen::SelectHero. A click
 * does not set the tile's own mark: the mark changes when the resulting notification reaches
 * NotifySelectHero, which runs only while the tile is registered between onEnable and onDisable.
 */
#include "game/flow/hero_selection_item.h"

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_picture.h"
#include "game/config/velkan_game_config.h"
#include "game/data/data_heroes.h"
#include "game/data/data_levels.h"
#include "game/data/generic_dictionary.h"
#include "game/services/notification_center.h"
#include "game/flow/hero_selection_screen.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/roster_art.h"
#include "game/ui/texture_names.h"
#include "game/ui/ui_controller.h"
#include "fight/records/texts.h"

namespace velkan {

void HeroSelectionItem::build(engine::GameObject& root) {
  const engine::Vec2 size{110.0f, 110.0f};
  engine::RectTransform::of(root).place({0.0f, 0.0f}, size);
  engine::UiButton& button = root.addComponent<engine::UiButton>();
  button.setColors(menu::kTileColor, engine::Color{36, 40, 66, 255}, engine::Color{60, 60, 60, 255});
  HeroSelectionItem& item = root.addComponent<HeroSelectionItem>();
  item.icon = &menu::addImage(root, "Icon", "", size * 0.5f, size - engine::Vec2{10.0f, 10.0f});
  item.lockIcon = &menu::addLockIcon(root, size * 0.5f, size);
  item.checkIcon = &menu::addImage(root, "CheckIcon", textures::kCheck, {90.0f, 20.0f}, {34.0f, 34.0f}).gameObject();
  // The click callback keeps a handle and resolves it on every click, so it does nothing once
  // get() returns null.
  engine::Handle<HeroSelectionItem> self(&item);
  button.onClick.add([self] {
    if (HeroSelectionItem* i = self.get()) i->OnClick();
  });
}

bool HeroSelectionItem::isHeroLocked(std::int32_t heroId) {
  return !DataLevels::getInstance().hasPassedChapter(heroId - 2);
}

std::int32_t HeroSelectionItem::ownedHeroCount() {
  std::int32_t owned = 0;
  for (const HeroConfig& hero : VelkanGameConfig::config().GetHeroesConfig()) {
    // The two conditions are joined by "or", so a hero who is both unlocked by the story and owned
    // still counts once.
    if (!isHeroLocked(hero.id) || DataHeroes::getInstance().hasHero(hero.id)) ++owned;
  }
  return owned;
}

std::string HeroSelectionItem::unlockHint(std::int32_t heroId) {
  // The chapter shown must follow the same rule as isHeroLocked: hero 5 gives chapter 3.
  return fight::text("heroSelection.lockedHint", {{"%chapter%", fight::format::count(heroId - 2)},
                                                  {"%hero%", RosterArt::heroName(heroId)}});
}

void HeroSelectionItem::InitHeroId(std::int32_t hId) {
  heroId = hId;
  if (engine::UiPicture* picture = icon.get()) picture->setTexture(RosterArt::portraitSmall(hId));
  // The lock state is taken once here; a chapter passed later shows only after InitHeroId runs
  // again.
  locked = isHeroLocked(hId);
  if (engine::GameObject* lock = lockIcon.get()) lock->setActive(locked);
  if (engine::GameObject* check = checkIcon.get()) check->setActive(false);
}

void HeroSelectionItem::OnClick() {
  if (locked) {
    if (UIController::instance != nullptr) UIController::instance->ShowMsgDialog(unlockHint(heroId), 0);
    return;
  }
  HeroSelectionScreen::SelectHero(heroId);
}

void HeroSelectionItem::NotifySelectHero(const GenericDictionary* param) {
  if (param == nullptr || !param->has("id")) return;
  // Sets and clears in one step: when id 3 is announced, hero 3's tile shows its mark and hero 4's
  // tile hides it.
  if (engine::GameObject* check = checkIcon.get()) check->setActive(param->GetValue<std::int32_t>("id") == heroId);
}

void HeroSelectionItem::onEnable() {
  NotificationCenter::getInstance().Register(HeroSelectionScreen::NOTI_SELECT_HERO,
                                             DelegateNoti::bind<&HeroSelectionItem::NotifySelectHero>(this));
}

void HeroSelectionItem::onDisable() {
  // Name, method and object must stay the same as in onEnable, or the two calls no longer pair up.
  NotificationCenter::getInstance().UnRegister(HeroSelectionScreen::NOTI_SELECT_HERO,
                                               DelegateNoti::bind<&HeroSelectionItem::NotifySelectHero>(this));
}

}  // namespace velkan
