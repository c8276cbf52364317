#include "server/game_server.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <iostream>

#include "server/booking_checksum.h"
#include "server/endpoint_fields.h"

namespace velkan_server {

namespace {

using nlohmann::json;

void reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& error) {
  reply(res, status, json{{"ret", 1}, {"error", error}});
}

auto paramLookup(const httplib::Request& req) {
  return [&req](const char* key) -> std::optional<std::string> {
    if (!req.has_param(key)) return std::nullopt;
    return req.get_param_value(key);
  };
}

// Reads the query's "uid" in the 64-bit form; refuses the request otherwise.
std::optional<std::int64_t> requireUid(const httplib::Request& req, httplib::Response& res) {
  if (!req.has_param("uid")) {
    refuse(res, 400, "missing uid");
    return std::nullopt;
  }
  std::optional<std::int64_t> uid = parseInt64(req.get_param_value("uid"));
  if (!uid) refuse(res, 400, "malformed uid");
  return uid;
}

}  // namespace

GameServer::GameServer(ServerDatabase& database, GameServerSettings settings, Clock clock, LogSink log)
    : _database(database), _settings(std::move(settings)), _clock(std::move(clock)), _log(std::move(log)) {
  _http.set_payload_max_length(_settings.maxBodyBytes);
  _http.set_read_timeout(5, 0);
  _http.set_write_timeout(5, 0);
  _http.set_keep_alive_timeout(5);
  routes();
}

GameServer::~GameServer() { stop(); }

GameServer::Clock GameServer::systemClock() {
  return [] {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text);
  };
}

GameServer::LogSink GameServer::stderrLog() {
  return [](const std::string& line) { std::cerr << line << std::endl; };
}

int GameServer::bind(int port) {
  if (port == 0) return _http.bind_to_any_port("127.0.0.1");
  return _http.bind_to_port("127.0.0.1", port) ? port : -1;
}

void GameServer::listen() { _http.listen_after_bind(); }

void GameServer::start() {
  // bind() already listens, so clients that connect before the accept loop
  // runs wait in the backlog.
  _thread = std::thread([this] { _http.listen_after_bind(); });
}

void GameServer::stop() {
  _http.stop();
  if (_thread.joinable()) _thread.join();
}

void GameServer::setReplyDropper(std::function<bool(const std::string&)> dropper) { _dropper = std::move(dropper); }

void GameServer::routes() {
  _http.Get("/login", [this](const httplib::Request& req, httplib::Response& res) { handleLogin(req, res); });
  _http.Get("/queryuser", [this](const httplib::Request& req, httplib::Response& res) { handleQueryUser(req, res); });
  _http.Post("/snapshot", [this](const httplib::Request& req, httplib::Response& res) { handleSnapshot(req, res); });
  _http.Get("/report_booking", [this](const httplib::Request& req, httplib::Response& res) { handleBooking(req, res); });
  _http.Get("/report_level", [this](const httplib::Request& req, httplib::Response& res) { handleLevel(req, res); });
  _http.Get("/time", [this](const httplib::Request& req, httplib::Response& res) { handleTime(req, res); });
  _http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) refuse(res, res.status, res.status == 404 ? "not found" : "bad request");
  });
  _http.set_exception_handler([this](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    _log("velkan-server " + req.path + " failed: " + what);
    refuse(res, 500, "internal error");
  });
  _http.set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) { finish(req, res); });
}

void GameServer::finish(const httplib::Request& req, httplib::Response& res) {
  if (!_dropper || !_dropper(req.path)) return;
  _log("velkan-server " + req.path + " reply dropped");
  std::size_t length = res.body.empty() ? 1 : res.body.size();
  std::string type = res.get_header_value("Content-Type");
  res.body.clear();
  res.set_content_provider(length, type.c_str(),
                           [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
}

void GameServer::handleLogin(const httplib::Request& req, httplib::Response& res) {
  std::string error;
  auto values = readFields(loginFields(), paramLookup(req), error);
  if (!values) return refuse(res, 400, error);
  LoginOutcome outcome = _database.login(*values, _clock());
  json body{{"ret", 0}, {"uid", outcome.uid}, {"did", outcome.did}};
  if (!_settings.latestVersion.empty()) body["lver"] = _settings.latestVersion;
  if (_settings.forceUpdate) body["fu"] = *_settings.forceUpdate;
  if (_settings.showRank) body["showrank"] = *_settings.showRank;
  _log("velkan-server login uid " + std::to_string(outcome.uid) + (outcome.newUser ? " (new)" : "") + " did " +
       std::to_string(outcome.did));
  reply(res, 200, body);
}

void GameServer::handleQueryUser(const httplib::Request& req, httplib::Response& res) {
  std::optional<std::int64_t> uid = requireUid(req, res);
  if (!uid) return;
  std::optional<UserRecord> user = _database.findUser(*uid);
  if (!user) return refuse(res, 404, "unknown user");
  json record{{"uid", user->uid},   {"uname", user->uname},           {"avatar", user->avatar},
              {"gem", user->gem},   {"charge_gem", user->chargeGem}, {"coin", user->coin},
              {"create_time", user->createTime}};
  reply(res, 200, json{{"ret", 0}, {"user", record}});
}

void GameServer::handleSnapshot(const httplib::Request& req, httplib::Response& res) {
  std::optional<std::int64_t> uid = requireUid(req, res);
  if (!uid) return;
  std::string error;
  auto values = readFields(snapshotFields(), paramLookup(req), error);
  if (!values) return refuse(res, 400, error);
  if (!_database.storeSnapshot(*uid, *values, _clock())) return refuse(res, 404, "unknown user");
  reply(res, 200, json{{"ret", 0}});
}

void GameServer::handleBooking(const httplib::Request& req, httplib::Response& res) {
  std::string error;
  const auto& rules = bookingFields();
  auto values = readFields(rules, paramLookup(req), error);
  if (!values) return refuse(res, 400, error);
  const auto& v = *values;
  std::string expected = sha1UpperHex(bookingChecksumText(v[fieldIndex(rules, "event")].number,
                                                          v[fieldIndex(rules, "type")].number,
                                                          v[fieldIndex(rules, "delta")].number,
                                                          v[fieldIndex(rules, "result")].number));
  bool matches = expected == v[fieldIndex(rules, "sum")].text;
  StoredRow stored = _database.storeBooking(v, matches, _clock());
  if (!matches && !stored.duplicate)
    _log("velkan-server report_booking row " + std::to_string(stored.id) + ": checksum does not match its fields");
  reply(res, 200, json{{"ret", 0}, {"id_in_server", stored.id}});
}

void GameServer::handleLevel(const httplib::Request& req, httplib::Response& res) {
  std::string error;
  auto values = readFields(levelFields(), paramLookup(req), error);
  if (!values) return refuse(res, 400, error);
  StoredRow stored = _database.storeLevel(*values, _clock());
  reply(res, 200, json{{"ret", 0}, {"id_in_server", stored.id}});
}

void GameServer::handleTime(const httplib::Request& req, httplib::Response& res) {
  // The uid only says who asks; a malformed one does not stop the clock.
  (void)req;
  reply(res, 200, json{{"ret", 0}, {"time", _clock()}});
}

}  // namespace velkan_server
