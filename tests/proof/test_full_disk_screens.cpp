// What the player sees of a full disk, in the real menu and battle scenes:
// every write of the write-ahead log fails with SQLITE_FULL (FaultyVfs). A
// won fight's result that cannot be stored is told at once (a dialog, and
// the results screen's "not saved yet"), is stored by the keeper as soon as
// writes work again (the line then says so), and quitting from the main
// menu while a result waits asks first.
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/ui/ui_label.h"
#include "faulty_vfs.h"
#include "fight/records/texts.h"
#include "game/battle/battle_autopilot.h"
#include "game/battle/fight_result_store.h"
#include "game/battle/velkan_battle.h"
#include "game/data/data_levels.h"
#include "game/data/db_controller.h"
#include "game/flow/fight_result_keeper.h"
#include "game/flow/main_menu_screen.h"
#include "game/flow/results_screen.h"
#include "tests/game/fixture/ui_fixture.h"

namespace velkan::proof {
namespace {

constexpr const char* kFull = "database or disk is full";
const FaultPlan kDiskFull{FileKind::Wal, FileCall::Write, 0, SQLITE_FULL, true};

class FullDiskScreens : public velkan::testing::UiFixture {
 protected:
  std::int64_t count(const std::string& sql) {
    SQLite::Statement q(DBController::con(), sql);
    return q.executeStep() ? q.getColumn(0).getInt64() : -1;
  }
  bool dialogSays(const std::string& text) { return find("MessageDialog") && textIn("MessageDialog", "Message") == text; }
  // A won story result as the battle hands it over, stored while the disk is full.
  void keepAWonResult() {
    PendingFightResult result;
    result.levelCode = 101;
    result.star = 2;
    result.storyWin = true;
    result.rounds = {{30000, 1, 40}, {28000, 1, 60}};
    vfs.arm(kDiskFull);
    ASSERT_EQ(FightResultStore::getInstance().store(result), kFull);
    app->stepFrame();
  }

