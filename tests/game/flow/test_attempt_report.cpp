// The report of an attempt at the end of a story fight, against the real
// reference server: the finished attempt is sent as the fight ends, not when
// the upload's backed-off check next comes round.

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/battle/velkan_battle.h"
#include "game/flow/results_screen.h"
#include "game/network/booking_controller.h"
#include "game/network/profile_controller.h"
#include "tests/game/fixture/ui_fixture.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_dir.h"

namespace velkan {
namespace {

class AttemptReportTest : public testing::UiFixture {
 protected:
  AttemptReportTest() : server(std::make_unique<velkan::testing::ServerProcess>(serverDir.path())) {
    settings["server"] = server->baseUrl();
  }
  void SetUp() override {
    if (!std::filesystem::exists(velkan::testing::ServerProcess::binary()))
      GTEST_SKIP() << "velkan-server is not built";
    ASSERT_TRUE(server->started());
    UiFixture::SetUp();
  }
  std::int64_t serverCount(const std::string& sql) {
    SQLite::Database db(server->databasePath().string(), SQLite::OPEN_READONLY);
    return db.execAndGet(sql).getInt64();
  }

  test_support::TempDir serverDir;
  std::unique_ptr<velkan::testing::ServerProcess> server;
};

TEST_F(AttemptReportTest, AFinishedAttemptReachesTheServerAsTheFightEnds) {
  ASSERT_TRUE(app->runUntil([] { return ProfileController::instance->isLoggedIn(); }, 600));
  // Nothing to upload for a minute: the periodic check backs off to its longest wait.
  runSeconds(64.0);
  ASSERT_TRUE(tapAndSettle("StoryButton"));
  ASSERT_TRUE(tapAndSettle("Level_101"));
  ASSERT_TRUE(tapAndSettle("FightButton"));
  ASSERT_TRUE(tap("FightButton"));
  // Player 1 stands still: the fight is lost; giving up ends the attempt.
  ASSERT_TRUE(app->runUntil([this] { return isActive("GiveupButton"); }, 60 * 60 * 8));
  EXPECT_EQ(serverCount("SELECT COUNT(*) FROM levels"), 0);
  ASSERT_TRUE(tap("GiveupButton"));
  runSeconds(0.5);
  EXPECT_EQ(serverCount("SELECT COUNT(*) FROM levels WHERE level = 101 AND pass = 0"), 1)
      << "the end of the fight reports its attempt at once";
  ASSERT_TRUE(app->runUntil([this] { return screen<ResultsScreen>() != nullptr; }, 600));
}

}  // namespace
}  // namespace velkan
