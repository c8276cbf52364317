// A story fight lost, revived with gems and then won is saved as a replay
// whose description names player 1 the winner with more rounds than the
// opponent: a revive takes the opponent's last round back, as the HUD
// shows it, so the saved tally never reads as a win with fewer rounds.
#include "battle_fixture.h"
#include "game/battle/replay_archive.h"
#include "game/data/booking_event_type.h"
#include "game/data/data_player.h"

namespace battle_test {
namespace {

using ReplayAfterReviveTest = BattleTest;

TEST_F(ReplayAfterReviveTest, AFightWonAfterARevivesIsSavedWithTheWinnersTally) {
  open();
  configure(1, 2, 1, fight::GameMode::StoryMode, 203);
  loadBattle();
  velkan::DataPlayer::getInstance().AddGem(20, velkan::BookingEventType::LEVEL_TRY, "test");
  letWin(2);
  ASSERT_TRUE(runUntil([this] { return revivePanelShown(); }, 20000));
  battle().PressReviveButtonGem();
  ASSERT_EQ(battle().reviveNum, 1);
  letWin(1);
  ASSERT_TRUE(runToFightEnd());
  // The replay is written by a background job: a reader waits for it.
  ASSERT_TRUE(runUntil(
      [this] {
        app->backgroundJobs().waitIdle();
        return !velkan::ReplayArchive(dir->path()).list().empty();
      },
      600));
  const auto entries = velkan::ReplayArchive(dir->path()).list();
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_TRUE(entries[0].replay) << entries[0].error;
  const fight::ReplayInfo& info = entries[0].replay->info;
  EXPECT_EQ(info.winner, 1);
  EXPECT_EQ(info.roundsWon[0], 2);
  EXPECT_EQ(info.roundsWon[1], 1) << "two rounds lost, one taken back by the revive";
  // The per-round list still holds every round played.
  int lost = 0;
  for (const auto& round : battle().roundsResult) lost += round.winnerIdx == 2 ? 1 : 0;
  EXPECT_EQ(lost, 2);
}

}  // namespace
}  // namespace battle_test
