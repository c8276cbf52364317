/*
 * Lays out the shop menu and runs its two dealings: a rewarded ad that pays gems and a row of
 * booster cards that spend them. build() makes the fixed parts and an empty row, which start()
 * fills with a card per configured booster. Ad showings are numbered, and the reward and close
 * handlers carry their number, which is how a repeated reward or an outdated close is told apart.
 * Purchases are passed to the booster's card, and its notice of too few gems comes back through
 * the notification center while the screen is enabled.
 */
#include "game/flow/shop_screen.h"

#include <exception>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_layout_group.h"
#include "fight/screens/screen_widgets.h"
#include "game/ads/ad_controller.h"
#include "game/config/velkan_game_config.h"
#include "game/data/booking_event_type.h"
#include "game/data/data_player.h"
#include "game/flow/booster_item.h"
#include "game/flow/screen_switcher.h"
#include "game/services/notification_center.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/ui_controller.h"
#include "sdk/ads/rewarded_ad.h"
#include "fight/records/texts.h"

namespace velkan {

void ShopScreen::build(engine::GameObject& root) {
  fight::addBackdrop(root, engine::Color{26, 20, 36, 255});
  fight::addTitle(root, fight::text("mainMenu.shop"));
  ShopScreen& screen = root.addComponent<ShopScreen>();
  engine::Handle<ShopScreen> self(&screen);
  engine::GameObject& adBox = menu::addBox(root, "AdBox", {640.0f, 190.0f}, {760.0f, 84.0f}, menu::kPanelColor, 14.0f);
  // The amount offered comes from the same constant that onReward() credits, so text and payment
  // cannot drift apart.
  menu::addText(adBox, "AdText", fight::text("shop.adOffer", {{"%gems%", fight::format::count(kAdRewardGems)}}), {230.0f, 42.0f},
                {420.0f, 40.0f}, 26.0f, menu::kGold);
  fight::addButton(adBox, "WatchAdButton", fight::text("shop.watchAd"), {610.0f, 42.0f},
                   [self] {
                     if (ShopScreen* s = self.get()) {
                       menu::playButton();
                       s->WatchAd();
                     }
                   },
                   {230.0f, 60.0f});
  engine::GameObject& content = menu::addBox(root, "Content", {640.0f, 420.0f}, {1120.0f, 340.0f});
  content
      .addComponent<engine::UiLayoutGroup>(engine::UiLayoutDirection::Horizontal, engine::Vec2{250.0f, 330.0f}, 20.0f)
      .setCentered(true);
  // start() finds the row through this handle; without it no cards are made.
  screen.content = &content;
  menu::addGemsAndBack(root, [self] {
    if (ShopScreen* s = self.get()) s->GoBack();
  });
}

const fight::ScreenTemplate& ShopScreen::screenTemplate() {
  // Built on first use and kept for the rest of the run, so references and pointers to the
  // template stay valid across screen changes.
  static const fight::ScreenTemplate kTemplate("ShopScreen", &ShopScreen::build);
  return kTemplate;
}

void ShopScreen::StartShopScreen(float fadeTime) { ScreenSwitcher::StartScreen(screenTemplate(), fadeTime); }

void ShopScreen::start() {
  engine::GameObject* node = content.get();
  if (node == nullptr) return;
  engine::Handle<ShopScreen> self(this);
  for (const auto& [id, cfg] : VelkanGameConfig::config().itemsConfig) {
    engine::GameObject& card = engine::instantiate(&BoosterItem::build, *node, "Booster_" + std::to_string(id));
    if (BoosterItem* item = card.getComponent<BoosterItem>()) {
      item->InitWithId(id);
      // In the shop the card only shows the booster; its own button buys.
      for (auto* mark : {item->buyButton.get(), item->useButton.get()}) {
        if (mark) mark->setActive(false);
      }
      if (engine::UiLabel* using_ = item->textUsing.get()) using_->gameObject().setActive(false);
      // The handles are dropped as well as the objects hidden, so the card's fields no longer lead
      // to parts the shop has switched off.
      item->buyButton.reset();
      item->useButton.reset();
      item->textUsing.reset();
      if (auto* tap = card.getComponent<engine::UiButton>()) {
        // The same colour for the three states keeps the card looking alike while its own tap is
        // disabled.
        tap->setColors(menu::kTileColor, menu::kTileColor, menu::kTileColor);
        tap->setInteractable(false);
      }
      items.emplace_back(item);
    }
    // A plain copy for the button's action: a structured binding cannot be captured portably
    // before C++20, and the action outlives this loop.
    const std::int32_t itemId = id;
    // Below the card's texts, above its marks: buying more than one is the shop's own.
    fight::addButton(card, "BuyButton_" + std::to_string(id), fight::text("shop.buyOne"), {125.0f, 300.0f},
                     [self, itemId] {
                       if (ShopScreen* s = self.get()) {
                         menu::playButton();
                         s->BuyBooster(itemId);
                       }
                     },
                     {210.0f, 48.0f})
        .setLabel(fight::text("shop.buyOne"), 24.0f);
  }
}

// Registration here and removal in onDisable() have to name the same notification and method, or
// the center would keep a delegate to this screen.
void ShopScreen::onEnable() {
  NotificationCenter::getInstance().Register(BoosterItem::NOTI_GEM_NOT_ENOUGH,
                                             DelegateNoti::bind<&ShopScreen::NotifyGemNotEnough>(this));
}

void ShopScreen::onDisable() {
  NotificationCenter::getInstance().UnRegister(BoosterItem::NOTI_GEM_NOT_ENOUGH,
                                               DelegateNoti::bind<&ShopScreen::NotifyGemNotEnough>(this));
}

void ShopScreen::onDestroy() { detachAd(); }

void ShopScreen::NotifyGemNotEnough(const GenericDictionary*) { tell(fight::text(kNotEnoughGems)); }

void ShopScreen::tell(const std::string& message) {
  // Without a UIController the message is dropped.
  if (UIController::instance != nullptr) UIController::instance->ShowMsgDialog(message, 2);
}

bool ShopScreen::WatchAd() {
  AdController* ads = AdController::instance;
  // Tested before readiness, so a second press is ignored quietly instead of reporting that no ad
  // is ready.
  if (adUp_) return false;  // a second press while the ad is up
  if (ads == nullptr || !ads->isShopRewardedAdLoaded()) {
    tell(fight::text(kAdNotReady));
    return false;
  }
  // Handlers of the previous showing go first; otherwise they would pile up with the new pair.
  detachAd();
  // Numbers start at 1 while credited_ starts at 0, so the first showing can be paid. The handlers
  // keep a copy of the number, not the changing member.
  const std::int32_t showing = ++showing_;
  const engine::Handle<ShopScreen> self(this);
  ads->addShopRewardedAdOnUserEarnedReward(this, [self, showing](const sdk::Reward&) {
    if (ShopScreen* s = self.get()) s->onReward(showing);
  });
  ads->addShopRewardedAdOnAdClosed(this, [self, showing] {
    if (ShopScreen* s = self.get()) s->onClosed(showing);
  });
  // Set before the ad is shown, so the handlers are removed later even if showing it fails.
  handlersAttached_ = true;
  adUp_ = ads->ShowShopRewardedAd();
  return adUp_;
}

void ShopScreen::onReward(std::int32_t showing) {
  // Once per showing: a repeated or late event of a showing already paid is ignored.
  if (showing <= credited_) return;
  // Marked as paid before the gems are stored: if storing throws, the player is told and a repeat
  // of the event does not try again. After showing 3 is credited, another reward for 3 or 2 is
  // ignored.
  credited_ = showing;
  try {
    if (DataPlayer::getInstance().AddGem(kAdRewardGems, BookingEventType::AD_REWARD, "")) {
      adGemsCredited_ += kAdRewardGems;
    }
  } catch (const std::exception& e) {
    engine::Log::error(std::string("ShopScreen: the ad's gems could not be stored: ") + e.what());
    tell(fight::text("shop.gemsNotSaved"));
  }
}

void ShopScreen::onClosed(std::int32_t showing) {
  // With showing 3 current, a late close of showing 2 must not clear adUp_ or report a missing
  // reward.
  if (showing != showing_) return;
  adUp_ = false;
  // The reward comes ahead of the close; none by now means the ad was cut short.
  if (credited_ < showing) tell(fight::text("shop.adNoReward"));
}

void ShopScreen::detachAd() {
  // The flag makes repeated calls harmless: WatchAd() calls this before attaching and onDestroy()
  // calls it again. If the controller is already gone there is nothing left to remove from.
  if (!handlersAttached_) return;
  handlersAttached_ = false;
  if (AdController* ads = AdController::instance) {
    ads->removeShopRewardedAdOnUserEarnedReward(this);
    ads->removeShopRewardedAdOnAdClosed(this);
  }
}

// Hands the purchase to the first live card with this id. Cards already destroyed are skipped, and
// an id without a card does nothing.
void ShopScreen::BuyBooster(std::int32_t itemId) {
  for (const auto& handle : items) {
    BoosterItem* item = handle.get();
    if (item == nullptr || item->itemId != itemId) continue;
    item->TouchBuy();
    return;
  }
}

void ShopScreen::GoBack() {
  // The flag is not cleared again, so further presses during the fade cannot start a second screen
  // change.
  if (closing_) return;
  closing_ = true;
  ScreenSwitcher::StartMainMenuScreen();
}

}  // namespace velkan
