/*
 * Runs a small HTTP/1.x server on plain POSIX sockets. serve() accepts connections, admit() enters
 * each in the open_ table or refuses it, and a detached thread per connection then loops in
 * serveConnection(): wait, read within limits, call the handler, reply. The table, the counters
 * and the phase of each slot are shared under mutex_; bytes and deadlines belong to the
 * connection's own thread. A slot stays in the table until its thread calls release(), which is
 * what stop() waits for, so the front outlives its threads.
 */
#include "server/http_front.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "server/value_forms.h"

namespace velkan_server {

namespace {

using Clock = std::chrono::steady_clock;
using Refusal = HttpFront::Refusal;

const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    default:
      return "Unknown";
  }
}

// The text goes into the JSON unescaped, so it must hold no quote, backslash or control character;
// the callers here pass fixed literals.
std::string errorBody(const std::string& error) { return "{\"error\":\"" + error + "\",\"ret\":1}"; }

std::string replyHead(int status, const std::string& type, std::size_t length, bool keepAlive) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\nContent-Type: " + type +
         "\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: " + (keepAlive ? "keep-alive" : "close") +
         "\r\n\r\n";
}

// The unsigned char parameter matters: tolower is undefined for negative values other than EOF,
// which a plain char above 127 may give.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Strips blanks and tabs only; text made of nothing else comes back empty.
std::string trim(std::string_view text) {
  std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(" \t");
  return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace

// Why a request could not be read: the status that answers it (0: close
// without a word, the client went away or stayed silent).
struct HttpFront::Refusal {
  int status;
  std::string error;
};

// A read deadline: `baseMs` from its start as the front counts it now (it
// shrinks while the connections fill up), or fixed. Once shrunk it stays
// so: connections closing meanwhile do not give the others back their time.
class ReadDeadline {
 public:
  using Scale = std::function<int(int baseMs)>;
  // A null scale gives the fixed kind. The scale is kept by pointer, so the deadline must not
  // outlive the connection that owns it.
  ReadDeadline(int baseMs, const Scale* scale)
      : start_(Clock::now()), baseMs_(baseMs), scale_(scale), end_(start_ + std::chrono::milliseconds(baseMs)) {}
  // Asks the scale anew on each call and keeps the earliest answer. With a base of 10000 ms and a
  // scale that now says 5000, the end moves to start + 5000; if 6000 ms have already gone by, the
  // deadline is past at once.
  Clock::time_point end() const {
    if (scale_ && *scale_) end_ = std::min(end_, start_ + std::chrono::milliseconds((*scale_)(baseMs_)));
    return end_;
  }

 private:
  Clock::time_point start_;
  int baseMs_;
  const Scale* scale_;
  // Mutable because end() is const to its callers yet remembers how far the deadline has shrunk.
  mutable Clock::time_point end_;
};

// One client connection: its socket and the bytes read but not yet used
// (the start of a pipelined next request).
class HttpFront::Connection {
 public:
  Connection(int fd, const HttpLimits& limits, ReadDeadline::Scale scale)
      : fd_(fd), limits_(limits), scale_(std::move(scale)) {}

  ReadDeadline deadline(int baseMs) const { return ReadDeadline(baseMs, &scale_); }

  // Waits up to the idle time-out for the first byte of a request; false when none came.
  bool awaitRequest() {
    // Bytes left over from the last read are already the start of the next request, so waiting on
    // the socket could stall although a request is at hand.
    if (!buffer_.empty()) return true;
    ReadDeadline idle = deadline(limits_.idleTimeoutMs);
    return receive(idle);
  }

  // The request head up to its blank line, or why it was refused.
  std::optional<std::string> readHead(Refusal& refusal) {
    // One deadline covers the whole head, so sending it a byte at a time gains a client no extra
    // time.
    const ReadDeadline due = deadline(limits_.headTimeoutMs);
    std::size_t searched = 0;
    for (;;) {
      std::size_t end = buffer_.find("\r\n\r\n", searched);
      // The size is checked even when the blank line is found, because one receive can bring in
      // both the end of the head and bytes past the limit.
      if (end != std::string::npos && end + 4 <= limits_.maxHeadBytes) {
        std::string head = buffer_.substr(0, end + 4);
        buffer_.erase(0, end + 4);
        return head;
      }
      // The last three bytes are searched again, since the four-byte terminator may be split
      // between two receives; everything before them is known not to start one.
      searched = buffer_.size() > 3 ? buffer_.size() - 3 : 0;
      if (end != std::string::npos || buffer_.size() > limits_.maxHeadBytes) {
        // Tells the two oversize cases apart: if the first line ended within the limit, the
        // headers are what is too long (431), otherwise the request line itself is (414).
        std::size_t lineEnd = buffer_.find("\r\n");
        bool lineEnded = lineEnd != std::string::npos && lineEnd <= limits_.maxHeadBytes;
        refusal = lineEnded ? Refusal{431, "request head too large"} : Refusal{414, "request line too long"};
        return std::nullopt;
      }
      if (!receive(due)) {
        // receive() gives false both for a time-out and for a closed or broken socket; the clock
        // decides which it was. Only the time-out is answered.
        refusal = Clock::now() >= due.end() ? Refusal{408, "request head too slow"} : Refusal{0, ""};
        return std::nullopt;
      }
    }
  }

  // Exactly `length` body bytes.
  std::optional<std::string> readBody(std::size_t length, const ReadDeadline& due, Refusal& refusal) {
    // fill() may have read beyond the body; just `length` bytes are taken and the rest stays
    // buffered for the next request.
    if (!fill(length, due, refusal)) return std::nullopt;
    std::string body = buffer_.substr(0, length);
    buffer_.erase(0, length);
    return body;
  }

  // A chunked body, decoded, never more than the body limit held.
  std::optional<std::string> readChunked(const ReadDeadline& due, Refusal& refusal) {
    // Each round reads a size line, then that many bytes and their closing line break. For "1a;x"
    // the extension is cut off, 1a is 26, and 28 bytes are awaited, of which 26 join the body.
    std::string body;
    for (;;) {
      std::optional<std::string> line = readLine(due, refusal);
      if (!line) return std::nullopt;
      std::string size = line->substr(0, line->find(';'));
      std::size_t chunk = 0;
      // Eight hex digits at most keep the value within 32 bits, so stoul cannot throw and the sum
      // below cannot wrap with a 64-bit size_t.
      if (size.empty() || size.size() > 8 || size.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        refusal = {400, "malformed chunk size"};
        return std::nullopt;
      }
      chunk = std::stoul(size, nullptr, 16);
      if (chunk == 0) break;
      // Checked before the chunk is awaited, so an announced size over the limit is refused
      // without reading its data.
      if (body.size() + chunk > limits_.maxBodyBytes) {
        refusal = {413, "body too large"};
        return std::nullopt;
      }
      if (!fill(chunk + 2, due, refusal)) return std::nullopt;
      if (buffer_.compare(chunk, 2, "\r\n") != 0) {
        refusal = {400, "malformed chunk"};
        return std::nullopt;
      }
      body.append(buffer_, 0, chunk);
      buffer_.erase(0, chunk + 2);
    }
    // Trailer lines up to the blank one, within the header limits.
    for (std::size_t lines = 0;; ++lines) {
      std::optional<std::string> line = readLine(due, refusal);
      if (!line) return std::nullopt;
      // The trailers are read only to reach the end of the request and are then dropped; left in
      // the buffer they would be taken for the next request's head.
      if (line->empty()) return body;
      if (lines >= limits_.maxHeaders) {
        refusal = {431, "too many trailers"};
        return std::nullopt;
      }
    }
  }

  // Sends all the bytes or gives false, after which the connection is of no more use, as part of
  // the reply may be out. The deadline has no scale, so crowding does not shorten a reply under
  // way.
  bool send(const std::string& bytes) {
    std::size_t sent = 0;
    const ReadDeadline due(limits_.writeTimeoutMs, nullptr);
    while (sent < bytes.size()) {
      // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
      // end the process; MSG_DONTWAIT leaves the waiting to wait(), which knows the deadline.
      ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait(POLLOUT, due)) continue;
      return false;
    }
    return true;
  }

 private:
  // A shrinking deadline is looked at again at least this often.
  static constexpr int kRecheckMs = 100;

  // True when poll reports the socket, which includes hang-up and error; the send or recv that
  // follows then finds out which. The deadline is read again on every round, so shrinking takes
  // effect within about kRecheckMs.
  bool wait(short events, const ReadDeadline& due) {
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due.end() - Clock::now()).count();
      if (left <= 0) return false;
      pollfd pfd{fd_, events, 0};
      // Rounded to whole milliseconds, poll may end just before the deadline: it is asked again.
      int ready = ::poll(&pfd, 1, static_cast<int>(std::min<long long>(left + 1, kRecheckMs)));
      if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
      return ready > 0;
    }
  }

  // Appends what the socket has; false on time-out, end or error.
  bool receive(const ReadDeadline& due) {
    char chunk[4096];
    for (;;) {
      if (!wait(POLLIN, due)) return false;
      ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n > 0) {
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
      }
      // Readiness can prove empty by the time of the read, so that case goes back to waiting under
      // the same deadline. A count of zero, the peer's orderly end, falls through to false.
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      return false;
    }
  }

  // Returns once the buffer holds at least `length` bytes, possibly more, and consumes none. A
  // length of 0 succeeds without touching the socket.
  bool fill(std::size_t length, const ReadDeadline& due, Refusal& refusal) {
    while (buffer_.size() < length) {
      if (!receive(due)) {
        refusal = Clock::now() >= due.end() ? Refusal{408, "request body too slow"} : Refusal{0, ""};
        return false;
      }
    }
    return true;
  }

  // Takes one line of chunk framing off the buffer, without its line break. At most 256 characters
  // are accepted, so a peer that never ends the line cannot make the buffer grow on.
  std::optional<std::string> readLine(const ReadDeadline& due, Refusal& refusal) {
    constexpr std::size_t kMaxLine = 256;
    for (;;) {
      std::size_t end = buffer_.find("\r\n");
      if (end != std::string::npos && end <= kMaxLine) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        return line;
      }
      if (buffer_.size() > kMaxLine) {
        refusal = {400, "chunk line too long"};
        return std::nullopt;
      }
      // Asks for one byte more than is there, which means waiting for whatever arrives next.
      if (!fill(buffer_.size() + 1, due, refusal)) return std::nullopt;
    }
  }

  // Borrowed: the connection never closes it. release() does, under the front's mutex.
  int fd_;
  const HttpLimits& limits_;
  ReadDeadline::Scale scale_;
  std::string buffer_;
};

