/*
 * Builds a hero tile and keeps its mark in step with the current choice. A tap does not set the
 * mark itself: OnClick calls the screen's static SelectHero or SelectOpponent, which notifies, and
 * the tile's Notify handlers then compare the id with heroId. InitHero has to run before the tile
 * is of use, since it sets the hero, the list and the lock that the other methods read.
 */
#include "game/flow/hero_selection_free_item.h"

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_picture.h"
#include "game/data/generic_dictionary.h"
#include "game/services/notification_center.h"
#include "game/flow/hero_selection_free_screen.h"
#include "game/flow/hero_selection_item.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/roster_art.h"
#include "game/ui/texture_names.h"
#include "game/ui/ui_controller.h"

namespace velkan {

void HeroSelectionFreeItem::build(engine::GameObject& root) {
  const engine::Vec2 size{84.0f, 84.0f};
  engine::RectTransform::of(root).place({0.0f, 0.0f}, size);
  engine::UiButton& button = root.addComponent<engine::UiButton>();
  button.setColors(menu::kTileColor, engine::Color{36, 40, 66, 255}, engine::Color{60, 60, 60, 255});
  HeroSelectionFreeItem& item = root.addComponent<HeroSelectionFreeItem>();
  item.icon = &menu::addImage(root, "Icon", "", size * 0.5f, size - engine::Vec2{8.0f, 8.0f});
  item.lockIcon = &menu::addLockIcon(root, size * 0.5f, size);
  // Both marks lie at the same spot in the top right corner. They do not collide, because a tile
  // belongs to one list and its handlers switch on only that list's mark.
  item.check1Icon = &menu::addImage(root, "Check1Icon", textures::kCheck, {68.0f, 16.0f}, {28.0f, 28.0f}).gameObject();
  item.check2Icon = &menu::addImage(root, "Check2Icon", textures::kCheck, {68.0f, 16.0f}, {28.0f, 28.0f}).gameObject();
  engine::Handle<HeroSelectionFreeItem> self(&item);
  button.onClick.add([self] {
    if (HeroSelectionFreeItem* i = self.get()) i->OnClick();
  });
}

void HeroSelectionFreeItem::InitHero(std::int32_t hId, bool self) {
  heroId = hId;
  isSelf = self;
  if (engine::UiPicture* picture = icon.get()) picture->setTexture(RosterArt::portraitSmall(hId));
  // The lock is worked out once here; a hero unlocked later stays locked on this tile until
  // InitHero runs again.
  locked = HeroSelectionItem::isHeroLocked(hId);
  if (engine::GameObject* lock = lockIcon.get()) lock->setActive(locked);
  if (engine::GameObject* check = check1Icon.get()) check->setActive(false);
  if (engine::GameObject* check = check2Icon.get()) check->setActive(false);
}

void HeroSelectionFreeItem::OnClick() {
  if (locked) {
    // A locked tile selects nothing and shows how to unlock the hero instead.
    if (UIController::instance != nullptr) UIController::instance->ShowMsgDialog(HeroSelectionItem::unlockHint(heroId), 0);
    return;
  }
  if (isSelf) {
    HeroSelectionFreeScreen::SelectHero(heroId);
  } else {
    HeroSelectionFreeScreen::SelectOpponent(heroId);
  }
}

void HeroSelectionFreeItem::NotifySelectHero(const GenericDictionary* param) {
  if (!isSelf || param == nullptr || !param->has("id")) return;
  // The tiles that were not chosen get the message too, so the comparison also clears the mark of
  // the former choice.
  if (engine::GameObject* check = check1Icon.get()) check->setActive(param->GetValue<std::int32_t>("id") == heroId);
}

void HeroSelectionFreeItem::NotifySelectOpponent(const GenericDictionary* param) {
  if (isSelf || param == nullptr || !param->has("id")) return;
  if (engine::GameObject* check = check2Icon.get()) check->setActive(param->GetValue<std::int32_t>("id") == heroId);
}

void HeroSelectionFreeItem::onEnable() {
  NotificationCenter& bus = NotificationCenter::getInstance();
  bus.Register(HeroSelectionFreeScreen::NOTI_SELECT_HERO,
               DelegateNoti::bind<&HeroSelectionFreeItem::NotifySelectHero>(this));
  bus.Register(HeroSelectionFreeScreen::NOTI_SELECT_OPPONENT,
               DelegateNoti::bind<&HeroSelectionFreeItem::NotifySelectOpponent>(this));
}

void HeroSelectionFreeItem::onDisable() {
  NotificationCenter& bus = NotificationCenter::getInstance();
  // Binds the same method and object pairs as onEnable, so each registration is matched by its
  // removal; a leftover one would keep a pointer to the tile.
  bus.UnRegister(HeroSelectionFreeScreen::NOTI_SELECT_HERO,
                 DelegateNoti::bind<&HeroSelectionFreeItem::NotifySelectHero>(this));
  bus.UnRegister(HeroSelectionFreeScreen::NOTI_SELECT_OPPONENT,
                 DelegateNoti::bind<&HeroSelectionFreeItem::NotifySelectOpponent>(this));
}

}  // namespace velkan
