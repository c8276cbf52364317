// HttpFront: the game server's own accept and read loop in front of its
// request handler, there to bound what a client may cost. Each connection
// has its own thread, so a slow client never holds up another; it must send
// a whole request head within a deadline, within a byte and header-count
// limit, and a body within the body limit - counted while reading, for
// chunked bodies too - or it is answered 408, 413, 414 or 431 and closed.
//
// Connections are bounded in all and per client address, and a client that
// is slow cannot turn those bounds on everyone: the head, body and idle
// deadlines shrink as the connections fill up (past half of either bound,
// down to minTimeoutMs when full, for connections already waiting too), and
// a new connection that finds no room closes the connection that has waited
// longest for its request (from that address, when the address is at its
// bound) instead of being refused. Only when every connection is in the
// middle of being answered is a new one answered 503 (or 429) and closed.
//
// Replies go out in one write with TCP_NODELAY set, and connections are
// kept alive between requests up to an idle time-out. The requests handed
// on are cpp-httplib Request values, parsed with its helpers.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/rate_limited_log.h"

namespace velkan_server {

struct HttpLimits {
  std::size_t maxBodyBytes = 16 * 1024;
  std::size_t maxHeadBytes = 8 * 1024;  // request line and headers
  std::size_t maxHeaders = 64;
  std::size_t maxConnections = 2048;
  std::size_t maxConnectionsPerClient = 512;
  int headTimeoutMs = 5000;   // from the first byte of a request to the end of its head
  int bodyTimeoutMs = 10000;  // for the whole body
  int idleTimeoutMs = 5000;   // a kept-alive connection waiting for its next request
  int writeTimeoutMs = 5000;
  int minTimeoutMs = 200;  // what the three deadlines above shrink to when the connections are full
};

class HttpFront {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  // Answers true for a request whose reply must be cut off after its head.
  using ReplyCutter = std::function<bool(const httplib::Request&)>;
  using LogSink = std::function<void(const std::string&)>;

  HttpFront(HttpLimits limits, Handler handler, LogSink log);
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // Listens on `host`:`port` (0 picks a free port). Returns the port, or -1.
  int bind(const std::string& host, int port);
  // Accepts connections until stop().
  void serve();
  // Stops accepting, closes every connection and waits for their threads.
  void stop();
  // Ends serve() soon; safe in a signal handler (stop() follows on a thread).
  void interrupt();
  // May be set while serving.
  void setReplyCutter(ReplyCutter cutter);

  std::size_t openConnections();
  // `baseMs` as it counts now for a connection from `client`: shrunk when
  // the connections are filling up.
  int timeoutFor(const std::string& client, int baseMs);

 public:
  class Connection;
  struct Refusal;

 private:
  enum class Phase { Waiting, Answering, Closing };
  // One open connection: whose, and since when it waits for a request.
  struct Slot {
    std::string client;
    Phase phase = Phase::Waiting;
    std::chrono::steady_clock::time_point since;
  };

  void admit(int fd, const std::string& client);
  // Makes room for `client` by closing the connection that has waited
  // longest for its request (of `client` alone when `sameClient`); false
  // when every connection is being answered. Called under mutex_.
  bool makeRoom(const std::string& client, bool sameClient);
  void setPhase(int fd, Phase phase);
  void serveConnection(int fd, std::string client);
  // One request, head and body within the limits; none (and why) otherwise.
  std::optional<httplib::Request> readRequest(Connection& connection, Refusal& refusal);
  // Handles the request and sends its reply; false when the connection ends.
  bool answer(Connection& connection, const httplib::Request& req);
  void release(int fd);

  HttpLimits limits_;
  Handler handler_;
  LogSink log_;
  RateLimitedLog closedLog_;
  std::mutex cutterMutex_;
  std::shared_ptr<const ReplyCutter> cutter_;
  int listenFd_ = -1;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable drained_;
  std::map<int, Slot> open_;
  // Connections not being closed: in all, and per client address.
  std::size_t counted_ = 0;
  std::map<std::string, std::size_t> perClient_;
};

}  // namespace velkan_server
