/*
 * Drives the server's login, snapshot, user query, upload and clock routes over HTTP, then checks
 * both the replies and the rows left in the database. Each test gets its own ServerFixture, logs
 * in for a Session and passes that along with requests so that the token travels with them.
 * Uploads come from bookingTarget and levelTarget, or from UploadRow where a single field has to
 * change. A row is known by uid, did and local id: sent again with equal values it gets the same
 * id_in_server, with other values a 409.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "protocol/booking_names.h"
#include "server/endpoint_fields.h"
#include "server_fixture.h"
#include "tests/support/temp_dir.h"

namespace velkan_server {
namespace {

using nlohmann::json;
using testing::Backend;
using testing::bookingTarget;
using testing::levelTarget;
using testing::ServerFixture;
using testing::Session;

// Every case runs on both storage engines.
class GameServerTest : public ::testing::TestWithParam<Backend> {
 protected:
  // The fixture member is already built here. A fatal failure in SetUp makes GoogleTest skip the
  // test body, so no test reaches a null client or database.
  void SetUp() override { ASSERT_TRUE(fx.ready()); }
  // GoogleTest sets the parameter before it constructs the test object, so GetParam() already
  // works in a member initializer.
  ServerFixture fx{GetParam()};
};

// The lambda turns the parameter into the last part of the test name, such as
// Backends/GameServerTest.SnapshotAndQueryOfAUser/Sqlite, so a failure shows its engine and a
// filter can pick one.
INSTANTIATE_TEST_SUITE_P(Backends, GameServerTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return testing::backendName(info.param); });

TEST_P(GameServerTest, LoginCreatesUsersAndFindsThemAgain) {
  // With the default uid 0 the device has no user yet, so this login creates one.
  Session first = fx.login("device-a");
  EXPECT_GT(first.uid, 0);
  EXPECT_GT(first.did, 0);
  EXPECT_EQ(first.token.size(), 40u);

  // The same user on the same device gets the same ids back and a new token.
  Session again = fx.login("device-a", first.uid, &first);
  EXPECT_EQ(again.uid, first.uid);
  EXPECT_EQ(again.did, first.did);
  EXPECT_NE(again.token, first.token);
  // A second device of the same user, shown the user's token, gets its own device id.
  Session other = fx.login("device-b", first.uid, &again);
  EXPECT_EQ(other.uid, first.uid);
  EXPECT_NE(other.did, first.did);
  // A login whose reply was lost left the device with uid 0: it finds its user.
  Session orphan = fx.login("device-a", 0);
  EXPECT_EQ(orphan.uid, first.uid);
  EXPECT_EQ(orphan.did, first.did);
  // An unknown uid (a wiped or other server) on a new device is a new user.
  Session unknown = fx.login("device-c", 9999);
  EXPECT_GT(unknown.uid, 0);
  EXPECT_NE(unknown.uid, first.uid);
  EXPECT_NE(unknown.uid, 9999);
  // The users are those of device-a and device-c. The devices are a, b and c: the repeated login
  // and the one with uid 0 found device-a again and added nothing.
  EXPECT_EQ(fx.database().countRows("users"), 2);
  EXPECT_EQ(fx.database().countRows("devices"), 3);
}

TEST_P(GameServerTest, LoginAsAKnownUserFromANewDeviceNeedsItsToken) {
  Session owner = fx.login("device-a");
  int status = 0;
  json refused =
      fx.get("/login?uid=" + std::to_string(owner.uid) + "&ver=1&did=intruder&model=pc&width=1&height=1", &status);
  EXPECT_EQ(status, 401);
  EXPECT_EQ(refused["ret"], 1);
  EXPECT_FALSE(refused.contains("token"));
  Session forged = owner;
  // Of the same length as a real token, so checking the length alone would not refuse it.
  forged.token = std::string(40, 'A');
  // login() returns uid 0 when the reply holds no uid, which is how the refusal shows here.
  EXPECT_EQ(fx.login("intruder", owner.uid, &forged).uid, 0);
  // Only device-a is there: neither refused login left a device row behind.
  EXPECT_EQ(fx.database().countRows("devices"), 1);
  // A device it used before may log in without one (a client whose database predates tokens).
  EXPECT_EQ(fx.login("device-a", owner.uid).uid, owner.uid);
}

TEST_P(GameServerTest, LoginSendsTheConfiguredVersionAndFlags) {
  GameServerSettings settings;
  settings.latestVersion = "1.2.9";
  settings.forceUpdate = 0;
  settings.showRank = 2;
  // Settings are handed over at construction, so this needs a second server. It gets a fresh
  // database of its own and runs beside fx, which keeps the default settings for comparison.
  ServerFixture configured(GetParam(), settings);
  json reply = configured.get("/login?uid=0&ver=0.1.0&did=a&model=pc&width=1280&height=720");
  EXPECT_EQ(reply["lver"], "1.2.9");
  // A configured 0 is still sent. That differs from leaving the setting alone, where the key is
  // absent, as the plain reply shows.
  EXPECT_EQ(reply["fu"], 0);
  EXPECT_EQ(reply["showrank"], 2);
  json plain = fx.get("/login?uid=0&ver=0.1.0&did=a&model=pc&width=1280&height=720");
  EXPECT_FALSE(plain.contains("lver"));
  EXPECT_FALSE(plain.contains("fu"));
  EXPECT_FALSE(plain.contains("showrank"));
}

TEST_P(GameServerTest, LoginRefusesMalformedValuesWithoutCreatingAUser) {
  // Each target has one defect: a uid that is no number, a negative uid, a width that is no
  // number, and a missing did.
  for (const char* target :
       {"/login?uid=x&ver=1&did=a&model=pc&width=1&height=1", "/login?uid=-4&ver=1&did=a&model=pc&width=1&height=1",
        "/login?uid=0&ver=1&did=a&model=pc&width=wide&height=1", "/login?uid=0&ver=1&model=pc&width=1&height=1"}) {
    int status = 0;
    json reply = fx.get(target, &status);
    EXPECT_EQ(status, 400) << target;
    EXPECT_TRUE(reply["error"].is_string()) << target;
    EXPECT_FALSE(reply.contains("uid")) << target;
  }
  // No login in this test succeeded, so even a single user row would come from a refused request.
  EXPECT_EQ(fx.database().countRows("users"), 0);
}

TEST_P(GameServerTest, EveryReadAndWriteOfAUserNeedsItsToken) {
  Session owner = fx.login("device-a");
  Session stranger = fx.login("device-b");
  Session wrong = owner;
  // A real token that the server gave out, but to another user: being valid somewhere is not
  // enough, it must belong to the uid asked for.
  wrong.token = stranger.token;
  Session posing = stranger;
  posing.uid = owner.uid;  // another user's token under this uid
  const std::string uid = std::to_string(owner.uid);
  const httplib::Params form{{"gem", "7"}, {"charge_gem", "0"}, {"coin", "9"}, {"uname", "x"}, {"avatar", "1"}};
  // Wraps a request as a function of the session, so that the same four requests can run without a
  // token, with a wrong one and with the right one.
  struct Request {
    const char* name;
    std::function<int(const Session*)> send;
  };
  // The lambdas hold references to fx, uid, form and owner, so these must outlive the array. The
  // ids in each request stay the owner's whichever session is passed; only the header changes.
  const Request requests[] = {
      {"queryuser",
       [&](const Session* as) {
         int s = 0;
         fx.get("/queryuser?uid=" + uid, &s, as);
         return s;
       }},
      {"snapshot",
       [&](const Session* as) {
         int s = 0;
         fx.postForm("/snapshot?uid=" + uid, form, &s, as);
         return s;
       }},
      {"report_booking",
       [&](const Session* as) {
         int s = 0;
         fx.get(bookingTarget(owner.uid, owner.did, 1), &s, as);
         return s;
       }},
      {"report_level",
       [&](const Session* as) {
         int s = 0;
         fx.get(levelTarget(owner.uid, owner.did, 1, 101, 5), &s, as);
         return s;
       }},
  };
  // The refusals run before the owner has written anything. That order is what lets the zero
  // counts below prove that a refused write stores nothing.
  for (const Request& request : requests) {
    EXPECT_EQ(request.send(nullptr), 401) << request.name;
    EXPECT_EQ(request.send(&wrong), 401) << request.name;
    EXPECT_EQ(request.send(&posing), 401) << request.name;
  }
  EXPECT_EQ(fx.database().countRows("snapshots"), 0);
  EXPECT_EQ(fx.database().countRows("bookings"), 0);
  EXPECT_EQ(fx.database().countRows("levels"), 0);
  // The form carries gem 7, so 0 here and 7 after the owner's own requests show that only the
  // accepted snapshot changed the balance.
  EXPECT_EQ(fx.database().findUser(owner.uid)->gem, 0);
  // These requests also store the rows that the next loop repeats under a wrong token.
  for (const Request& request : requests) EXPECT_EQ(request.send(&owner), 200) << request.name;
  EXPECT_EQ(fx.database().findUser(owner.uid)->gem, 7);
  // The stored rows sent again under a wrong token: refused, their ids not given away.
  for (const Request& request : requests) EXPECT_EQ(request.send(&wrong), 401) << request.name << " again";
  // A write for a uid the server never gave out has no token to match.
  Session ghost = owner;
  ghost.uid = 424242;
  int status = 0;
  fx.get(bookingTarget(424242, 1, 1), &status, &ghost);
  EXPECT_EQ(status, 401);
}

// A login replaces the device's token: the old one is refused at once,
// even right after it was taken for a write.
TEST_P(GameServerTest, ANewLoginRetiresTheDevicesOldToken) {
  Session first = fx.login("device-a");
  int status = 0;
  fx.get(bookingTarget(first.uid, first.did, 1), &status, &first);
  EXPECT_EQ(status, 200);
  Session second = fx.login("device-a", first.uid, &first);
  ASSERT_NE(second.token, first.token);
  // Local id 2 is tried with the old token first and sent again with the new one below. As the
  // refused try stores nothing, the later one is a new row, and rows 1 and 2 make up the final
  // count of two.
  fx.get(bookingTarget(first.uid, first.did, 2), &status, &first);
  EXPECT_EQ(status, 401);
  fx.get(levelTarget(first.uid, first.did, 1, 101, 5), &status, &first);
  EXPECT_EQ(status, 401);
  // Reading is refused as well as writing, so the old token is of no use on either kind of route.
  fx.get("/queryuser?uid=" + std::to_string(first.uid), &status, &first);
  EXPECT_EQ(status, 401);
  fx.get(bookingTarget(second.uid, second.did, 2), &status, &second);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(fx.database().countRows("bookings"), 2);
}

TEST_P(GameServerTest, ATokenStoredOnlyAsItsDigest) {
  Session owner = fx.login("device-a");
  ASSERT_FALSE(owner.token.empty());
  EXPECT_TRUE(fx.database().tokenMatches(owner.uid, owner.token));
  // Only the SQLite target is a path to a file that can be searched; for PostgreSQL the test ends
  // with the check above.
  if (GetParam() != Backend::Sqlite) return;
  // In write-ahead mode SQLite puts new pages in the "-wal" file first, so a token just written
  // might be missing from the main file.
  std::string stored = test_support::readFile(fx.target()) + test_support::readFile(fx.target() + "-wal");
  // Guards the search below, which would also succeed on an empty string if nothing had been read.
  EXPECT_FALSE(stored.empty());
  EXPECT_EQ(stored.find(owner.token), std::string::npos);
}

TEST_P(GameServerTest, SnapshotAndQueryOfAUser) {
  Session owner = fx.login();
  std::string query = "/snapshot?uid=" + std::to_string(owner.uid);
  // The gem value is above 4294967295, so a balance cut to 32 bits anywhere on the way would come
  // back changed. The ampersand in the name would end the field early if the form were not
  // encoded.
  json stored = fx.postForm(
      query, {{"gem", "5000000000"}, {"charge_gem", "3"}, {"coin", "1000"}, {"uname", "u12345 & co"}, {"avatar", "4"}},
      nullptr, &owner);
  EXPECT_EQ(stored["ret"], 0);
  json user = fx.get("/queryuser?uid=" + std::to_string(owner.uid), nullptr, &owner)["user"];
  ASSERT_TRUE(user.is_object());
  EXPECT_EQ(user["gem"], 5000000000LL);
  EXPECT_EQ(user["charge_gem"], 3);
  EXPECT_EQ(user["coin"], 1000);
  EXPECT_EQ(user["uname"], "u12345 & co");
  EXPECT_EQ(user["avatar"], 4);

  // Balances are never negative; values of the wrong form are refused.
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"gem", "-1"}, {"coin", "-5"}, {"charge_gem", "-3"}, {"avatar", "-1"}, {"gem", "lots"}}) {
    // A fresh, valid form for each pass, so that the one value replaced below is the sole cause of
    // the refusal.
    httplib::Params form{{"gem", "1"}, {"charge_gem", "0"}, {"coin", "1"}, {"uname", "x"}, {"avatar", "1"}};
    // Params is a multimap and has no operator[]; inserting would add a second value under the key
    // instead of replacing the first.
    form.find(key)->second = value;
    int status = 0;
    json refused = fx.postForm(query, form, &status, &owner);
    EXPECT_EQ(status, 400) << key << "=" << value;
  }
  // The one snapshot is the accepted one: the five refused forms added no row and left the balance
  // alone.
  EXPECT_EQ(fx.database().countRows("snapshots"), 1);
  EXPECT_EQ(fx.database().findUser(owner.uid)->gem, 5000000000LL);
}

TEST_P(GameServerTest, StoresEachLedgerRowOnceUnderOneId) {
  Session a = fx.login("device-a");
  // Logging in as the same user from a new device takes that user's token, hence &a. Both sessions
  // then share the uid and differ in did.
  Session b = fx.login("device-b", a.uid, &a);
  json first = fx.get(bookingTarget(a.uid, a.did, 3), nullptr, &a);
  ASSERT_TRUE(first.contains("id_in_server"));
  EXPECT_EQ(fx.get(bookingTarget(a.uid, a.did, 3), nullptr, &a)["id_in_server"], first["id_in_server"]);
  // The local id is only unique per device.
  json otherDevice = fx.get(bookingTarget(b.uid, b.did, 3), nullptr, &b);
  json otherRow = fx.get(bookingTarget(a.uid, a.did, 4), nullptr, &a);
  EXPECT_NE(otherDevice["id_in_server"], first["id_in_server"]);
  EXPECT_NE(otherRow["id_in_server"], otherDevice["id_in_server"]);
  // Device a's rows 3 and 4 and device b's row 3; the resend of a's row 3 adds none.
  EXPECT_EQ(fx.database().countRows("bookings"), 3);
}

TEST_P(GameServerTest, AResentRowWithOtherValuesIsAConflict) {
  Session a = fx.login();
  long long id = fx.get(bookingTarget(a.uid, a.did, 3, "105_1"), nullptr, &a)["id_in_server"];
  int status = 0;
  // The identity is that of the stored row and only the note differs.
  json conflict = fx.get(bookingTarget(a.uid, a.did, 3, "105_2"), &status, &a);
  EXPECT_EQ(status, 409);
  // The refusal keeps the stored row's id out of the reply, so a client cannot take its changed
  // row for stored.
  EXPECT_FALSE(conflict.contains("id_in_server"));
  json level = fx.get(levelTarget(a.uid, a.did, 8, 101, 500), nullptr, &a);
  fx.get(levelTarget(a.uid, a.did, 8, 101, 999), &status, &a);
  EXPECT_EQ(status, 409);
  EXPECT_EQ(fx.database().countRows("bookings"), 1);
  EXPECT_EQ(fx.database().countRows("levels"), 1);
  std::vector<std::string> lines = fx.logLines();
  // Looks through the whole log, so other lines before or between the expected ones do no harm.
  auto logged = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  // The log names the row by its server id, not by the local id the client sent.
  EXPECT_TRUE(logged("velkan-server report_booking row " + std::to_string(id) + ": resent with other values, refused"));
  EXPECT_TRUE(
      logged("velkan-server report_level row " + level["id_in_server"].dump() + ": resent with other values, refused"));
}

TEST_P(GameServerTest, ConcurrentResendsOfOneRowStillStoreItOnce) {
  Session a = fx.login();
  constexpr int kClients = 8;
  // Sized before the threads start: each thread writes only its own element, so no lock is needed,
  // and the vector must not grow meanwhile. A value of -1 means that no id came back.
  std::vector<long long> ids(kClients, -1);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back([&, i] {
      // A client and connection per thread, so that the requests can overlap at the server.
      httplib::Client client("127.0.0.1", fx.port());
      auto result = client.Get(bookingTarget(a.uid, a.did, 3), {{"Authorization", testing::authorization(a)}});
      if (result) ids[i] = json::parse(result->body, nullptr, false).value("id_in_server", -1LL);
    });
  // Joining makes the threads' writes visible here; ids must not be read before.
  for (auto& client : clients) client.join();
  for (long long id : ids) EXPECT_EQ(id, ids[0]);
  // Needed beside the comparison above, which would also hold if every request had failed and left
  // -1.
  EXPECT_GT(ids[0], 0);
  EXPECT_EQ(fx.database().countRows("bookings"), 1);
}

// The same row identity sent at once with two sets of values (they may
// meet in one batch): one set is stored, its senders all get its id, and
// every sender of the other is refused.
TEST_P(GameServerTest, ConcurrentRowsOfOneIdentityWithOtherValuesStoreOneAndRefuseTheOther) {
  Session a = fx.login();
  constexpr int kClients = 8;
  std::vector<int> statuses(kClients, 0);
  std::vector<long long> ids(kClients, -1);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back([&, i] {
      httplib::Client client("127.0.0.1", fx.port());
      // Threads 0, 2, 4 and 6 send the note "even", the others "odd", all for local id 3.
      auto result = client.Get(bookingTarget(a.uid, a.did, 3, i % 2 ? "odd" : "even"),
                               {{"Authorization", testing::authorization(a)}});
      if (!result) return;
      statuses[i] = result->status;
      ids[i] = json::parse(result->body, nullptr, false).value("id_in_server", -1LL);
    });
  for (auto& client : clients) client.join();
  // Which set wins depends on timing, so it is read from thread 0. If that got 200, winner is 0
  // and threads 0, 2, 4 and 6 must have 200 and the rest 409; otherwise the roles swap. The number
  // serves both as the parity of the winning set and as the index of one of its senders.
  const int winner = statuses[0] == 200 ? 0 : 1;
  for (int i = 0; i < kClients; ++i) {
    if (i % 2 == winner) {
      EXPECT_EQ(statuses[i], 200) << i;
      EXPECT_EQ(ids[i], ids[winner]) << i;
    } else {
      EXPECT_EQ(statuses[i], 409) << i;
    }
  }
  EXPECT_GT(ids[winner], 0);
  EXPECT_EQ(fx.database().countRows("bookings"), 1);
}

TEST_P(GameServerTest, RecordsWhetherTheChecksumMatches) {
  Session a = fx.login();
  long long good = fx.get(bookingTarget(a.uid, a.did, 1), nullptr, &a)["id_in_server"];
  std::string forged = bookingTarget(a.uid, a.did, 2);
  // Replaces the nine characters of "delta=-20" and leaves the sum made for -20, so the two no
  // longer agree. The row is still stored and given an id: a mismatch is recorded, not refused.
  forged.replace(forged.find("delta=-20"), 9, "delta=-2");
  long long bad = fx.get(forged, nullptr, &a)["id_in_server"];
  EXPECT_EQ(fx.database().bookingChecksumMatches(good), true);
  EXPECT_EQ(fx.database().bookingChecksumMatches(bad), false);
}

TEST_P(GameServerTest, KeepsTextsAsSentAndBindsThem) {
  Session a = fx.login();
  // An empty note, the zero date, a note that reads as SQL.
  std::string sum = protocol::bookingChecksum(999, 0, -5, 0);
  std::string target = "/report_booking?uid=" + std::to_string(a.uid) + "&did=" + std::to_string(a.did) +
                       "&id=1&event=999&type=0&delta=-5&result=0&note=&time=1970-01-01%2000:00:00"
                       "&timelocal=1970-01-01%2000:00:00&sum=" +
                       sum + "&ver=";
  // An empty note is a value and is accepted, as is the empty ver. Leaving the note out altogether
  // is refused, as RefusesValuesNotOfTheirFormOrRange shows.
  EXPECT_TRUE(fx.get(target, nullptr, &a).contains("id_in_server"));
  EXPECT_TRUE(fx.get(bookingTarget(a.uid, a.did, 2, "%27%3B%20DROP%20TABLE%20bookings%3B%20--"), nullptr, &a)
                  .contains("id_in_server"));
  // Counting also shows that the table is still there after the note that spells out a DROP TABLE.
  EXPECT_EQ(fx.database().countRows("bookings"), 2);
}

// Text values as bytes: what one engine stores the other stores too, and
// gives back unchanged; what neither can keep (a NUL byte, broken UTF-8) is
// refused with the field named, on both alike.
struct BytesCase {
  const char* name;
  // A std::string because a C string would end at the first NUL, which is also why the NUL cases
  // give their length.
  std::string bytes;
  const char* refusal;  // the reason in the error, or none when stored
};

// One literal is split after its hex escape: the letter b that follows is itself a hex digit and
// would be taken into the escape.
const BytesCase kBytesCases[] = {
    {"plain", "105_1", nullptr},
    {"accented", "\xC3\xA9t\xC3\xA9", nullptr},
    {"three-byte", "\xE2\x82\xAC", nullptr},
    {"four-byte", "\xF0\x9F\x98\x80", nullptr},
    {"last code point", "\xF4\x8F\xBF\xBF", nullptr},
    {"noncharacter", "\xEF\xBF\xBF", nullptr},
    {"control bytes", "\x01\x1F\x7F", nullptr},
    {"tab and newline", "a\tb\nc\r", nullptr},
    {"NUL inside", std::string("a\0b", 3), "a NUL byte"},
    {"NUL alone", std::string(1, '\0'), "a NUL byte"},
    {"NUL at the end", std::string("ab\0", 3), "a NUL byte"},
    {"lone continuation", "\x80", "not UTF-8"},
    {"invalid byte",
     "a\xFF"
     "b",
     "not UTF-8"},
    {"truncated", "\xC3", "not UTF-8"},
    {"truncated four-byte", "\xF0\x9F\x98", "not UTF-8"},
    {"overlong slash", "\xC0\xAF", "not UTF-8"},
    {"overlong three-byte", "\xE0\x80\xAF", "not UTF-8"},
    {"surrogate", "\xED\xA0\x80", "not UTF-8"},
    {"past U+10FFFF", "\xF4\x90\x80\x80", "not UTF-8"},
    {"Latin-1", "caf\xE9", "not UTF-8"},
};

std::string percentEncoded(const std::string& bytes) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a negative char would give a negative index into kHex. For '1', which is
  // 0x31, the high half gives 3 and the low half 1, so the output is "%31".
  for (unsigned char c : bytes) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

TEST_P(GameServerTest, TakesAndRefusesTheSameBytesOnBothEngines) {
  Session a = fx.login();
  long long localId = 0;
  for (const BytesCase& c : kBytesCases) {
    SCOPED_TRACE(c.name);
    int status = 0;
    // The local id goes up for refused cases too, so no case can meet the row of another and get a
    // conflict in place of the expected answer.
    const std::string target = bookingTarget(a.uid, a.did, ++localId, percentEncoded(c.bytes));
    json first = fx.get(target, &status, &a);
    if (c.refusal) {
      EXPECT_EQ(status, 400);
      EXPECT_EQ(first["error"], std::string("malformed note (") + c.refusal + ")");
    } else {
      EXPECT_EQ(status, 200);
      // Stored as sent: the resend is the same row, not a conflict.
      json again = fx.get(target, &status, &a);
      EXPECT_EQ(status, 200);
      EXPECT_EQ(again["id_in_server"], first["id_in_server"]);
    }
    // The user's name goes out again in the user query, which must still answer.
    const httplib::Params form{{"gem", "1"}, {"charge_gem", "0"}, {"coin", "1"}, {"uname", c.bytes}, {"avatar", "1"}};
    // The same bytes now go through a form body, which the HTTP library encodes itself, so they
    // are passed raw here.
    json snapshot = fx.postForm("/snapshot?uid=" + std::to_string(a.uid), form, &status, &a);
    EXPECT_EQ(status, c.refusal ? 400 : 200) << snapshot.dump();
    if (c.refusal) {
      EXPECT_EQ(snapshot["error"], std::string("malformed uname (") + c.refusal + ")");
    }
    // Asked after refused names as well, so one bad name that got stored would show up as a
    // failing query.
    json user = fx.get("/queryuser?uid=" + std::to_string(a.uid), &status, &a);
    EXPECT_EQ(status, 200);
    if (!c.refusal) {
      EXPECT_EQ(user["user"]["uname"], c.bytes);
    }
  }
  // Counted from the table itself, so a new case needs no change here. Each accepted case was sent
  // twice but counts once.
  const auto stored = std::count_if(std::begin(kBytesCases), std::end(kBytesCases),
                                    [](const BytesCase& c) { return c.refusal == nullptr; });
  EXPECT_EQ(fx.database().countRows("bookings"), stored);
}

TEST_P(GameServerTest, RefusesValuesNotOfTheirFormOrRange) {
  Session a = fx.login();
  struct Case {
    const char* from;
    const char* to;
  };
  // The second event value is 4294967296 + 72, so cutting it to 32 bits would turn it back into a
  // valid 72. 30 February has the right form but is no date, and an empty replacement drops the
  // field altogether.
  const Case bookingCases[] = {
      {"delta=-20", "delta=minus"},
      {"event=72", "event=4294967368"},
      {"event=72", "event=-1"},
      {"type=1", "type=3"},
      {"result=0", "result=-1"},
      {"id=9", "id=0"},
      {"time=1970-01-01%2000:00:00", "time=1970-01-01T00:00:00"},
      {"timelocal=2019-05-01%2008:00:00", "timelocal=2019-02-30%2008:00:00"},
      {"&note=105_1", ""},
  };
  for (const Case& c : bookingCases) {
    std::string target = bookingTarget(a.uid, a.did, 9);
    // Only the first match is replaced, so the text of a new case must not occur earlier in the
    // target than the field it means. "time=1970" works because time comes before timelocal.
    target.replace(target.find(c.from), std::string(c.from).size(), c.to);
    int status = 0;
    json reply = fx.get(target, &status, &a);
    EXPECT_EQ(status, 400) << target;
    EXPECT_TRUE(reply["error"].is_string()) << target;
  }
  // A fraction such as 37.9 is refused, not cut down to 37.
  const Case levelCases[] = {
      {"level=101", "level=-101"}, {"remain_hp=37", "remain_hp=-3"}, {"remain_hp=37", "remain_hp=37.9"},
      {"win_me=2", "win_me=-1"},   {"score=5", "score=-5"},          {"&id=4", ""},
  };
  for (const Case& c : levelCases) {
    std::string target = levelTarget(a.uid, a.did, 4, 101, 5);
    target.replace(target.find(c.from), std::string(c.from).size(), c.to);
    int status = 0;
    fx.get(target, &status, &a);
    EXPECT_EQ(status, 400) << target;
  }
  // Every row in this test was malformed in one place, so nothing at all may have been stored.
  EXPECT_EQ(fx.database().countRows("bookings"), 0);
  EXPECT_EQ(fx.database().countRows("levels"), 0);
}

// An uploaded row as its fields, in the client's order, so one can be changed alone.
struct UploadRow {
  std::string path;
  // Values are kept unencoded, so tests can write them as they are meant; target() does the
  // encoding.
  std::vector<std::pair<std::string, std::string>> fields;

  static UploadRow booking(const Session& s, long long id) {
    return {"/report_booking",
            {{"uid", std::to_string(s.uid)},
             {"did", std::to_string(s.did)},
             {"id", std::to_string(id)},
             {"event", "72"},
             {"type", "1"},
             {"delta", "-20"},
             {"result", "0"},
             {"note", "105_1"},
             {"time", "1970-01-01 00:00:00"},
             {"timelocal", "2019-05-01 08:00:00"},
             {"sum", protocol::bookingChecksum(72, 1, -20, 0)},
             {"ver", "0.1.0"}}};
  }
  static UploadRow level(const Session& s, long long id) {
    return {"/report_level",
            {{"uid", std::to_string(s.uid)},
             {"did", std::to_string(s.did)},
             {"id", std::to_string(id)},
             {"level", "101"},
             {"pass", "3"},
             {"score", "500"},
             {"boosters", "2,3~2"},
             {"inter_ad", "-1"},
             {"win_me", "2"},
             {"win_op", "1"},
             {"remain_hp", "37"},
             {"revive_num", "0"},
             {"revive_ad", "0"},
             {"revive_gem", "0"},
             {"revive_cant", "0"},
             {"starttimelocal", "2019-05-01 08:00:00"},
             {"endtimelocal", "2019-05-01 08:02:00"},
             {"starttime", "1970-01-01 00:00:00"},
             {"endtime", "1970-01-01 00:00:00"},
             {"ver", "0.1.0"}}};
  }
  // Returns a changed copy and leaves the original for further changes. The sum is not worked out
  // again, so a changed delta travels with the old checksum, which the server accepts and records.
  // An unknown key changes nothing.
  UploadRow with(const std::string& key, const std::string& value) const {
    UploadRow changed = *this;
    for (auto& [k, v] : changed.fields)
      if (k == key) v = value;
    return changed;
  }
  std::string target() const {
    // While out still equals the path no field has been added, so the first one gets "?" and the
    // later ones "&", as in "/report_booking?uid=1&did=1".
    std::string out = path;
    for (const auto& [key, value] : fields)
      out += (out == path ? "?" : "&") + key + "=" + httplib::detail::encode_query_param(value);
    return out;
  }
};

// Every stored field of a row is part of what a resend must match: each
// one changed alone is refused as a conflict, and the row stays as it was.
TEST_P(GameServerTest, EachFieldOfAResentRowChangedAloneIsAConflict) {
  Session a = fx.login();
  struct Change {
    const char* key;
    const char* other;
  };
  const Change bookingChanges[] = {
      {"event", "73"},
      {"type", "2"},
      {"delta", "-21"},
      {"result", "1"},
      {"note", "105_2"},
      {"time", "1970-01-01 00:00:01"},
      {"timelocal", "2019-05-01 08:00:01"},
      {"sum", "0000000000000000000000000000000000000000"},
      {"ver", "0.1.1"},
  };
  const Change levelChanges[] = {
      {"level", "102"},
      {"pass", "2"},
      {"score", "501"},
      {"boosters", "2,3~3"},
      {"inter_ad", "0"},
      {"win_me", "1"},
      {"win_op", "2"},
      {"remain_hp", "36"},
      {"revive_num", "1"},
      {"revive_ad", "1"},
      {"revive_gem", "1"},
      {"revive_cant", "1"},
      {"starttimelocal", "2019-05-01 08:00:01"},
      {"endtimelocal", "2019-05-01 08:02:01"},
      {"starttime", "1970-01-01 00:00:01"},
      {"endtime", "1970-01-01 00:00:01"},
      {"ver", "0.1.1"},
  };
  // Taking the changes by reference to auto keeps them an array, whose length std::size can read;
  // a pointer would have lost it. The column count comes from the server's own field list, so a
  // field added there without a change listed here fails at once.
  auto check = [&](const UploadRow& row, const auto& changes, std::size_t columns) {
    // Every field but the row's identity (uid, did, id) is in the table.
    EXPECT_EQ(std::size(changes), columns - 3) << row.path;
    int status = 0;
    json first = fx.get(row.target(), &status, &a);
    // This leaves only the lambda, not the test, so the other kind of row is still checked.
    ASSERT_EQ(status, 200) << row.path;
    for (const Change& change : changes) {
      // Every change starts from the original row, so exactly one field differs each time.
      json reply = fx.get(row.with(change.key, change.other).target(), &status, &a);
      EXPECT_EQ(status, 409) << row.path << " " << change.key << " " << reply.dump();
    }
    // The original values still match after all the refusals, so no refused resend overwrote the
    // row.
    EXPECT_EQ(fx.get(row.target(), &status, &a)["id_in_server"], first["id_in_server"]) << row.path;
  };
  // Booking rows have twelve fields in UploadRow; without uid, did and id nine are left, one for
  // each change listed.
  check(UploadRow::booking(a, 1), bookingChanges, bookingFields().size());
  check(UploadRow::level(a, 1), levelChanges, levelFields().size());
  EXPECT_EQ(fx.database().countRows("bookings"), 1);
  EXPECT_EQ(fx.database().countRows("levels"), 1);
}

// Each limit of a value with a row on either side of it; a stored value
// comes back as sent (the resend is the same row).
TEST_P(GameServerTest, AcceptsValuesUpToEachLimitAndRefusesThePastIt) {
  Session a = fx.login();
  struct Case {
    bool level;  // an attempt, else a ledger row
    const char* key;
    std::string value;
    bool accepted;
  };
  const std::string longest(kMaxTextBytes, 'n');
  // The limits differ by field: event and score end at 2147483647, the largest signed 32-bit
  // number, while result and delta reach the 64-bit limit. A did may be 0 but an id starts at 1,
  // and inter_ad goes down to -1 where remain_hp stops at 0.
  const Case cases[] = {
      {false, "type", "-1", false},
      {false, "type", "0", true},
      {false, "type", "2", true},
      {false, "type", "3", false},
      {false, "event", "-1", false},
      {false, "event", "0", true},
      {false, "event", "2147483647", true},
      {false, "event", "2147483648", false},
      {false, "result", "-1", false},
      {false, "result", "0", true},
      {false, "result", "9223372036854775807", true},
      {false, "result", "9223372036854775808", false},
      {false, "delta", "-9223372036854775808", true},
      {false, "delta", "-9223372036854775809", false},
      {false, "delta", "9223372036854775807", true},
      {false, "did", "-1", false},
      {false, "did", "0", true},
      {false, "id", "0", false},
      {false, "id", "1", true},
      {false, "note", longest, true},
      {false, "note", longest + "n", false},
      {false, "ver", longest, true},
      {false, "ver", longest + "v", false},
      {true, "inter_ad", "-2", false},
      {true, "inter_ad", "-1", true},
      {true, "remain_hp", "-1", false},
      {true, "remain_hp", "0", true},
      {true, "score", "2147483647", true},
      {true, "score", "2147483648", false},
      {true, "level", "-1", false},
      {true, "level", "0", true},
      {true, "boosters", longest, true},
      {true, "boosters", longest + "b", false},
  };
  // The first row gets id 101, well clear of the case that sets the id to 1 itself.
  long long localId = 100;
  // Indexed by the bool level: element 0 counts ledger rows and element 1 attempts.
  std::int64_t stored[2] = {0, 0};
  for (const Case& c : cases) {
    // Values of more than 20 characters are named by their size. The lowest 64-bit number has
    // exactly 20 with its sign, so the numbers print in full and only the long texts are
    // shortened.
    const std::string name = std::string(c.level ? "attempt " : "ledger row ") + c.key + "=" +
                             (c.value.size() > 20 ? std::to_string(c.value.size()) + " bytes" : c.value);
    UploadRow row = c.level ? UploadRow::level(a, ++localId) : UploadRow::booking(a, ++localId);
    // Comes after the local id is set, so a case for "id" replaces it.
    row = row.with(c.key, c.value);
    int status = 0;
    json first = fx.get(row.target(), &status, &a);
    EXPECT_EQ(status, c.accepted ? 200 : 400) << name << " " << first.dump();
    if (!c.accepted) continue;
    ++stored[c.level];
    // If the server had cut or altered the value while storing it, this resend would no longer
    // match and would get 409.
    json again = fx.get(row.target(), &status, &a);
    EXPECT_EQ(status, 200) << name;
    EXPECT_EQ(again["id_in_server"], first["id_in_server"]) << name;
  }
  EXPECT_EQ(fx.database().countRows("bookings"), stored[0]);
  EXPECT_EQ(fx.database().countRows("levels"), stored[1]);
}

TEST_P(GameServerTest, IdentifiesAttemptsByTheirDeviceAndLocalId) {
  Session a = fx.login();
  json first = fx.get(levelTarget(a.uid, a.did, 1, 101, 500), nullptr, &a);
  ASSERT_TRUE(first.contains("id_in_server"));
  EXPECT_EQ(fx.get(levelTarget(a.uid, a.did, 1, 101, 500), nullptr, &a)["id_in_server"], first["id_in_server"]);
  // Two attempts with equal values are still two attempts.
  EXPECT_NE(fx.get(levelTarget(a.uid, a.did, 2, 101, 500), nullptr, &a)["id_in_server"], first["id_in_server"]);
  // Local ids 1 and 2 make two rows; the resend of 1 adds none.
  EXPECT_EQ(fx.database().countRows("levels"), 2);
}

TEST_P(GameServerTest, AnswersItsClockWithOrWithoutAUid) {
  // The fixture's clock callback reads clockText at each call, so the new time counts from the
  // next request on without a restart. Change it between requests only, as no lock guards it.
  fx.clockText = "2019-05-10 15:00:00";
  EXPECT_EQ(fx.get("/time?uid=0")["time"], "2019-05-10 15:00:00");
  EXPECT_EQ(fx.get("/time")["time"], "2019-05-10 15:00:00");
}

TEST_P(GameServerTest, ADroppedReplyStillStoresAndTheResendGetsTheSameId) {
  Session a = fx.login();
  int drops = 1;
  // The first booking request finds drops at 1, loses its reply and leaves 0; the resend then
  // fails the test and is answered. The path is compared first, so requests to other routes do not
  // use up the drop.
  fx.server().setReplyDropper([&drops](const std::string& path) { return path == "/report_booking" && drops-- > 0; });
  auto lost = fx.client().Get(bookingTarget(a.uid, a.did, 3), {{"Authorization", testing::authorization(a)}});
  // A lost reply may show as no result at all or as one with an empty body; both count.
  EXPECT_TRUE(!lost || lost->body.empty());
  // The row is there although the client heard nothing, so the resend has to find it and not add a
  // second.
  EXPECT_EQ(fx.database().countRows("bookings"), 1);
  json resent = fx.get(bookingTarget(a.uid, a.did, 3), nullptr, &a);
  EXPECT_GT(resent["id_in_server"].get<long long>(), 0);
  EXPECT_EQ(fx.database().countRows("bookings"), 1);
}

TEST_P(GameServerTest, KeepsUsersAndRowsAcrossRestarts) {
  Session a = fx.login();
  fx.get(bookingTarget(a.uid, a.did, 1), nullptr, &a);
  // Opens the same target a second time with a new object, which can know only what was really
  // stored. It stands for the restart; the first server is still running.
  ServerDatabase reopened(fx.target());
  EXPECT_TRUE(reopened.findUser(a.uid).has_value());
  // Only one user was created, so the next uid must be unknown; this shows that findUser does not
  // simply answer yes.
  EXPECT_FALSE(reopened.findUser(a.uid + 1).has_value());
  EXPECT_TRUE(reopened.tokenMatches(a.uid, a.token));
  EXPECT_EQ(reopened.countRows("bookings"), 1);
}

TEST_P(GameServerTest, UnknownPathsAndMethodsGetAJsonError) {
  // The first path is no route at all. The second is one for POST only, so a GET finds no handler
  // and gets the same 404 with a JSON body.
  for (const char* target : {"/admin", "/snapshot"}) {
    int status = 0;
    json reply = fx.get(target, &status);
    EXPECT_EQ(status, 404) << target;
    EXPECT_EQ(reply["ret"], 1) << target;
  }
}

}  // namespace
}  // namespace velkan_server
