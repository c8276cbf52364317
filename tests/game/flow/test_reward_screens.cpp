// The screens where gems are earned and spent, through the real menus and
// the simulated ad network: the achievements screen and its claims, the
// shop's rewarded ad and booster purchases, and the answer to every refused
// action (no ad ready, too few gems) in the shop and at the revive offer.

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <string>

#include "engine/game_object.h"
#include "engine/ui/ui_label.h"
#include "game/ads/ad_controller.h"
#include "game/battle/revive_panel.h"
#include "game/battle/velkan_battle.h"
#include "game/config/velkan_game_config.h"
#include "game/data/achieve_claim.h"
#include "game/data/booking_event_type.h"
#include "game/data/data_achieve.h"
#include "game/data/data_items.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/flow/achievements_screen.h"
#include "game/flow/booster_item.h"
#include "game/flow/shop_screen.h"
#include "sdk/ads/ad_network_service.h"
#include "fight/records/texts.h"
#include "tests/game/fixture/ui_fixture.h"

namespace velkan {
namespace {

class RewardScreensTest : public testing::UiFixture {
 protected:
  std::int64_t gems() const { return DataPlayer::getInstance().getNumGem(); }
  std::int64_t count(const std::string& sql) {
    SQLite::Statement q(DBController::con(), sql);
    return q.executeStep() ? q.getColumn(0).getInt64() : -1;
  }
  std::string note(const std::string& sql) {
    SQLite::Statement q(DBController::con(), sql);
    return q.executeStep() ? q.getColumn(0).getString() : "<no row>";
  }
  void setGems(std::int64_t value) {
    DataPlayer& player = DataPlayer::getInstance();
    ASSERT_TRUE(
        player.AddGem(static_cast<std::int32_t>(value - player.getNumGem()), BookingEventType::BOOSTER_BUY, "test"));
  }
  std::string dialogMessage() { return textIn("MessageDialog", "Message"); }
  // The story achievement (type 1), or nullptr.
  static const AchieveConfig* story() {
    for (const AchieveConfig& c : VelkanGameConfig::config().AchievesConfig) {
      if (c.type == 1) return &c;
    }
    return nullptr;
  }
};

TEST_F(RewardScreensTest, TheAchievementsScreenShowsEveryAchievementAndClaimsAReachedTierOnce) {
  ASSERT_TRUE(tapAndSettle("AchievementsButton"));
  ASSERT_EQ(screenName(), "AchievementsScreen");
  for (const AchieveConfig& config : VelkanGameConfig::config().AchievesConfig) {
    const std::string card = "Achieve_" + std::to_string(config.type);
    // Nothing in the game shares or connects an account: those two are not offered.
    if (config.type == 11 || config.type == 13) {
      EXPECT_EQ(find(card), nullptr) << card;
      continue;
    }
    EXPECT_EQ(textIn(card, "CardTitle"), config.title);
    // A new player already fights with heroes 1 and 2: the collector's first tier is reached.
    EXPECT_EQ(isActive("ClaimButton_" + std::to_string(config.type)), config.type == 2) << card;
    for (std::size_t i = 0; i < config.subList.size(); ++i) {
      EXPECT_NE(find("Tier_" + std::to_string(config.type) + "_" + std::to_string(i)), nullptr) << card;
    }
  }
  EXPECT_EQ(textIn("Achieve_2", "CardProgress"), "2 of 2");
  EXPECT_EQ(textIn("Achieve_1", "CardDesc"), "Finish chapter 1");
  EXPECT_EQ(textIn("Achieve_1", "CardProgress"), "Furthest: no level yet");
  // Finishing chapter 1 reaches the first tier of the story achievement.
  const AchieveConfig* found = story();
  ASSERT_NE(found, nullptr);
  const AchieveConfig& runner = *found;
  ASSERT_GE(runner.subList.size(), 2u);
  DataAchieve::getInstance().Post(runner.type, runner.subList[0].goal);
  ASSERT_NE(screen<AchievementsScreen>(), nullptr);
  screen<AchievementsScreen>()->Refresh();
  // Level codes read as the level's place, never as "103 / 103".
  EXPECT_EQ(textIn("Achieve_1", "CardProgress"), "Furthest: chapter 1, level 3");
  EXPECT_EQ(textIn("Achieve_1", "CardReward"), std::to_string(runner.subList[0].reward) + " gems");
  ASSERT_TRUE(isActive("ClaimButton_1"));
  const std::int64_t before = gems();
  ASSERT_TRUE(tap("ClaimButton_1"));
  EXPECT_FALSE(tap("ClaimButton_1"));  // a double tap: the button is gone
  EXPECT_FALSE(screen<AchievementsScreen>()->ClaimNext(runner.type));
  EXPECT_EQ(gems(), before + runner.subList[0].reward);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking WHERE event = 51"), 1);
  EXPECT_EQ(note("SELECT note FROM t_booking WHERE event = 51"), AchieveClaim::note(runner.type, 0));
  EXPECT_EQ(textIn("Achieve_1", "CardDesc"), runner.subList[1].desc);
  // A restart keeps the claim: nothing to claim again (the game data is read anew).
  const std::int64_t after = gems();
  startGame();
  ASSERT_TRUE(tapAndSettle("AchievementsButton"));
  EXPECT_FALSE(isActive("ClaimButton_1"));
  EXPECT_EQ(gems(), after);
}

TEST_F(RewardScreensTest, TheShopsAdPaysOncePerShowingAndASecondPressWhileItIsUpDoesNothing) {
  ASSERT_TRUE(tapAndSettle("ShopButton"));
  ASSERT_TRUE(app->runUntil([] { return AdController::instance->isShopRewardedAdLoaded(); }, 60 * 30));
  const std::int64_t before = gems();
  ShopScreen* shop = screen<ShopScreen>();
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(tap("WatchAdButton"));
  EXPECT_FALSE(shop->WatchAd());  // the second press while the ad is up
  ASSERT_TRUE(app->runUntil([] { return sdk::AdNetworkService::current().closeIfEnded(); }, 60 * 60));
  ASSERT_TRUE(app->runUntil([&] { return gems() > before; }, 60));
  runSeconds(0.5);
  EXPECT_EQ(gems(), before + ShopScreen::kAdRewardGems);
  EXPECT_EQ(shop->adGemsCredited(), ShopScreen::kAdRewardGems);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking WHERE event = 61"), 1);
  EXPECT_EQ(count("SELECT delta FROM t_booking WHERE event = 61"), ShopScreen::kAdRewardGems);
}

TEST_F(RewardScreensTest, TheShopsAdClosedEarlySaysNoGemsWereGiven) {
  ASSERT_TRUE(tapAndSettle("ShopButton"));
  ASSERT_TRUE(app->runUntil([] { return AdController::instance->isShopRewardedAdLoaded(); }, 60 * 30));
  const std::int64_t before = gems();
  ASSERT_TRUE(tap("WatchAdButton"));
  runSeconds(0.3);
  ASSERT_TRUE(sdk::AdNetworkService::current().close());  // a rewarded ad can be closed at once
  ASSERT_TRUE(app->runUntil([this] { return find("MessageDialog") != nullptr; }, 60 * 5));
  EXPECT_EQ(dialogMessage(), "The ad was closed before its end: no gems this time");
  EXPECT_EQ(gems(), before);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking WHERE event = 61"), 0);
}

TEST_F(RewardScreensTest, TheShopBuysABoosterForGemsInOneStep) {
  setGems(100);
  ASSERT_TRUE(tapAndSettle("ShopButton"));
  const ItemConfig& item = VelkanGameConfig::config().itemsConfig.at(2);
  ASSERT_TRUE(tap("BuyButton_2"));
  ASSERT_TRUE(tap("ConfirmButton"));
  EXPECT_EQ(DataItems::getInstance().getNum(2), 1);
  EXPECT_EQ(gems(), 100 - item.getPrice());
}

// A claim or a purchase whose write fails (a full disk) says so, changes
// nothing, and can be done once writes work again, once.
TEST_F(RewardScreensTest, AClaimOrAPurchaseThatCannotBeSavedSaysSoAndCanBeDoneLaterOnce) {
  SQLite::Database& db = DBController::con();
  auto refuseLedgerWrites = [&db](bool on) {
    db.exec(on ? "CREATE TEMP TRIGGER full_booking BEFORE INSERT ON t_booking "
                 "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"
               : "DROP TRIGGER full_booking");
  };
  const AchieveConfig* runner = story();
  ASSERT_NE(runner, nullptr);
  DataAchieve::getInstance().Post(runner->type, runner->subList[0].goal);
  ASSERT_TRUE(tapAndSettle("AchievementsButton"));
  refuseLedgerWrites(true);
  ASSERT_TRUE(tap("ClaimButton_1"));
  EXPECT_EQ(dialogMessage(), "Could not save the claim: database or disk is full");
  EXPECT_EQ(gems(), 0);
  EXPECT_EQ(DataAchieve::getInstance().getItem(runner->type)->claimIdx, 0);
  EXPECT_TRUE(isActive("ClaimButton_1")) << "the tier can still be claimed";
  runSeconds(3.1);  // the message closes itself
  refuseLedgerWrites(false);
  ASSERT_TRUE(tap("ClaimButton_1"));
  EXPECT_FALSE(tap("ClaimButton_1"));
  EXPECT_EQ(gems(), runner->subList[0].reward);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking WHERE event = 51"), 1);
  EXPECT_EQ(count("SELECT claim_idx FROM t_achieve WHERE id = 1"), 1);

  // The gems buy a booster in the shop, but the purchase cannot be stored.
  ASSERT_TRUE(tapAndSettle("BackButton"));
  ASSERT_TRUE(tapAndSettle("ShopButton"));
  const std::int64_t before = gems();
  refuseLedgerWrites(true);
  ASSERT_TRUE(tap("BuyButton_2"));
  ASSERT_TRUE(tap("ConfirmButton"));
  EXPECT_EQ(dialogMessage(), "Could not save the purchase: the device storage is full");
  EXPECT_EQ(gems(), before);
  EXPECT_EQ(DataItems::getInstance().getNum(2), 0);
  runSeconds(3.1);
  refuseLedgerWrites(false);
  ASSERT_TRUE(tap("BuyButton_2"));
  ASSERT_TRUE(tap("ConfirmButton"));
  EXPECT_EQ(DataItems::getInstance().getNum(2), 1);
  EXPECT_EQ(gems(), before - VelkanGameConfig::config().itemsConfig.at(2).getPrice());
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking WHERE event = 76"), 1);
}

// Each refused action says why and changes nothing.
class RefusalsTest : public RewardScreensTest {
 protected:
  RefusalsTest() { settings["ads.fill_rate"] = "0"; }  // no ad ever loads
};

TEST_F(RefusalsTest, TheShopSaysWhenNoAdIsReadyOrTheGemsAreTooFew) {
  ASSERT_TRUE(tapAndSettle("ShopButton"));
  runSeconds(2.0);
  ASSERT_TRUE(tap("WatchAdButton"));
  EXPECT_EQ(dialogMessage(), "The ad is not ready yet, try again in a moment");
  runSeconds(2.1);  // the message closes itself
  EXPECT_EQ(app->findByName("MessageDialog"), nullptr);
  ASSERT_TRUE(tap("BuyButton_1"));
  EXPECT_EQ(dialogMessage(), "Not enough gems");
  EXPECT_EQ(app->findByName("ConfirmDialog"), nullptr);
  EXPECT_EQ(gems(), 0);
  EXPECT_EQ(DataItems::getInstance().getNum(1), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking"), 0);
}

TEST_F(RefusalsTest, TheReviveOfferSaysWhenNoAdIsReadyOrTheGemsAreTooFew) {
  ASSERT_TRUE(tapAndSettle("StoryButton"));
  ASSERT_TRUE(tapAndSettle("Level_101"));
  ASSERT_TRUE(tapAndSettle("FightButton"));
  ASSERT_TRUE(tap("FightButton"));
  // Player 1 stands still: the fight is lost and the revive offered.
  ASSERT_TRUE(app->runUntil([this] { return isActive("GiveupButton"); }, 60 * 60 * 8));
  struct Case {
    const char* button;
    const char* says;
  };
  for (const Case& c :
       {Case{"ReviveGemButton", RevivePanel::kTipNotEnoughGems}, Case{"ReviveButton", RevivePanel::kTipAdLoading}}) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(tap(c.button));
    app->stepFrame();
    EXPECT_TRUE(isActive("TipAdLoading"));
    EXPECT_EQ(text("TipAdLoading"), fight::text(c.says));
    EXPECT_TRUE(isActive("GiveupButton")) << "the offer stays open";
  }
  EXPECT_EQ(VelkanBattle::instance->reviveNum, 0);
  EXPECT_EQ(gems(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking"), 0);
}

}  // namespace
}  // namespace velkan
