// The statements whose cost must not grow with the stored rows: SQLite's own plan for each
// names the index that serves it and never scans the whole table. A plan that visits every
// row (a dropped or unfit index) fails here, whatever the machine's speed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_fixture.h"
#include "game/data/data_booking.h"

namespace velkan::testing {
namespace {

struct PlanCase {
  const char* name;
  std::string sql;
  const char* index;  // the index the plan must use
  // The index holds only the rows the statement wants (a partial index): a scan of it visits
  // those alone, and the index must stay partial.
  bool scansPartialIndex = false;
};

std::vector<PlanCase> planCases() {
  return {
      {"LedgerPurge", DataBooking::kDeleteUploadedSql, "t_booking_uploaded_time"},
      {"LedgerUploadPick", "SELECT id FROM t_booking WHERE server_id = 0 AND uid > 0 ORDER BY id ASC LIMIT 1",
       "t_booking_server_id"},
      {"AttemptPurge", "DELETE FROM t_level_try WHERE upload = 1 AND server_id > 0", "t_level_try_upload"},
      {"LedgerIdentityAfterLogin", DataBooking::kUpdateIdentitySql, "t_booking_no_identity", true},
  };
}

class QueryPlans : public DataFixture, public ::testing::WithParamInterface<PlanCase> {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    startUp();
  }
  // Every detail line of EXPLAIN QUERY PLAN, parameters bound to plausible values.
  std::vector<std::string> plan(const std::string& sql) {
    SQLite::Statement explain(db(), "EXPLAIN QUERY PLAN " + sql);
    for (int i = 1; i <= explain.getBindParameterCount(); ++i) explain.bind(i, "2026-01-01 00:00:00");
    std::vector<std::string> lines;
    while (explain.executeStep()) lines.push_back(explain.getColumn(3).getString());
    return lines;
  }
  bool isPartial(const std::string& index) {
    SQLite::Statement sql(db(), "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?");
    sql.bind(1, index);
    return sql.executeStep() && sql.getColumn(0).getString().find(" WHERE ") != std::string::npos;
  }
};

TEST_P(QueryPlans, UseTheirIndexAndNeverScanTheTable) {
  const PlanCase& c = GetParam();
  const std::vector<std::string> lines = plan(c.sql);
  ASSERT_FALSE(lines.empty());
  bool usesIndex = false;
  for (const std::string& line : lines) {
    const bool named = line.find(std::string("USING INDEX ") + c.index) != std::string::npos ||
                       line.find(std::string("USING COVERING INDEX ") + c.index) != std::string::npos;
    const bool scan = line.rfind("SCAN", 0) == 0;
    EXPECT_TRUE(!scan || (named && c.scansPartialIndex)) << c.sql << "\n  plan: " << line;
    usesIndex = usesIndex || named;
  }
  EXPECT_TRUE(usesIndex) << c.sql << "\n  first plan line: " << lines.front();
  if (c.scansPartialIndex) {
    EXPECT_TRUE(isPartial(c.index)) << c.index << " holds every row of its table";
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, QueryPlans, ::testing::ValuesIn(planCases()),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velkan::testing
