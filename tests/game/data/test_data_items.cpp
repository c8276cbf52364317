// The booster inventory and the free-mode store.
#include <gtest/gtest.h>

#include "data_fixture.h"
#include "game/data/data_free_modes.h"
#include "game/data/data_items.h"

namespace velkan::testing {
namespace {

// Checks the booster counts in memory against their t_item rows after the same call, and that the
// free-mode store stays empty. SetUp() runs the start-up, so the tests can use the stores at once.
class Items : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    startUp();
  }
  DataItems& items() { return DataItems::getInstance(); }
  int64_t stored(int32_t item) { return count("SELECT num FROM t_item WHERE item = " + std::to_string(item)); }
};

TEST_F(Items, CountsChangeByDeltaClampAtZeroAndKeepTheirRow) {
  EXPECT_EQ(items().getNum(2), 0);
  // Asking for an item without a row reads 0 and does not create one.
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_item"), 0);
  struct Step {
    int32_t delta;
    int32_t num;
  };
  // The steps build on each other: 0+1=1, 1+1=2, 2-5 stops at 0, 0+3=3, and 3+INT32_MAX stays at
  // INT32_MAX instead of wrapping.
  for (const Step& step : {Step{1, 1}, Step{1, 2}, Step{-5, 0}, Step{3, 3}, Step{INT32_MAX, INT32_MAX}}) {
    items().Add(2, step.delta);
    EXPECT_EQ(items().getNum(2), step.num) << step.delta;
    EXPECT_EQ(stored(2), step.num) << step.delta;
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_item"), 1);
  items().SetNum(3, 0);
  // Setting 0 still writes a row, unlike reading a count.
  EXPECT_EQ(stored(3), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_item"), 2);
}

TEST_F(Items, ARestartReadsTheLastCounts) {
  items().Add(2, 1);
  items().SetNum(4, 7);
  reopen();
  startUp();
  EXPECT_EQ(items().getNum(2), 1);
  EXPECT_EQ(items().getNum(4), 7);
  EXPECT_EQ(items().getItem(1), nullptr);
}

TEST_F(Items, FreeModeHoldsNothing) {
  EXPECT_EQ(DataFreeModes::getInstance().getHpPercent(1), 0);
  EXPECT_EQ(DataFreeModes::getInstance().getItem(1), nullptr);
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 't_free_mode'"), 0);
}

}  // namespace
}  // namespace velkan::testing