namespace {

// Request line and headers into `req`; false (with `refusal`) when malformed.
bool parseHead(const std::string& head, const HttpLimits& limits, httplib::Request& req, Refusal& refusal) {
  std::size_t lineEnd = head.find("\r\n");
  std::string line = head.substr(0, lineEnd);
  std::size_t firstBlank = line.find(' ');
  std::size_t lastBlank = line.rfind(' ');
  // The target is what lies between the first and the last blank, so two separate blanks are
  // needed; "GET /time" has one and is refused.
  if (firstBlank == std::string::npos || lastBlank == firstBlank) {
    refusal = {400, "malformed request line"};
    return false;
  }
  req.method = line.substr(0, firstBlank);
  req.target = line.substr(firstBlank + 1, lastBlank - firstBlank - 1);
  req.version = line.substr(lastBlank + 1);
  if ((req.version != "HTTP/1.1" && req.version != "HTTP/1.0") || req.target.empty() || req.target[0] != '/') {
    refusal = {400, "malformed request line"};
    return false;
  }
  std::size_t question = req.target.find('?');
  // Only the path is decoded here, with "+" left as it is; the query is split off first, so an
  // encoded "?" in the path does not start one.
  req.path = httplib::detail::decode_url(req.target.substr(0, question), false);
  if (question != std::string::npos) httplib::detail::parse_query_text(req.target.substr(question + 1), req.params);

  std::size_t at = lineEnd + 2;
  std::size_t count = 0;
  // The head ends in an empty line, whose two bytes are left out. For "GET / HTTP/1.1" with the
  // header "A: b" the head has 24 bytes: the header starts at 16, the next position is 22, and the
  // loop ends there.
  while (at < head.size() - 2) {
    std::size_t end = head.find("\r\n", at);
    std::string_view header(head.data() + at, end - at);
    at = end + 2;
    std::size_t colon = header.find(':');
    if (colon == std::string_view::npos || colon == 0) {
      refusal = {400, "malformed header"};
      return false;
    }
    if (++count > limits.maxHeaders) {
      refusal = {431, "too many headers"};
      return false;
    }
    req.headers.emplace(std::string(header.substr(0, colon)), trim(header.substr(colon + 1)));
  }
  return true;
}

// HTTP/1.0 closes unless the client asks to keep the connection; HTTP/1.1 keeps it unless the
// client asks to close.
bool wantsKeepAlive(const httplib::Request& req) {
  std::string connection = lower(req.get_header_value("Connection"));
  if (req.version == "HTTP/1.0") return connection == "keep-alive";
  return connection != "close";
}

}  // namespace

