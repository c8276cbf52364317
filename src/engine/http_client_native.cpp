/*
 * Runs exchanges as libcurl easy handles inside one multi handle. start() configures a handle and
 * enters it in running_; pollTransfers() drives the handles, lets collectFinished() move outcomes
 * into the exchanges, then runs the callbacks. An ended exchange waits in completing_ until its
 * callback is due, and leaving that set early, through cancel() or forget(), means the callback is
 * not run. Exchanges belong to the callers, so the client holds plain pointers to them.
 */
#include "engine/http_client.h"

#include <algorithm>
#include <csignal>
#include <mutex>

#include <curl/curl.h>

#include "engine/log.h"

namespace engine {
namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A peer that resets the connection must not kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

}  // namespace

HttpClient::HttpClient(HttpSettings settings) : settings_(settings) {
  initCurlOnce();
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  cancelAll();
  // Callers may still hold exchanges when the client goes, so their back pointers are cleared.
  // cancelAll() has already taken the running handles out of multi_, which has to happen before
  // its cleanup.
  for (HttpExchange* exchange : live_) exchange->client_ = nullptr;
  curl_multi_cleanup(multi_);
}

std::unique_ptr<HttpExchange> HttpClient::start(HttpExchange::Method method, std::string url, std::string body) {
  auto exchange = std::make_unique<HttpExchange>(HttpExchange::Key{}, this, method, std::move(url), std::move(body));
  HttpExchange& ex = *exchange;
  live_.insert(&ex);
  ex.maxReplyBytes_ = settings_.maxReplyBytes;

  CURL* easy = curl_easy_init();
  ex.easy_ = easy;
  if (!easy) {
    ex.done_ = ex.networkError_ = true;
    ex.error_ = "cannot create a transfer";
    // A failed start still returns an exchange, already done. Queuing it here makes the next poll
    // run its callback, which the caller can only set after this function returns.
    completing_.insert(&ex);
    return exchange;
  }
  curl_easy_setopt(easy, CURLOPT_URL, ex.url_.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &ex);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, ex.errorBuffer_);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpExchange::onWrite);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &ex);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect never leaves TLS once a request started on it.
  const bool secure = ex.url_.rfind("https:", 0) == 0 || ex.url_.rfind("HTTPS:", 0) == 0;
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings_.trustedCertificatesPem.empty()) {
    curl_blob blob{settings_.trustedCertificatesPem.data(), settings_.trustedCertificatesPem.size(), CURL_BLOB_COPY};
    curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
  }
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connectTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, settings_.lowSpeedBytesPerSecond);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings_.lowSpeedTime.count()));
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.maxReplyBytes));
  if (method == HttpExchange::Method::Post) {
    // curl's default content type for a posted body is
    // application/x-www-form-urlencoded; "Expect:" turns off 100-continue.
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(ex.body_.size()));
    // curl keeps this pointer without copying the bytes, so body_ must stay unchanged until the
    // transfer ends. The header list below is not copied either, so the exchange holds on to it.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, ex.body_.c_str());
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    ex.headers_ = headers;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  }
  const CURLMcode added = curl_multi_add_handle(multi_, easy);
  if (added != CURLM_OK) {
    ex.done_ = ex.networkError_ = true;
    ex.error_ = curl_multi_strerror(added);
    completing_.insert(&ex);
    return exchange;
  }
  running_.emplace(easy, &ex);
  return exchange;
}

void HttpClient::stopTransfer(HttpExchange& exchange) {
  // The erase result guards the removal: a handle leaves multi_ only if it was still running, so
  // repeated calls do nothing. The easy handle itself is not freed here.
  if (exchange.easy_ && running_.erase(exchange.easy_) > 0) curl_multi_remove_handle(multi_, exchange.easy_);
}

