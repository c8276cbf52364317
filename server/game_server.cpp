/*
 * Answers the game client's HTTP calls from the database, with a JSON body whose "ret" is 0 on
 * success and 1 on refusal. The HTTP front passes each request to handle(), which picks a handler
 * by exact path and method, then tries the static web files, then answers 404. A storing handler
 * reads its fields, takes the caller's token, hands both to the database and turns the outcome
 * into a status. Exceptions end in handle(), so a handler needs no try block for a failing store.
 * Call bind() before listen() or start(); stop() ends either.
 */
#include "server/game_server.h"

#include <nlohmann/json.hpp>

#include <iostream>

#include "engine/date_time.h"
#include "protocol/booking_names.h"
#include "server/endpoint_fields.h"

namespace velkan_server {

namespace {

using nlohmann::json;

// dump() throws on text that is not valid UTF-8. Inside a handler that exception reaches handle(),
// which replaces the status set here with 500.
void reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& error) {
  reply(res, status, json{{"ret", 1}, {"error", error}});
}

// The returned lambda holds the request by reference, so it must not outlive the handler call. A
// key sent with an empty value yields an empty string, while an absent key yields nullopt. httplib
// puts query and URL-encoded form fields in the same parameters, so one lookup serves both GET and
// POST endpoints.
auto paramLookup(const httplib::Request& req) {
  return [&req](const char* key) -> std::optional<std::string> {
    if (!req.has_param(key)) return std::nullopt;
    return req.get_param_value(key);
  };
}

// Reads the query's "uid"; refuses the request otherwise.
std::optional<std::int64_t> requireUid(const httplib::Request& req, httplib::Response& res) {
  if (!req.has_param("uid")) {
    refuse(res, 400, "missing uid");
    return std::nullopt;
  }
  std::optional<std::int64_t> uid = parseInt64(req.get_param_value("uid"));
  // "abc", "0" and "-5" all end here. When nullopt comes back the refusal is already written, so
  // the caller just returns.
  if (!uid || *uid <= 0) refuse(res, 400, "malformed uid");
  return uid && *uid > 0 ? uid : std::nullopt;
}

// A missing header and an unreadable one both give nullopt, so refuseToken() logs either as "no
// token".
std::optional<Credentials> credentialsOf(const httplib::Request& req) {
  if (!req.has_header("Authorization")) return std::nullopt;
  return readCredentials(req.get_header_value("Authorization"));
}

}  // namespace

// Members are initialised in the order the class declares them, not the order listed here.
// settings_ and log_ must be declared ahead of failures_, webFiles_ and front_, which read them.
// The parameters themselves are moved from, so later initialisers use the members.
GameServer::GameServer(ServerDatabase& database, GameServerSettings settings, Clock clock, LogSink log)
    : database_(database),
      settings_(std::move(settings)),
      clock_(std::move(clock)),
      log_(std::move(log)),
      failures_(log_, settings_.failureLogInterval),
      webFiles_(settings_.webRoot.empty() ? std::nullopt : std::optional<StaticFiles>(settings_.webRoot)),
      front_(
          [this] {
            // settings_.maxBodyBytes replaces whatever body limit settings_.limits carries.
            HttpLimits limits = settings_.limits;
            limits.maxBodyBytes = settings_.maxBodyBytes;
            return limits;
          }(),
          [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); }, log_) {}

// Destroying a std::thread that is still joinable terminates the process, so the serving thread is
// joined first.
GameServer::~GameServer() { stop(); }

// Local time, so the stamps given to the database and the "/time" answer follow the host's time
// zone.
GameServer::Clock GameServer::systemClock() {
  return [] { return engine::DateTime::nowLocal().format(); };
}

GameServer::LogSink GameServer::stderrLog() {
  return [](const std::string& line) { std::cerr << line << std::endl; };
}

int GameServer::bind(int port) { return front_.bind(settings_.host, port); }

// Runs the serving loop on the calling thread; start() runs the same loop on its own thread.
void GameServer::listen() { front_.serve(); }

void GameServer::start() {
  // bind() already listens, so clients that connect before the accept loop
  // runs wait in the backlog.
  thread_ = std::thread([this] { front_.serve(); });
}

// The front stops first, because join() waits for serve() to return. The joinable() test lets this
// run after listen(), without any start, and again from the destructor.
void GameServer::stop() {
  front_.stop();
  if (thread_.joinable()) thread_.join();
}

// An empty dropper cuts no reply. The callback uses log_ through this object.
void GameServer::setReplyDropper(std::function<bool(const std::string&)> dropper) {
  front_.setReplyCutter([this, dropper = std::move(dropper)](const httplib::Request& req) {
    if (!dropper || !dropper(req.path)) return false;
    log_("velkan-server " + req.path + " reply dropped");
    return true;
  });
}

