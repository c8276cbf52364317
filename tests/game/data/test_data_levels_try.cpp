// The attempt log: row states from insert to upload, results and statistics, boosters and the
// upload queries.
#include <gtest/gtest.h>

#include "data_fixture.h"
#include "engine/date_time.h"
#include "engine/device.h"
#include "game/data/data_levels_try.h"

namespace velkan::testing {
namespace {

// Follows attempt rows through their life: Insert() opens one with upload 0, the next Insert() or
// UpdateResult() makes it final, UpdateServerId() records that it was sent, and DeleteUploaded()
// removes rows that are both final and sent. The upload query offers final rows without a server
// id, lowest id first. Tests read rows either through that query or with column() and
// textColumn().
class AttemptLog : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    startUp();
  }
  DataLevelsTry& log() { return DataLevelsTry::getInstance(); }
  // The name is pasted into the SQL, so it may be an expression: COUNT(*) gives 1 if the row is
  // there and 0 if not.
  int64_t column(const std::string& name, int64_t id) {
    return count("SELECT " + name + " FROM t_level_try WHERE id = " + std::to_string(id));
  }
  std::string textColumn(const std::string& name, int64_t id) {
    return text("SELECT " + name + " FROM t_level_try WHERE id = " + std::to_string(id));
  }
  const DataLevelsTry::Statistics stat{{"inter_ad", "3"},    {"revive_num", "2"},  {"revive_ad", "1"},
                                       {"revive_gem", "20"}, {"revive_cant", "4"}, {"other", "9"}};
};

TEST_F(AttemptLog, IdsStartAtOneAndAreNeverReused) {
  EXPECT_EQ(log().Insert(101), 1);
  log().UpdateResult(1, 1, 0, 0, 0, {}, {}, 1, 1);
  log().UpdateServerId(1, 50);
  log().DeleteUploaded();
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level_try"), 0);
  // The table is empty, but the next id is 2 and not 1 again, so an id already sent cannot come to
  // mean another attempt.
  EXPECT_EQ(log().Insert(101), 2);
}

TEST_F(AttemptLog, AnUnfinishedFightIsClosedByTheNextAndReportedFirst) {
  app_->clocks().setDeviceNow(*engine::DateTime::parse("2025-02-03 04:05:06"));
  const int64_t first = log().Insert(101);
  EXPECT_EQ(column("upload", first), 0);
  // The one row is still open, so there is nothing to send.
  EXPECT_FALSE(log().QueryOneForUpload().has_value());
  const int64_t second = log().Insert(102);
  EXPECT_EQ(column("upload", first), 1);
  EXPECT_EQ(column("upload", second), 0);
  log().UpdateResult(second, 3, 0, 0, 0, stat, {}, 100, 100);
  auto row = log().QueryOneForUpload();
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->id, first);
  EXPECT_EQ(row->level, 101);
  // UpdateResult() was not called for this row, so it still holds its starting outcome.
  EXPECT_EQ(row->pass, 0);
  EXPECT_EQ(row->remainHp, 100);
  EXPECT_TRUE(row->shouldUpload);
  EXPECT_EQ(row->startTimeLocal.format(), "2025-02-03 04:05:06");
  EXPECT_EQ(row->startTime.format(), "1970-01-01 00:00:00");
  EXPECT_EQ(row->endTimeLocal.format(), "1970-01-01 00:00:00");
  // The column holds a bare date; parsing fills in midnight for the line above.
  EXPECT_EQ(textColumn("end_time_local", first), "1970-01-01");
  EXPECT_EQ(row->ver, engine::Device::version());
}

TEST_F(AttemptLog, UpdateResultStoresOutcomeStatisticsRoundsAndLife) {
  const int64_t id = log().Insert(203);
  // Moved after Insert(), so the end time cannot be mistaken for the start time.
  app_->clocks().setDeviceNow(*engine::DateTime::parse("2025-02-03 04:10:00"));
  const std::vector<BattleRoundResult> rounds{{1000, 1, 50}, {2000, 2, 10}, {3000, 1, 38}};
  log().UpdateResult(id, 2, 7, 0, 0, stat, rounds, 37.9f, 100.0f);
  auto row = log().QueryOneForUpload();
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->pass, 2);
  EXPECT_EQ(row->score, 7);
  EXPECT_EQ(row->interAd, 3);
  EXPECT_EQ(row->reviveNum, 2);
  EXPECT_EQ(row->reviveAd, 1);
  EXPECT_EQ(row->reviveGem, 20);
  EXPECT_EQ(row->reviveCant, 4);
  // Counted from the winners 1, 2, 1: two rounds to one.
  EXPECT_EQ(row->winMe, 2);
  EXPECT_EQ(row->winOp, 1);
  EXPECT_EQ(row->remainHp, 37);
  EXPECT_EQ(row->endTimeLocal.format(), "2025-02-03 04:10:00");
  EXPECT_EQ(row->endTime.format(), "1970-01-01 00:00:00");
  EXPECT_TRUE(row->shouldUpload);
}