HttpFront::HttpFront(HttpLimits limits, Handler handler, LogSink log)
    : limits_(limits),
      handler_(std::move(handler)),
      log_(std::move(log)),
      closedLog_(log_, std::chrono::milliseconds(1000)) {}

// stop() comes first because the detached threads use this object; it returns only when the last
// of them has released its slot.
HttpFront::~HttpFront() {
  stop();
  if (listenFd_ >= 0) ::close(listenFd_);
}

// The host must be an IPv4 address in dotted form, since names are not resolved. Any failure of
// the socket, address, bind or listen step gives -1 with no descriptor kept.
int HttpFront::bind(const std::string& host, int port) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return -1;
  int yes = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
      ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listenFd_, 4096) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    return -1;
  }
  socklen_t length = sizeof address;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
  // Read back from the socket, so that port 0 yields the port the system picked.
  return ntohs(address.sin_port);
}

void HttpFront::serve() {
  while (!stopping_) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      // Shutting down the listening socket makes accept fail; stopping_ is set before that, so the
      // failure is seen here as the end and not as a shortage.
      if (stopping_) break;
      // Out of descriptors or memory: let connections end, then go on.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    // Replies go out at once instead of being held back to be merged with later data.
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    admit(fd, text);
  }
}

// Runs on the accepting thread, so nothing here may wait for a client. The total limit may be
// relieved by closing any client's waiting connection, the per-client limit only by closing one of
// the same client.
void HttpFront::admit(int fd, const std::string& client) {
  int refused = 0;
  {
    std::lock_guard lock(mutex_);
    // Tested under the mutex that stop() holds while it sets the flag: once stop() has shut the
    // listed sockets, no new slot can appear behind it.
    if (stopping_)
      refused = 503;
    else if (counted_ >= limits_.maxConnections && !makeRoom(client, false))
      refused = 503;
    else if (perClient_[client] >= limits_.maxConnectionsPerClient && !makeRoom(client, true))
      refused = 429;
    if (!refused) {
      // Entered before the thread starts, so the thread's release() always finds its slot and
      // stop() waits for it.
      open_[fd] = Slot{client, Phase::Waiting, Clock::now()};
      ++counted_;
      ++perClient_[client];
    } else if (perClient_[client] == 0) {
      // Looking a client up with [] creates a zero entry; without this, refused clients would pile
      // up in the map.
      perClient_.erase(client);
    }
  }
  if (refused) {
    closedLog_.write(refused == 429 ? "velkan-server refused a connection: too many from one client"
                                    : "velkan-server refused a connection: server busy",
                     "velkan-server refused a connection from " + client + ": every connection " +
                         (refused == 429 ? "of this client " : "") + "is being answered (" + std::to_string(refused) +
                         ")");
    std::string body = errorBody(refused == 429 ? "too many connections from this client" : "server busy");
    std::string reply = replyHead(refused, "application/json", body.size(), false) + body;
    ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
    return;
  }
  try {
    std::thread([this, fd, client] { serveConnection(fd, client); }).detach();
  } catch (const std::system_error&) {
    // No thread could be started, so the slot and the descriptor are given back here. The mutex
    // must be free at this point, as release() locks it.
    release(fd);
  }
}

