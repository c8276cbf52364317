// The reference game server: an HTTP server on 127.0.0.1 that answers the
// game client's "/login", "/queryuser", "/snapshot", "/report_booking",
// "/report_level" and "/time" requests from a ServerDatabase. Values of the
// wrong form are refused with a JSON error; bodies and URIs are bounded.
#pragma once

#include <httplib.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "server/server_database.h"

namespace velkan_server {

struct GameServerSettings {
  std::string latestVersion;         // sent as "lver" at login when not empty
  std::optional<int> forceUpdate;    // sent as "fu" when set
  std::optional<int> showRank;       // sent as "showrank" when set
  std::size_t maxBodyBytes = 16 * 1024;
};

class GameServer {
 public:
  // The server clock as "yyyy-MM-dd HH:mm:ss".
  using Clock = std::function<std::string()>;
  using LogSink = std::function<void(const std::string&)>;

  GameServer(ServerDatabase& database, GameServerSettings settings, Clock clock = systemClock(),
             LogSink log = stderrLog());
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Binds 127.0.0.1:`port` (0 picks a free port). Returns the port, or -1.
  int bind(int port);
  // Serves until stop(); call after bind().
  void listen();
  // Serves on a background thread until stop() or destruction.
  void start();
  void stop();

  // Fault injection for tests: when it answers true for a request path, the
  // request is fully handled and stored but its reply is cut off after the
  // headers, as when a connection breaks on the way back.
  void setReplyDropper(std::function<bool(const std::string& path)> dropper);

  static Clock systemClock();
  static LogSink stderrLog();

 private:
  void routes();
  void handleLogin(const httplib::Request& req, httplib::Response& res);
  void handleQueryUser(const httplib::Request& req, httplib::Response& res);
  void handleSnapshot(const httplib::Request& req, httplib::Response& res);
  void handleBooking(const httplib::Request& req, httplib::Response& res);
  void handleLevel(const httplib::Request& req, httplib::Response& res);
  void handleTime(const httplib::Request& req, httplib::Response& res);
  void finish(const httplib::Request& req, httplib::Response& res);

  ServerDatabase& _database;
  GameServerSettings _settings;
  Clock _clock;
  LogSink _log;
  std::function<bool(const std::string&)> _dropper;
  httplib::Server _http;
  std::thread _thread;
};

}  // namespace velkan_server
