// Boosters in the fight they were used in, through the real battle scene:
// player 2 attacks a player 1 who stands still, once with a booster and
// once without, so the difference is the booster's alone.
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "fight/records/character_info.h"
#include "fight/session/fighter_controller.h"
#include "game/battle/booster_applier.h"
#include "game/battle/booster_loadout.h"
#include "game/data/db_controller.h"
#include "game/data/data_items.h"

namespace battle_test {
namespace {

using velkan::BoosterApplier;
using velkan::BoosterLoadout;
using velkan::VelkanBattle;

constexpr int kIronSkin = BoosterLoadout::ITEM_IRON_SKIN;
constexpr int kFullGauge = BoosterLoadout::ITEM_FULL_GAUGE;
constexpr int kSecondWind = BoosterLoadout::ITEM_SECOND_WIND;
constexpr int kExtraTime = BoosterLoadout::ITEM_TIME;

// What one fight showed, step by step.
struct FightLog {
  std::vector<int> hitsOnP1;          // damage of each of player 2's hits
  std::vector<int> recoveries;        // player 1's low-life recoveries
  std::vector<int> p1Life;            // player 1's life after every step
  std::vector<std::uint64_t> hashes;  // the checksum of every step
  std::vector<std::string> p1Alerts;  // alerts shown on player 1's side
};

class BoosterEffectsTest : public BattleTest {
 protected:
  // A story fight of hero 1 against hero 2 with `boosters` owned and armed
  // (none: a fight without boosters); the applier lives as in the game
  // unless `withApplier` is false.
  void startFight(const std::vector<int>& boosters, bool withApplier = true) {
    open();
    if (withApplier) {
      engine::GameObject& root = app->createObject("BoosterApplier");
      root.setSurviveSceneLoad(true);
      root.addComponent<BoosterApplier>();
    }
    configure(1, 2, 1, fight::GameMode::StoryMode, 101);
    armAndLoad(boosters);
  }
  void armAndLoad(const std::vector<int>& boosters) {
    for (int id : boosters) velkan::DataItems::getInstance().Add(id, 1);
    BoosterLoadout::getInstance().arm(boosters);
    loadBattle();
    letWin(2);
    log_ = {};
    lastStep_ = sim().state().step;
    battle().OnNewAlert.add([this](const std::optional<std::string>& text, fight::CharacterInfo* who) {
      if (who && who == config().player1Character.get()) log_.p1Alerts.push_back(text.value_or("none"));
    });
  }
  // Runs until `done` (or `maxFrames`), logging every simulation step.
  bool playUntil(const std::function<bool()>& done, int maxFrames) {
    return runUntil(
        [&] {
          collect();
          return done();
        },
        maxFrames);
  }
  bool playToTheFightCall() {
    return playUntil([this] { return !battle().pauseTimer; }, 1200);
  }
  bool playToTheFightEnd() {
    return playUntil([this] { return revivePanelShown() || battle().gameState() == VelkanBattle::State::Complete; },
                     60 * 60 * 8);
  }
  int p1MaxLife() { return static_cast<int>(VelkanBattle::p1Fighter->maxLife()); }
  std::string lastBoosters() {
    SQLite::Statement q(velkan::DBController::con(), "SELECT boosters FROM t_level_try ORDER BY id DESC LIMIT 1");
    return q.executeStep() ? q.getColumn(0).getString() : "<no row>";
  }

  FightLog log_;