TEST_F(AttemptLog, RemainingLifeIsTruncatedAndNoneOrLessLeavesZero) {
  struct Case {
    float life;
    float maxLife;
    int32_t remain;
  };
  // Whole percent, rounded down: 50 of 150 is 33.3 and gives 33. A maximum of 0 gives 0 instead of
  // a division, and life below 0 counts as 0.
  for (const Case& c : {Case{37.9f, 100, 37}, Case{0, 100, 0}, Case{100, 100, 100}, Case{50, 150, 33}, Case{1, 0, 0},
                        Case{99.99f, 100, 99}, Case{-12, 100, 0}}) {
    const int64_t id = log().Insert(101);
    log().UpdateResult(id, 0, 0, 0, 0, {}, {}, c.life, c.maxLife);
    EXPECT_EQ(column("remain_hp", id), c.remain) << c.life << "/" << c.maxLife;
  }
}

TEST_F(AttemptLog, MissingOrUnreadableStatisticsStoreZero) {
  const int64_t id = log().Insert(101);
  // Two unreadable numbers here, and revive_gem is missing altogether.
  log().UpdateResult(id, 1, 0, 0, 0, {{"revive_num", "two"}, {"inter_ad", ""}}, {}, 1, 1);
  EXPECT_EQ(column("revive_num", id), 0);
  EXPECT_EQ(column("inter_ad", id), 0);
  EXPECT_EQ(column("revive_gem", id), 0);
}

TEST(AttemptBoosters, BoosterTextListsPositiveCountsInPickOrder) {
  struct Case {
    DataLevelsTry::Boosters boosters;
    const char* text;
  };
  // A count of 1 is written as the bare item number, a higher one after a tilde, and 0 or less
  // drops the item. The order is that of the list, so {3, 2}, {2, 1} gives "3~2,2".
  for (const Case& c : {Case{{}, ""}, Case{{{4, 1}}, "4"}, Case{{{2, 1}, {3, 2}, {5, 0}}, "2,3~2"},
                        Case{{{5, 0}, {1, -2}}, ""}, Case{{{3, 2}, {2, 1}}, "3~2,2"}, Case{{{7, 12}}, "7~12"}}) {
    EXPECT_EQ(DataLevelsTry::boosterToStr(c.boosters), c.text);
  }
}

TEST_F(AttemptLog, BoostersAndSingleColumnsAreWrittenToTheRow) {
  const int64_t id = log().Insert(101);
  log().UpdateBoosters(id, {{2, 1}, {3, 2}});
  log().UpdateInt(id, "revive_cant", 6);
  EXPECT_EQ(textColumn("boosters", id), "2,3~2");
  EXPECT_EQ(column("revive_cant", id), 6);
  // SQL cannot bind a column name as a parameter, so the names UpdateInt() takes are limited.
  EXPECT_THROW(log().UpdateInt(id, "ver", 1), std::invalid_argument);
  EXPECT_THROW(log().UpdateInt(id, "pass = 3; --", 1), std::invalid_argument);
}

TEST_F(AttemptLog, UploadQueriesSkipOpenAndUploadedRowsAndDeleteOnlyConfirmedOnes) {
  const int64_t a = log().Insert(101);
  const int64_t b = log().Insert(102);
  const int64_t c = log().Insert(103);  // a and b are final now; c is open
  log().UpdateServerId(a, 900);
  auto next = log().QueryOneForUpload();
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->id, b);
  log().DeleteUploaded();
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level_try"), 2);
  EXPECT_EQ(column("COUNT(*)", b), 1);
  EXPECT_EQ(column("COUNT(*)", c), 1);
  log().UpdateServerId(b, 901);
  // b is sent and c is open, so neither qualifies.
  EXPECT_FALSE(log().QueryOneForUpload().has_value());
  log().UpdateServerId(c, 902);  // an open row with a server id is not deleted
  log().DeleteUploaded();
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_level_try"), 1);
  EXPECT_EQ(column("COUNT(*)", c), 1);
}

}  // namespace
}  // namespace velkan::testing
