// The start-up sequence run by ProfileController's first frame, on a real (headless) App.
#include <gtest/gtest.h>

#include "data_fixture.h"
#include "engine/app_options.h"
#include "game/data/data_heroes.h"
#include "game/data/data_player.h"
#include "game/network/profile_controller.h"

namespace velkan::testing {
namespace {

using StartUp = DataFixture;

TEST_F(StartUp, FirstFrameCreatesTheEightTablesAndLoadsTheStores) {
  app_->createObject("Profile").addComponent<ProfileController>();
  app_->runFrames(2);
  // Stops the test on failure, because every check below reads tables or stores that only exist
  // once start-up has finished.
  ASSERT_TRUE(ProfileController::instance->startedUp());
  for (const char* table :
       {"t_player", "t_achieve", "t_hero", "t_hero_upgrade", "t_level", "t_item", "t_booking", "t_level_try"}) {
    // sqlite_master holds one row per table, so a count of 0 means the table was not created, and
    // the message names it.
    EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='") + table + "'"), 1)
        << table;
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_player"), 11);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_hero_upgrade"), 12);
  EXPECT_EQ(DataPlayer::getInstance().getNumCoin(), 1000);
  EXPECT_TRUE(DataHeroes::getInstance().hasHero(1));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "velkan"));
  // SQLite answers with the mode in force. An in-memory database cannot use wal, so this also
  // needs a database file.
  EXPECT_EQ(text("PRAGMA journal_mode"), "wal");
  // Achievement progress was loaded before the heroes, so the default hero's grant counted.
  EXPECT_EQ(count("SELECT progress FROM t_achieve WHERE id = 2"), 1);
}

TEST_F(StartUp, ASecondControllerDiscardsItselfAndTheFirstRunsOnce) {
  app_->createObject("Profile").addComponent<ProfileController>();
  // The first controller gets a frame to itself, so it already holds the instance when the second
  // one is added.
  app_->runFrames(1);
  ProfileController* first = ProfileController::instance;
  app_->createObject("Profile2").addComponent<ProfileController>();
  app_->runFrames(2);
  EXPECT_EQ(ProfileController::instance, first);
  // The whole object has to be gone, not just its component.
  EXPECT_EQ(app_->findByName("Profile2"), nullptr);
}

}  // namespace
}  // namespace velkan::testing
