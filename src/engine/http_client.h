// HttpClient: GET and form POST over libcurl's multi interface (in the
// browser build over the browser's fetch, http_client_web.cpp), driven by
// poll() once per frame on the main thread; a request never blocks a frame.
// TLS is verified, no signals are used (SIGPIPE is ignored), no "Expect:"
// header is sent, only http and https are spoken. A connect time-out, a
// low-speed cut-off and a reply size maximum end an exchange as a network
// error, so no exchange can hang for ever. One poll takes a bounded share of
// each reply (kBytesPerPoll), so a huge reply never stalls a frame.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/http_exchange.h"
#include "engine/http_form.h"

typedef void CURLM;

namespace engine {

struct HttpSettings {
  std::chrono::milliseconds connectTimeout{15'000};
  // An exchange slower than this many bytes a second for lowSpeedTime ends.
  long lowSpeedBytesPerSecond = 100;
  std::chrono::seconds lowSpeedTime{20};
  std::size_t maxReplyBytes = 4 * 1024 * 1024;
  // PEM certificates to trust instead of the system's (a private server,
  // tests); empty: the system's trusted certificates.
  std::string trustedCertificatesPem;
};

class HttpClient {
 public:
  explicit HttpClient(HttpSettings settings = {});
  // Cancels every exchange still running.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Settings apply to exchanges started afterwards.
  const HttpSettings& settings() const { return settings_; }
  void setSettings(HttpSettings settings) { settings_ = settings; }

  // Starts a GET of `url` (made safe with escapeUrl) with no added headers.
  std::unique_ptr<HttpExchange> get(std::string_view url);
  // Starts a POST of `form` to `url`.
  std::unique_ptr<HttpExchange> postForm(std::string_view url, const HttpForm& form);

  // Moves the transfers on and runs the callbacks of those that ended.
  // With nothing in flight it returns at once; otherwise, until one
  // exchange has ended, it waits for network progress for up to `maxWait`
  // in all (0: never waits).
  void poll(std::chrono::milliseconds maxWait = std::chrono::milliseconds{0});

  std::size_t inFlight() const { return running_.size(); }
  // The longest time one poll() took since this client was made: what the
  // network code cost a frame at worst (a headless poll's wait included).
  std::chrono::microseconds longestPoll() const { return longestPoll_; }
  // Reply bytes one exchange takes in one poll: a huge reply arrives over
  // several frames instead of stalling one.
  static constexpr std::size_t kBytesPerPoll = 64 * 1024;
  void cancelAll();

 private:
  friend struct HttpFetchCallbacks;
  void pollTransfers(std::chrono::milliseconds maxWait);
  friend class HttpExchange;
  std::unique_ptr<HttpExchange> start(HttpExchange::Method method, std::string url, std::string body);
  // Removes a running transfer from the multi handle.
  void stopTransfer(HttpExchange& exchange);
  // Called by an exchange's destructor.
  void forget(HttpExchange& exchange);
  // Runs the owner's completion callback once (moved out first: it may
  // destroy the exchange), logging what escapes it.
  static void runCompletion(HttpExchange& exchange);
  void cancel(HttpExchange& exchange);
  // Moves ended transfers' results into their exchanges; appends them.
  void collectFinished(std::vector<HttpExchange*>& ended);

  HttpSettings settings_;
  CURLM* multi_ = nullptr;
  std::unordered_set<HttpExchange*> live_;
  std::unordered_map<CURL*, HttpExchange*> running_;
  std::chrono::microseconds longestPoll_{0};
  // Ended in the current poll, callback not yet run.
  std::unordered_set<HttpExchange*> completing_;
};

}  // namespace engine
