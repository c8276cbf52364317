/*
 * Serves scripted replies from an httplib server on a background thread and keeps a record of the
 * requests. Each request is turned into a RecordedRequest, has its reply picked, is stored, and
 * only then is answered, so a test can see a request whose reply is held back. mutex_ guards the
 * scripts, the records and stopping_, while changed_ signals both a new record and the stop. For
 * HTTPS, a key and certificate are made in memory before the server is built.
 */
#include "tests/support/test_http_server.h"

#include <strings.h>

#include <httplib.h>

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/hex.h"

namespace test_support {
namespace {

bool sameName(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

// %XX and "+" decoded; a malformed escape is kept as it is.
std::string decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && engine::hexDigitValue(text[i + 1]) >= 0 &&
               engine::hexDigitValue(text[i + 2]) >= 0) {
      // "%2F" gives 2 * 16 + 15 = 47, which is "/". The loop's own step then passes the second
      // digit.
      out += static_cast<char>(engine::hexDigitValue(text[i + 1]) * 16 + engine::hexDigitValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// "a=1&b=2" into pairs, in order (httplib's own map sorts them).
void parsePairs(std::string_view text, std::vector<std::pair<std::string, std::string>>& out) {
  while (!text.empty()) {
    // Without a further "&" find returns npos, which min turns into the length of the rest.
    const std::size_t end = std::min(text.find('&'), text.size());
    const std::string_view pair = text.substr(0, end);
    if (!pair.empty()) {
      // Split at the first "=" and before decoding, so "a=1=2" gives "a" and "1=2", and an encoded
      // "&" or "=" stays part of its value. A bare "a" gets an empty value, and the empty piece in
      // "a=1&&b=2" is skipped.
      const std::size_t eq = pair.find('=');
      if (eq == std::string_view::npos)
        out.emplace_back(decode(pair), "");
      else
        out.emplace_back(decode(pair.substr(0, eq)), decode(pair.substr(eq + 1)));
    }
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

RecordedRequest record(const httplib::Request& req, std::string body) {
  RecordedRequest out;
  out.method = req.method;
  out.path = req.path;
  out.target = req.target;
  if (const auto q = req.target.find('?'); q != std::string::npos) out.query = req.target.substr(q + 1);
  out.body = std::move(body);
  for (const auto& [name, value] : req.headers) out.headers.emplace_back(name, value);
  parsePairs(out.query, out.params);
  // Needs out.headers filled in above. Only the start is compared, so a charset after the type
  // doesn't matter.
  if (out.header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) parsePairs(out.body, out.params);
  return out;
}

// A fresh P-256 key and a self-signed certificate for 127.0.0.1/localhost.
struct SelfSigned {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_EC_gen("P-256"), &EVP_PKEY_free};
  std::unique_ptr<X509, decltype(&X509_free)> cert{X509_new(), &X509_free};

  SelfSigned() {
    if (!key || !cert) throw std::runtime_error("TestHttpServer: cannot make a key");
    X509* c = cert.get();
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), 1);
    // Valid from one hour ago until 24 hours from now, in seconds.
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 24 * 3600);
    X509_set_pubkey(c, key.get());
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Issuer and subject are the same name, as a self-signed certificate needs.
    X509_set_issuer_name(c, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, c, c, nullptr, nullptr, 0);
    // Clients that check the host look for it among these names, so both ways of addressing the
    // server are listed.
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    if (!san) throw std::runtime_error("TestHttpServer: cannot make a certificate");
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_add_ext(c, san, -1);
    X509_EXTENSION_free(san);
    // Signing comes last because the signature covers all the fields set above.
    if (X509_sign(c, key.get(), EVP_sha256()) == 0) throw std::runtime_error("TestHttpServer: cannot sign");
  }

  std::string pem() const {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio{BIO_new(BIO_s_mem()), &BIO_free};
    PEM_write_bio_X509(bio.get(), cert.get());
    char* data = nullptr;
    // data points into memory the BIO owns, so the text is copied out before the BIO is freed.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
  }
};

// Fills pem only for HTTPS; baseUrl() later picks its scheme by whether that text is empty.
std::unique_ptr<httplib::Server> makeServer(TestHttpServer::Transport transport, std::string& pem) {
  if (transport == TestHttpServer::Transport::Http) return std::make_unique<httplib::Server>();
  SelfSigned identity;
  pem = identity.pem();
  // The server takes its own references to the certificate and the key.
  auto server = std::make_unique<httplib::SSLServer>(identity.cert.get(), identity.key.get());
  if (!server->is_valid()) throw std::runtime_error("TestHttpServer: cannot set up TLS");
  return server;
}

}  // namespace

// Returns an empty string both for a missing name and for an empty value; hasParam() tells the two
// apart. Names must match in case, unlike header names.
std::string RecordedRequest::param(const std::string& name) const {
  for (const auto& [key, value] : params)
    if (key == name) return value;
  return {};
}

bool RecordedRequest::hasParam(const std::string& name) const {
  for (const auto& entry : params)
    if (entry.first == name) return true;
  return false;
}

std::string RecordedRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (sameName(key, name)) return value;
  return {};
}

