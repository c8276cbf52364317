// The shared widgets in the real menus: balance labels that follow every
// currency change, the confirmation dialog and the message dialog.

#include <gtest/gtest.h>

#include "engine/time.h"
#include "engine/ui/ui_tap.h"
#include "game/data/booking_event_type.h"
#include "game/data/data_player.h"
#include "game/services/notification_center.h"
#include "game/ui/coin_node.h"
#include "game/ui/confirm_panel.h"
#include "game/ui/message_dialog.h"
#include "game/ui/ui_controller.h"
#include "tests/game/fixture/ui_fixture.h"

namespace velkan {
namespace {

class WidgetsTest : public testing::UiFixture {
 protected:
  // Dereferences the instance with no check, so a test may call it only while a host is alive.
  UIController& host() { return *UIController::instance; }
};

TEST_F(WidgetsTest, BalanceLabelsShowTheBalancesAndFollowEveryChange) {
  EXPECT_EQ(text("CoinText"), std::to_string(DataPlayer::getInstance().getNumCoin()));
  // Comparing label and store alone would pass if both were wrong, so the starting balance is also
  // pinned to a number.
  EXPECT_EQ(text("CoinText"), "1000");  // a new player record
  ASSERT_TRUE(DataPlayer::getInstance().AddCoin(-10, BookingEventType::BOOSTER_BUY, ""));
  // No frame runs between the change and this read, so the label has to be updated within AddCoin
  // itself: 1000 - 10 = 990.
  EXPECT_EQ(text("CoinText"), "990");
  ASSERT_TRUE(DataPlayer::getInstance().AddGem(12, BookingEventType::BOOSTER_BUY, ""));
  EXPECT_EQ(text("GemText"), std::to_string(DataPlayer::getInstance().getNumGem()));
}

TEST_F(WidgetsTest, ADestroyedLabelNoLongerListens) {
  NotificationCenter& bus = NotificationCenter::getInstance();
  const std::size_t listening = bus.handlerCount("coin_change");
  ASSERT_GE(listening, 1u);
  ASSERT_TRUE(tapAndSettle("UpgradeButton"));  // the main menu and its labels are destroyed
  // The count is a net one: the main menu takes one coin handler with it, and a screen that added
  // its own would break the equality.
  EXPECT_EQ(bus.handlerCount("coin_change"), listening - 1);
  ASSERT_TRUE(DataPlayer::getInstance().AddCoin(-10, BookingEventType::BOOSTER_BUY, ""));  // reaches no dead label
  ASSERT_TRUE(tapAndSettle("BackButton"));
  // The 10 coins went while no main menu existed, so the rebuilt label must read the stored
  // balance when it is made, not wait for the next change.
  EXPECT_EQ(text("CoinText"), "990");
}

TEST_F(WidgetsTest, ConfirmRunsTheActionOnceCloseNever) {
  int runs = 0;
  host().ShowConfirmDialog(nullptr, "Confirm", "Spend 5 gems to buy booster?", [&runs] { ++runs; });
  EXPECT_EQ(textIn("ConfirmDialog", "Content"), "Spend 5 gems to buy booster?");
  EXPECT_FALSE(engine::isTappable(*app, "StoryButton"));  // the dialog is modal
  ASSERT_TRUE(tap("CancelButton"));
  // The closed dialog leaves the tree during the next frame, so the lookup below needs this step.
  app->stepFrame();
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(app->findByName("ConfirmDialog"), nullptr);
  EXPECT_TRUE(engine::isTappable(*app, "StoryButton"));

  host().ShowConfirmDialog(nullptr, "Confirm", "Sure?", [&runs] { ++runs; });
  ASSERT_TRUE(tap("ConfirmButton"));
  // Tapped again before any frame runs, while the first tap's dialog is still being closed; a
  // second run of the action would make the count 2.
  EXPECT_FALSE(tap("ConfirmButton"));  // already closing
  app->stepFrame();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(app->findByName("ConfirmDialog"), nullptr);
}

TEST_F(WidgetsTest, MessageDialogWithACountdownKeepsItsOkButtonAndClosesItself) {
  MessageDialog* dialog = host().ShowMsgDialog("Saved", 3);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(textIn("MessageDialog", "Message"), "Saved");
  EXPECT_TRUE(isActive("CloseButton"));  // never a box the keyboard cannot close
  // The two waits bracket the 3 second countdown: still open at 2.9, gone by 3.1.
  runSeconds(2.9);
  EXPECT_NE(app->findByName("MessageDialog"), nullptr);
  runSeconds(0.2);
  EXPECT_EQ(app->findByName("MessageDialog"), nullptr);
}

TEST_F(WidgetsTest, MessageDialogWithoutACountdownStaysUntilClosed) {
  host().ShowMsgDialog("Hello", 0);
  EXPECT_TRUE(isActive("CloseButton"));
  // A countdown of 0 means none at all, so the dialog must outlast a wait longer than the 3
  // seconds used above.
  runSeconds(5.0);
  ASSERT_NE(app->findByName("MessageDialog"), nullptr);
  ASSERT_TRUE(tap("CloseButton"));
  app->stepFrame();
  EXPECT_EQ(app->findByName("MessageDialog"), nullptr);
}

TEST_F(WidgetsTest, MessageDialogCountdownAtTimeScaleZeroClosesNextFrame) {
  // The time scale is static and outlives this test, so it is set back to 1 at the end; the check
  // before that is an EXPECT, which lets a failing run still reach the reset.
  engine::Time::setTimeScale(0.0);
  host().ShowMsgDialog("Paused", 3);
  app->runFrames(3);
  EXPECT_EQ(app->findByName("MessageDialog"), nullptr);
  engine::Time::setTimeScale(1.0);
}

TEST_F(WidgetsTest, ALaterHostDiscardsItselfAndTheFirstSurvivesSceneLoads) {
  // Kept from before the load, so the check proves it is the same object and not a replacement.
  UIController* first = UIController::instance;
  app->loadScene("Velkan_Main");
  app->runFrames(3);
  EXPECT_EQ(UIController::instance, first);
}

}  // namespace
}  // namespace velkan