  FaultyVfs vfs;  // made before the fixture opens the database
};

TEST_F(FullDiskScreens, AWonFightIsToldNotSavedAtOnceAndIsSavedWhenSpaceReturns) {
  engine::GameObject& pilot = app->createObject("TestAutopilot");
  pilot.setSurviveSceneLoad(true);
  pilot.addComponent<BattleAutopilot>();
  ASSERT_TRUE(tapAndSettle("StoryButton"));
  ASSERT_TRUE(tapAndSettle("Level_101"));
  ASSERT_TRUE(tapAndSettle("FightButton"));
  ASSERT_TRUE(tap("FightButton"));
  ASSERT_TRUE(app->runUntil([] { return VelkanBattle::instance && VelkanBattle::instance->hasStarted(); }, 600));
  vfs.arm(kDiskFull);
  ASSERT_TRUE(app->runUntil([this] { return screen<ResultsScreen>() != nullptr; }, 60 * 60 * 8));
  runSeconds(1.2);
  EXPECT_EQ(text("Title"), "Victory");
  EXPECT_TRUE(dialogSays(fight::text(FightResultKeeper::kNotSavedKey, {{"%reason%", kFull}})));
  EXPECT_EQ(text("StorageText"), fight::text(ResultsScreen::kNotSavedYetKey, {{"%reason%", kFull}}));
  EXPECT_NE(text("StorageText").find("Not saved yet"), std::string::npos);

  // Still full: the retries fail quietly, the notice goes after its time, nothing is half stored.
  runSeconds(FightResultKeeper::kNoticeSeconds + FightResultKeeper::kRetrySeconds);
  EXPECT_EQ(find("MessageDialog"), nullptr);
  EXPECT_EQ(FightResultStore::getInstance().waiting(), 1u);
  vfs.disarm();
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level_try WHERE upload = 1"), 0);

  ASSERT_TRUE(app->runUntil([] { return FightResultStore::getInstance().waiting() == 0; },
                            static_cast<std::uint64_t>(60 * FightResultKeeper::kRetrySeconds * 2)));
  app->stepFrame();
  EXPECT_TRUE(dialogSays(fight::text(FightResultKeeper::kStoredKey)));
  EXPECT_EQ(text("StorageText"), fight::text(ResultsScreen::kSavedNowKey));
  const std::int64_t stars = count("SELECT star FROM t_level WHERE level = 101");
  EXPECT_GE(stars, 1);
  EXPECT_EQ(count("SELECT pass FROM t_level_try WHERE level = 101"), stars);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level_try WHERE upload = 1"), 1);
  EXPECT_EQ(DataLevels::getInstance().getStar(101), stars);
}

// The keeper's timer: no try before kRetrySeconds of real time have passed, one right after.
TEST_F(FullDiskScreens, TheKeeperTriesAgainOncePerRetryPeriod) {
  keepAWonResult();
  const int afterFirstTry = vfs.failures();
  runSeconds(FightResultKeeper::kRetrySeconds * 0.9);
  EXPECT_EQ(vfs.failures(), afterFirstTry) << "tried again too soon";
  runSeconds(FightResultKeeper::kRetrySeconds * 0.2);
  EXPECT_GT(vfs.failures(), afterFirstTry) << "no try after the period";
  const int afterSecondTry = vfs.failures();
  runSeconds(FightResultKeeper::kRetrySeconds * 0.6);  // still before the third try is due
  EXPECT_EQ(vfs.failures(), afterSecondTry);
  EXPECT_EQ(FightResultStore::getInstance().waiting(), 1u);
}

enum class AtTheQuestion { Cancel, QuitAnyway };

struct QuitCase {
  const char* name;
  bool spaceBackBeforeQuit;
  AtTheQuestion answer;
  bool quits;
  int exitCode;  // what the program's end makes of a 0
};

const QuitCase kQuitCases[] = {
    {"SpaceBackAsksThePlainQuestionWithTheResultStored", true, AtTheQuestion::QuitAnyway, true, 0},
    {"FullAndCancelledStaysInTheGame", false, AtTheQuestion::Cancel, false, 1},
    {"FullAndConfirmedQuitsAndTheExitSaysWhatIsLost", false, AtTheQuestion::QuitAnyway, true, 1},
};

class FullDiskQuit : public FullDiskScreens, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(FullDiskQuit, QuittingWithAnUnsavedResultAsksFirst) {
  const QuitCase& c = GetParam();
  ASSERT_NE(screen<MainMenuScreen>(), nullptr);
  keepAWonResult();
  EXPECT_TRUE(dialogSays(fight::text(FightResultKeeper::kNotSavedKey, {{"%reason%", kFull}})));
  find("MessageDialog")->destroy();
  app->stepFrame();
  if (c.spaceBackBeforeQuit) vfs.disarm();
  ASSERT_TRUE(tap("QuitButton"));
  app->stepFrame();
  if (!c.spaceBackBeforeQuit) {
    ASSERT_NE(find("ConfirmDialog"), nullptr) << "no question before quitting";
    EXPECT_FALSE(app->quitRequested());
    EXPECT_EQ(textIn("ConfirmDialog", "Title"), fight::text(FightResultKeeper::kQuitTitleKey));
    EXPECT_NE(textIn("ConfirmDialog", "Content").find(kFull), std::string::npos);
    ASSERT_TRUE(tap(c.answer == AtTheQuestion::Cancel ? "CancelButton" : "ConfirmButton"));
    app->stepFrame();
  } else {
    // Nothing is lost: the plain question, which the player confirms.
    ASSERT_NE(find("ConfirmDialog"), nullptr) << "Quit asks even with nothing to lose";
    EXPECT_EQ(textIn("ConfirmDialog", "Title"), fight::text("quit.title"));
    ASSERT_TRUE(tap("ConfirmButton"));
    app->stepFrame();
  }
  EXPECT_EQ(app->quitRequested(), c.quits);
  EXPECT_EQ(FightResultStore::getInstance().waiting(), c.spaceBackBeforeQuit ? 0u : 1u);
  EXPECT_EQ(DataLevels::getInstance().hasPassedLevel(101), c.spaceBackBeforeQuit);
  log.clear();
  EXPECT_EQ(FightResultKeeper::finishBeforeExit(0), c.exitCode);
  if (c.exitCode != 0) {
    EXPECT_EQ(log.startingWith(engine::LogLevel::Error, "velkan: 1 fight result(s) were not stored (" +
                                                            std::string(kFull) + "): level 1-1, won with 2 stars")
                  .size(),
              1u);
  }
  vfs.disarm();
  EXPECT_EQ(FightResultKeeper::finishBeforeExit(0), 0) << "the last try at the exit stores it";
  EXPECT_EQ(count("SELECT star FROM t_level WHERE level = 101"), 2);
}

INSTANTIATE_TEST_SUITE_P(Table, FullDiskQuit, ::testing::ValuesIn(kQuitCases),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velkan::proof