void HttpClient::cancel(HttpExchange& exchange) {
  stopTransfer(exchange);
  // This also drops the pending callback of an exchange that has already ended; such an exchange
  // keeps its result, because the next line returns.
  completing_.erase(&exchange);
  if (exchange.done_) return;
  exchange.done_ = exchange.cancelled_ = exchange.networkError_ = true;
  exchange.error_ = "cancelled";
  exchange.text_.clear();
  exchange.parts_ = {};
}

void HttpClient::collectFinished(std::vector<HttpExchange*>& ended) {
  int pending = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &pending)) {
    if (message->msg != CURLMSG_DONE) continue;
    const auto found = running_.find(message->easy_handle);
    if (found == running_.end()) continue;
    HttpExchange& ex = *found->second;
    // Copied before stopTransfer(), because removing the handle from multi_ invalidates the
    // message.
    const CURLcode result = message->data.result;
    stopTransfer(ex);

    curl_easy_getinfo(ex.easy_, CURLINFO_RESPONSE_CODE, &ex.status_);
    ex.done_ = true;
    if (result != CURLE_OK) {
      ex.networkError_ = true;
      if (ex.oversized_ || result == CURLE_FILESIZE_EXCEEDED)
        ex.error_ = "Reply larger than the maximum of " + std::to_string(ex.maxReplyBytes_) + " bytes";
      else if (ex.errorBuffer_[0] != '\0')
        ex.error_ = ex.errorBuffer_;
      else
        ex.error_ = curl_easy_strerror(result);
      // Headers without their whole body are no reply either.
      ex.text_.clear();
      ex.status_ = 0;
    } else {
      // Reserving the full size first lets the parts be joined without repeated reallocation.
      ex.text_.reserve(ex.received_);
      for (const std::string& part : ex.parts_) ex.text_ += part;
    }
    ex.parts_ = {};
    ex.received_ = 0;
    completing_.insert(&ex);
    ended.push_back(&ex);
  }
}

void HttpClient::pollTransfers(std::chrono::milliseconds maxWait) {
  // Starts with exchanges queued before this poll, such as failed starts. If there are any, the
  // loop below performs one round and breaks without waiting.
  std::vector<HttpExchange*> ended(completing_.begin(), completing_.end());
  if (!running_.empty()) {
    // A new share for every exchange; paused ones go on (resuming may
    // hand the kept bytes over at once).
    std::vector<CURL*> resume;
    for (auto& [easy, exchange] : running_) {
      exchange->takenThisPoll_ = 0;
      if (exchange->paused_) resume.push_back(easy);
    }
    for (CURL* easy : resume) {
      const auto found = running_.find(easy);
      if (found == running_.end()) continue;
      // Cleared before the call because curl may deliver the kept bytes inside it, and the
      // exchange may then pause again.
      found->second->paused_ = false;
      curl_easy_pause(easy, CURLPAUSE_CONT);
    }
    const auto deadline = std::chrono::steady_clock::now() + maxWait;
    while (true) {
      int stillRunning = 0;
      curl_multi_perform(multi_, &stillRunning);
      collectFinished(ended);
      if (!ended.empty() || running_.empty()) break;
      // Every transfer took its share: nothing more comes this poll.
      bool allPaused = true;
      for (const auto& entry : running_) allPaused = allPaused && entry.second->paused_;
      // Paused transfers resume only at the next poll, so waiting here would use up maxWait for
      // nothing.
      if (allPaused) break;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // With maxWait 0 this ends the loop after one round. With 50 ms, if 30 have passed, the next
      // wait is at most 20.
      if (left.count() <= 0) break;
      curl_multi_poll(multi_, nullptr, 0, static_cast<int>(left.count()), nullptr);
    }
  }

  // A callback may destroy or cancel any exchange, this one included, so
  // each is checked and its callback moved out before it runs.
  for (HttpExchange* exchange : ended) {
    // The pointer serves only as a key here, so a destroyed exchange is not read. If the callback
    // of A destroys B, forget() has erased B, the erase returns 0 and B is skipped.
    if (completing_.erase(exchange) == 0) continue;
    runCompletion(*exchange);
  }
}

}  // namespace engine
