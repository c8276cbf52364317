// The currency ledger: checksums, identity after login, upload order, the two-day purge and
// the latest rows of an event.
#include <gtest/gtest.h>

#include "protocol/booking_names.h"

#include "data_fixture.h"
#include "engine/date_time.h"
#include "engine/device.h"
#include "engine/sha1.h"
#include "game/data/data_booking.h"
#include "game/data/data_player.h"
#include "game/data/server_clock.h"

namespace velkan::testing {
namespace {

class Ledger : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    startUp();
  }
  DataBooking& ledger() { return DataBooking::getInstance(); }
  // Sets the device's clock, not the server's. The text must be a readable time, since the parsed
  // result is dereferenced at once.
  void setNow(const char* text) { app_->clocks().setDeviceNow(*engine::DateTime::parse(text)); }
};

// Serves as the current server clock from construction to destruction. The destructor sets the
// current clock to null and does not restore an earlier one, so two of these must not overlap.
class FixedServerClock : public ServerClock {
 public:
  explicit FixedServerClock(engine::DateTime now) : now_(now) { setCurrent(this); }
  ~FixedServerClock() override { setCurrent(nullptr); }
  engine::DateTime serverNow() const override { return now_; }
  // Public so that a test can move the server's time forward while the clock is installed.
  engine::DateTime now_;
};

TEST(LedgerChecksum, TextNamesEventAndCurrencyAndTheDigestIsUpperCaseSha1) {
  struct Case {
    int32_t event;
    int32_t money;
    int64_t delta;
    int64_t result;
    const char* text;
    const char* sha1;
  };
  // The text joins event name, currency name, change and resulting balance with underscores. A
  // code without a name is written as its number, so event 99 with currency 7 gives 99_7_5_5.
  // Cases without a digest check the text alone.
  for (const Case& c : {Case{72, 1, -20, 0, "REVIVE_LEVEL_GEM_-20_0", "7FC933DF406971CF54815BAB543B4E52476C5A2F"},
                        Case{76, 1, -15, 85, "BOOSTER_BUY_GEM_-15_85", "A1F87946B6491B2C706DFEBBCC1E84E69170D13F"},
                        Case{51, 2, 300, 1300, "ACHIEVE_CLAIM_COIN_300_1300", nullptr},
                        Case{99, 7, 5, 5, "99_7_5_5", nullptr}, Case{1, 0, 0, 0, "QUICK_ARCADE_NONE_0_0", nullptr}}) {
    EXPECT_EQ(DataBooking::checksumText(c.event, c.money, c.delta, c.result), c.text);
    if (c.sha1 != nullptr) {
      EXPECT_EQ(engine::sha1Hex(c.text), c.sha1);
    }
  }
}

// The client signs with the names the server checks: every event and currency of the client's
// enumerations is in the one shared table under its enumerator's name, and nothing else is.
TEST(LedgerChecksum, TheSharedNameTablesHoldExactlyTheClientsEnumerations) {
  // Compared with the shared table by position, so a new event has to be added here at the same
  // place as in the table.
  const std::vector<std::pair<BookingEventType, std::string_view>> events{
      {BookingEventType::QUICK_ARCADE, "QUICK_ARCADE"},
      {BookingEventType::QUICK_TIME, "QUICK_TIME"},
      {BookingEventType::QUICK_CHECKPOINT, "QUICK_CHECKPOINT"},
      {BookingEventType::VS, "VS"},
      {BookingEventType::LEVEL_TRY, "LEVEL_TRY"},
      {BookingEventType::CAR_UNLOCK, "CAR_UNLOCK"},
      {BookingEventType::CAR_UPGRADE, "CAR_UPGRADE"},
      {BookingEventType::POLE_UNLOCK, "POLE_UNLOCK"},
      {BookingEventType::COLOR_UNLOCK, "COLOR_UNLOCK"},
      {BookingEventType::ACHIEVE_CLAIM, "ACHIEVE_CLAIM"},
      {BookingEventType::AD_REWARD, "AD_REWARD"},
      {BookingEventType::REVIVE_QUICK, "REVIVE_QUICK"},
      {BookingEventType::REVIVE_LEVEL, "REVIVE_LEVEL"},
      {BookingEventType::BOOSTER_BUY, "BOOSTER_BUY"},
  };
  // Equal sizes rule out extra names in the table, and stopping here on a mismatch keeps the loop
  // from indexing past its end.
  ASSERT_EQ(protocol::bookingEventNames().size(), events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(protocol::bookingEventNames()[i].code, static_cast<int32_t>(events[i].first));
    EXPECT_EQ(protocol::bookingEventNames()[i].name, events[i].second);
    EXPECT_EQ(bookingEventTypeName(static_cast<int32_t>(events[i].first)), events[i].second);
  }
  const std::vector<std::pair<MoneyType, std::string_view>> money{
      {MoneyType::NONE, "NONE"}, {MoneyType::GEM, "GEM"}, {MoneyType::COIN, "COIN"}};
  ASSERT_EQ(protocol::moneyTypeNames().size(), money.size());
  for (std::size_t i = 0; i < money.size(); ++i) {
    EXPECT_EQ(protocol::moneyTypeNames()[i].code, static_cast<int32_t>(money[i].first));
    EXPECT_EQ(protocol::moneyTypeNames()[i].name, money[i].second);
  }
}