// The caller holds mutex_. Picks the slot with the earliest `since` among those waiting and gives
// false when there is none. A connection still sending its request counts as waiting too, because
// the phase changes only after the whole request is read.
bool HttpFront::makeRoom(const std::string& client, bool sameClient) {
  auto oldest = open_.end();
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    const Slot& slot = it->second;
    if (slot.phase != Phase::Waiting || (sameClient && slot.client != client)) continue;
    if (oldest == open_.end() || slot.since < oldest->second.since) oldest = it;
  }
  if (oldest == open_.end()) return false;
  // Its thread sees the end of its socket and releases it; until then it is
  // not counted.
  Slot& slot = oldest->second;
  // Marks the slot as already taken off the counters, so release() does not subtract it a second
  // time.
  slot.phase = Phase::Closing;
  --counted_;
  if (--perClient_[slot.client] == 0) perClient_.erase(slot.client);
  ::shutdown(oldest->first, SHUT_RDWR);
  closedLog_.write("velkan-server closed a waiting connection",
                   "velkan-server closed the connection from " + slot.client +
                       " that had waited longest for its request, to make room for one from " + client);
  return true;
}

// `since` starts anew with each return to waiting, so a connection that has just been answered is
// the last choice for closing.
void HttpFront::setPhase(int fd, Phase phase) {
  std::lock_guard lock(mutex_);
  auto it = open_.find(fd);
  // One being closed stays so.
  if (it == open_.end() || it->second.phase == Phase::Closing) return;
  it->second.phase = phase;
  if (phase == Phase::Waiting) it->second.since = Clock::now();
}

