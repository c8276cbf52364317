#pragma once
// ShopScreen: where gems are earned and spent outside a fight. "WatchAdButton"
// shows the shop's rewarded ad; its reward credits kAdRewardGems gems once
// per showing (ledger event AD_REWARD), whatever order the ad's events come
// in. A card per booster (BoosterItem, "Booster_<id>") with a buy button
// ("BuyButton_<id>") that buys one more unit after a confirmation. Every
// refused action says why: an ad that is not ready, too few gems, a
// purchase that could not be stored. Back returns to the main menu.

#include <cstdint>
#include <vector>

#include "engine/handle.h"
#include "fight/ports/game_screen.h"
#include "fight/ports/screen_template.h"

namespace engine {
class GameObject;
}

namespace velkan {

class BoosterItem;
class GenericDictionary;

class ShopScreen : public fight::GameScreen {
 public:
  static constexpr std::int32_t kAdRewardGems = 10;
  static constexpr const char* kAdNotReady = "shop.adNotReady";  // text keys
  static constexpr const char* kNotEnoughGems = "shop.notEnoughGems";

  static void build(engine::GameObject& root);
  static const fight::ScreenTemplate& screenTemplate();
  static void StartShopScreen(float fadeTime);

  engine::Handle<engine::GameObject> content;
  std::vector<engine::Handle<BoosterItem>> items;

  // Shows the rewarded ad (false: none ready, or one is up already).
  bool WatchAd();
  // Asks to buy one more unit of booster `itemId`.
  void BuyBooster(std::int32_t itemId);
  void GoBack();
  // Gems credited by this screen's ads.
  std::int32_t adGemsCredited() const { return adGemsCredited_; }

  void NotifyGemNotEnough(const GenericDictionary* param);

 protected:
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void onReward(std::int32_t showing);
  void onClosed(std::int32_t showing);
  void detachAd();
  static void tell(const std::string& message);

  bool closing_ = false;
  bool adUp_ = false;
  bool handlersAttached_ = false;
  // Showings started from this screen; the one whose reward was credited.
  std::int32_t showing_ = 0;
  std::int32_t credited_ = 0;
  std::int32_t adGemsCredited_ = 0;
};

}  // namespace velkan
