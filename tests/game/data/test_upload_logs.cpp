// The two logs the game uploads, the ledger (t_booking) and the attempt log (t_level_try),
// follow one rule for what is offered, what a confirmation or a refusal does and what a
// purge keeps. One scenario runs over both; where their rules differ (when a confirmed row
// goes) the table says so.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "data_fixture.h"
#include "game/data/booking_event_type.h"
#include "game/data/data_booking.h"
#include "game/data/data_levels_try.h"
#include "game/data/data_player.h"

namespace velkan::testing {
namespace {

struct UploadLog {
  const char* name;
  const char* table;
  std::function<int64_t()> addReady;     // a row that may be sent
  std::function<int64_t()> addNotReady;  // one that may not yet (no identity / fight not over)
  std::function<std::optional<int64_t>()> offered;
  std::function<void(int64_t, int64_t)> confirm;
  std::function<void(int64_t, const std::string&)> setAside;
  std::function<void()> purge;
  std::function<int64_t()> refused;
  bool confirmedGoAtOnce;  // else two days after their time
};

int64_t lastLedgerRow() { return DBController::con().execAndGet("SELECT MAX(id) FROM t_booking").getInt64(); }

const UploadLog kLogs[] = {
    {"Ledger", "t_booking",
     [] {
       DataPlayer::getInstance().setUid(42);
       DataPlayer::getInstance().AddCoin(5, BookingEventType::LEVEL_TRY, "");
       return lastLedgerRow();
     },
     [] {
       DataPlayer::getInstance().setUid(0);
       DataPlayer::getInstance().setDeviceId(0);
       DataPlayer::getInstance().AddCoin(1, BookingEventType::LEVEL_TRY, "before the login");
       return lastLedgerRow();
     },
     [] {
       auto row = DataBooking::getInstance().QueryOneForUpload();
       return row ? std::optional<int64_t>(row->id) : std::nullopt;
     },
     [](int64_t id, int64_t serverId) {
       DataBooking::getInstance().UpdateServerId(id, serverId);
       DataBooking::getInstance().DeleteUploaded();
     },
     [](int64_t id, const std::string& reason) { DataBooking::getInstance().SetAside(id, reason); },
     [] { DataBooking::getInstance().DeleteUploaded(); }, [] { return DataBooking::getInstance().countRefused(); },
     false},
    {"AttemptLog", "t_level_try",
     [] {
       DataLevelsTry& store = DataLevelsTry::getInstance();
       const int64_t id = store.Insert(101);
       store.UpdateResult(id, 2, 100, 0, 0, {}, {}, 50.0f, 100.0f);
       return id;
     },
     [] { return DataLevelsTry::getInstance().Insert(102); },
     [] {
       auto row = DataLevelsTry::getInstance().QueryOneForUpload();
       return row ? std::optional<int64_t>(row->id) : std::nullopt;
     },
     [](int64_t id, int64_t serverId) {
       DataLevelsTry::getInstance().UpdateServerId(id, serverId);
       DataLevelsTry::getInstance().DeleteUploaded();
     },
     [](int64_t id, const std::string& reason) { DataLevelsTry::getInstance().SetAside(id, reason); },
     [] { DataLevelsTry::getInstance().DeleteUploaded(); }, [] { return DataLevelsTry::getInstance().countRefused(); },
     true},
};

void PrintTo(const UploadLog& log, std::ostream* os) { *os << log.name; }

class UploadLogs : public DataFixture, public ::testing::WithParamInterface<UploadLog> {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    startUp();
  }
  bool present(int64_t id) {
    return count("SELECT COUNT(*) FROM " + std::string(GetParam().table) + " WHERE id = " + std::to_string(id)) == 1;
  }
};

TEST_P(UploadLogs, OldestFirstARefusedRowIsSkippedAndKeptAndConfirmedRowsGoByTheirRule) {
  const UploadLog& log = GetParam();
  const int64_t a = log.addReady();
  const int64_t b = log.addReady();
  const int64_t c = log.addReady();
  const int64_t notReady = log.addNotReady();
  EXPECT_EQ(log.offered(), a);

  log.setAside(a, "HTTP 409: row stored with other values");
  EXPECT_EQ(log.offered(), b) << "the row behind a refused one is next";
  EXPECT_EQ(log.refused(), 1);
  EXPECT_EQ(text("SELECT refused FROM " + std::string(log.table) + " WHERE id = " + std::to_string(a)),
            "HTTP 409: row stored with other values");
  log.setAside(a, "");  // a refusal without a reason still marks it
  EXPECT_EQ(text("SELECT refused FROM " + std::string(log.table) + " WHERE id = " + std::to_string(a)), "refused");

  log.confirm(b, 900);
  EXPECT_EQ(log.offered(), c);
  EXPECT_EQ(present(b), !log.confirmedGoAtOnce);
  log.confirm(c, 901);
  EXPECT_EQ(log.offered(), std::nullopt) << "a row that is not ready is not offered";
  log.purge();
  EXPECT_TRUE(present(a)) << "a refused row is never purged";
  EXPECT_TRUE(present(notReady));
  EXPECT_EQ(present(c), !log.confirmedGoAtOnce);
  EXPECT_EQ(log.refused(), 1);
}

INSTANTIATE_TEST_SUITE_P(Both, UploadLogs, ::testing::ValuesIn(kLogs),
                         [](const ::testing::TestParamInfo<UploadLog>& info) { return info.param.name; });

// The refused column reaches files made before it: added at the next start-up, every old row
// reading as not refused and still offered.
TEST_P(UploadLogs, AFileFromBeforeTheRefusedColumnGainsItAndKeepsOfferingItsRows) {
  const UploadLog& log = GetParam();
  const int64_t a = log.addReady();
  db().exec("ALTER TABLE " + std::string(log.table) + " DROP COLUMN refused");
  reopen();
  startUp();
  EXPECT_EQ(count("SELECT COUNT(*) FROM pragma_table_info('" + std::string(log.table) + "') WHERE name = 'refused'"),
            1);
  EXPECT_EQ(log.offered(), a);
  EXPECT_EQ(log.refused(), 0);
}

}  // namespace
}  // namespace velkan::testing