// Uses the fuller of two shares, the whole server's and this client's own. With a base of 10000 ms
// and three quarters filled, (1 - 0.75) * 2 gives 0.5 and so 5000 ms.
int HttpFront::timeoutFor(const std::string& client, int baseMs) {
  double filled = 0;
  {
    std::lock_guard lock(mutex_);
    auto mine = perClient_.find(client);
    // A connection marked as closing is no longer counted, so its client may have no entry here.
    const double own = mine == perClient_.end() ? 0.0 : static_cast<double>(mine->second);
    filled =
        std::max(static_cast<double>(counted_) / static_cast<double>(std::max<std::size_t>(limits_.maxConnections, 1)),
                 own / static_cast<double>(std::max<std::size_t>(limits_.maxConnectionsPerClient, 1)));
  }
  // Whole up to half full, then down in a straight line to the floor when full.
  if (filled <= 0.5) return baseMs;
  const double scaled = static_cast<double>(baseMs) * std::max(0.0, (1.0 - filled) * 2.0);
  // The floor is applied first and the base last, so a base shorter than minTimeoutMs is never
  // lengthened.
  return std::min(baseMs, std::max(limits_.minTimeoutMs, static_cast<int>(std::lround(scaled))));
}

namespace {

// The body that the head announces, read within the limits.
std::optional<std::string> readBody(HttpFront::Connection& connection, const httplib::Request& req,
                                    const HttpLimits& limits, Refusal& refusal) {
  // Starts after the head is parsed and spans the whole body, chunks and trailers included.
  const ReadDeadline deadline = connection.deadline(limits.bodyTimeoutMs);
  const std::string encoding = lower(req.get_header_value("Transfer-Encoding"));
  const std::string lengthText = req.get_header_value("Content-Length");
  if (!encoding.empty()) {
    // A request with both a transfer encoding and a content length states its end in two ways; it
    // is refused rather than read by either.
    if (encoding != "chunked" || !lengthText.empty()) {
      refusal = {encoding != "chunked" ? 501 : 400, "unsupported transfer encoding"};
      return std::nullopt;
    }
    return connection.readChunked(deadline, refusal);
  }
  // Neither header present means an empty body, which readBody() returns without waiting.
  std::optional<std::int64_t> length = lengthText.empty() ? std::optional<std::int64_t>(0) : parseInt64(lengthText);
  if (!length || *length < 0) {
    refusal = {400, "malformed content length"};
    return std::nullopt;
  }
  // Compared before any of the body is awaited; the sign was checked above, so the cast keeps the
  // value.
  if (static_cast<std::uint64_t>(*length) > limits.maxBodyBytes) {
    refusal = {413, "body too large"};
    return std::nullopt;
  }
  return connection.readBody(static_cast<std::size_t>(*length), deadline, refusal);
}

}  // namespace

