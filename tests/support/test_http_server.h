// TestHttpServer: an in-process HTTP server on 127.0.0.1 with an ephemeral
// port, for tests of everything that talks HTTP. Each path gets scripted
// replies (a fixed reply, a queue of one-shot replies, or a handler), and
// every request is recorded with its method, path, raw query, decoded
// parameters, headers and body. Replies can also misbehave on purpose:
// never answer, trickle one byte per interval, or close the connection
// after the request was recorded.
//
//   test_support::TestHttpServer server;
//   server.setReply("/time", {.body = R"({"time":"2019-05-01 08:00:00"})"});
//   auto exchange = client.get(server.url("/time?uid=1"));
//   ... poll until done ...
//   EXPECT_EQ(server.requests("/time").at(0).param("uid"), "1");
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace test_support {

enum class ReplyMode {
  Normal,
  // Records the request and never sends a byte (until the server stops).
  NeverAnswer,
  // Sends the status and headers, then the body one byte per
  // `trickleInterval`.
  Trickle,
  // Records the request, sends the status line and headers, then closes
  // the connection before the body: the request was stored but the client
  // gets no reply.
  CloseAfterStoring,
};

// Every member has a default, so designated initializers may name any few:
// {.status = 500, .body = R"({"ret":0})"}.
struct ScriptedReply {
  int status = 200;
  std::string body = {};
  std::string contentType = "application/json";
  ReplyMode mode = ReplyMode::Normal;
  // Normal mode: send the body with chunked transfer encoding, so the
  // client learns its length only at the end.
  bool chunked = false;
  std::chrono::milliseconds trickleInterval{100};
  std::vector<std::pair<std::string, std::string>> headers = {};
};

struct RecordedRequest {
  std::string method;
  std::string path;    // without the query
  std::string target;  // as sent: path and raw (still encoded) query
  std::string query;   // raw query after "?", empty when none
  std::string body;
  // Decoded query parameters, then the form fields of a form POST, each
  // in the order sent.
  std::vector<std::pair<std::string, std::string>> params;
  // Header names as sent.
  std::vector<std::pair<std::string, std::string>> headers;

  // First value of a parameter / header (header names case-insensitive);
  // empty when absent.
  std::string param(const std::string& name) const;
  std::string header(const std::string& name) const;
  bool hasHeader(const std::string& name) const;
  bool hasParam(const std::string& name) const;
};

class TestHttpServer {
 public:
  using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

  enum class Transport {
    Http,
    // HTTPS with a certificate made for this server (127.0.0.1 and
    // localhost), signed by itself: clients refuse it unless they trust
    // certificatePem().
    HttpsSelfSigned,
  };

  // Listens at once; requests are accepted from the first line on.
  explicit TestHttpServer(Transport transport = Transport::Http);
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" (or https://)
  std::string baseUrl() const;
  // The HTTPS server's certificate in PEM form; empty for plain HTTP.
  const std::string& certificatePem() const { return certificatePem_; }
  // baseUrl() + pathAndQuery
  std::string url(const std::string& pathAndQuery) const;

  // Reply for every request to `path` (any method) not served otherwise.
  void setReply(const std::string& path, ScriptedReply reply);
  // One-shot replies for `path`, used in order before setReply's.
  void queueReply(const std::string& path, ScriptedReply reply);
  // Computes the reply of `path` from the request (takes precedence over
  // setReply, not over queued replies). Runs on a server thread.
  void setHandler(const std::string& path, Handler handler);
  // For paths with nothing scripted; initially 404 with body "not found".
  void setDefaultReply(ScriptedReply reply);

  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> requests(const std::string& path) const;
  std::size_t requestCount() const;
  void clearRequests();
  // Blocks until at least `count` requests have been recorded, or the
  // timeout passes; returns whether they were.
  bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

  // Releases requests held by NeverAnswer / Trickle and stops listening.
  // Called by the destructor.
  void stop();

 private:
  // Records the request and answers it with the reply scripted for it.
  void answer(const httplib::Request& req, httplib::Response& res, std::string body);
  void send(const ScriptedReply& reply, httplib::Response& res);
  ScriptedReply replyFor(const RecordedRequest& request);

  std::string certificatePem_;  // before server_, which fills it
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> listenEnded_{false};

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  std::map<std::string, ScriptedReply> replies_;
  std::map<std::string, std::deque<ScriptedReply>> queued_;
  std::map<std::string, Handler> handlers_;
  ScriptedReply defaultReply_{.status = 404, .body = "not found", .contentType = "text/plain"};
  std::vector<RecordedRequest> requests_;
};

// A port on 127.0.0.1 with nothing listening on it (for refused connections).
int unusedLocalPort();

}  // namespace test_support
