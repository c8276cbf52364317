// A reference game server on a free loopback port with a fixed clock and a
// database in a fresh temporary directory, plus a client to talk to it.
#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "server/game_server.h"
#include "server/server_database.h"
#include "tests/support/temp_dir.h"

namespace velkan_server::testing {

class ServerFixture {
 public:
  explicit ServerFixture(GameServerSettings settings = {});
  ~ServerFixture();

  GameServer& server() { return *_server; }
  ServerDatabase& database() { return *_database; }
  httplib::Client& client() { return *_client; }
  int port() const { return _port; }
  const std::filesystem::path& dir() const { return _dir.path(); }

  // GET `target` and parse the JSON reply (a null value when it is not JSON).
  nlohmann::json get(const std::string& target, int* status = nullptr);
  nlohmann::json postForm(const std::string& target, const httplib::Params& form, int* status = nullptr);

  std::string clockText = "2019-05-01 08:00:00";

 private:
  test_support::TempDir _dir;
  std::unique_ptr<ServerDatabase> _database;
  std::unique_ptr<GameServer> _server;
  std::unique_ptr<httplib::Client> _client;
  int _port = 0;
};

// A "/report_booking" target whose checksum matches its fields.
std::string bookingTarget(long long uid, long long did, long long id, const std::string& note = "105_1");
// A "/report_level" target of one finished attempt.
std::string levelTarget(long long uid, int level, int score);

}  // namespace velkan_server::testing
