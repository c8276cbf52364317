// The end of a fight happens once, whatever order things arrive in: the
// rewarded ad's events against the revive offer (late, repeated, after a
// give-up or a gem revive), a second give-up or quit, a pause over the
// offer, boosters and a fight that never started, and a database that stops
// taking writes at the end of the fight (a full disk) and takes them again.
// Each case replays the hostile order through the real battle scene.
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "engine/time.h"
#include "fight/session/fighter_controller.h"
#include "game/ads/ad_controller.h"
#include "game/battle/battle_autopilot.h"
#include "game/battle/booster_applier.h"
#include "game/battle/booster_loadout.h"
#include "game/battle/fight_outcome.h"
#include "game/battle/fight_result_store.h"
#include "game/battle/logging_screen_flow.h"
#include "game/data/booking_event_type.h"
#include "game/data/data_achieve.h"
#include "game/data/data_items.h"
#include "game/data/data_levels.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "sdk/ads/rewarded_ad.h"
#include "tests/support/temp_dir.h"

namespace battle_test {
namespace {

using velkan::DataPlayer;
using velkan::FightResultStore;
using velkan::LastFightOutcome;
using velkan::VelkanBattle;

class FightEndOnceTest : public BattleTest {
 protected:
  void openStory(int level = 101, BattleOptions options = {}) {
    open(options);
    configure(1, 2, 1, fight::GameMode::StoryMode, level);
    loadBattle();
  }
  void loseFight() {
    letWin(2);
    ASSERT_TRUE(runUntil([this] { return revivePanelShown(); }, 20000));
  }
  void setGems(std::int32_t gems) {
    DataPlayer& player = DataPlayer::getInstance();
    player.AddGem(gems - static_cast<std::int32_t>(player.getNumGem()), velkan::BookingEventType::LEVEL_TRY, "test");
  }
  void adReward() { battle().HandleRewardedAdWatchComplete(sdk::Reward{"coin", 1}); }
  void adClosed() { battle().HandleRewardedAdClosed(); }
  // Past the closed event's grace time.
  void afterGrace() { step(12); }
  std::string attemptRow() {
    const auto rows = texts(
        "SELECT pass || ' ' || IFNULL(end_time_local, '-') || ' ' || revive_num || ' ' || upload "
        "FROM t_level_try");
    return rows.empty() ? "<none>" : rows.front();
  }
};

// What can arrive at an open revive offer, in the order a case replays it.
enum class Arrival { Reward, Closed, Frames2, Grace, GemRevive, GiveUp };

struct AdOrder {
  const char* name;
  std::vector<Arrival> arrivals;
  int revives;
  int gemRevives;
};

TEST_F(FightEndOnceTest, TheAdsEventsReviveOnlyWhileTheirOfferIsOpenAndOncePerOffer) {
  using A = Arrival;
  const AdOrder orders[] = {
      {"reward then close", {A::Reward, A::Closed, A::Grace}, 1, 0},
      {"close then reward in the grace time", {A::Closed, A::Frames2, A::Reward, A::Grace}, 1, 0},
      {"close twice after the reward", {A::Reward, A::Closed, A::Closed, A::Grace}, 1, 0},
      {"reward twice, close twice", {A::Reward, A::Closed, A::Grace, A::Reward, A::Closed, A::Grace}, 1, 0},
      {"gem revive while the ad is up, then its reward", {A::GemRevive, A::Reward, A::Closed, A::Grace}, 1, 1},
      {"two quick gem revives", {A::GemRevive, A::GemRevive, A::Grace}, 1, 1},
      {"give up, then a late reward and close", {A::GiveUp, A::Reward, A::Closed, A::Grace}, 0, 0},
      {"give up, then a gem revive", {A::GiveUp, A::GemRevive, A::Grace}, 0, 0},
  };
  for (const AdOrder& order : orders) {
    SCOPED_TRACE(order.name);
    openStory(203);
    setGems(100);
    loseFight();
    for (Arrival arrival : order.arrivals) {
      switch (arrival) {
        case Arrival::Reward:
          adReward();
          break;
        case Arrival::Closed:
          adClosed();
          break;
        case Arrival::Frames2:
          step(2);
          break;
        case Arrival::Grace:
          afterGrace();
          break;
        case Arrival::GemRevive:
          battle().PressReviveButtonGem();
          break;
        case Arrival::GiveUp:
          battle().PressGiveupButton();
          break;
      }
    }
    EXPECT_EQ(battle().reviveNum, order.revives);
    EXPECT_EQ(battle().reviveGem, 20 * order.gemRevives);
    EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking WHERE event = 72"), order.gemRevives);
    EXPECT_EQ(DataPlayer::getInstance().getNumGem(), 100 - 20 * order.gemRevives);
    EXPECT_FALSE(battle().isRewardedAdFinished);
    if (order.revives == 0) {
      EXPECT_EQ(battle().gameState(), VelkanBattle::State::Complete);
      EXPECT_EQ(column("SELECT pass FROM t_level_try"), std::vector<long long>{0});
    } else {
      EXPECT_EQ(battle().gameState(), VelkanBattle::State::InGame);
      EXPECT_FALSE(revivePanelShown());
    }
    app.reset();
  }
}

TEST_F(FightEndOnceTest, AnAdRewardForAnEarlierOfferDoesNotReviveTheNextOne) {
  openStory(203);
  setGems(20);
  loseFight();
  adReward();                       // the ad of offer 1 is rewarded ...
  battle().PressReviveButtonGem();  // ... but the player paid gems first
  loseFight();                      // offer 2
  adClosed();                       // offer 1's close arrives now
  afterGrace();
  EXPECT_EQ(battle().reviveNum, 1);
  EXPECT_TRUE(revivePanelShown());
}

// The autopilot of headless runs answers the offer as a patient player: it
// watches the rewarded ad to its end and the fight goes on from the revive;
// only the offer after its last allowed revive is given up.
TEST_F(FightEndOnceTest, TheAutopilotsReviveByAdContinuesTheFight) {
  BattleOptions options;
  options.ads = true;
  options.settings["ads.rewarded_seconds"] = "1";
  open(options);
  engine::GameObject& root = app->createObject("Autopilot");
  root.setSurviveSceneLoad(true);
  velkan::BattleAutopilot& pilot = root.addComponent<velkan::BattleAutopilot>();
  pilot.maxRevivesPerFight = 1;
  configure(1, 2, 1, fight::GameMode::StoryMode, 101);
  loadBattle();
  ASSERT_TRUE(runUntil([] { return velkan::AdController::instance->isRewardedAdLoaded(); }, 600));
  letWin(2);
  ASSERT_TRUE(runUntil([this] { return battle().reviveNum == 1 || battle().gameState() == VelkanBattle::State::Complete; },
                       60 * 60 * 8));
  EXPECT_EQ(pilot.adRevivesAsked(), 1);
  EXPECT_EQ(pilot.giveUps(), 0);
  EXPECT_EQ(battle().reviveAd, 1);
  EXPECT_EQ(battle().gameState(), VelkanBattle::State::InGame) << "the revived fight goes on";
  EXPECT_FALSE(revivePanelShown());
  EXPECT_EQ(attemptRow().substr(0, 4), "0 19") << "the attempt is still open: " << attemptRow();
  // The next lost offer is past the allowed revives: given up, stored once.
  ASSERT_TRUE(runUntil([this] { return battle().gameState() == VelkanBattle::State::Complete; }, 60 * 60 * 8));
  EXPECT_EQ(pilot.giveUps(), 1);
  EXPECT_EQ(pilot.adRevivesAsked(), 1);
  EXPECT_EQ(column("SELECT revive_num FROM t_level_try"), std::vector<long long>{1});
  EXPECT_EQ(column("SELECT revive_ad FROM t_level_try"), std::vector<long long>{1});
  EXPECT_EQ(column("SELECT pass FROM t_level_try"), std::vector<long long>{0});
}

TEST_F(FightEndOnceTest, AGivenUpAttemptIsNeverRewrittenAndNoMenuStacksOnTheOffer) {
  openStory(105);
  loseFight();
  // One menu at a time: no pause menu over the revive offer.
  battle().PauseGame(true);
  EXPECT_FALSE(battle().isPaused());
  battle().PressGiveupButton();
  const std::string stored = attemptRow();
  ASSERT_NE(stored, "<none>");
  step(90);  // the clock moves on: a rewrite would show in the end time
  battle().PressGiveupButton();
  battle().QuitEarly();
  battle().GameEnd(3);
  battle().PauseGame(true);
  EXPECT_FALSE(battle().isPaused());
  EXPECT_EQ(attemptRow(), stored);
  EXPECT_EQ(log.startingWith(engine::LogLevel::Info, "session length ").size(), 1u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level"), 0);
  EXPECT_FALSE(LastFightOutcome::getInstance().outcome.won);
  EXPECT_TRUE(LastFightOutcome::getInstance().outcome.gaveUp);
}

TEST_F(FightEndOnceTest, BoostersAreConsumedOnlyByAFightThatStarted) {
  open();
  engine::GameObject& root = app->createObject("BoosterApplier");
  root.setSurviveSceneLoad(true);
  root.addComponent<velkan::BoosterApplier>();
  velkan::DataItems::getInstance().Add(velkan::BoosterLoadout::ITEM_TIME, 1);
  velkan::BoosterLoadout::getInstance().arm({velkan::BoosterLoadout::ITEM_TIME});
  // No stage chosen: the driver stops its start early and no fight begins.
  configure(1, 2, 1, fight::GameMode::StoryMode, 101);
  config().selectedStage.reset();
  app->loadScene(velkan::kBattleSceneName);
  step(30);
  ASSERT_NE(VelkanBattle::instance, nullptr);
  EXPECT_FALSE(battle().fightStarted());
  EXPECT_EQ(velkan::DataItems::getInstance().getNum(velkan::BoosterLoadout::ITEM_TIME), 1);
  EXPECT_EQ(velkan::BoosterLoadout::getInstance().armed().size(), 1u);
  // The same booster in a fight that starts is used by it.
  configure(1, 2, 1, fight::GameMode::StoryMode, 101);
  loadBattle();
  step(5);
  EXPECT_TRUE(battle().fightStarted());
  EXPECT_EQ(velkan::DataItems::getInstance().getNum(velkan::BoosterLoadout::ITEM_TIME), 0);
  EXPECT_EQ(battle().boostersUsed, std::vector<std::int32_t>{velkan::BoosterLoadout::ITEM_TIME});
}

TEST_F(FightEndOnceTest, AWonStoryFightPostsTheStoryAchievementsAndNamesWhatItBrought) {
  openStory(101);
  letWin(1);
  ASSERT_TRUE(runToFightEnd());
  ASSERT_EQ(battle().gameState(), VelkanBattle::State::Complete);
  const int stars = velkan::DataLevels::getInstance().getStar(101);
  velkan::DataAchieve& achieve = velkan::DataAchieve::getInstance();
  EXPECT_EQ(achieve.getItem(4)->progress, stars);                                                  // STAR: total stars
  EXPECT_EQ(achieve.getItem(5)->progress, FightResultStore::fightSeconds(battle().roundsResult));  // SPEED
  EXPECT_EQ(achieve.getItem(8)->progress, FightResultStore::flawless(battle().roundsResult) ? 1 : 0);
  EXPECT_GT(achieve.getItem(5)->progress, 0);
  const velkan::FightOutcome& outcome = LastFightOutcome::getInstance().outcome;
  EXPECT_TRUE(outcome.won);
  EXPECT_EQ(outcome.stars, stars);
  EXPECT_EQ(outcome.bestStars, stars);
  EXPECT_EQ(outcome.roundsWon, 2);
  EXPECT_GT(outcome.lifeLeftPercent, 0);
  EXPECT_TRUE(outcome.storageError.empty());
  // The Lightning tier the fight reached (every fight here is shorter than a minute or not).
  const bool fast = achieve.getItem(5)->progress <= 60;
  bool named = false;
  for (const auto& reward : outcome.rewards) named = named || reward.text.rfind("Lightning 1: 10 gems", 0) == 0;
  EXPECT_EQ(named, fast);
}

// A database that refuses every write, as a full disk does, at the end of
// the fight: the fight still ends and tells why, and the result is stored
// once writes work again.
void refuseWrites(bool on) {
  SQLite::Database& db = velkan::DBController::con();
  for (const char* table : {"t_level", "t_level_try", "t_achieve"}) {
    const std::string name = std::string("full_") + table;
    if (on) {
      for (const char* op : {"INSERT", "UPDATE"}) {
        db.exec("CREATE TEMP TRIGGER " + name + "_" + op + " BEFORE " + op + " ON " + table +
                " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
      }
    } else {
      db.exec("DROP TRIGGER " + name + "_INSERT");
      db.exec("DROP TRIGGER " + name + "_UPDATE");
    }
  }
}

TEST_F(FightEndOnceTest, AStorageErrorAtTheEndLeavesTheFightTellsWhyAndStoresTheResultOnceWritesReturn) {
  openStory(101);
  letWin(1);
  ASSERT_TRUE(runUntil([this] { return battle().roundsResult.size() == 1; }, 20000));
  refuseWrites(true);
  ASSERT_TRUE(runToFightEnd());
  EXPECT_EQ(battle().gameState(), VelkanBattle::State::Complete);
  auto* flow = app->findByName("BattlePorts")->getComponent<velkan::LoggingScreenFlow>();
  EXPECT_EQ(flow->requests(), std::vector<std::string>{"StartStoryModeCongratulationsScreen"});
  EXPECT_EQ(LastFightOutcome::getInstance().outcome.storageError, "database or disk is full");
  FightResultStore& store = FightResultStore::getInstance();
  EXPECT_EQ(store.waiting(), 1u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level"), 0);
  EXPECT_EQ(column("SELECT upload FROM t_level_try"), std::vector<long long>{0});  // what was stored stays
  EXPECT_FALSE(store.retry());                                                     // still full
  refuseWrites(false);
  EXPECT_TRUE(store.retry());
  EXPECT_TRUE(store.retry());  // nothing more to do
  EXPECT_EQ(store.waiting(), 0u);
  const int stars = velkan::VelkanBattle::CalcStars(battle().roundsResult);
  EXPECT_EQ(column("SELECT star FROM t_level WHERE level = 101"), std::vector<long long>{stars});
  EXPECT_EQ(column("SELECT pass FROM t_level_try"), std::vector<long long>{stars});
  EXPECT_EQ(velkan::DataAchieve::getInstance().getItem(8)->progress,
            FightResultStore::flawless(battle().roundsResult) ? 1 : 0);  // a sum: posted once
  EXPECT_EQ(velkan::DataAchieve::getInstance().getItem(1)->progress, 101);
}

// The same through a file system that really is full: a small tmpfs (where
// this test may mount one).
class SmallDisk {
 public:
  SmallDisk() : path_(dir_ / "disk") {
    std::filesystem::create_directories(path_);
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=4m") == 0;
  }
  // Unmounted before the scratch folder around it goes.
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::filesystem::path& path() const { return path_; }
  // Fills the disk to the last byte with a file of its own.
  void fill() {
    std::ofstream out(path_ / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
    }
    std::ofstream tail(path_ / "filler_tail", std::ios::binary);
    while (tail.put('x') && tail.flush()) {
    }
  }
  void free() {
    std::filesystem::remove(path_ / "filler");
    std::filesystem::remove(path_ / "filler_tail");
  }

 private:
  test_support::TempDir dir_;
  std::filesystem::path path_;
  bool mounted_ = false;
};

TEST_F(FightEndOnceTest, ARealFullDiskAtTheEndOfAFightLosesNothingAndStoresTheResultOnceThereIsSpace) {
  SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here";
  BattleOptions options;
  options.dataDir = disk.path() / "data";
  std::filesystem::create_directories(options.dataDir);
  openStory(101, options);
  letWin(1);
  ASSERT_TRUE(runUntil([this] { return battle().roundsResult.size() == 1; }, 20000));
  disk.fill();
  ASSERT_TRUE(runToFightEnd());
  EXPECT_EQ(battle().gameState(), VelkanBattle::State::Complete);
  FightResultStore& store = FightResultStore::getInstance();
  const std::string error = LastFightOutcome::getInstance().outcome.storageError;
  EXPECT_EQ(error, store.waiting() == 0 ? "" : "database or disk is full");
  EXPECT_EQ(store.waiting(), 1u) << "the full disk took the writes";
  disk.free();
  EXPECT_TRUE(store.retry());
  const int stars = velkan::VelkanBattle::CalcStars(battle().roundsResult);
  EXPECT_EQ(column("SELECT star FROM t_level WHERE level = 101"), std::vector<long long>{stars});
  EXPECT_EQ(column("SELECT pass FROM t_level_try"), std::vector<long long>{stars});
  // A later fight's writes work as well.
  velkan::DataPlayer::getInstance().AddGem(5, velkan::BookingEventType::LEVEL_TRY, "after");
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking WHERE note = 'after'"), 1);
  app.reset();
}

}  // namespace
}  // namespace battle_test
