// A reference game server on a free loopback port with a fixed clock, on
// either storage engine: a SQLite file in a fresh temporary directory or a
// fresh database in this test process's PostgreSQL cluster. Plus a client,
// and helpers that log in and make the requests a game client makes.
#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/game_server.h"
#include "server/server_database.h"
#include "tests/support/temp_dir.h"

namespace velkan_server::testing {

enum class Backend { Sqlite, Postgres };
std::string backendName(Backend backend);

// A database target for `backend`: a file in `dir` or a new PostgreSQL
// database (empty, with a test failure, when no cluster could start).
std::string databaseTarget(Backend backend, const std::filesystem::path& dir);

// What a login gave a device.
struct Session {
  long long uid = 0;
  long long did = 0;
  std::string token;
};

class ServerFixture {
 public:
  // `target` names the database instead of a fresh one (a file or a URI).
  explicit ServerFixture(Backend backend = Backend::Sqlite, GameServerSettings settings = {},
                         const std::string& target = {});
  ~ServerFixture();

  GameServer& server() { return *server_; }
  ServerDatabase& database() { return *database_; }
  httplib::Client& client() { return *client_; }
  int port() const { return port_; }
  const std::filesystem::path& dir() const { return dir_.path(); }
  const std::string& target() const { return target_; }
  bool ready() const { return database_ != nullptr; }

  // GET `target` (with the session's token when given) and parse the JSON
  // reply (a null value when it is not JSON).
  nlohmann::json get(const std::string& target, int* status = nullptr, const Session* as = nullptr);
  nlohmann::json postForm(const std::string& target, const httplib::Params& form, int* status = nullptr,
                          const Session* as = nullptr);
  // Logs device `device` in with `uid`.
  Session login(const std::string& device = "device-a", long long uid = 0, const Session* as = nullptr);

  // The server's log lines so far.
  std::vector<std::string> logLines();

  std::string clockText = "2019-05-01 08:00:00";

 private:
  test_support::TempDir dir_;
  std::string target_;
  std::unique_ptr<ServerDatabase> database_;
  std::unique_ptr<GameServer> server_;
  std::unique_ptr<httplib::Client> client_;
  int port_ = 0;
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

// The "Authorization" header value that carries a session's token.
std::string authorization(const Session& session);
// A "/report_booking" target whose checksum matches its fields.
std::string bookingTarget(long long uid, long long did, long long id, const std::string& note = "105_1");
// A "/report_level" target of one finished attempt.
std::string levelTarget(long long uid, long long did, long long id, int level, int score);

}  // namespace velkan_server::testing
