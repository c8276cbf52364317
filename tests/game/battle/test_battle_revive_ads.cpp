// The revive offer (rewarded ad, gems, giving up) and the battle's
// interstitial attempts, through the real battle scene.
#include <algorithm>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "engine/ui/ui_label.h"
#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/null_audio.h"
#include "engine/time.h"
#include "engine/ui/ui_tap.h"
#include "fight/session/fighter_controller.h"
#include "game/ads/ad_controller.h"
#include "game/battle/revive_panel.h"
#include "game/battle/training_room.h"
#include "game/data/booking_event_type.h"
#include "game/data/data_player.h"
#include "sdk/ads/ad_network.h"
#include "sdk/ads/ad_network_service.h"
#include "sdk/ads/ad_types.h"

namespace battle_test {
namespace {

using velkan::DataPlayer;
using velkan::VelkanBattle;

// Plays lost story fights up to the revive offer, answers it with gems, a rewarded ad or giving
// up, and then reads back the battle's counters, the database rows and the analytics. A second
// fixture does the same for the banner and interstitial that come with a pause or the end of an
// attempt. The order is fixed: open the App, configure the fight, load the scene, then drive it
// frame by frame. Frames last 1/60 s, so the step counts in the tests are times. Button handlers
// are mostly called directly, and their immediate effects are checked before another frame runs.
class ReviveTest : public BattleTest {
 protected:
  // Settings have to be in the options before open(), which builds the App from them. The clips
  // need the App's audio, so they are registered after open(), and before the scene loads. A
  // rewarded ad lasts one second here, which keeps the wait for its end short.
  void openStory(int level, bool ads = false) {
    BattleOptions options;
    options.ads = ads;
    options.settings["ads.rewarded_seconds"] = "1";
    open(options);
    for (const char* clip : {"button", "game_over"}) app->audio().registerClip(clip, 0.2, nullptr);
    configure(1, 2, 1, fight::GameMode::StoryMode, level);
    loadBattle();
  }
  // Player 2 wins until the revive offer shows.
  void loseFight() {
    letWin(2);
    // A fatal assertion in a helper returns from the helper only: the test body carries on with
    // the failure recorded.
    ASSERT_TRUE(runUntil([this] { return revivePanelShown(); }, 20000));
  }
  void setGems(std::int64_t gems) {
    DataPlayer& player = DataPlayer::getInstance();
    // AddGem takes a change, not a balance, so the difference is passed: a player holding 5 gems
    // who should have 19 gets 14. The grant is booked under another event type than the revives,
    // and the tests that select event 72 expect no row from it.
    player.AddGem(static_cast<std::int32_t>(gems - player.getNumGem()), velkan::BookingEventType::LEVEL_TRY, "test");
    ASSERT_EQ(player.getNumGem(), gems);
  }
  // The cast is to a reference, so an App with any other audio backend fails here with
  // std::bad_cast instead of giving an empty list.
  std::vector<std::string> effects() { return dynamic_cast<engine::NullAudio&>(app->audio()).effectNames(); }
  using BattleTest::count;
  // Counts a name in a list. Declaring this overload would hide the base class's SQL count, which
  // the using-declaration above keeps callable next to it.
  long long count(const std::vector<std::string>& names, const std::string& name) {
    return std::count(names.begin(), names.end(), name);
  }
};

TEST_F(ReviveTest, TwoGemRevivesInLevel203PayTwentyEachWithNumberedRemarks) {
  openStory(203);
  setGems(100);
  std::vector<std::string> alerts;
  // value_or keeps an alert without text as an entry of its own, so the last entry is the latest
  // alert even when that one had no text.
  battle().OnNewAlert.add(
      [&](const std::optional<std::string>& t, fight::CharacterInfo*) { alerts.push_back(t.value_or("none")); });
  for (int revive = 1; revive <= 2; ++revive) {
    loseFight();
    // Read before the revive, because the revive takes one won round from player 2. With two won
    // rounds he drops to one, and his next win brings the offer back for the second pass of the
    // loop.
    const int p2Rounds = VelkanBattle::p2Fighter->wonRounds();
    battle().PressReviveButtonGem();
    EXPECT_FALSE(revivePanelShown());
    EXPECT_TRUE(battle().gameRunning());
    EXPECT_EQ(battle().gameState(), VelkanBattle::State::InGame);
    EXPECT_EQ(alerts.back(), config().selectedLanguage.revived);
    EXPECT_EQ(VelkanBattle::p2Fighter->wonRounds(), p2Rounds - 1);
    EXPECT_EQ(VelkanBattle::p1Fighter->currentLife(), VelkanBattle::p1Fighter->maxLife() / 2);
    EXPECT_TRUE(battle().opNode->activeSelf());
  }
  EXPECT_EQ(battle().reviveGem, 40);
  EXPECT_EQ(battle().reviveNum, 2);
  EXPECT_EQ(DataPlayer::getInstance().getNumGem(), 60);
  // The remark is the level code, an underscore and the number of the revive within this attempt.
  EXPECT_EQ(texts("SELECT note FROM t_booking WHERE event = 72 ORDER BY id"),
            (std::vector<std::string>{"203_1", "203_2"}));
  EXPECT_EQ(column("SELECT delta FROM t_booking WHERE event = 72"), (std::vector<long long>{-20, -20}));
  EXPECT_EQ(count(effects(), "button"), 2);
  // The attempt goes on: nothing stored yet.
  EXPECT_EQ(column("SELECT upload FROM t_level_try"), std::vector<long long>{0});
}

TEST_F(ReviveTest, AFightWonAfterAReviveKeepsTheLostRoundsAndGetsAtMostTwoStars) {
  openStory(104);
  // Exactly the price of one revive, so the balance is zero for the rest of the fight.
  setGems(20);
  loseFight();
  battle().PressReviveButtonGem();
  // loseFight left player 2's script attacking, so the roles have to be swapped before player 1
  // can win.
  letWin(1);
  ASSERT_TRUE(runToFightEnd());
  ASSERT_EQ(battle().gameState(), VelkanBattle::State::Complete);
  std::vector<int> winners;
  for (const auto& round : battle().roundsResult) winners.push_back(round.winnerIdx);
  // The revive lowers player 2's won rounds but does not erase the results: his two wins stay in
  // the list, followed by the two player 1 needs.
  EXPECT_EQ(winners, (std::vector<int>{2, 2, 1, 1}));
  EXPECT_EQ(column("SELECT pass FROM t_level_try"), std::vector<long long>{2});
  EXPECT_EQ(column("SELECT star FROM t_level WHERE level = 104"), std::vector<long long>{2});
  EXPECT_EQ(column("SELECT revive_num FROM t_level_try"), std::vector<long long>{1});
  EXPECT_EQ(column("SELECT revive_gem FROM t_level_try"), std::vector<long long>{20});
  EXPECT_EQ(column("SELECT win_me FROM t_level_try"), std::vector<long long>{2});
}

TEST_F(ReviveTest, NineteenGemsAreRefusedAndTheButtonStillClicks) {
  openStory(203);
  setGems(19);
  loseFight();
  battle().PressReviveButtonGem();
  EXPECT_TRUE(revivePanelShown());
  EXPECT_EQ(battle().reviveNum, 0);
  EXPECT_EQ(battle().reviveGem, 0);
  EXPECT_FALSE(battle().gameRunning());
  EXPECT_EQ(DataPlayer::getInstance().getNumGem(), 19);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking WHERE event = 72"), 0);
  // The click comes with the press, not with the payment, so a refused press is heard too.
  EXPECT_EQ(count(effects(), "button"), 1);
}

TEST_F(ReviveTest, GivingUpStoresZeroStarsWithTheReviveStatisticsAndPlaysGameOver) {
  openStory(105);
  setGems(20);
  loseFight();
  battle().PressReviveButtonGem();
  loseFight();
  battle().PressReviveButton();  // no ad controller: nothing to watch
  battle().PressGiveupButton();
  EXPECT_FALSE(revivePanelShown());
  EXPECT_EQ(column("SELECT pass FROM t_level_try"), std::vector<long long>{0});
  EXPECT_EQ(column("SELECT revive_num FROM t_level_try"), std::vector<long long>{1});
  EXPECT_EQ(column("SELECT revive_gem FROM t_level_try"), std::vector<long long>{20});
  // The press with nothing to watch is counted as a failed try, apart from the one revive paid
  // with gems.
  EXPECT_EQ(column("SELECT revive_cant FROM t_level_try"), std::vector<long long>{1});
  EXPECT_EQ(column("SELECT inter_ad FROM t_level_try"), std::vector<long long>{VelkanBattle::INTER_NO_CONTROLLER});
  // The attempt has its row in t_level_try, but a level that was not passed gets none in t_level.
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level"), 0);
  EXPECT_EQ(count(effects(), "game_over"), 1);
}

TEST_F(ReviveTest, NoAdReadyCountsTheTryAndShowsTheLoadingTipForThreeSeconds) {
  openStory(101);
  loseFight();
  auto* panel = battle().revivePanel->getComponent<velkan::RevivePanel>();
  ASSERT_NE(panel, nullptr);
  battle().PressReviveButton();
  battle().PressReviveButton();
  EXPECT_EQ(battle().reviveCant, 2);
  EXPECT_TRUE(revivePanelShown());
  EXPECT_TRUE(panel->tipAdLoading->activeSelf());
  // No frame has run since the presses, so the countdown still holds its full value.
  EXPECT_EQ(panel->tipAdLoadingCdMs, velkan::RevivePanel::kTipMs);
  // 170 frames are 2.83 s, just short of the three seconds, and the 20 after them make 3.17 s,
  // just past it.
  step(170);
  EXPECT_TRUE(panel->tipAdLoading->activeSelf());
  step(20);
  EXPECT_FALSE(panel->tipAdLoading->activeSelf());
  EXPECT_EQ(panel->tipAdLoadingCdMs, 0);
  const auto names = analyticsNames();
  EXPECT_EQ(count(names, "reward_ad_touch"), 2);
  EXPECT_EQ(count(names, "reward_ad_cant_watch"), 2);
}

TEST_F(ReviveTest, ReviveButtonTapWatchesTheLoadedAdAndRevivesOnceAfterItsRewardWhateverTheSecondTap) {
  openStory(101, true);
  ASSERT_TRUE(runUntil([] { return velkan::AdController::instance->isRewardedAdLoaded(); }, 600));
  loseFight();
  // Starts from a value other than zero, so the check after the tap proves that starting an ad
  // resets the count.
  battle().reviveCant = 3;
  ASSERT_TRUE(engine::tapButton(*app, "ReviveButton"));
  EXPECT_EQ(battle().reviveCant, 0);
  // A second tap while the ad is up is the same request: not an ad that was
  // not ready, no second touch, no second subscription.
  step(2);
  // The tap's result is not asserted. The direct call after it reaches the handler whether or not
  // the tap found the button.
  engine::tapButton(*app, "ReviveButton");
  battle().PressReviveButton();
  step(2);
  EXPECT_EQ(battle().reviveCant, 0);
  engine::GameObject* tip = app->findByName("TipAdLoading");
  EXPECT_FALSE(tip != nullptr && tip->activeInHierarchy()) << "no \"not ready\" over the playing ad";
  // The player watches the ad to its end and closes it.
  ASSERT_TRUE(runUntil([] { return sdk::AdNetworkService::current().closeIfEnded(); }, 600));
  ASSERT_TRUE(runUntil([this] { return !revivePanelShown(); }, 60));
  EXPECT_EQ(battle().reviveAd, 1);
  EXPECT_EQ(battle().reviveNum, 1);
  EXPECT_FALSE(battle().isRewardedAdFinished);
  EXPECT_TRUE(log.contains("VelkanBattle.HandleRewardedAdWatchComplete event received"));
  EXPECT_TRUE(log.contains("VelkanBattle.HandleRewardedAdClosed event received"));
  const auto names = analyticsNames();
  EXPECT_EQ(count(names, "reward_ad_touch"), 1);
  EXPECT_EQ(count(names, "reward_ad_complete"), 1);
}

TEST_F(ReviveTest, RewardArrivingJustAfterTheCloseStillRevivesAndNoRewardDoesNot) {
  openStory(101);
  loseFight();
  // Closed without a reward: counted, no revive, the offer stays.
  battle().HandleRewardedAdClosed();
  // 12 frames are 0.2 s, longer than the grace time, so the missing reward has been decided.
  // reviveAd counts the closed ad all the same, while reviveNum counts only revives.
  step(12);
  EXPECT_EQ(battle().reviveAd, 1);
  EXPECT_EQ(battle().reviveNum, 0);
  EXPECT_TRUE(revivePanelShown());
  // ...and the panel says why nothing happened.
  engine::GameObject* tip = app->findByName("TipAdLoading");
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->activeInHierarchy());
  EXPECT_EQ(tip->getComponent<engine::UiLabel>()->text(), "The ad was closed before its end: no revive");
  // The reward comes 3 frames (0.05 s) after the close: within the grace time.
  battle().HandleRewardedAdClosed();
  step(3);
  battle().HandleRewardedAdWatchComplete(sdk::Reward{"coin", 1});
  // The reward alone does not revive: it is noted, and the decision falls when the grace time that
  // began at the close runs out.
  EXPECT_EQ(battle().reviveNum, 0);
  step(6);
  EXPECT_EQ(battle().reviveAd, 2);
  EXPECT_EQ(battle().reviveNum, 1);
  EXPECT_FALSE(revivePanelShown());
  EXPECT_FALSE(battle().isRewardedAdFinished);
}

TEST_F(ReviveTest, GraceTimeIsRealTimeAndRunsWhilePaused) {
  openStory(101);
  loseFight();
  // Set only after the fight is lost, since the fight needs game time to get there. A grace timer
  // running on game time would now stand still and the revive would never come.
  engine::Time::setTimeScale(0.0);
  battle().HandleRewardedAdWatchComplete(sdk::Reward{"coin", 1});
  battle().HandleRewardedAdClosed();
  step(8);
  EXPECT_EQ(battle().reviveNum, 1);
}

class InterstitialTest : public BattleTest {
 protected:
  void openStory(std::map<std::string, std::string> settings = {}) {
    BattleOptions options;
    options.ads = true;
    options.settings = std::move(settings);
    open(options);
    configure(1, 2, 1, fight::GameMode::StoryMode, 101);
    loadBattle();
  }
  long long interEvents() {
    const auto names = analyticsNames();
    return std::count(names.begin(), names.end(), "ad_inter_level_end");
  }
};

TEST_F(InterstitialTest, PauseShowsTheBannerAndALoadedInterstitialAtOnceAndResumeHidesTheBanner) {
  openStory();
  ASSERT_TRUE(runUntil([] { return velkan::AdController::instance->isBannerViewLoaded(); }, 600));
  step(30);
  EXPECT_TRUE(sdk::AdNetworkService::current().visibleBanners().empty()) << "hidden at creation";
  battle().PauseGame(true);
  step(1);
  EXPECT_FALSE(sdk::AdNetworkService::current().visibleBanners().empty());
  // The direct show needs no interval: the loaded interstitial goes up.
  EXPECT_TRUE(sdk::AdNetworkService::current().overlay().has_value());
  battle().PauseGame(false);
  step(1);
  EXPECT_TRUE(sdk::AdNetworkService::current().visibleBanners().empty());
}

// The training menu is opened many times a session: it holds the fight
// itself, with no pause screen, banner or interstitial, and closing it goes on.
TEST_F(InterstitialTest, TheTrainingMenuHoldsTheFightWithoutThePausesAds) {
  BattleOptions options;
  options.ads = true;
  open(options);
  // The preference needs the App's store, so it follows open(), and it is written before the
  // battle scene loads.
  app->prefs().setString(velkan::TrainingRoom::kOpponentPref, "dummy");
  configure(1, 2, 1, fight::GameMode::TrainingRoom);
  loadBattle();
  ASSERT_TRUE(runUntil([] { return velkan::AdController::instance->isBannerViewLoaded(); }, 600));
  // Twelve seconds rule out a short session as the reason why no interstitial appears.
  step(60 * 12);
  velkan::TrainingRoom* room = velkan::TrainingRoom::instance;
  ASSERT_NE(room, nullptr);
  // Drops what was logged while loading, so the check below sees only what the menu causes.
  log.clear();
  room->openMenu();
  step(1);
  const std::uint32_t held = sim().state().step;
  step(120);
  EXPECT_TRUE(battle().isPaused());
  EXPECT_EQ(sim().state().step, held);
  EXPECT_FALSE(log.contains("ShowInterstitial"));
  EXPECT_FALSE(sdk::AdNetworkService::current().overlay().has_value());
  EXPECT_TRUE(sdk::AdNetworkService::current().visibleBanners().empty());
  room->closeMenu();
  step(5);
  EXPECT_FALSE(battle().isPaused());
  EXPECT_GT(sim().state().step, held);
  // Over a fight the player paused, the menu leaves the pause as it was.
  battle().PauseGame(true);
  step(1);
  room->openMenu();
  room->closeMenu();
  step(5);
  EXPECT_TRUE(battle().isPaused());
}

TEST_F(InterstitialTest, AnAttemptEndedEightSecondsAfterCreationGetsFourFromBothTries) {
  openStory();
  // 477 frames, or 7.95 s, stay below the ten seconds asked for in the direct try below. QuitEarly
  // makes the first try itself and stores its result with the attempt.
  step(60 * 8 - 3);
  battle().QuitEarly();
  EXPECT_EQ(column("SELECT inter_ad FROM t_level_try"), std::vector<long long>{VelkanBattle::INTER_SESSION_SHORT});
  EXPECT_EQ(battle().TryShowInterstitial(false, 10), VelkanBattle::INTER_SESSION_SHORT);
  EXPECT_EQ(interEvents(), 0);
  EXPECT_EQ(battle().interAd, 0);
}

TEST_F(InterstitialTest, RemoveAdsGivesNinetyNineAndNoInterstitialEventButThePauseStillAsks) {
  openStory();
  DataPlayer::getInstance().setIsRmAd(true);
  step(60 * 12);
  log.clear();
  battle().PauseGame(true);
  EXPECT_TRUE(log.contains("ShowInterstitial"));
  battle().PauseGame(false);
  battle().QuitEarly();
  EXPECT_EQ(column("SELECT inter_ad FROM t_level_try"), std::vector<long long>{99});
  step(5);
  EXPECT_EQ(interEvents(), 0);
}

TEST_F(InterstitialTest, EndOfFightTryWaitsShowAdDelayMsOfGameTime) {
  openStory({{"battle.showAdDelayMs", "1500"}});
  EXPECT_EQ(battle().showAdDelayMs, 1500);
  step(60 * 12);
  bool ended = false;
  battle().OnGameEnds.add([&](fight::CharacterInfo*, fight::CharacterInfo*) { ended = true; });
  battle().QuitEarly();
  ASSERT_TRUE(ended);
  EXPECT_EQ(interEvents(), 0);
  // 1500 ms are 90 frames: after 88 the try is still due, after 92 it has been made.
  step(88);
  EXPECT_EQ(interEvents(), 0);
  step(4);
  EXPECT_EQ(interEvents(), 1);
  // Without a delay it comes at once.
  app.reset();
  openStory();
  step(60 * 12);
  battle().QuitEarly();
  EXPECT_EQ(interEvents(), 1);
}

TEST_F(BattleTest, WithoutAnAdControllerTheInterstitialAttemptsGiveEight) {
  open();
  configure(1, 2, 1, fight::GameMode::StoryMode, 101);
  loadBattle();
  // Eleven seconds are past the ten asked for, so the result comes from the absent controller and
  // not from a short session.
  step(60 * 11);
  EXPECT_EQ(battle().TryShowInterstitial(true, 10), VelkanBattle::INTER_NO_CONTROLLER);
  EXPECT_EQ(battle().TryShowInterstitial(false, 10), VelkanBattle::INTER_NO_CONTROLLER);
}

}  // namespace
}  // namespace battle_test