 private:
  void collect() {
    if (!globals().session || sim().state().step == lastStep_) return;
    lastStep_ = sim().state().step;
    for (const fight::SimEvent& e : sim().events()) {
      if (e.kind == fight::SimEventKind::Hit && e.player == 2) log_.hitsOnP1.push_back(e.value);
      if (e.kind == fight::SimEventKind::LifeRecovered && e.player == 1) log_.recoveries.push_back(e.value);
    }
    log_.p1Life.push_back(sim().fighter(1).life);
    log_.hashes.push_back(sim().hash());
  }
  std::uint32_t lastStep_ = 0;
};

TEST_F(BoosterEffectsTest, IronSkinTakesAQuarterOffEveryHitOfThatFight) {
  startFight({});
  ASSERT_TRUE(playUntil([this] { return battle().roundsResult.size() == 1; }, 60 * 60));
  const std::vector<int> plain = log_.hitsOnP1;
  ASSERT_GE(plain.size(), 4u);

  startFight({kIronSkin});
  ASSERT_TRUE(playUntil([this] { return battle().roundsResult.size() == 1; }, 60 * 60));
  EXPECT_EQ(lastBoosters(), "1");
  EXPECT_EQ(velkan::DataItems::getInstance().getNum(kIronSkin), 0);
  const std::vector<int>& skin = log_.hitsOnP1;
  // The same blows land at the same steps; each deals three quarters,
  // rounded down (the knock-out blow of the plain fight took what was left).
  ASSERT_GT(skin.size(), plain.size());
  for (std::size_t i = 0; i + 1 < plain.size(); ++i) {
    EXPECT_EQ(skin[i], std::max(1, plain[i] * 3 / 4)) << "hit " << i << " of " << plain[i];
  }
  // It holds for every round of that fight.
  EXPECT_EQ(sim().fighter(1).damageTakenPermille, BoosterLoadout::kIronSkinDamagePermille);
  EXPECT_EQ(sim().fighter(2).damageTakenPermille, fight::kFullDamagePermille);
}

TEST_F(BoosterEffectsTest, FullGaugeStartsPlayer1WithAFullGauge) {
  struct Case {
    std::vector<int> boosters;
    int p1Gauge;
  } const cases[] = {
      {{}, 0}, {{kFullGauge}, fight::kMaxGauge}, {{kIronSkin, kFullGauge, kSecondWind}, fight::kMaxGauge}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boosters.size());
    startFight(c.boosters);
    ASSERT_TRUE(playToTheFightCall());
    EXPECT_EQ(config().currentRound, 1);
    EXPECT_EQ(sim().fighter(1).gauge, c.p1Gauge);
    EXPECT_EQ(config().player1Character->currentGaugePoints, static_cast<float>(c.p1Gauge));
    EXPECT_EQ(VelkanBattle::p1Fighter->gauge(), static_cast<float>(c.p1Gauge));
    EXPECT_EQ(sim().fighter(2).gauge, 0);
  }
}

TEST_F(BoosterEffectsTest, SecondWindRecoversAQuarterOnceWhenLifeRunsLow) {
  startFight({});
  ASSERT_TRUE(playToTheFightEnd());
  EXPECT_TRUE(log_.recoveries.empty());
  EXPECT_EQ(std::count(log_.p1Alerts.begin(), log_.p1Alerts.end(), config().selectedLanguage.secondWind), 0);
  const std::size_t plainSteps = log_.p1Life.size();

  startFight({kSecondWind});
  ASSERT_TRUE(playToTheFightEnd());
  EXPECT_EQ(lastBoosters(), "4");
  const int max = p1MaxLife();
  ASSERT_EQ(log_.recoveries, std::vector<int>{max / 4});
  EXPECT_EQ(std::count(log_.p1Alerts.begin(), log_.p1Alerts.end(), config().selectedLanguage.secondWind), 1);
  // The step it came: life had just fallen below a quarter, still standing.
  const auto& life = log_.p1Life;
  std::size_t at = 0;
  for (std::size_t i = 1; i < life.size(); ++i) {
    if (life[i] < max && life[i] > life[i - 1]) {
      EXPECT_EQ(at, 0u) << "a second rise at step " << i;
      at = i;
    }
  }
  ASSERT_GT(at, 0u);
  const int fallenTo = life[at] - max / 4;
  EXPECT_GT(fallenTo, 0);
  EXPECT_LT(fallenTo * 4, max);
  EXPECT_GE(life[at - 1] * 4, max) << "it came the first time life fell below a quarter";
  // Later (the next round) life runs low again and nothing comes.
  const bool lowAgain = std::any_of(life.begin() + static_cast<std::ptrdiff_t>(at) + 1, life.end(),
                                    [max](int l) { return l > 0 && l * 4 < max; });
  EXPECT_TRUE(lowAgain);
  EXPECT_EQ(sim().fighter(1).lowLifeRecovery, fight::LowLifeRecovery::Spent);
  // Player 1 lasted longer.
  EXPECT_GT(log_.p1Life.size(), plainSteps);
}

TEST_F(BoosterEffectsTest, AFightWithoutBoostersIsTheFightWithoutTheApplier) {
  startFight({}, false);
  ASSERT_TRUE(playUntil([this] { return battle().roundsResult.size() == 2; }, 60 * 60 * 2));
  const std::vector<std::uint64_t> without = log_.hashes;

  startFight({});
  ASSERT_TRUE(playUntil([this] { return battle().roundsResult.size() == 2; }, 60 * 60 * 2));
  EXPECT_TRUE(BoosterApplier::instance->lastEffects().player1Ops().empty());
  EXPECT_EQ(log_.hashes, without);
  EXPECT_EQ(sim().fighter(1).damageTakenPermille, fight::kFullDamagePermille);
  EXPECT_EQ(sim().fighter(1).lowLifeRecovery, fight::LowLifeRecovery::None);
}

// Extra Time lengthens every round of its fight, not only the first, and
// the next fight's rounds are of the normal length again.
TEST_F(BoosterEffectsTest, ExtraTimeLengthensEveryRoundOfItsFightAndNoLaterOne) {
  open();
  const float normal = config().roundOptions.roundTime;
  // The clock of each round when its fight call frees it.
  auto roundStarts = [this](std::size_t rounds) {
    std::vector<float> starts;
    bool held = true;
    playUntil(
        [&] {
          if (held && !battle().pauseTimer) starts.push_back(battle().timer);
          held = battle().pauseTimer;
          return starts.size() >= rounds || revivePanelShown() || battle().gameState() == VelkanBattle::State::Complete;
        },
        60 * 60 * 8);
    return starts;
  };
  startFight({kExtraTime});
  const std::vector<float> boosted = roundStarts(2);
  ASSERT_EQ(boosted.size(), 2u) << "the fight should reach its second round";
  for (float start : boosted) EXPECT_NEAR(start, normal + BoosterLoadout::kTimeBoosterSeconds, 0.05f);
  battle().QuitEarly();
  step(2);
  EXPECT_FLOAT_EQ(config().roundOptions.roundTime, normal);

  armAndLoad({});
  const std::vector<float> plain = roundStarts(1);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_NEAR(plain[0], normal, 0.05f);
  EXPECT_EQ(velkan::DataItems::getInstance().getNum(kExtraTime), 0);
}

TEST_F(BoosterEffectsTest, BoostersLastOnlyForTheFightTheyWereUsedIn) {
  startFight({kIronSkin, kFullGauge, kSecondWind});
  // In place while the intros still run, before anyone can be hit.
  ASSERT_TRUE(runUntil([this] { return globals().session && sim().fighter(1).gauge == fight::kMaxGauge; }, 3));
  EXPECT_EQ(sim().fighter(1).mode, fight::FighterMode::Intro);
  ASSERT_TRUE(playToTheFightCall());
  EXPECT_EQ(sim().fighter(1).damageTakenPermille, BoosterLoadout::kIronSkinDamagePermille);
  EXPECT_EQ(sim().fighter(1).lowLifeRecovery, fight::LowLifeRecovery::Ready);
  battle().QuitEarly();
  step(2);

  // The next fight, nothing armed: a plain fight (the units are spent).
  armAndLoad({});
  ASSERT_TRUE(playToTheFightCall());
  EXPECT_EQ(sim().fighter(1).gauge, 0);
  EXPECT_EQ(sim().fighter(1).damageTakenPermille, fight::kFullDamagePermille);
  EXPECT_EQ(sim().fighter(1).lowLifeRecovery, fight::LowLifeRecovery::None);
  for (int id : {kIronSkin, kFullGauge, kSecondWind}) EXPECT_EQ(velkan::DataItems::getInstance().getNum(id), 0);
}

}  // namespace
}  // namespace battle_test