TEST_F(Ledger, ARowCarriesIdentityClocksVersionAndChecksum) {
  setNow("2025-03-04 05:06:07");
  // The server's time is set 6 minutes and 7 seconds behind the device's, so a row with the two
  // mixed up would fail below.
  FixedServerClock server(*engine::DateTime::parse("2025-03-04 05:00:00"));
  // This row is written before the player has an identity, so it is not offered for upload, and
  // the row returned below is the second one.
  DataPlayer::getInstance().AddGem(100, BookingEventType::BOOSTER_BUY, "");
  DataPlayer::getInstance().setUid(42);
  DataPlayer::getInstance().setDeviceId(7);
  // 100 minus 15 leaves 85, so the checksum is that of BOOSTER_BUY_GEM_-15_85 from the digest
  // cases above.
  ASSERT_TRUE(DataPlayer::getInstance().SubGem(15, BookingEventType::BOOSTER_BUY, ""));
  auto row = ledger().QueryOneForUpload();
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->id, 2);
  EXPECT_EQ(row->uid, 42);
  EXPECT_EQ(row->deviceId, 7);
  EXPECT_EQ(row->eventType, 76);
  EXPECT_EQ(row->moneyType, 1);
  EXPECT_EQ(row->delta, -15);
  EXPECT_EQ(row->result, 85);
  EXPECT_EQ(row->checksum, "A1F87946B6491B2C706DFEBBCC1E84E69170D13F");
  EXPECT_EQ(row->time.format(), "2025-03-04 05:00:00");
  EXPECT_EQ(row->timeLocal.format(), "2025-03-04 05:06:07");
  EXPECT_EQ(row->version, engine::Device::version());
  // A server id of 0 marks a row that is still to be uploaded.
  EXPECT_EQ(row->serverId, 0);
}

TEST_F(Ledger, WithoutAServerClockRowsRecordThePlaceholderTime) {
  // Makes sure no clock is left over from another test, because its time would then be recorded in
  // place of the placeholder.
  ASSERT_EQ(ServerClock::current(), nullptr);
  ledger().Add(72, 1, -20, 0, "");
  EXPECT_EQ(text("SELECT time FROM t_booking"), "1970-01-01 00:00:00");
}

TEST_F(Ledger, RowsBeforeTheFirstLoginWaitForTheIdentityThenGoOldestFirst) {
  ledger().Add(72, 1, -20, 0, "101_1");
  ledger().Add(76, 1, -15, 85, "");
  // Two rows are waiting, but neither has an identity yet, so nothing is offered.
  EXPECT_FALSE(ledger().QueryOneForUpload().has_value());
  // Fills in the identity on both existing rows at once.
  ledger().UpdateUidAndDeviceId(42, 7);
  auto first = ledger().QueryOneForUpload();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->uid, 42);
  EXPECT_EQ(first->deviceId, 7);
  EXPECT_EQ(first->note, "101_1");
  // Recording the server's id takes the row out of the upload queue. Without this the next query
  // would return the same row again.
  ledger().UpdateServerId(first->id, 900);
  auto second = ledger().QueryOneForUpload();
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->eventType, 76);
  ledger().UpdateServerId(second->id, 901);
  EXPECT_FALSE(ledger().QueryOneForUpload().has_value());
  // Rows that already carry an identity keep it.
  ledger().UpdateUidAndDeviceId(50, 8);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking WHERE uid = 42"), 2);
}

