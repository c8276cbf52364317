/*
 * Shows one booster as a card and turns a tap on it into unmarking, buying or marking. build
 * creates the widgets, InitWithId fills them from the configuration, and Touch picks the path from
 * isUsing and the owned count. A confirmed purchase runs through Buy into TouchUse, so a booster
 * just bought is marked at once. The card does not observe the stored count, so RefreshStatus has
 * to run after a change to the count or to isUsing.
 */
#include "game/flow/booster_item.h"

#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_picture.h"
#include "game/config/velkan_game_config.h"
#include "game/data/data_items.h"
#include "game/data/data_player.h"
#include "game/data/generic_dictionary.h"
#include "game/data/item_purchase.h"
#include "game/services/notification_center.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/texture_names.h"
#include "game/ui/ui_controller.h"
#include "fight/records/texts.h"

namespace velkan {

void BoosterItem::build(engine::GameObject& root) {
  const engine::Vec2 size{250.0f, 330.0f};
  engine::RectTransform::of(root).place({0.0f, 0.0f}, size);
  engine::UiButton& card = root.addComponent<engine::UiButton>();
  card.setColors(menu::kTileColor, engine::Color{36, 40, 66, 255}, engine::Color{60, 60, 60, 255});
  BoosterItem& item = root.addComponent<BoosterItem>();
  item.textName = &menu::addText(root, "TextName", "", {125.0f, 22.0f}, {236.0f, 30.0f}, 22.0f, menu::kGold);
  item.icon = &menu::addImage(root, "Icon", "", {125.0f, 80.0f}, {76.0f, 76.0f});
  engine::UiLabel& desc = menu::addText(root, "TextDesc", "", {125.0f, 174.0f}, {236.0f, 96.0f}, 20.0f);
  desc.setWordWrap(true);
  item.textDesc = &desc;
  item.textPrice = &menu::addText(root, "TextPrice", "", {125.0f, 239.0f}, {200.0f, 28.0f}, 22.0f, menu::kGold);
  item.textOwn = &menu::addText(root, "TextOwn", "", {125.0f, 264.0f}, {200.0f, 26.0f}, 20.0f);
  // This text and the two marks below share the same spot on the card. RefreshStatus decides which
  // of them shows, so InitWithId has to run before the card is presented.
  item.textUsing = &menu::addText(root, "TextUsing", fight::text("boosters.inUse"), {125.0f, 300.0f}, {200.0f, 40.0f}, 28.0f,
                                  engine::Color{120, 230, 140, 255});
  // The two "buttons" are marks on the card; the card itself takes the tap.
  engine::GameObject& buy =
      menu::addBox(root, "BuyButton", {125.0f, 300.0f}, {150.0f, 44.0f}, engine::Color{200, 140, 40, 255}, 10.0f);
  menu::addText(buy, "Label", fight::text("boosters.buy"), {75.0f, 22.0f}, {150.0f, 44.0f}, 24.0f);
  engine::GameObject& use =
      menu::addBox(root, "UseButton", {125.0f, 300.0f}, {150.0f, 44.0f}, engine::Color{60, 150, 80, 255}, 10.0f);
  menu::addText(use, "Label", fight::text("boosters.use"), {75.0f, 22.0f}, {150.0f, 44.0f}, 24.0f);
  item.buyButton = &buy;
  item.useButton = &use;
  engine::Handle<BoosterItem> self(&item);
  card.onClick.add([self] {
    if (BoosterItem* b = self.get()) b->Touch();
  });
}

std::string BoosterItem::priceText(std::int32_t gems) { return fight::format::counted(gems, "unit.gems"); }

void BoosterItem::InitWithId(std::int32_t iId) {
  itemId = iId;
  // An id the configuration does not know leaves itemCfg as it was. The texts and the price come
  // from itemCfg, the picture and the owned count from itemId.
  if (const ItemConfig* cfg = VelkanGameConfig::config().getItem(iId)) itemCfg = *cfg;
  if (auto* label = textName.get()) label->setText(fight::textOr("item." + std::to_string(itemCfg.id) + ".name", itemCfg.name));
  if (auto* label = textDesc.get()) label->setText(fight::textOr("item." + std::to_string(itemCfg.id) + ".desc", itemCfg.desc));
  if (auto* label = textPrice.get()) label->setText(priceText(itemCfg.getPrice()));
  if (auto* picture = icon.get()) picture->setTexture(textures::boosterItem(itemId));
  RefreshStatus();
}

// Hides both marks first, then shows at most one. Owned 0 shows Buy; owned 2 and unmarked shows
// Use; owned 2 and marked shows neither, only the in-use text.
void BoosterItem::RefreshStatus() {
  const std::int32_t owned = DataItems::getInstance().getNum(itemId);
  if (auto* o = buyButton.get()) o->setActive(false);
  if (auto* o = useButton.get()) o->setActive(false);
  if (owned <= 0) {
    if (auto* o = buyButton.get()) o->setActive(true);
  } else if (!isUsing) {
    if (auto* o = useButton.get()) o->setActive(true);
  }
  if (auto* label = textUsing.get()) label->gameObject().setActive(isUsing);
  if (auto* label = textOwn.get()) label->setText(fight::text("boosters.own", {{"%count%", fight::format::count(owned)}}));
}

void BoosterItem::Touch() {
  // Checked before the owned count, so a tap on a marked card can only unmark it and cannot open a
  // purchase.
  if (isUsing) {
    isUsing = false;
    RefreshStatus();
    return;
  }
  if (DataItems::getInstance().getNum(itemId) <= 0) {
    TouchBuy();
  } else {
    TouchUse();
  }
}

void BoosterItem::TouchBuy() {
  const std::int32_t price = itemCfg.getPrice();
  // Saves the player a confirmation that could not be met. The comparison is strict: at a price of
  // 15, a balance of 15 goes on to the dialog and 14 does not.
  if (DataPlayer::getInstance().getNumGem() < price) {
    NotificationCenter::getInstance().Notify(NOTI_GEM_NOT_ENOUGH);
    return;
  }
  if (UIController::instance == nullptr) {
    engine::Log::warning("BoosterItem.TouchBuy: no UIController for the confirmation dialog");
    return;
  }
  // The dialog may still be open when the card is destroyed, so its callback holds a handle and
  // does nothing once the card is gone.
  engine::Handle<BoosterItem> self(this);
  UIController::instance->ShowConfirmDialog(nullptr, fight::text("common.confirm"),
                                            fight::text("boosters.confirmBuy", {{"%price%", fight::format::count(price)}}), [self] {
                                              if (BoosterItem* b = self.get()) b->Buy();
                                            });
}

void BoosterItem::Buy() {
  // The payment and the owned unit land together (one transaction).
  bool bought = false;
  try {
    // Two kinds of failure come back. False is treated as too few gems, which can still happen
    // after the check in TouchBuy because the dialog was open in between. An exception means the
    // purchase was not stored, and the player gets a message of its own.
    bought = ItemPurchase::buy(itemId, itemCfg.getPrice());
  } catch (const std::exception& e) {
    engine::Log::error(std::string("BoosterItem.Buy: the purchase could not be stored: ") + e.what());
    if (UIController::instance) UIController::instance->ShowMsgDialog(fight::text(kNotSaved), 3);
    RefreshStatus();
    return;
  }
  if (!bought) {
    NotificationCenter::getInstance().Notify(NOTI_GEM_NOT_ENOUGH);
    return;
  }
  TouchUse();
}

void BoosterItem::TouchUse() {
  // The count is read again here, so a booster is marked only if the store really holds one, also
  // when Buy calls this.
  if (DataItems::getInstance().getNum(itemId) <= 0) return;
  GenericDictionary param;
  param.Add<std::int32_t>("item", itemId);
  // param is a local, so a listener must not keep the pointer after Notify returns. isUsing is
  // still false while the notice goes out.
  NotificationCenter::getInstance().Notify(NOTI_BUY_ITEM_USE, &param);
  isUsing = true;
  RefreshStatus();
}

}  // namespace velkan