bool RecordedRequest::hasHeader(const std::string& name) const {
  for (const auto& entry : headers)
    if (sameName(entry.first, name)) return true;
  return false;
}

TestHttpServer::TestHttpServer(Transport transport) : server_(makeServer(transport, certificatePem_)) {
  // Bodies are read through a content reader, which has no size limit of
  // its own (httplib refuses form bodies over 8 KiB otherwise).
  auto withoutBody = [this](const httplib::Request& req, httplib::Response& res) { answer(req, res, {}); };
  auto withBody = [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    std::string body;
    // Called once per piece of the body as it arrives; returning true asks for the next one.
    reader([&](const char* data, std::size_t length) {
      body.append(data, length);
      return true;
    });
    answer(req, res, std::move(body));
  };
  const std::string any = ".*";
  server_->Get(any, withoutBody);
  server_->Delete(any, withoutBody);
  server_->Post(any, withBody);
  server_->Put(any, withBody);
  server_->Patch(any, withBody);

  // One request per connection: an idle kept-alive connection would hold
  // stop() for the whole keep-alive time-out.
  server_->set_keep_alive_max_count(1);
  // Bound here and not on the thread, so port_ is known and a failure can be thrown to the caller.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("TestHttpServer: cannot bind 127.0.0.1");
  // listenEnded_ lets the wait below finish even when the accept loop returns at once and
  // is_running() is never seen true.
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    listenEnded_ = true;
  });
  // stop() only takes effect once the accept loop runs, so wait for it.
  while (!server_->is_running() && !listenEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TestHttpServer::answer(const httplib::Request& req, httplib::Response& res, std::string body) {
  RecordedRequest request = record(req, std::move(body));
  // Picked before the request is stored, so a handler that calls requests() doesn't find the
  // current one there, and a queued reply is already used up when waitForRequests() returns.
  const ScriptedReply reply = replyFor(request);
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  // Also wakes replies held in send(), but their condition is stopping_, so they go on waiting.
  changed_.notify_all();
  send(reply, res);
}

void TestHttpServer::send(const ScriptedReply& reply, httplib::Response& res) {
  res.status = reply.status;
  for (const auto& [name, value] : reply.headers) res.set_header(name, value);
  switch (reply.mode) {
    case ReplyMode::Normal:
      if (reply.chunked) {
        // The provider runs after answer() has returned and its reply is gone, so it holds its own
        // copy of the body.
        res.set_chunked_content_provider(reply.contentType, [body = reply.body](std::size_t, httplib::DataSink& sink) {
          const bool written = body.empty() || sink.write(body.data(), body.size());
          sink.done();
          return written;
        });
      } else {
        res.set_content(reply.body, reply.contentType);
      }
      break;
    case ReplyMode::NeverAnswer: {
      std::unique_lock lock(mutex_);
      // Keeps this server thread blocked until stop(); the empty content set afterwards only lets
      // the handler finish.
      changed_.wait(lock, [this] { return stopping_; });
      res.set_content("", "text/plain");
      break;
    }
    case ReplyMode::Trickle: {
      // With no body scripted, 64 filler bytes at the default 100 ms take about 6.4 seconds.
      const std::string body = reply.body.empty() ? std::string(64, 'x') : reply.body;
      const auto interval = reply.trickleInterval;
      // The full length is announced up front, so the client knows how much is still to come.
      res.set_content_provider(body.size(), reply.contentType,
                               [this, body, interval](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 std::unique_lock lock(mutex_);
                                 // Waits a whole interval before each byte. Wake-ups for new
                                 // requests don't shorten it; a stop ends it early, and false
                                 // aborts the reply.
                                 if (changed_.wait_for(lock, interval, [this] { return stopping_; })) return false;
                                 // A write may block on a slow client, and other requests need the
                                 // mutex meanwhile.
                                 lock.unlock();
                                 return sink.write(body.data() + offset, 1);
                               });
      break;
    }
    case ReplyMode::CloseAfterStoring: {
      // At least 1, so that the headers promise a body which then never comes.
      const std::size_t length = reply.body.empty() ? 1 : reply.body.size();
      res.set_content_provider(length, reply.contentType,
                               [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
      break;
    }
  }
}

TestHttpServer::~TestHttpServer() { stop(); }

void TestHttpServer::stop() {
  {
    // Set under the lock so that a waiter can't check stopping_ and then miss the notification. It
    // must come before the join, since a held reply would otherwise keep the server thread from
    // ending. It is never reset, so a stopped server stays stopped.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  server_->stop();
  // The check lets the destructor call stop() again after a test has done so.
  if (thread_.joinable()) thread_.join();
}

std::string TestHttpServer::baseUrl() const {
  return (certificatePem_.empty() ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(port_);
}

std::string TestHttpServer::url(const std::string& pathAndQuery) const { return baseUrl() + pathAndQuery; }

void TestHttpServer::setReply(const std::string& path, ScriptedReply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

void TestHttpServer::queueReply(const std::string& path, ScriptedReply reply) {
  std::lock_guard lock(mutex_);
  queued_[path].push_back(std::move(reply));
}

void TestHttpServer::setHandler(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[path] = std::move(handler);
}

void TestHttpServer::setDefaultReply(ScriptedReply reply) {
  std::lock_guard lock(mutex_);
  defaultReply_ = std::move(reply);
}

// Looks in a fixed order: queued reply, handler, fixed reply, default. With two replies queued and
// a fixed one set, the third request gets the fixed one. The path is matched exactly and without
// its query.
ScriptedReply TestHttpServer::replyFor(const RecordedRequest& request) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    // A used-up queue stays in the map, so being found isn't enough; it must also hold something.
    if (auto queue = queued_.find(request.path); queue != queued_.end() && !queue->second.empty()) {
      ScriptedReply reply = std::move(queue->second.front());
      queue->second.pop_front();
      return reply;
    }
    if (auto found = handlers_.find(request.path); found != handlers_.end())
      handler = found->second;
    else if (auto fixed = replies_.find(request.path); fixed != replies_.end())
      return fixed->second;
    else
      return defaultReply_;
  }
  return handler(request);  // outside the lock: a handler may script more replies
}

// Returns a copy, which stays valid while the server goes on recording.
std::vector<RecordedRequest> TestHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<RecordedRequest> TestHttpServer::requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  std::vector<RecordedRequest> out;
  for (const RecordedRequest& request : requests_)
    if (request.path == path) out.push_back(request);
  return out;
}

std::size_t TestHttpServer::requestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

void TestHttpServer::clearRequests() {
  // Also restarts the count that waitForRequests() compares with.
  std::lock_guard lock(mutex_);
  requests_.clear();
}

bool TestHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // Counts requests to all paths since the last clear, and returns at once when there are already
  // enough.
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

int unusedLocalPort() {
  // Bind an ephemeral port, note it and close the socket: nothing listens
  // there afterwards, so a connection is refused at once.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  // Stays 1 when bind or getsockname fails, the same fallback as without a socket.
  int port = 1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

}  // namespace test_support