void GameServer::handle(const httplib::Request& req, httplib::Response& res) {
  using Handler = void (GameServer::*)(const httplib::Request&, httplib::Response&);
  struct Route {
    const char* method;
    const char* path;
    Handler handler;
  };
  static const Route kRoutes[] = {
      {"GET", "/login", &GameServer::handleLogin},        {"GET", "/queryuser", &GameServer::handleQueryUser},
      {"POST", "/snapshot", &GameServer::handleSnapshot}, {"GET", "/report_booking", &GameServer::handleBooking},
      {"GET", "/report_level", &GameServer::handleLevel}, {"GET", "/time", &GameServer::handleTime},
      {"GET", "/health", &GameServer::handleHealth},
  };
  for (const Route& route : kRoutes) {
    // Both must match exactly: a POST to "/login" matches no route and falls through to the web
    // files, then 404.
    if (req.path != route.path || req.method != route.method) continue;
    try {
      (this->*route.handler)(req, res);
    } catch (const StorageUnavailable& e) {
      // The first argument leaves out the path, so storage failures from different endpoints share
      // it; the full line still names the path.
      failures_.write("velkan-server cannot store", "velkan-server " + req.path + " cannot store: " + e.what());
      refuse(res, 503, std::string("cannot store: ") + e.what());
    } catch (const std::exception& e) {
      failures_.write("velkan-server " + req.path + " failed", "velkan-server " + req.path + " failed: " + e.what());
      // The exception's text goes to the log alone, while a storage failure also tells the client
      // its reason.
      refuse(res, 500, "internal error");
    }
    // Leaves even after a caught exception, so the web files cannot overwrite the handler's
    // answer.
    return;
  }
  if (webFiles_ && webFiles_->serve(req, res)) return;
  refuse(res, 404, "not found");
}

// The header's uid must equal the requested one before the database is asked: a token for uid 7
// presented with uid=8 is refused without a lookup, and logged as "wrong token".
bool GameServer::authorized(const httplib::Request& req, std::int64_t uid, httplib::Response& res) {
  std::optional<Credentials> presented = credentialsOf(req);
  if (presented && presented->uid == uid && database_.tokenMatches(uid, presented->token)) return true;
  refuseToken(req, uid, presented.has_value(), res);
  return false;
}

// Checks only that the credentials name this uid. The token returned is still unproven: the caller
// must pass it to the store call and handle its Refused outcome.
std::optional<std::string> GameServer::presentedToken(const httplib::Request& req, std::int64_t uid,
                                                      httplib::Response& res) {
  std::optional<Credentials> presented = credentialsOf(req);
  if (presented && presented->uid == uid) return std::move(presented->token);
  refuseToken(req, uid, presented.has_value(), res);
  return std::nullopt;
}

// The client gets the same 401 in both cases; the log alone tells them apart.
void GameServer::refuseToken(const httplib::Request& req, std::int64_t uid, bool presented, httplib::Response& res) {
  failures_.write("velkan-server " + req.path + " refused a token",
                  "velkan-server " + req.path + " uid " + std::to_string(uid) +
                      " refused: " + (presented ? "wrong token" : "no token"));
  refuse(res, 401, "token required");
}

void GameServer::handleLogin(const httplib::Request& req, httplib::Response& res) {
  std::string error;
  auto values = readFields(loginFields(), paramLookup(req), error);
  if (!values) return refuse(res, 400, error);
  // Credentials are optional here, unlike in the other handlers that take them; the database
  // decides whether their absence refuses the login.
  LoginOutcome outcome = database_.login(*values, credentialsOf(req), clock_());
  if (outcome.refused) {
    // Position 0 is read as the uid, so "uid" has to stay first in loginFields().
    log_("velkan-server login uid " + std::to_string((*values)[0].number) + " refused: a new device without its token");
    return refuse(res, 401, "token required");
  }
  json body{{"ret", 0}, {"uid", outcome.uid}, {"did", outcome.did}, {"token", outcome.token}};
  if (!settings_.latestVersion.empty()) body["lver"] = settings_.latestVersion;
  // Tests whether the setting is present, not its value: a configured false or 0 is still sent,
  // and an unset one leaves the key out.
  if (settings_.forceUpdate) body["fu"] = *settings_.forceUpdate;
  if (settings_.showRank) body["showrank"] = *settings_.showRank;
  log_("velkan-server login uid " + std::to_string(outcome.uid) + (outcome.newUser ? " (new)" : "") + " did " +
       std::to_string(outcome.did));
  reply(res, 200, body);
}

