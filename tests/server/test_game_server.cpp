#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "server/booking_checksum.h"
#include "server_fixture.h"

namespace velkan_server {
namespace {

using nlohmann::json;
using testing::bookingTarget;
using testing::levelTarget;
using testing::ServerFixture;

const char* const kLogin = "/login?uid=0&ver=0.1.0&did=device-a&model=pc&width=1280&height=720";

TEST(GameServerLoginTest, CreatesUsersAndDevicesAndKeepsKnownOnes) {
  ServerFixture fx;
  json first = fx.get(kLogin);
  ASSERT_EQ(first["ret"], 0);
  long long uid = first["uid"];
  long long did = first["did"];
  EXPECT_GT(uid, 0);
  EXPECT_GT(did, 0);
  EXPECT_FALSE(first.contains("lver"));
  EXPECT_FALSE(first.contains("fu"));
  EXPECT_FALSE(first.contains("showrank"));

  // The same user on the same device gets the same ids back.
  json again = fx.get("/login?uid=" + std::to_string(uid) + "&ver=0.1.1&did=device-a&model=pc&width=1&height=1");
  EXPECT_EQ(again["uid"], uid);
  EXPECT_EQ(again["did"], did);
  // A second device of the same user gets its own device id.
  json other = fx.get("/login?uid=" + std::to_string(uid) + "&ver=0.1.0&did=device-b&model=pc&width=1&height=1");
  EXPECT_EQ(other["uid"], uid);
  EXPECT_NE(other["did"], did);
  // An unknown uid (a wiped server, another server) becomes a new user.
  json unknown = fx.get("/login?uid=9999&ver=0.1.0&did=device-a&model=pc&width=1&height=1");
  EXPECT_NE(unknown["uid"], uid);
  EXPECT_NE(unknown["uid"], 9999);
  EXPECT_EQ(fx.database().countRows("users"), 2);
  EXPECT_EQ(fx.database().countRows("devices"), 3);
}

TEST(GameServerLoginTest, SendsTheConfiguredVersionAndFlags) {
  GameServerSettings settings;
  settings.latestVersion = "1.2.9";
  settings.forceUpdate = 0;
  settings.showRank = 2;
  ServerFixture fx(settings);
  json reply = fx.get(kLogin);
  EXPECT_EQ(reply["lver"], "1.2.9");
  EXPECT_EQ(reply["fu"], 0);
  EXPECT_EQ(reply["showrank"], 2);
}

TEST(GameServerLoginTest, RefusesMalformedValuesWithoutCreatingAUser) {
  ServerFixture fx;
  for (const char* target : {"/login?uid=x&ver=1&did=a&model=pc&width=1&height=1",
                             "/login?uid=0&ver=1&did=a&model=pc&width=wide&height=1",
                             "/login?uid=0&ver=1&model=pc&width=1&height=1"}) {
    int status = 0;
    json reply = fx.get(target, &status);
    EXPECT_EQ(status, 400) << target;
    EXPECT_EQ(reply["ret"], 1) << target;
    EXPECT_TRUE(reply["error"].is_string()) << target;
    EXPECT_FALSE(reply.contains("uid")) << target;
  }
  EXPECT_EQ(fx.database().countRows("users"), 0);
}

TEST(GameServerUserTest, QueryAndSnapshotOfKnownAndUnknownUsers) {
  ServerFixture fx;
  long long uid = fx.get(kLogin)["uid"];
  std::string query = "/snapshot?uid=" + std::to_string(uid);
  json stored = fx.postForm(query, {{"gem", "5000000000"}, {"charge_gem", "-3"}, {"coin", "1000"},
                                    {"uname", "u12345 & co"}, {"avatar", "4"}});
  EXPECT_EQ(stored["ret"], 0);

  json user = fx.get("/queryuser?uid=" + std::to_string(uid))["user"];
  ASSERT_TRUE(user.is_object());
  EXPECT_EQ(user["gem"], 5000000000LL);
  EXPECT_EQ(user["charge_gem"], -3);
  EXPECT_EQ(user["coin"], 1000);
  EXPECT_EQ(user["uname"], "u12345 & co");
  EXPECT_EQ(user["avatar"], 4);

  int status = 0;
  json missing = fx.get("/queryuser?uid=424242", &status);
  EXPECT_EQ(status, 404);
  EXPECT_FALSE(missing.contains("user"));
  json lost = fx.postForm("/snapshot?uid=424242", {{"gem", "1"}, {"charge_gem", "0"}, {"coin", "1"},
                                                   {"uname", "x"}, {"avatar", "1"}});
  EXPECT_EQ(lost["ret"], 1);
  json malformed = fx.postForm(query, {{"gem", "lots"}, {"charge_gem", "0"}, {"coin", "1"},
                                       {"uname", "x"}, {"avatar", "1"}});
  EXPECT_EQ(malformed["ret"], 1);
  EXPECT_EQ(fx.database().countRows("snapshots"), 1);
}

TEST(GameServerBookingTest, StoresEachRowOnceUnderOneId) {
  ServerFixture fx;
  json first = fx.get(bookingTarget(1, 1, 3));
  ASSERT_TRUE(first.contains("id_in_server"));
  json resent = fx.get(bookingTarget(1, 1, 3));
  EXPECT_EQ(resent["id_in_server"], first["id_in_server"]);
  // The local id is only unique per user and device.
  json otherDevice = fx.get(bookingTarget(1, 2, 3));
  json otherRow = fx.get(bookingTarget(1, 1, 4));
  EXPECT_NE(otherDevice["id_in_server"], first["id_in_server"]);
  EXPECT_NE(otherRow["id_in_server"], otherDevice["id_in_server"]);
  EXPECT_EQ(fx.database().countRows("bookings"), 3);
}

TEST(GameServerBookingTest, ConcurrentResendsOfOneRowStillStoreItOnce) {
  ServerFixture fx;
  constexpr int kClients = 8;
  std::vector<long long> ids(kClients, -1);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back([&fx, &ids, i] {
      httplib::Client client("127.0.0.1", fx.port());
      auto result = client.Get(bookingTarget(1, 1, 3));
      if (result) ids[i] = json::parse(result->body, nullptr, false).value("id_in_server", -1LL);
    });
  for (auto& client : clients) client.join();
  for (long long id : ids) EXPECT_EQ(id, ids[0]);
  EXPECT_GT(ids[0], 0);
  EXPECT_EQ(fx.database().countRows("bookings"), 1);
}

TEST(GameServerBookingTest, RecordsWhetherTheChecksumMatches) {
  ServerFixture fx;
  long long good = fx.get(bookingTarget(1, 1, 1))["id_in_server"];
  std::string forged = bookingTarget(1, 1, 2);
  forged.replace(forged.find("delta=-20"), 9, "delta=-2");
  long long bad = fx.get(forged)["id_in_server"];
  EXPECT_EQ(fx.database().bookingChecksumMatches(good), true);
  EXPECT_EQ(fx.database().bookingChecksumMatches(bad), false);
}

TEST(GameServerBookingTest, AcceptsEveryValueTheClientCanSend) {
  ServerFixture fx;
  // Empty note, negative ids and amounts, the zero date, a note that reads as SQL.
  std::string sum = sha1UpperHex(bookingChecksumText(-1, 0, -5, -5));
  std::string target = "/report_booking?uid=-1&did=-2&id=1&event=-1&type=0&delta=-5&result=-5&note=&time=" +
                       std::string("1970-01-01%2000:00:00&timelocal=1970-01-01%2000:00:00&sum=") + sum + "&ver=";
  EXPECT_TRUE(fx.get(target).contains("id_in_server"));
  EXPECT_TRUE(fx.get(bookingTarget(1, 1, 2, "%27%3B%20DROP%20TABLE%20bookings%3B%20--")).contains("id_in_server"));
  EXPECT_EQ(fx.database().countRows("bookings"), 2);
}

TEST(GameServerBookingTest, RefusesValuesNotOfTheirForm) {
  ServerFixture fx;
  struct Case {
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {"delta=-20", "delta=minus"},
      {"event=72", "event=4294967368"},
      {"time=1970-01-01%2000:00:00", "time=1970-01-01T00:00:00"},
      {"timelocal=2019-05-01%2008:00:00", "timelocal=2019-05-01"},
      {"&note=105_1", ""},
  };
  for (const Case& c : cases) {
    std::string target = bookingTarget(1, 1, 9);
    target.replace(target.find(c.from), std::string(c.from).size(), c.to);
    int status = 0;
    json reply = fx.get(target, &status);
    EXPECT_EQ(status, 400) << target;
    EXPECT_TRUE(reply["error"].is_string()) << target;
    EXPECT_FALSE(reply.contains("id_in_server")) << target;
  }
  EXPECT_EQ(fx.database().countRows("bookings"), 0);
}

TEST(GameServerLevelTest, IdentifiesAttemptsByAllTheirValues) {
  ServerFixture fx;
  json first = fx.get(levelTarget(1, 101, 500));
  ASSERT_TRUE(first.contains("id_in_server"));
  EXPECT_EQ(fx.get(levelTarget(1, 101, 500))["id_in_server"], first["id_in_server"]);
  EXPECT_NE(fx.get(levelTarget(1, 101, 501))["id_in_server"], first["id_in_server"]);
  EXPECT_NE(fx.get(levelTarget(2, 101, 500))["id_in_server"], first["id_in_server"]);
  EXPECT_EQ(fx.database().countRows("levels"), 3);

  std::string bad = levelTarget(1, 101, 500);
  bad.replace(bad.find("remain_hp=37"), 12, "remain_hp=37.9");
  json refused = fx.get(bad);
  EXPECT_FALSE(refused.contains("id_in_server"));
  EXPECT_EQ(fx.database().countRows("levels"), 3);
}

TEST(GameServerTimeTest, AnswersItsClockWithOrWithoutAUid) {
  ServerFixture fx;
  fx.clockText = "2019-05-10 15:00:00";
  EXPECT_EQ(fx.get("/time?uid=0")["time"], "2019-05-10 15:00:00");
  EXPECT_EQ(fx.get("/time")["time"], "2019-05-10 15:00:00");
}

TEST(GameServerLimitsTest, BoundsBodiesAndUris) {
  GameServerSettings settings;
  settings.maxBodyBytes = 256;
  ServerFixture fx(settings);
  long long uid = fx.get(kLogin)["uid"];
  auto big = fx.client().Post("/snapshot?uid=" + std::to_string(uid), std::string(4096, 'a'),
                              "application/x-www-form-urlencoded");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);
  auto longUri = fx.client().Get("/queryuser?uid=1&pad=" + std::string(20000, 'a'));
  ASSERT_TRUE(longUri);
  EXPECT_EQ(longUri->status, 414);
  EXPECT_EQ(fx.database().countRows("snapshots"), 0);
}

TEST(GameServerLimitsTest, UnknownPathsGetAJsonError) {
  ServerFixture fx;
  int status = 0;
  json reply = fx.get("/admin", &status);
  EXPECT_EQ(status, 404);
  EXPECT_EQ(reply["ret"], 1);
}

TEST(GameServerFaultTest, ADroppedReplyStillStoresAndTheResendGetsTheSameId) {
  ServerFixture fx;
  int drops = 1;
  fx.server().setReplyDropper([&drops](const std::string& path) { return path == "/report_booking" && drops-- > 0; });
  auto lost = fx.client().Get(bookingTarget(1, 1, 3));
  EXPECT_TRUE(!lost || lost->body.empty());
  EXPECT_EQ(fx.database().countRows("bookings"), 1);
  json resent = fx.get(bookingTarget(1, 1, 3));
  EXPECT_EQ(resent["id_in_server"], 1);
  EXPECT_EQ(fx.database().countRows("bookings"), 1);
}

TEST(ServerDatabaseTest, KeepsUsersAndRowsAcrossRestarts) {
  ServerFixture fx;  // only for its temporary directory
  std::string path = (fx.dir() / "restart.db").string();
  std::vector<FieldValue> login{{ValueForm::Int64, 0, ""},    {ValueForm::Text, 0, "0.1.0"},
                                {ValueForm::Text, 0, "dev"}, {ValueForm::Text, 0, "pc"},
                                {ValueForm::Int32, 1280, ""}, {ValueForm::Int32, 720, ""}};
  LoginOutcome created;
  {
    ServerDatabase db(path);
    created = db.login(login, "2019-05-01 08:00:00");
  }
  ServerDatabase reopened(path);
  EXPECT_TRUE(reopened.findUser(created.uid).has_value());
  EXPECT_FALSE(reopened.findUser(created.uid + 1).has_value());
  login[0].number = created.uid;
  LoginOutcome again = reopened.login(login, "2019-05-02 08:00:00");
  EXPECT_EQ(again.uid, created.uid);
  EXPECT_EQ(again.did, created.did);
  EXPECT_FALSE(again.newUser);
}

}  // namespace
}  // namespace velkan_server
