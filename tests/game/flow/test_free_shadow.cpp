// Free mode's Shadow through the real menus: the Opponent button reaches it
// after the player-2 choice, says on itself when there is no replay to
// learn from (and the CPU stands in), and with saved replays names the hero
// the player used most, fights with it and puts the Shadow on player 2's
// seat.

#include <gtest/gtest.h>

#include <string>

#include "engine/prefs.h"
#include "fight/main/fight_main.h"
#include "fight/records/fight_globals.h"
#include "fight/records/texts.h"
#include "fight/session/player_controller.h"
#include "fight/sim/fight_sim.h"
#include "game/battle/replay_archive.h"
#include "game/battle/shadow_ai_controller.h"
#include "game/battle/velkan_battle.h"
#include "game/flow/hero_selection_free_screen.h"
#include "game/ui/roster_art.h"
#include "tests/game/fixture/ui_fixture.h"

namespace velkan {
namespace {

class FreeShadowTest : public testing::UiFixture {
 protected:
  std::string opponentLabel() const { return textIn("OpponentModeButton", "Label"); }
  // Taps the Opponent button until it shows the Shadow (at most once round).
  bool cycleToShadow() {
    for (int i = 0; i < 4; ++i) {
      if (HeroSelectionFreeScreen::opponentMode() == HeroSelectionFreeScreen::kOpponentShadow) return true;
      if (!tap("OpponentModeButton")) return false;
    }
    return HeroSelectionFreeScreen::opponentMode() == HeroSelectionFreeScreen::kOpponentShadow;
  }
  // A short fight of `hero` (player 1) saved as a replay.
  void saveReplay(int hero, const std::string& date) {
    const fight::Roster& roster = *fight::FightMain::globals().roster;
    fight::FightSim sim(*roster.fighter(hero), *roster.fighter(1), *roster.stage(1));
    fight::Replay r;
    r.seed = 5;
    r.fighter1 = hero;
    r.fighter2 = 1;
    r.stage = 1;
    r.info.mode = "free";
    sim.setRecorder(&r);
    sim.reset(r.seed);
    for (int i = 0; i < 400; ++i) sim.step(fight::makeCommand(i % 40 < 20 ? 1 : 0, 0, i % 9 == 0 ? 1 : 0), {});
    std::string error;
    ASSERT_TRUE(ReplayArchive(app->dataDir()).save(r, date, error)) << error;
  }
};

TEST_F(FreeShadowTest, TheOpponentChoiceCyclesThroughTheShadowAndBackToTheCpu) {
  ASSERT_TRUE(tapAndSettle("TrainingButton"));
  const std::string modes[] = {"dummy", "player2", "shadow", "cpu"};
  for (const std::string& mode : modes) {
    ASSERT_TRUE(tap("OpponentModeButton"));
    EXPECT_EQ(app->prefs().getString("free_opponent", ""), mode);
  }
}

TEST_F(FreeShadowTest, WithoutReplaysTheShadowSaysSoAndTheCpuFights) {
  ASSERT_TRUE(tapAndSettle("TrainingButton"));
  ASSERT_TRUE(cycleToShadow());
  EXPECT_EQ(opponentLabel(), fight::text("freeSelect.opponentShadowNone"));
  ASSERT_TRUE(tap("FightButton"));
  EXPECT_TRUE(fight::FightMain::isCPU(2));
  ASSERT_TRUE(app->runUntil([] { return VelkanBattle::instance && VelkanBattle::instance->hasStarted(); }, 600));
  EXPECT_TRUE(log.contains(engine::LogLevel::Info, "ShadowAiController: no replays; the CPU fights"));
  const fight::PlayerController* seat = fight::FightMain::playerController(2);
  ASSERT_NE(seat, nullptr);
  EXPECT_EQ(dynamic_cast<const ShadowAiController*>(seat->cpuController()), nullptr);
}

TEST_F(FreeShadowTest, WithReplaysTheShadowFightsWithTheHeroThePlayerUsedMost) {
  saveReplay(3, "2027-01-01 10:00:00");
  saveReplay(2, "2027-01-02 10:00:00");
  saveReplay(3, "2027-01-03 10:00:00");
  ASSERT_TRUE(tapAndSettle("TrainingButton"));
  ASSERT_TRUE(cycleToShadow());
  EXPECT_EQ(opponentLabel(), fight::text("freeSelect.opponentShadow", {{"%hero%", RosterArt::heroName(3)}}));
  ASSERT_TRUE(tap("FightButton"));
  const fight::GlobalConfig& cfg = fight::FightMain::config();
  EXPECT_EQ(cfg.player2Character, cfg.characters[2]);
  EXPECT_TRUE(fight::FightMain::isCPU(2));
  ASSERT_TRUE(app->runUntil([] { return VelkanBattle::instance && VelkanBattle::instance->hasStarted(); }, 600));
  const fight::PlayerController* seat = fight::FightMain::playerController(2);
  ASSERT_NE(seat, nullptr);
  const auto* shadow = dynamic_cast<const ShadowAiController*>(seat->cpuController());
  ASSERT_NE(shadow, nullptr);
  ASSERT_TRUE(shadow->trained());
  EXPECT_EQ(shadow->profile()->hero, 3);
  EXPECT_EQ(shadow->profile()->replays, 2);
  EXPECT_TRUE(log.contains(engine::LogLevel::Info, "ShadowAiController: learnt from 2 replays, hero 3"));
  // And it is the Shadow that plays player 2 once the round is on.
  runSeconds(8.0);
  EXPECT_GT(shadow->modelDecisions(), 5);
}

}  // namespace
}  // namespace velkan
