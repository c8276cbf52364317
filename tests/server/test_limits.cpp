// What a client may cost the server: each limit answered with its status,
// the connection closed, other clients served meanwhile, memory flat.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <fstream>
#include <thread>

#include "server_fixture.h"

namespace velkan_server {
namespace {

using nlohmann::json;
using testing::ServerFixture;
using testing::Session;

// A raw connection, for requests no well-behaved client would send.
class RawClient {
 public:
  // A failed connect is only recorded, so a test asserts connected() where a refusal would confuse
  // its result. The object owns its descriptor, and several are held through unique_ptr because a
  // copied RawClient would close the same descriptor twice.
  explicit RawClient(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() { ::close(fd_); }
  bool connected() const { return connected_; }
  // False once the server has closed its side.
  bool send(const std::string& bytes) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
    // would end the whole test run. A partial write also counts as false.
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // Everything the server sends until it closes or `timeout` passes.
  std::string reply(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    char chunk[4096];
    // Polling in 50 ms slices lets the deadline be checked even when the server stays silent. On
    // timeout the text gathered so far is returned, so a caller sees an empty or cut reply, not an
    // error.
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd pfd{fd_, POLLIN, 0};
      if (::poll(&pfd, 1, 50) <= 0) continue;
      ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      // Zero is an orderly close and a negative result a reset; both end the reply and keep what
      // arrived before.
      if (n <= 0) break;
      text.append(chunk, static_cast<std::size_t>(n));
    }
    return text;
  }

