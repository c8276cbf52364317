// What the fuzz targets for the game server's side of a request do with one
// input. Shared by the libFuzzer targets and by the test that replays every
// kept input in the normal and sanitizer builds; a broken invariant traps.
//   - fields: the input as a credentials header value, as a value of every
//     form, and as a query or form body read by every endpoint's field rules;
//   - request: the input sent as the bytes of one connection to the
//     server's own reading loop (request line, headers, chunked or counted
//     body, query and form fields) on a loopback port, whose handler reads
//     the fields and credentials as the game server does.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <httplib.h>

#include "server/endpoint_fields.h"
#include "server/http_front.h"
#include "server/user_token.h"
#include "server/value_forms.h"

namespace velkan::fuzz {

// Every endpoint's rules read through `lookup`; what reads is of its form
// and within its range.
template <typename Lookup>
inline void readEveryEndpoint(Lookup lookup) {
  using namespace velkan_server;
  for (const std::vector<FieldRule>* rules : {&loginFields(), &snapshotFields(), &bookingFields(), &levelFields()}) {
    std::string error;
    const auto values = readFields(*rules, lookup, error);
    if (!values) {
      if (error.empty()) __builtin_trap();
      continue;
    }
    for (std::size_t i = 0; i < values->size(); ++i) {
      const FieldRule& rule = (*rules)[i];
      const FieldValue& value = (*values)[i];
      if (value.form != rule.form || !inRange(rule, value)) __builtin_trap();
      if (rule.form == ValueForm::Text && value.text.size() > kMaxTextBytes) __builtin_trap();
      if (rule.form == ValueForm::Date && !isDateTimeText(value.text)) __builtin_trap();
    }
  }
}

inline std::optional<std::string> paramOf(const httplib::Params& params, const char* key) {
  const auto it = params.find(key);
  if (it == params.end()) return std::nullopt;
  return it->second;
}

inline void readServerFieldsInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkan_server;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const std::optional<Credentials> credentials = readCredentials(text))
    if (credentials->uid <= 0 || credentials->token.empty()) __builtin_trap();
  // The 32-bit reading is the 64-bit one within its range.
  const std::optional<std::int64_t> number = parseInt64(text);
  const std::optional<std::int32_t> small = parseInt32(text);
  if (small.has_value() != (number && std::in_range<std::int32_t>(*number)) || (small && *small != *number))
    __builtin_trap();
  for (ValueForm form : {ValueForm::Int32, ValueForm::Int64, ValueForm::Text, ValueForm::Date})
    if (const auto value = readValue(form, text); value && value->form != form) __builtin_trap();
  httplib::Params params;
  httplib::detail::parse_query_text(text, params);
  readEveryEndpoint([&](const char* key) { return paramOf(params, key); });
}

// The server's reading loop on a loopback port, for the whole process.
class FuzzedServer {
 public:
  FuzzedServer()
      : front_(limits(), [](const httplib::Request& req, httplib::Response& res) { handle(req, res); },
               [](const std::string&) {}) {
    port_ = front_.bind("127.0.0.1", 0);
    if (port_ <= 0) __builtin_trap();
    thread_ = std::thread([this] { front_.serve(); });
  }
  ~FuzzedServer() {
    front_.interrupt();
    thread_.join();
    front_.stop();
  }
  FuzzedServer(const FuzzedServer&) = delete;
  FuzzedServer& operator=(const FuzzedServer&) = delete;

  static velkan_server::HttpLimits limits() {
    velkan_server::HttpLimits limits;
    limits.maxBodyBytes = 2048;
    limits.maxHeadBytes = 2048;
    limits.maxHeaders = 16;
    limits.headTimeoutMs = 2000;
    limits.bodyTimeoutMs = 2000;
    limits.idleTimeoutMs = 2000;
    return limits;
  }
  int port() const { return port_; }

 private:
  static void handle(const httplib::Request& req, httplib::Response& res) {
    if (req.body.size() > limits().maxBodyBytes) __builtin_trap();
    readEveryEndpoint([&](const char* key) { return paramOf(req.params, key); });
    if (req.has_header("Authorization")) velkan_server::readCredentials(req.get_header_value("Authorization"));
    res.set_content("{\"ret\":0}", "application/json");
  }

  velkan_server::HttpFront front_;
  int port_ = 0;
  std::thread thread_;
};

// Sends the input as one connection's bytes, ends the sending side and
// reads the reply to the end: every reply is HTTP, and the server closes
// the connection within its deadlines.
inline void readServerRequestInput(const std::uint8_t* data, std::size_t size) {
  static FuzzedServer server;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) __builtin_trap();
  // Each run from another loopback address (127.1.0.0 up): the client
  // closes last, so each run leaves its address and port waiting for a
  // while, and thousands of runs from one address would use up its ports.
  static std::uint32_t run = 0;
  sockaddr_in source{};
  source.sin_family = AF_INET;
  source.sin_addr.s_addr = htonl((127u << 24) | (1u << 16) | (run++ & 0xFFFFu));
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0) __builtin_trap();
  const timeval wait{8, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A loaded machine may run short of local ports for a moment: asked again.
  for (int attempt = 0; ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0; ++attempt) {
    if (attempt == 200) {
      std::fprintf(stderr, "cannot connect to the fuzzed server: %s\n", std::strerror(errno));
      __builtin_trap();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (std::size_t sent = 0; sent < size;) {
    const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server answered and closed before the end
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  std::string reply;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) __builtin_trap();  // neither answered nor closed
      break;                                                          // reset by the server
    }
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!reply.empty() && reply.rfind("HTTP/1.1 ", 0) != 0) __builtin_trap();
}

}  // namespace velkan::fuzz