std::optional<httplib::Request> HttpFront::readRequest(Connection& connection, Refusal& refusal) {
  std::optional<std::string> head = connection.readHead(refusal);
  httplib::Request req;
  // The order matters: parseHead() runs only on a complete head, and the body can be measured only
  // from parsed headers.
  if (!head || !parseHead(*head, limits_, req, refusal)) return std::nullopt;
  std::optional<std::string> body = readBody(connection, req, limits_, refusal);
  if (!body) return std::nullopt;
  req.body = std::move(*body);
  // A prefix test, so a charset after the type is accepted. The form fields join the query's in
  // req.params.
  if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
    httplib::detail::parse_query_text(req.body, req.params);
  return req;
}

// The body of each connection's thread, which owns the descriptor until release().
void HttpFront::serveConnection(int fd, std::string client) {
  Connection connection(fd, limits_, [this, client](int baseMs) { return timeoutFor(client, baseMs); });
  while (!stopping_ && connection.awaitRequest()) {
    Refusal refusal{0, ""};
    std::optional<httplib::Request> req = readRequest(connection, refusal);
    if (!req) {
      // After a refusal the connection is closed: where the next request would begin in the stream
      // is unknown.
      if (refusal.status != 0) {
        std::string body = errorBody(refusal.error);
        connection.send(replyHead(refusal.status, "application/json", body.size(), false) + body);
      }
      break;
    }
    setPhase(fd, Phase::Answering);
    if (!answer(connection, *req)) break;
    setPhase(fd, Phase::Waiting);
  }
  // Must be the last use of this object: once the slot is gone, stop() may return and the front be
  // destroyed.
  release(fd);
}

bool HttpFront::answer(Connection& connection, const httplib::Request& req) {
  httplib::Response res;
  res.status = 200;
  handler_(req, res);
  // Evaluated after the handler, so a stop during a long request still makes this reply the last
  // one.
  const bool keepAlive = wantsKeepAlive(req) && !stopping_;
  std::string type = res.get_header_value("Content-Type");
  if (type.empty()) type = "text/plain";
  std::shared_ptr<const ReplyCutter> cutter;
  {
    // Only the shared pointer is copied under the lock. The cutter then runs outside it and stays
    // alive even if setReplyCutter() replaces it meanwhile.
    std::lock_guard lock(cutterMutex_);
    cutter = cutter_;
  }
  if (cutter && *cutter && (*cutter)(req)) {
    // The head promises a body that never comes: a connection broken on the way back.
    connection.send(replyHead(res.status, type, std::max<std::size_t>(res.body.size(), 1), false));
    return false;
  }
  return connection.send(replyHead(res.status, type, res.body.size(), keepAlive) + res.body) && keepAlive;
}

void HttpFront::release(int fd) {
  std::lock_guard lock(mutex_);
  // Closed under the lock, so stop() or makeRoom() never shuts a reused descriptor.
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
  // The number is free for reuse by now, but admit() needs the mutex to enter it, so this entry is
  // still the old connection's.
  auto it = open_.find(fd);
  if (it != open_.end()) {
    if (it->second.phase != Phase::Closing) {
      --counted_;
      if (--perClient_[it->second.client] == 0) perClient_.erase(it->second.client);
    }
    open_.erase(it);
  }
  // Notified with the mutex still held: stop() cannot wake and let drained_ be destroyed before
  // this call is done with it.
  drained_.notify_all();
}

// Sockets are shut, not closed, since their threads still use them; a blocked read or write then
// ends. It waits for running handlers as well, so calling it from a handler would wait for itself
// forever.
void HttpFront::stop() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
  for (const auto& [fd, slot] : open_) ::shutdown(fd, SHUT_RDWR);
  drained_.wait(lock, [this] { return open_.empty(); });
}

void HttpFront::setReplyCutter(ReplyCutter cutter) {
  auto shared = std::make_shared<const ReplyCutter>(std::move(cutter));
  std::lock_guard lock(cutterMutex_);
  cutter_ = std::move(shared);
}

// Takes no lock, because a signal may arrive on a thread that holds mutex_. Open connections are
// not cut: each ends when its thread next looks at stopping_, or when stop() shuts it.
void HttpFront::interrupt() {
  stopping_ = true;
  if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
}

// Counts table entries, so connections marked as closing are included until their threads release
// them.
std::size_t HttpFront::openConnections() {
  std::lock_guard lock(mutex_);
  return open_.size();
}

}  // namespace velkan_server