 private:
  int fd_;
  bool connected_ = false;
};

// Without a line break find gives npos and substr returns the whole text, so an empty reply yields
// an empty status line.
std::string statusLine(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

// Resident memory of this process in kB. stol skips the blanks after the label and stops at the
// unit; 0 means the line was not found.
long residentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// The values are tied to the tests below: 40 connections leave room for thirty slow clients and
// one more, and 800 ms outlasts the three 150 ms pauses between their header lines.
GameServerSettings tightLimits() {
  GameServerSettings settings;
  settings.maxBodyBytes = 256;
  settings.limits.maxHeaders = 16;
  settings.limits.maxHeadBytes = 2048;
  settings.limits.headTimeoutMs = 800;
  settings.limits.maxConnectionsPerClient = 40;
  return settings;
}

TEST(ServerLimitsTest, EachLimitHasItsStatus) {
  ServerFixture fx(testing::Backend::Sqlite, tightLimits());
  std::string manyHeaders = "GET /time HTTP/1.1\r\nHost: x\r\n";
  // With Host this makes 18 headers against a limit of 16, in under 200 bytes, so the count is
  // exceeded while the 2048-byte head limit is not.
  for (int i = 0; i < 17; ++i) manyHeaders += "X-" + std::to_string(i) + ": y\r\n";
  struct Case {
    const char* name;
    std::string request;
    const char* status;
  };
  // The oversized body is only announced, never sent, so the 413 has to come from Content-Length
  // alone. The long request line has no line break, so its 414 cannot wait for the line to end.
  const Case cases[] = {
      {"body over the limit", "POST /snapshot?uid=1 HTTP/1.1\r\nContent-Length: 4096\r\n\r\n", "HTTP/1.1 413"},
      {"too many headers", manyHeaders + "\r\n", "HTTP/1.1 431"},
      {"one huge header", "GET /time HTTP/1.1\r\nX-Pad: " + std::string(4000, 'a') + "\r\n\r\n", "HTTP/1.1 431"},
      {"request line too long", "GET /time?" + std::string(4000, 'a'), "HTTP/1.1 414"},
      {"malformed request line", "NONSENSE\r\n\r\n", "HTTP/1.1 400"},
      {"malformed content length", "POST /snapshot HTTP/1.1\r\nContent-Length: -1\r\n\r\n", "HTTP/1.1 400"},
      {"unknown transfer coding", "POST /snapshot HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", "HTTP/1.1 501"},
      {"bad chunk size", "POST /snapshot HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "HTTP/1.1 400"},
  };
  for (const Case& c : cases) {
    RawClient raw(fx.port());
    ASSERT_TRUE(raw.connected());
    raw.send(c.request);
    std::string reply = raw.reply();
    // Twelve characters cover the version and the three-digit code, as in "HTTP/1.1 413", and
    // leave the reason phrase out of the comparison.
    EXPECT_EQ(statusLine(reply).substr(0, 12), c.status) << c.name << ": " << statusLine(reply);
    EXPECT_NE(reply.find("Connection: close"), std::string::npos) << c.name;
  }
  // No refused request may leave a row behind.
  EXPECT_EQ(fx.database().countRows("snapshots"), 0);
}

// Each byte and count limit with a request on either side of it: at the
// limit it is answered, one past it refused with the limit's status.
TEST(ServerLimitsTest, EachLimitTakesItsLastByteAndRefusesTheNext) {
  const GameServerSettings settings = tightLimits();
  ServerFixture fx(testing::Backend::Sqlite, settings);
  Session a = fx.login();
  const std::string auth = "Authorization: " + testing::authorization(a) + "\r\n";
  const std::string snapshot = "POST /snapshot?uid=" + std::to_string(a.uid) + " HTTP/1.1\r\n" + auth +
                               "Content-Type: application/x-www-form-urlencoded\r\nConnection: close\r\n";
  // A snapshot form of exactly `bytes`, its name padding it out.
  auto form = [](std::size_t bytes) {
    std::string start = "gem=1&charge_gem=0&coin=1&avatar=1&uname=";
    return start + std::string(bytes - start.size(), 'u');
  };
  auto sized = [&](std::size_t bytes) {
    return snapshot + "Content-Length: " + std::to_string(bytes) + "\r\n\r\n" + form(bytes);
  };
  auto chunked = [&](std::size_t bytes) {
    const std::string body = form(bytes);
    char size[16];
    std::snprintf(size, sizeof size, "%zx", body.size());
    return snapshot + "Transfer-Encoding: chunked\r\n\r\n" + size + "\r\n" + body + "\r\n0\r\n\r\n";
  };
  // A request head of exactly `bytes`, up to and with its blank line.
  auto head = [](std::size_t bytes) {
    const std::string start = "GET /time HTTP/1.1\r\nConnection: close\r\nX-Pad: ";
    return start + std::string(bytes - start.size() - 4, 'p') + "\r\n\r\n";
  };
  auto headers = [](std::size_t count) {
    std::string request = "GET /time HTTP/1.1\r\nConnection: close\r\n";
    for (std::size_t i = 1; i < count; ++i) request += "X-" + std::to_string(i) + ": y\r\n";
    return request + "\r\n";
  };
  const std::size_t body = settings.maxBodyBytes, headBytes = settings.limits.maxHeadBytes,
                    count = settings.limits.maxHeaders;
  struct Case {
    std::string name;
    std::string request;
    const char* status;
  };
  const Case cases[] = {
      {"body at the limit", sized(body), "HTTP/1.1 200"},
      {"body one byte over", sized(body + 1), "HTTP/1.1 413"},
      {"chunked body at the limit", chunked(body), "HTTP/1.1 200"},
      {"chunked body one byte over", chunked(body + 1), "HTTP/1.1 413"},
      {"head at the limit", head(headBytes), "HTTP/1.1 200"},
      {"head one byte over", head(headBytes + 1), "HTTP/1.1 431"},
      {"headers at the limit", headers(count), "HTTP/1.1 200"},
      {"one header over", headers(count + 1), "HTTP/1.1 431"},
  };
  for (const Case& c : cases) {
    RawClient raw(fx.port());
    ASSERT_TRUE(raw.connected());
    raw.send(c.request);
    EXPECT_EQ(statusLine(raw.reply()).substr(0, 12), c.status) << c.name;
  }
  EXPECT_EQ(fx.database().countRows("snapshots"), 2);
}

TEST(ServerLimitsTest, AChunkedBodyIsCountedWhileItArrives) {
  ServerFixture fx(testing::Backend::Sqlite, tightLimits());
  Session a = fx.login();
  // Within the limit, the chunks make the form.
  std::string form = "gem=5&charge_gem=0&coin=7&uname=abc&avatar=2";
  char rest[16];
  // The form is 44 bytes; the first chunk carries 10 (size "a"), so the second announces 34,
  // written as hexadecimal 22. The cut falls inside the key charge_gem, so the form is readable
  // only once the chunks are joined.
  std::snprintf(rest, sizeof rest, "%zx", form.size() - 10);
  RawClient ok(fx.port());
  ok.send("POST /snapshot?uid=" + std::to_string(a.uid) + " HTTP/1.1\r\nAuthorization: " + testing::authorization(a) +
          "\r\nContent-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n"
          "Connection: close\r\n\r\na\r\n" +
          form.substr(0, 10) + "\r\n");
  // A chunk extension and a trailer are both legal and must not end up in the form.
  ok.send(std::string(rest) + ";ext=1\r\n" + form.substr(10) + "\r\n0\r\nX-Trailer: t\r\n\r\n");
  EXPECT_EQ(statusLine(ok.reply()), "HTTP/1.1 200 OK");
  EXPECT_EQ(fx.database().findUser(a.uid)->coin, 7);

  // 64 MB announced in chunks: refused once the limit is passed, long before the end.
  const long before = residentKb();
  RawClient flood(fx.port());
  flood.send("POST /snapshot?uid=1 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n");
  // Each chunk holds 65,536 bytes, so 1024 of them make the 64 MB, and the first alone is far over
  // the 256-byte limit.
  const std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
  int sent = 0;
  while (sent < 1024 && flood.send(chunk)) ++sent;
  // Socket buffers may take in some chunks after the refusal, so the exact count varies; only
  // stopping before the end is required.
  EXPECT_LT(sent, 1024);
  EXPECT_EQ(statusLine(flood.reply()).substr(0, 12), "HTTP/1.1 413");
  EXPECT_LT(residentKb() - before, 16 * 1024);
}

TEST(ServerLimitsTest, SlowClientsAreCutOffAndOthersServedMeanwhile) {
  ServerFixture fx(testing::Backend::Sqlite, tightLimits());
  // Thirty connections each sending a header line now and then, never ending their head.
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 30; ++i) {
    slow.push_back(std::make_unique<RawClient>(fx.port()));
    slow.back()->send("GET /time HTTP/1.1\r\n");
  }
  for (int round = 0; round < 3; ++round) {
    for (auto& client : slow) client->send("X-Slow: " + std::to_string(round) + "\r\n");
    // Another client is answered at once, every round.
    httplib::Client other("127.0.0.1", fx.port());
    other.set_read_timeout(1, 0);
    auto answered = other.Get("/time");
    ASSERT_TRUE(answered) << "round " << round;
    EXPECT_EQ(answered->status, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  // Past the head deadline each slow one is answered 408 and closed, or, when
  // a newcomer found no room, closed without a reply to make room for it.
  for (auto& client : slow) {
    const std::string status = statusLine(client->reply()).substr(0, 12);
    EXPECT_TRUE(status == "HTTP/1.1 408" || status.empty()) << status;
  }
  for (int i = 0; i < 100 && fx.server().openConnections() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(fx.server().openConnections(), 0u);
}

// An HttpFront alone, whose handler holds each request until released.
class HeldFront {
 public:
  explicit HeldFront(HttpLimits limits)
      : front_(
            limits,
            [this](const httplib::Request&, httplib::Response& res) {
              std::unique_lock lock(mutex_);
              ++held_;
              changed_.notify_all();
              changed_.wait(lock, [this] { return released_; });
              res.set_content("{}", "application/json");
            },
            [](const std::string&) {}) {
    port_ = front_.bind("127.0.0.1", 0);
    thread_ = std::thread([this] { front_.serve(); });
  }
  ~HeldFront() {
    release();
    front_.stop();
    thread_.join();
  }
  int port() const { return port_; }
  HttpFront& front() { return front_; }
  void waitHeld(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(5), [&] { return held_ >= count; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  HttpFront front_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int held_ = 0;
  bool released_ = false;
  int port_ = 0;
  std::thread thread_;
};

void waitOpen(HttpFront& front, std::size_t count) {
  for (int i = 0; i < 200 && front.openConnections() != count; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// A client at its bound of connections that only wait gets room for a new
// one (its longest-waiting one is closed); only when all of them are being
// answered is the new one refused.
TEST(ServerLimitsTest, AClientAtItsBoundGetsRoomUnlessAllItsConnectionsAreBusy) {
  HttpLimits limits;
  limits.maxConnectionsPerClient = 3;
  HeldFront held(limits);
  std::vector<std::unique_ptr<RawClient>> waiting;
  for (int i = 0; i < 3; ++i) {
    waiting.push_back(std::make_unique<RawClient>(held.port()));
    waitOpen(held.front(), waiting.size());
  }
  RawClient newcomer(held.port());
  // The first, longest waiting, is closed without a word; the newcomer is in.
  EXPECT_EQ(waiting[0]->reply(std::chrono::milliseconds(2000)), "");
  waitOpen(held.front(), 3);
  EXPECT_EQ(held.front().openConnections(), 3u);

  // All three busy with a request: a fourth is refused.
  waiting.erase(waiting.begin());
  for (auto& client : waiting) client->send("GET /time HTTP/1.1\r\n\r\n");
  newcomer.send("GET /time HTTP/1.1\r\n\r\n");
  held.waitHeld(3);
  RawClient extra(held.port());
  EXPECT_EQ(statusLine(extra.reply()).substr(0, 12), "HTTP/1.1 429");
  held.release();
  EXPECT_EQ(statusLine(newcomer.reply(std::chrono::milliseconds(500))), "HTTP/1.1 200 OK");
}

// The deadlines shrink while the connections fill up: nine of ten slots
// taken by silent connections, each is closed after about a fifth of its
// five-second idle time-out.
TEST(ServerLimitsTest, DeadlinesShrinkAsTheConnectionsFillUp) {
  HttpLimits limits;
  limits.maxConnections = 10;
  limits.idleTimeoutMs = 5000;
  HeldFront held(limits);
  EXPECT_EQ(held.front().timeoutFor("127.0.0.1", 5000), 5000);
  std::vector<std::unique_ptr<RawClient>> silent;
  for (int i = 0; i < 9; ++i) silent.push_back(std::make_unique<RawClient>(held.port()));
  waitOpen(held.front(), 9);
  // 90 % full: (1 - 0.9) * 2 of the time.
  EXPECT_EQ(held.front().timeoutFor("127.0.0.9", 5000), 1000);
  const auto start = std::chrono::steady_clock::now();
  for (auto& client : silent) EXPECT_EQ(client->reply(std::chrono::milliseconds(4000)), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000));
  waitOpen(held.front(), 0);
  EXPECT_EQ(held.front().openConnections(), 0u);
}

TEST(ServerLimitsTest, KeepsConnectionsAliveAndAnswersPipelinedRequests) {
  ServerFixture fx;
  RawClient raw(fx.port());
  // All three requests leave in one write. The last asks for a close, which ends reply() without
  // waiting for its timeout.
  raw.send(
      "GET /time HTTP/1.1\r\n\r\nGET /time?uid=0 HTTP/1.1\r\n\r\nGET /nowhere HTTP/1.1\r\nConnection: close\r\n\r\n");
  std::string replies = raw.reply();
  std::size_t first = replies.find("HTTP/1.1 200 OK");
  // Each search starts after the previous match, which checks the order of the replies too. If one
  // is missing, npos + 1 wraps to 0 and the next search starts over, but the check for the missing
  // one still fails.
  std::size_t second = replies.find("HTTP/1.1 200 OK", first + 1);
  std::size_t third = replies.find("HTTP/1.1 404 Not Found", second + 1);
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(second, std::string::npos);
  EXPECT_NE(third, std::string::npos) << replies;
  EXPECT_NE(replies.find("Connection: keep-alive"), std::string::npos);
}

}  // namespace
}  // namespace velkan_server
