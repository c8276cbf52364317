#pragma once
// BoosterItem: the widget of one booster: its name, picture, description,
// unit price in gems and owned count. A tap unmarks a marked booster, asks to buy
// one (after a confirmation, paid in gems) when none is owned, or marks an
// owned one for use in the next fight, announcing "buy_item_use". Marking
// does not consume it; the fight does (BoosterLoadout).

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "game/config/item_config.h"

namespace engine {
class GameObject;
class UiLabel;
class UiPicture;
}  // namespace engine

namespace velkan {

class BoosterItem : public engine::Component {
 public:
  static constexpr const char* NOTI_GEM_NOT_ENOUGH = "gem_not_enough";
  static constexpr const char* NOTI_BUY_ITEM_USE = "buy_item_use";
  // The text key of the box a purchase that cannot be stored shows.
  static constexpr const char* kNotSaved = "boosters.notSaved";

  // The widget's template: a tappable card with "Icon", "TextDesc",
  // "TextPrice", "TextOwn", "TextUsing", "BuyButton" and "UseButton".
  static void build(engine::GameObject& root);
  // "15 gems": a booster's price as its card shows it.
  static std::string priceText(std::int32_t gems);

  engine::Handle<engine::UiPicture> icon;
  engine::Handle<engine::UiLabel> textName;
  engine::Handle<engine::UiLabel> textDesc;
  engine::Handle<engine::UiLabel> textPrice;
  engine::Handle<engine::UiLabel> textOwn;
  engine::Handle<engine::UiLabel> textUsing;
  engine::Handle<engine::GameObject> buyButton;
  engine::Handle<engine::GameObject> useButton;
  std::int32_t itemId = 0;
  ItemConfig itemCfg;
  bool isUsing = false;

  void InitWithId(std::int32_t iId);
  void RefreshStatus();
  void Touch();
  void TouchBuy();
  void Buy();
  void TouchUse();
};

}  // namespace velkan
