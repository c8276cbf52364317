// Replays of real fights: every fight the battle scene plays is saved in
// the data directory and plays back to the same checksums; the archive
// keeps the newest 50 and lists an unreadable file with its reason; a
// replay that no longer agrees names the first checked step that differs,
// at most one checksum spacing after the change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fight/records/roster.h"
#include "fight/session/fight_session.h"
#include "fight/sim/fight_sim.h"
#include "game/battle/battle_sim_runner.h"
#include "game/battle/replay_archive.h"
#include "game/battle/replay_check.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace {

using velkan::ReplayArchive;

const fight::Roster& replayRoster() {
  static const fight::Roster r = [] {
    std::vector<std::string> problems;
    return fight::Roster::load(VELKAN_SOURCE_ASSETS, problems);
  }();
  return r;
}

// Two free-mode fights through the battle scene, saved by the game itself.
class RealFightReplays : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<test_support::TempDir>();
    velkan::BattleSimOptions options;
    options.dataDir = dir_->path();
    options.fights = 2;
    options.seed = 11;
    options.p1 = 2;
    options.p2 = 5;
    velkan::BattleSimRunner runner(options);
    runner.run();
  }
  static void TearDownTestSuite() { dir_.reset(); }
  static std::unique_ptr<test_support::TempDir> dir_;
};
std::unique_ptr<test_support::TempDir> RealFightReplays::dir_;

TEST_F(RealFightReplays, EachFightIsSavedWithItsDescriptionAndPlaysBackToItsChecksums) {
  const auto entries = ReplayArchive(dir_->path()).list();
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.file.string());
    ASSERT_TRUE(entry.replay) << entry.error;
    const fight::Replay& r = *entry.replay;
    EXPECT_EQ(r.fighter1, 2);
    EXPECT_EQ(r.fighter2, 5);
    EXPECT_FALSE(r.info.fighter1Name.empty());
    EXPECT_FALSE(r.info.stageName.empty());
    EXPECT_EQ(r.info.date.size(), 19u);
    EXPECT_EQ(r.info.mode, "free");
    EXPECT_TRUE(r.info.winner == 1 || r.info.winner == 2);
    EXPECT_EQ(r.info.roundsWon[r.info.winner - 1], 2);
    EXPECT_LT(r.info.roundsWon[2 - r.info.winner], 2) << "the loser never has as many rounds as the winner";
    EXPECT_EQ(r.hashEvery, fight::FightSession::kHashEvery);
    EXPECT_EQ(r.stepHashes.size(), r.steps.size() / r.hashEvery);
    EXPECT_GT(r.steps.size(), 300u);
    const velkan::ReplayCheckReport report = velkan::ReplayCheck::run(r, replayRoster());
    EXPECT_TRUE(report.ok) << report.message;
    EXPECT_EQ(report.replayedHash, r.finalHash);
    EXPECT_EQ(report.steps, r.steps.size());
  }
  // Named by date, so the newest sorts first.
  EXPECT_GT(entries[0].file.filename(), entries[1].file.filename());
}

