// Several velkan-server processes on one PostgreSQL database, as behind a
// load balancer: the same rows, or the same device's login, sent to two of
// them at once are stored once.
#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>

#include "server/server_database.h"
#include "server_fixture.h"
#include "tests/support/postgres_cluster.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_dir.h"

namespace velkan_server {
namespace {

using nlohmann::json;
using testing::Session;

// No answer gives a null value and an unparsable body a discarded one, without throwing; in both
// cases contains("uid") is false, which callers can test. With `as`, the request carries that
// session's credentials.
json getFrom(int port, const std::string& target, const Session* as = nullptr) {
  httplib::Client client("127.0.0.1", port);
  httplib::Headers headers;
  if (as) headers.emplace("Authorization", testing::authorization(*as));
  auto result = client.Get(target, headers);
  return result ? json::parse(result->body, nullptr, false) : json();
}

// Two server processes with separate folders share only the database, so agreement on ids has to
// come through it. Each of two threads sends the same 40 ledger rows, then the same 40 attempts,
// to its own process.
TEST(MultiProcessTest, TheSameRowsSentToTwoProcessesAtOnceAreStoredOnce) {
  test_support::PostgresCluster& cluster = test_support::PostgresCluster::shared();
  ASSERT_TRUE(cluster.running()) << cluster.problem();
  const std::string uri = cluster.createDatabase();
  test_support::TempDir dirA, dirB;
  velkan::testing::ServerProcess a(dirA.path(), {"--db", uri});
  velkan::testing::ServerProcess b(dirB.path(), {"--db", uri});
  ASSERT_TRUE(a.started());
  ASSERT_TRUE(b.started());

  // Logged in through one process, the device is known to the other.
  json login = getFrom(a.port(), "/login?uid=0&ver=1&did=dev&model=pc&width=1&height=1");
  Session session{login["uid"], login["did"], login["token"]};
  json again = getFrom(b.port(), "/login?uid=0&ver=1&did=dev&model=pc&width=1&height=1");
  EXPECT_EQ(again["uid"], session.uid);
  // The second login answers with a token too; the later one is kept and has to be accepted by
  // both processes.
  session.token = again["token"];

  constexpr int kRows = 40;
  std::vector<long long> fromA(kRows, -1), fromB(kRows, -1);
  // Each thread fills a vector of its own and only reads the session, so no lock is needed. An
  // unanswered request leaves its slot as it was.
  auto send = [&](int port, std::vector<long long>& ids, bool attempts) {
    httplib::Client client("127.0.0.1", port);
    httplib::Headers headers{{"Authorization", testing::authorization(session)}};
    for (int i = 0; i < kRows; ++i) {
      std::string target = attempts ? testing::levelTarget(session.uid, session.did, i + 1, 101, 7)
                                    : testing::bookingTarget(session.uid, session.did, i + 1);
      auto result = client.Get(target, headers);
      if (result) ids[i] = json::parse(result->body, nullptr, false).value("id_in_server", -1LL);
    }
  };
  for (bool attempts : {false, true}) {
    std::thread toA(send, a.port(), std::ref(fromA), attempts);
    std::thread toB(send, b.port(), std::ref(fromB), attempts);
    toA.join();
    toB.join();
    for (int i = 0; i < kRows; ++i) {
      // Two slots still at -1 would compare equal, so a positive id is required before the
      // equality means anything.
      EXPECT_GT(fromA[i], 0) << i;
      EXPECT_EQ(fromA[i], fromB[i]) << (attempts ? "attempt " : "ledger row ") << i;
    }
  }
  ServerDatabase database(uri);
  // Of 80 requests for each kind of row, 40 rows remain, and the two logins left one user.
  EXPECT_EQ(database.countRows("bookings"), kRows);
  EXPECT_EQ(database.countRows("levels"), kRows);
  EXPECT_EQ(database.countRows("users"), 1);
}

TEST(MultiProcessTest, ADeviceLoggingInToTwoProcessesAtOnceGetsOneUser) {
  test_support::PostgresCluster& cluster = test_support::PostgresCluster::shared();
  ASSERT_TRUE(cluster.running()) << cluster.problem();
  const std::string uri = cluster.createDatabase();
  test_support::TempDir dirA, dirB;
  velkan::testing::ServerProcess a(dirA.path(), {"--db", uri});
  velkan::testing::ServerProcess b(dirB.path(), {"--db", uri});
  ASSERT_TRUE(a.started());
  ASSERT_TRUE(b.started());
  // A first login whose reply was lost, sent again at once through the
  // other process: each device must still end up with one user.
  constexpr int kDevices = 24;
  for (int i = 0; i < kDevices; ++i) {
    const std::string target = "/login?uid=0&ver=1&did=racer-" + std::to_string(i) + "&model=pc&width=1&height=1";
    json fromA, fromB;
    // Both threads are joined before the results are read, and each writes only its own variable.
    // A new device id every round makes each pair a first login.
    std::thread toA([&] { fromA = getFrom(a.port(), target); });
    std::thread toB([&] { fromB = getFrom(b.port(), target); });
    toA.join();
    toB.join();
    // Looking up a key in two null values would give two equal nulls, so a pair of failed logins
    // has to stop the test here.
    ASSERT_TRUE(fromA.contains("uid") && fromB.contains("uid")) << i;
    EXPECT_EQ(fromA["uid"], fromB["uid"]) << "device " << i;
  }
  // 48 logins, two for each of the 24 devices, leave 24 users.
  EXPECT_EQ(ServerDatabase(uri).countRows("users"), kDevices);
}

// Four threads play the processes, each opening its own ServerDatabase on a new, empty database.
TEST(MultiProcessTest, ProcessesStartingTogetherMigrateTheSchemaOnce) {
  test_support::PostgresCluster& cluster = test_support::PostgresCluster::shared();
  ASSERT_TRUE(cluster.running()) << cluster.problem();
  const std::string uri = cluster.createDatabase();
  std::vector<std::thread> starters;
  std::atomic<int> failures{0};
  for (int i = 0; i < 4; ++i)
    starters.emplace_back([&] {
      // An exception leaving a thread's function would terminate the test program, so failures are
      // counted and checked after the joins.
      try {
        ServerDatabase database(uri, 1);
      } catch (const std::exception&) {
        ++failures;
      }
    });
  for (auto& starter : starters) starter.join();
  EXPECT_EQ(failures, 0);
  // The count can only succeed if the users table was created, and nothing may have been put in
  // it.
  EXPECT_EQ(ServerDatabase(uri).countRows("users"), 0);
}

}  // namespace
}  // namespace velkan_server