TEST_F(Ledger, UploadedRowsArePurgedTwoDaysAfterTheirTime) {
  struct Row {
    const char* time;
    const char* timeLocal;
    int64_t serverId;
    bool kept;
  };
  // With the clock at 2025-05-10 12:00:00 the limit is 2025-05-08 12:00:00, and a row is deleted
  // only if its time is before that and it has a server id. A row whose time is the 1970
  // placeholder is judged by its local time; otherwise the fourth row would be purged at once
  // although it is an hour old.
  const Row rows[] = {
      {"2025-05-10 11:00:00", "2025-05-10 11:00:00", 1, true},   // uploaded an hour ago
      {"2025-05-07 12:00:00", "2025-05-07 12:00:00", 2, false},  // uploaded, three days old
      {"2025-05-07 12:00:00", "2025-05-07 12:00:00", 0, true},   // unsent, three days old
      {"1970-01-01 00:00:00", "2025-05-10 11:00:00", 3, true},   // no server clock yet, local time recent
      {"1970-01-01 00:00:00", "2025-05-08 11:59:59", 4, false},  // just over two days
      {"2025-05-08 12:00:00", "2025-05-08 12:00:00", 5, true},   // exactly two days: not yet
      {"2025-05-08 11:59:59", "2025-05-08 11:59:59", 6, false},  // a second more
  };
  for (const Row& row : rows) {
    // Written by SQL and not by Add(), because the cases need chosen times and server ids.
    SQLite::Statement insert(
        db(), "INSERT INTO t_booking (uid, server_id, time, time_local, version) VALUES (1, ?, ?, ?, 'v')");
    insert.bind(1, row.serverId);
    insert.bind(2, row.time);
    insert.bind(3, row.timeLocal);
    insert.exec();
  }
  setNow("2025-05-10 12:00:00");
  ledger().DeleteUploaded();
  for (size_t i = 0; i < std::size(rows); ++i) {
    // The table starts empty and ids count from 1, so the row at index i has id i + 1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking WHERE id = " + std::to_string(i + 1)), rows[i].kept ? 1 : 0) << i;
  }
}

TEST_F(Ledger, DeleteNonUidDropsOnlyRowsWithoutIdentity) {
  ledger().Add(72, 1, -20, 0, "");
  // Gives an identity to the rows already stored but not to the player, so the row added next has
  // none and is the one deleted.
  ledger().UpdateUidAndDeviceId(5, 6);
  ledger().Add(76, 1, -15, 0, "");
  ledger().DeleteNonUid();
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_booking"), 1);
  EXPECT_EQ(count("SELECT event FROM t_booking"), 72);
}

TEST_F(Ledger, LatestItemsOfAnEventNewestFirst) {
  FixedServerClock server(*engine::DateTime::parse("2025-01-01 00:00:00"));
  ledger().Add(76, 1, -10, 90, "");
  // Later rows carry a newer time than the first, so it comes last in the order.
  server.now_ = *engine::DateTime::parse("2025-01-02 00:00:00");
  ledger().Add(72, 1, -20, 70, "");
  ledger().Add(76, 1, -11, 59, "");
  ledger().Add(76, 1, -12, 47, "");  // same second as the one before: writing order decides
  // Of the three rows of event 76 the limit of 2 keeps -12 and -11 and drops the oldest, -10. The
  // row of event 72 has the same time as these two but is not returned.
  const auto latest = ledger().queryLatestItems(76, 2);
  ASSERT_EQ(latest.size(), 2u);
  EXPECT_EQ(latest[0].delta, -12);
  EXPECT_EQ(latest[0].result, 47);
  EXPECT_EQ(latest[1].delta, -11);
  EXPECT_EQ(latest[1].moneyType, 1);
  EXPECT_EQ(latest[1].time.format(), "2025-01-02 00:00:00");
  // A limit above the number of rows returns what there is, and an event without rows gives an
  // empty list.
  EXPECT_EQ(ledger().queryLatestItems(76, 10).size(), 3u);
  EXPECT_TRUE(ledger().queryLatestItems(11, 10).empty());
}

TEST_F(Ledger, StoredTimesThatDoNotReadStayAtZero) {
  struct Case {
    const char* stored;
    const char* read;
  };
  // A full time is read as it stands and a date alone as midnight of that day. Other forms, such
  // as a dotted date or a T between date and time, read as the 1970 start without an error, and
  // the row is still returned.
  for (const Case& c : {Case{"2025-01-02 03:04:05", "2025-01-02 03:04:05"}, Case{"1970-01-01", "1970-01-01 00:00:00"},
                        Case{"2025-07-08", "2025-07-08 00:00:00"}, Case{"08.07.2025", "1970-01-01 00:00:00"},
                        Case{"2025-07-08T10:00:00", "1970-01-01 00:00:00"}, Case{"", "1970-01-01 00:00:00"}}) {
    // Leaves one row per case, so the query below cannot return the row of an earlier case.
    db().exec("DELETE FROM t_booking");
    // The uid is set and the server id left out, which makes the row ready for upload so that
    // QueryOneForUpload() returns it.
    SQLite::Statement insert(db(), "INSERT INTO t_booking (uid, time, time_local, version) VALUES (1, ?, ?, 'v')");
    insert.bind(1, c.stored);
    insert.bind(2, c.stored);
    insert.exec();
    auto row = ledger().QueryOneForUpload();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->time.format(), c.read) << c.stored;
    EXPECT_EQ(row->timeLocal.format(), c.read) << c.stored;
  }
}

}  // namespace
}  // namespace velkan::testing
