// Boosters on the way into a story fight: the booster screen's widgets
// (buying after a confirmation, marking, unmarking, too few gems) and what
// a fight does with the marked ones (consumed at its start, recorded on the
// attempt, the time booster lengthening every round).

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <string>
#include <vector>

#include "engine/ui/ui_label.h"
#include "engine/ui/ui_picture.h"
#include "fight/main/fight_main.h"
#include "game/battle/booster_applier.h"
#include "game/flow/booster_item.h"
#include "game/battle/booster_loadout.h"
#include "game/flow/booster_screen.h"
#include "game/battle/velkan_battle.h"
#include "game/config/velkan_game_config.h"
#include "game/data/booking_event_type.h"
#include "game/data/data_items.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/data/generic_dictionary.h"
#include "game/services/notification_center.h"
#include "tests/game/fixture/ui_fixture.h"

namespace velkan {
namespace {

// Records the notifications of one name with their "item" entry (0 without).
struct Probe {
  // The notification centre is handed this object's address, so a probe must stay where it was
  // built until it is destroyed. The tests make it a local created after the screen is open, so it
  // records just what the later taps post.
  explicit Probe(std::string event) : name(std::move(event)) {
    NotificationCenter::getInstance().Register(name, DelegateNoti::function(&Probe::record, this));
  }
  // Unregisters with the same name, function and pointer as the registration, so no notification
  // reaches a destroyed probe.
  ~Probe() { NotificationCenter::getInstance().UnRegister(name, DelegateNoti::function(&Probe::record, this)); }
  // Static because the delegate is a plain function plus a target pointer, which is cast back
  // here. A notification without parameters still pushes a 0, so the length of the list counts the
  // posts.
  static void record(void* self, const GenericDictionary* param) {
    static_cast<Probe*>(self)->items.push_back(param && param->has("item") ? param->GetValue<std::int32_t>("item") : 0);
  }
  // Kept as a member because the destructor needs it to unregister.
  std::string name;
  // In order of arrival: {2} means one notification, for booster 2.
  std::vector<int> items;
};

class BoostersTest : public testing::UiFixture {
 protected:
  // Sets the balance by booking the difference, which may be negative: going from 20 gems to 4
  // adds -16. The difference has to fit in 32 bits. A failed ASSERT here leaves this helper, not
  // the calling test.
  void setGems(std::int64_t gems) {
    DataPlayer& player = DataPlayer::getInstance();
    ASSERT_TRUE(player.AddGem(static_cast<std::int32_t>(gems - player.getNumGem()), BookingEventType::BOOSTER_BUY, ""));
  }
  // Main menu -> Story -> 1-1 -> Fight: the booster screen.
  void openBoosters() {
    // The order is fixed, since each button belongs to the screen the previous tap opened;
    // tapAndSettle lets that screen arrive first.
    ASSERT_TRUE(tapAndSettle("StoryButton"));
    ASSERT_TRUE(tapAndSettle("Level_101"));
    ASSERT_TRUE(tapAndSettle("FightButton"));
    ASSERT_NE(screen<BoosterScreen>(), nullptr);
  }
  // Needs the booster screen to be up and a tile for this id, because the lookups are dereferenced
  // straight away.
  BoosterItem& item(int id) { return *find("Booster_" + std::to_string(id))->getComponent<BoosterItem>(); }
  bool shown(int id, const char* child) {
    return find("Booster_" + std::to_string(id))->findChild(child)->activeInHierarchy();
  }
  // Reads the newest attempt, the one with the highest id. The fallback text keeps a missing
  // attempt from being mistaken for a recorded one.
  std::string lastBoosters() {
    SQLite::Statement q(DBController::con(), "SELECT boosters FROM t_level_try ORDER BY id DESC LIMIT 1");
    return q.executeStep() ? q.getColumn(0).getString() : "<no row>";
  }
};

TEST_F(BoostersTest, TheScreenOffersEveryBoosterWithItsPriceAndPicture) {
  openBoosters();
  // Walks the configuration instead of a fixed list, so an item added there is checked too and
  // needs its own tile and picture.
  for (const auto& [id, cfg] : VelkanGameConfig::config().itemsConfig) {
    BoosterItem& b = item(id);
    EXPECT_EQ(b.textName->text(), cfg.name);
    EXPECT_EQ(b.textPrice->text(), std::to_string(cfg.getPrice()) + " gems");
    EXPECT_EQ(b.textDesc->text(), cfg.desc);
    // Nothing is owned in this test, which is why the buy button is expected and the use button is
    // not.
    EXPECT_EQ(b.textOwn->text(), "Own 0");
    EXPECT_EQ(b.icon->texture(), "GUI/buy/item_" + std::to_string(id));
    EXPECT_TRUE(shown(id, "BuyButton"));
    EXPECT_FALSE(shown(id, "UseButton"));
    EXPECT_FALSE(shown(id, "TextUsing"));
  }
}

TEST_F(BoostersTest, TooFewGemsPostsGemNotEnoughAndOpensNoConfirmation) {
  // The price is pinned before the screen opens, so the test does not depend on the configured
  // one. With 4 gems the player is one short.
  VelkanGameConfig::instance->itemsConfig[2].price = 5;
  setGems(4);
  openBoosters();
  Probe notEnough("gem_not_enough");
  ASSERT_TRUE(tap("Booster_2"));
  EXPECT_EQ(notEnough.items.size(), 1u);
  EXPECT_EQ(app->findByName("ConfirmDialog"), nullptr);
  EXPECT_EQ(textIn("MessageDialog", "Message"), "Not enough gems");  // the screen tells the player
  EXPECT_EQ(DataPlayer::getInstance().getNumGem(), 4);
}

TEST_F(BoostersTest, ConfirmedPurchasePaysOwnsAndMarksTheBooster) {
  VelkanGameConfig::instance->itemsConfig[2].price = 5;
  setGems(12);
  openBoosters();
  Probe use("buy_item_use");
  ASSERT_TRUE(tap("Booster_2"));
  EXPECT_EQ(textIn("ConfirmDialog", "Title"), "Confirm");
  EXPECT_EQ(textIn("ConfirmDialog", "Content"), "Spend 5 gems to buy booster?");
  // The open dialog alone must not mark anything; the notification may come only after the
  // confirmation.
  EXPECT_TRUE(use.items.empty());
  ASSERT_TRUE(tap("ConfirmButton"));
  // 12 gems less the price of 5 leaves 7.
  EXPECT_EQ(DataPlayer::getInstance().getNumGem(), 7);
  EXPECT_EQ(DataItems::getInstance().getNum(2), 1);
  EXPECT_EQ(use.items, (std::vector<int>{2}));
  BoosterItem& b = item(2);
  EXPECT_TRUE(b.isUsing);
  EXPECT_EQ(b.textOwn->text(), "Own 1");
  EXPECT_TRUE(shown(2, "TextUsing"));
  EXPECT_FALSE(shown(2, "BuyButton"));
  EXPECT_FALSE(shown(2, "UseButton"));
}

TEST_F(BoostersTest, CancelledPurchaseChangesNothing) {
  setGems(50);
  openBoosters();
  ASSERT_TRUE(tap("Booster_1"));
  ASSERT_TRUE(tap("CancelButton"));
  // Runs one more frame after the cancel, so a late effect would show in the checks below.
  app->stepFrame();
  EXPECT_EQ(DataPlayer::getInstance().getNumGem(), 50);
  EXPECT_EQ(DataItems::getInstance().getNum(1), 0);
  EXPECT_FALSE(item(1).isUsing);
}

TEST_F(BoostersTest, TapWhileMarkedUnmarksAndAnOwnedOneIsMarkedWithoutBuying) {
  DataItems::getInstance().Add(3, 2);
  // With no gems a purchase is impossible, so the mark below can come only from the owned stock.
  setGems(0);
  openBoosters();
  EXPECT_TRUE(shown(3, "UseButton"));
  ASSERT_TRUE(tap("Booster_3"));
  EXPECT_TRUE(item(3).isUsing);
  EXPECT_EQ(DataItems::getInstance().getNum(3), 2);  // marking does not consume
  // The same tile toggles: this second tap takes the mark off again and the use button returns.
  ASSERT_TRUE(tap("Booster_3"));
  EXPECT_FALSE(item(3).isUsing);
  EXPECT_TRUE(shown(3, "UseButton"));
  EXPECT_FALSE(shown(3, "TextUsing"));
}

TEST_F(BoostersTest, AMarkedTimeBoosterIsConsumedRecordedAndLengthensEveryRound) {
  DataItems::getInstance().Add(2, 1);
  // Owned but left unmarked, as the counterpart that the fight must not consume.
  DataItems::getInstance().Add(3, 1);
  openBoosters();
  ASSERT_TRUE(tap("Booster_2"));
  // Read before the fight, because starting it with the time booster changes this shared value.
  const float roundTime = fight::FightMain::config().roundOptions.roundTime;
  ASSERT_TRUE(tap("FightButton"));
  // The instance is tested first, since no battle exists until its scene has loaded.
  ASSERT_TRUE(app->runUntil([] { return VelkanBattle::instance && VelkanBattle::instance->hasStarted(); }, 200));
  app->runFrames(2);
  EXPECT_EQ(DataItems::getInstance().getNum(2), 0);
  EXPECT_EQ(DataItems::getInstance().getNum(3), 1);  // not marked: kept
  EXPECT_EQ(lastBoosters(), "2");
  // Holds only while the round clock has not begun to run down, so the check comes just two frames
  // after the start.
  EXPECT_FLOAT_EQ(VelkanBattle::instance->timer, roundTime + BoosterLoadout::kTimeBoosterSeconds);
  // The extra seconds go into the shared round options as well as the running timer, which is how
  // later rounds get them too.
  EXPECT_FLOAT_EQ(fight::FightMain::config().roundOptions.roundTime, roundTime + BoosterLoadout::kTimeBoosterSeconds);
  EXPECT_EQ(BoosterApplier::instance->lastEffects().extraRoundSeconds, BoosterLoadout::kTimeBoosterSeconds);
  // Quitting must put the shared round time back, or the extra seconds would carry over into the
  // next fight.
  VelkanBattle::instance->QuitEarly();
  EXPECT_FLOAT_EQ(fight::FightMain::config().roundOptions.roundTime, roundTime);  // the next fight is normal
}

TEST_F(BoostersTest, AFightWithoutBoostersKeepsTheNormalTimerAndRecordsNone) {
  openBoosters();
  const float roundTime = fight::FightMain::config().roundOptions.roundTime;
  ASSERT_TRUE(tap("FightButton"));
  ASSERT_TRUE(app->runUntil([] { return VelkanBattle::instance && VelkanBattle::instance->hasStarted(); }, 200));
  app->runFrames(2);
  EXPECT_FLOAT_EQ(VelkanBattle::instance->timer, roundTime);
  EXPECT_EQ(lastBoosters(), "");
  EXPECT_TRUE(BoosterApplier::instance->lastEffects().used.empty());
}

TEST_F(BoostersTest, LoadoutSkipsSoldOutBoostersAndKeepsTheArmedOrder) {
  DataItems::getInstance().Add(4, 1);
  DataItems::getInstance().Add(2, 3);
  BoosterLoadout& loadout = BoosterLoadout::getInstance();
  // Armed in this order with one of 4, none of 1 and three of 2 in stock: 4 is taken, 1 is
  // skipped, 2 is taken, and the second 4 adds nothing. That leaves 4 and 2 used once each.
  loadout.arm({4, 1, 2, 4});
  const BoosterEffects effects = loadout.takeForFight(0);
  EXPECT_EQ(effects.used, (DataLevelsTry::Boosters{{4, 1}, {2, 1}}));
  EXPECT_TRUE(effects.has(2));
  EXPECT_FALSE(effects.has(1));
  EXPECT_EQ(effects.extraRoundSeconds, BoosterLoadout::kTimeBoosterSeconds);
  EXPECT_TRUE(loadout.armed().empty());
  EXPECT_EQ(DataItems::getInstance().getNum(2), 2);
  EXPECT_EQ(DataItems::getInstance().getNum(4), 0);
  // Booster 2 still has two in stock, yet nothing is taken, because the first call emptied the
  // armed list.
  EXPECT_TRUE(loadout.takeForFight(0).used.empty());  // taken once
}

TEST_F(BoostersTest, BackFromTheBoosterScreenDisarmsAndReturnsToTheHeroSelection) {
  DataItems::getInstance().Add(2, 1);
  openBoosters();
  // The booster is owned, so this tap marks it at once without a confirmation dialog in the way of
  // Back.
  ASSERT_TRUE(tap("Booster_2"));
  ASSERT_TRUE(tapAndSettle("BackButton"));
  EXPECT_EQ(screenName(), "HeroSelectionScreen");
  EXPECT_TRUE(BoosterLoadout::getInstance().armed().empty());
}

}  // namespace
}  // namespace velkan