TEST_F(RealFightReplays, AChangedCommandIsFoundAtTheStepItChanged) {
  fight::Replay r = *ReplayArchive(dir_->path()).list().front().replay;
  // The first step from the middle on where player 1 acts on his command
  // (not between rounds, knocked down, frozen or in a move), so a change
  // matters.
  std::size_t changed = r.steps.size() / 2;
  {
    const fight::Roster& roster = replayRoster();
    fight::FightSim sim(*roster.fighter(r.fighter1), *roster.fighter(r.fighter2), *roster.stage(r.stage));
    fight::Replay::Cursor cursor(r, sim);
    auto free = [&] {
      const fight::FighterMode m = sim.fighter(1).mode;
      return !sim.knockedOut(1) && !sim.knockedOut(2) && !sim.state().inputsLocked && !sim.state().movementsLocked &&
             sim.state().hitstop == 0 &&
             (m == fight::FighterMode::Idle || m == fight::FighterMode::WalkForward ||
              m == fight::FighterMode::WalkBack || m == fight::FighterMode::Crouch);
    };
    while (cursor.stepIndex() < changed || (!free() && !cursor.finished())) cursor.stepOnce();
    changed = cursor.stepIndex();
    ASSERT_LT(changed + r.hashEvery, r.steps.size()) << "no step left where player 1 acts";
  }
  // Player 1 presses something else than the file says at one step.
  const fight::InputCommand crouchKick = fight::makeCommand(0, -1, fight::buttonBit(fight::Button::HeavyKick));
  const fight::InputCommand jump = fight::makeCommand(0, 1);
  r.steps[changed].p1 = r.steps[changed].p1 == crouchKick ? jump : crouchKick;
  const velkan::ReplayCheckReport report = velkan::ReplayCheck::run(r, replayRoster());
  EXPECT_FALSE(report.ok);
  ASSERT_TRUE(report.firstMismatch);
  EXPECT_GE(*report.firstMismatch, changed + 1);
  EXPECT_LE(*report.firstMismatch, changed + r.hashEvery) << "caught at the first checksum after the change";
  EXPECT_EQ(report.message, "replay desync: the checksums first differ after step " +
                                std::to_string(*report.firstMismatch) + " of " + std::to_string(r.steps.size()) +
                                " (checked every 15 steps)");
  EXPECT_EQ(report.toJson()["replay"], "mismatch");

  // Without per-step checksums only the final one can disagree.
  fight::Replay old = r;
  old.stepHashes.clear();
  const velkan::ReplayCheckReport final = velkan::ReplayCheck::run(old, replayRoster());
  if (final.replayedHash != old.finalHash) {
    EXPECT_FALSE(final.ok);
    EXPECT_FALSE(final.firstMismatch);
    EXPECT_EQ(final.message.rfind("replay desync: the final checksum is ", 0), 0u);
  }
}

TEST(ReplayCheckTest, AReplayOfFightersThisGameLacksIsRefused) {
  fight::Replay r;
  r.fighter1 = 1;
  r.fighter2 = 999;
  r.stage = 1;
  const velkan::ReplayCheckReport report = velkan::ReplayCheck::run(r, replayRoster());
  EXPECT_FALSE(report.ok);
  EXPECT_EQ(report.message, "replay: names a fighter or stage this game does not have (fighters 1 and 999, stage 1)");
  EXPECT_EQ(report.toJson()["replay"], "error");
}

TEST(ReplayArchiveTest, KeepsTheNewestFiftyAndListsAnUnreadableFileWithItsReason) {
  test_support::TempDir dir;
  ReplayArchive archive(dir.path());
  fight::Replay r;
  r.fighter1 = 1;
  r.fighter2 = 2;
  r.stage = 1;
  std::string error;
  std::vector<std::filesystem::path> saved;
  for (int i = 0; i < 53; ++i) {
    char date[32];
    std::snprintf(date, sizeof date, "2026-12-%02d 10:00:%02d", 1 + i / 60, i % 60);
    r.seed = static_cast<std::uint64_t>(i);
    auto file = archive.save(r, date, error);
    ASSERT_TRUE(file) << error;
    saved.push_back(*file);
  }
  // Two in the same second get numbered names.
  auto again = archive.save(r, "2026-12-01 10:00:52", error);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->filename().string(), "replay-20261201-100052-002.json");
  EXPECT_EQ(saved.back().filename().string(), "replay-20261201-100052-001.json");

  std::vector<std::filesystem::path> files = archive.files();
  ASSERT_EQ(files.size(), ReplayArchive::kKept);
  EXPECT_EQ(files.front(), *again);
  EXPECT_FALSE(std::filesystem::exists(saved[0]));  // the oldest went
  EXPECT_FALSE(std::filesystem::exists(saved[3]));
  EXPECT_TRUE(std::filesystem::exists(saved[4]));

  // A file cut short is listed with why, and the others still load.
  const std::string text = fight::Replay(r).toText();
  std::ofstream(files[1], std::ios::trunc) << text.substr(0, text.size() / 2);
  std::ofstream(dir.path() / ReplayArchive::kFolder / "notes.txt") << "not a replay";
  const auto entries = archive.list();
  ASSERT_EQ(entries.size(), ReplayArchive::kKept);
  EXPECT_FALSE(entries[1].replay);
  EXPECT_EQ(entries[1].error,
            "replay " + entries[1].file.string() + ": not a JSON object (the file is damaged or not a replay)");
  EXPECT_TRUE(entries[0].replay);
  EXPECT_TRUE(entries[2].replay);
}

}  // namespace