void GameServer::handleQueryUser(const httplib::Request& req, httplib::Response& res) {
  std::optional<std::int64_t> uid = requireUid(req, res);
  // The token is checked before the user is looked up, so "unknown user" reaches only a caller
  // whose token matched.
  if (!uid || !authorized(req, *uid, res)) return;
  std::optional<UserRecord> user = database_.findUser(*uid);
  if (!user) return refuse(res, 404, "unknown user");
  json record{{"uid", user->uid},
              {"uname", user->uname},
              {"avatar", user->avatar},
              {"gem", user->gem},
              {"charge_gem", user->chargeGem},
              {"coin", user->coin},
              {"create_time", user->createTime}};
  reply(res, 200, json{{"ret", 0}, {"user", record}});
}

void GameServer::handleSnapshot(const httplib::Request& req, httplib::Response& res) {
  std::optional<std::int64_t> uid = requireUid(req, res);
  if (!uid) return;
  std::string error;
  // Fields are checked before the token, so a malformed form gets 400 even without credentials.
  auto values = readFields(snapshotFields(), paramLookup(req), error);
  if (!values) return refuse(res, 400, error);
  std::optional<std::string> token = presentedToken(req, *uid, res);
  if (!token) return;
  // There is no default case: a new outcome needs its own case here, or the handler returns
  // without writing an answer.
  switch (database_.storeSnapshot(*uid, *values, *token, clock_())) {
    case SnapshotOutcome::Refused:
      return refuseToken(req, *uid, true, res);
    case SnapshotOutcome::UnknownUser:
      return refuse(res, 404, "unknown user");
    case SnapshotOutcome::Stored:
      return reply(res, 200, json{{"ret", 0}});
  }
}

void GameServer::handleBooking(const httplib::Request& req, httplib::Response& res) {
  std::string error;
  const auto& rules = bookingFields();
  auto values = readFields(rules, paramLookup(req), error);
  if (!values) return refuse(res, 400, error);
  const auto& v = *values;
  const std::int64_t uid = v[fieldIndex(rules, "uid")].number;
  std::optional<std::string> token = presentedToken(req, uid, res);
  if (!token) return;
  const std::string expected =
      protocol::bookingChecksum(v[fieldIndex(rules, "event")].number, v[fieldIndex(rules, "type")].number,
                                v[fieldIndex(rules, "delta")].number, v[fieldIndex(rules, "result")].number);
  // A wrong checksum does not refuse the row; the result of the comparison is handed to the
  // database with it.
  const bool matches = expected == v[fieldIndex(rules, "sum")].text;
  StoredRow stored = database_.storeBooking(v, matches, *token, clock_());
  if (stored.outcome == RowOutcome::Refused) return refuseToken(req, uid, true, res);
  // Logged for the Stored outcome alone; a conflicting resend gets its own line in answerStored().
  if (!matches && stored.outcome == RowOutcome::Stored)
    log_("velkan-server report_booking row " + std::to_string(stored.id) + ": checksum does not match its fields");
  answerStored("report_booking", stored, res);
}

void GameServer::handleLevel(const httplib::Request& req, httplib::Response& res) {
  std::string error;
  const auto& rules = levelFields();
  auto values = readFields(rules, paramLookup(req), error);
  if (!values) return refuse(res, 400, error);
  const std::int64_t uid = (*values)[fieldIndex(rules, "uid")].number;
  std::optional<std::string> token = presentedToken(req, uid, res);
  if (!token) return;
  StoredRow stored = database_.storeLevel(*values, *token, clock_());
  if (stored.outcome == RowOutcome::Refused) return refuseToken(req, uid, true, res);
  answerStored("report_level", stored, res);
}

// Callers must deal with Refused first, since everything except Conflict is answered here with 200
// and the row's id.
void GameServer::answerStored(const char* path, const StoredRow& stored, httplib::Response& res) {
  if (stored.outcome == RowOutcome::Conflict) {
    log_(std::string("velkan-server ") + path + " row " + std::to_string(stored.id) +
         ": resent with other values, refused");
    return refuse(res, 409, "row stored with other values");
  }
  reply(res, 200, json{{"ret", 0}, {"id_in_server", stored.id}});
}

void GameServer::handleTime(const httplib::Request& req, httplib::Response& res) {
  // The uid only says who asks; a malformed one does not stop the clock.
  (void)req;
  // A storage problem only turns "storing" false; the status stays 200, whereas "/health" answers
  // 503.
  reply(res, 200, json{{"ret", 0}, {"time", clock_()}, {"storing", !database_.storageProblem()}});
}

void GameServer::handleHealth(const httplib::Request& req, httplib::Response& res) {
  (void)req;
  if (std::optional<std::string> problem = database_.storageProblem())
    return reply(res, 503, json{{"ret", 1}, {"storing", false}, {"error", "cannot store: " + *problem}});
  reply(res, 200, json{{"ret", 0}, {"storing", true}});
}

}  // namespace velkan_server
