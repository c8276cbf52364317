/*
 * Stands up a game server over a chosen database and wraps HTTP requests so that tests get parsed
 * JSON and a status. The constructor settles the database target, opens it, starts the server on a
 * port the system picks and points one client at that port; get, postForm and login all go through
 * that client. Log lines arrive through a callback and are copied out under the same mutex. The
 * free functions at the end build the request targets and the header that carries a token.
 */
#include "server_fixture.h"

#include <gtest/gtest.h>

#include "protocol/booking_names.h"
#include "tests/support/postgres_cluster.h"

namespace velkan_server::testing {

namespace {

nlohmann::json parse(const httplib::Result& result, int* status) {
  // Without a reply the status becomes -1, which is no HTTP code, so a caller never goes on with
  // the value of an earlier request.
  if (status) *status = result ? result->status : -1;
  if (!result) return nullptr;
  // The false turns exceptions off: a body that is not JSON gives a discarded value, for which
  // is_object() is false.
  return nlohmann::json::parse(result->body, nullptr, false);
}

httplib::Headers headersFor(const Session* as) {
  if (!as) return {};
  return {{"Authorization", authorization(*as)}};
}

}  // namespace

std::string backendName(Backend backend) { return backend == Backend::Sqlite ? "Sqlite" : "Postgres"; }

std::string databaseTarget(Backend backend, const std::filesystem::path& dir) {
  if (backend == Backend::Sqlite) return (dir / "server.db").string();
  test_support::PostgresCluster& cluster = test_support::PostgresCluster::shared();
  if (!cluster.running()) {
    ADD_FAILURE() << cluster.problem();
    return {};
  }
  return cluster.createDatabase();
}

ServerFixture::ServerFixture(Backend backend, GameServerSettings settings, const std::string& target)
    : target_(target.empty() ? databaseTarget(backend, dir_.path()) : target) {
  // With no target the database, server and client stay null and ready() is false; check it before
  // any request.
  if (target_.empty()) return;
  database_ = std::make_unique<ServerDatabase>(target_);
  server_ = std::make_unique<GameServer>(
      *database_, std::move(settings), [this] { return clockText; },
      [this](const std::string& line) {
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
      });
  port_ = server_->bind(0);
  EXPECT_GT(port_, 0);
  server_->start();
  client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
}

ServerFixture::~ServerFixture() {
  // Reverse order of construction: the server was built on *database_, so it has to go first.
  client_.reset();
  server_.reset();
  database_.reset();
}

nlohmann::json ServerFixture::get(const std::string& target, int* status, const Session* as) {
  return parse(client_->Get(target, headersFor(as)), status);
}

nlohmann::json ServerFixture::postForm(const std::string& target, const httplib::Params& form, int* status,
                                       const Session* as) {
  return parse(client_->Post(target, headersFor(as), form), status);
}

Session ServerFixture::login(const std::string& device, long long uid, const Session* as) {
  nlohmann::json reply =
      get("/login?uid=" + std::to_string(uid) + "&ver=0.1.0&did=" + device + "&model=pc&width=1280&height=720", nullptr,
          as);
  Session session;
  // A refused login leaves uid 0 and an empty token, which tests take as the sign of refusal.
  if (!reply.is_object() || !reply.contains("uid")) return session;
  session.uid = reply["uid"];
  session.did = reply["did"];
  session.token = reply.value("token", "");
  return session;
}

std::vector<std::string> ServerFixture::logLines() {
  std::lock_guard lock(logMutex_);
  return log_;
}

std::string authorization(const Session& session) {
  // Basic credentials: base64 of "uid:token", as an HTTP client sends credentials in a URL.
  return httplib::make_basic_authentication_header(std::to_string(session.uid), session.token).second;
}

std::string bookingTarget(long long uid, long long did, long long id, const std::string& note) {
  // These four values must equal the event, type, delta and result written below.
  std::string sum = protocol::bookingChecksum(72, 1, -20, 0);
  // The note goes in as given, so callers percent-encode it.
  return "/report_booking?uid=" + std::to_string(uid) + "&did=" + std::to_string(did) + "&id=" + std::to_string(id) +
         "&event=72&type=1&delta=-20&result=0&note=" + note +
         "&time=1970-01-01%2000:00:00&timelocal=2019-05-01%2008:00:00&sum=" + sum + "&ver=0.1.0";
}

std::string levelTarget(long long uid, long long did, long long id, int level, int score) {
  return "/report_level?uid=" + std::to_string(uid) + "&did=" + std::to_string(did) + "&id=" + std::to_string(id) +
         "&level=" + std::to_string(level) + "&pass=3&score=" + std::to_string(score) +
         "&boosters=2,3~2&inter_ad=-1&win_me=2&win_op=1&remain_hp=37&revive_num=0&revive_ad=0&revive_gem=0"
         "&revive_cant=0&starttimelocal=2019-05-01%2008:00:00&endtimelocal=2019-05-01%2008:02:00"
         "&starttime=1970-01-01%2000:00:00&endtime=1970-01-01%2000:00:00&ver=0.1.0";
}

}  // namespace velkan_server::testing
