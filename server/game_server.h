// The reference game server: answers the game client's "/login",
// "/queryuser", "/snapshot", "/report_booking", "/report_level" and "/time"
// requests from a ServerDatabase, behind an HttpFront that bounds what each
// client may cost. Values of the wrong form or out of range are refused
// with a JSON error (400); a request that reads or writes a user's data must
// carry that user's login token (401 otherwise, nothing changes); an
// uploaded row whose identity is stored with other values is refused (409)
// and logged. While the database cannot store (a full disk, a lost
// database) every request that writes is answered 503 with the reason, and
// "/health" (503 then) and "/time" say so in their "storing" member.
// Failures that can come with every request are logged once per kind per
// interval (RateLimitedLog).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "server/http_front.h"
#include "server/rate_limited_log.h"
#include "server/server_database.h"
#include "server/static_files.h"

namespace velkan_server {

struct GameServerSettings {
  std::string latestVersion;       // sent as "lver" at login when not empty
  std::optional<int> forceUpdate;  // sent as "fu" when set
  std::optional<int> showRank;     // sent as "showrank" when set
  std::size_t maxBodyBytes = 16 * 1024;
  HttpLimits limits;  // its maxBodyBytes is taken from above
  std::string host = "127.0.0.1";
  // At most one log line per kind of failure in this time.
  std::chrono::milliseconds failureLogInterval{1000};
  // A folder served read-only at / beside the API (the browser build); none when empty.
  std::string webRoot;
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

  // Binds the host (127.0.0.1 unless set) on `port` (0 picks a free port). Returns the port, or -1.
  int bind(int port);
  // Serves until stop(); call after bind().
  void listen();
  // Serves on a background thread until stop() or destruction.
  void start();
  void stop();
  // Makes listen() return soon; safe in a signal handler.
  void interrupt() { front_.interrupt(); }
  std::size_t openConnections() { return front_.openConnections(); }

  // Fault injection for tests: when it answers true for a request path, the
  // request is fully handled and stored but its reply is cut off after the
  // headers, as when a connection breaks on the way back.
  void setReplyDropper(std::function<bool(const std::string& path)> dropper);

  // Handles one parsed request (the HttpFront's handler).
  void handle(const httplib::Request& req, httplib::Response& res);

  static Clock systemClock();
  static LogSink stderrLog();

 private:
  void handleLogin(const httplib::Request& req, httplib::Response& res);
  void handleQueryUser(const httplib::Request& req, httplib::Response& res);
  void handleSnapshot(const httplib::Request& req, httplib::Response& res);
  void handleBooking(const httplib::Request& req, httplib::Response& res);
  void handleLevel(const httplib::Request& req, httplib::Response& res);
  void handleTime(const httplib::Request& req, httplib::Response& res);
  void handleHealth(const httplib::Request& req, httplib::Response& res);
  // True when the request carries the token of `uid`; otherwise answers 401.
  bool authorized(const httplib::Request& req, std::int64_t uid, httplib::Response& res);
  // The token the request presents for `uid`; none (answered 401) when it
  // carries none or names another uid.
  std::optional<std::string> presentedToken(const httplib::Request& req, std::int64_t uid, httplib::Response& res);
  void refuseToken(const httplib::Request& req, std::int64_t uid, bool presented, httplib::Response& res);
  void answerStored(const char* path, const StoredRow& stored, httplib::Response& res);

  ServerDatabase& database_;
  GameServerSettings settings_;
  Clock clock_;
  LogSink log_;
  RateLimitedLog failures_;
  std::optional<StaticFiles> webFiles_;
  HttpFront front_;
  std::thread thread_;
};

}  // namespace velkan_server
