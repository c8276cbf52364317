// The browser's HttpClient: the same exchanges over emscripten's fetch API
// (an XMLHttpRequest underneath), on the page's own origin. The browser runs
// the transfer and calls back between frames; poll() hands the ended
// exchanges to their owners exactly as the native client does.
//
// What differs, because a browser decides it: redirects are followed by the
// browser; the connect time-out and the low-speed cut-off become one
// deadline for the whole exchange (their sum); TLS is the browser's. A reply
// over the size maximum is still a network error.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/url_credentials.h"

namespace engine {
namespace {

HttpExchange* exchangeOf(emscripten_fetch_t* fetch) { return static_cast<HttpExchange*>(fetch->userData); }

}  // namespace

// The browser's callbacks: the exchange learns its outcome; the client runs
// the owner's callback at the next poll.
struct HttpFetchCallbacks {
  static void ended(emscripten_fetch_t* fetch) {
    HttpExchange* exchange = exchangeOf(fetch);
    if (exchange == nullptr || exchange->client_ == nullptr) {
      // Its exchange went while the browser still ran it: the fetch is
      // freed now that the browser is done with it.
      emscripten_fetch_close(fetch);
      return;
    }
    HttpClient& client = *exchange->client_;
    client.running_.erase(fetch);
    exchange->done_ = true;
    exchange->status_ = fetch->status;
    if (fetch->status == 0) {
      exchange->networkError_ = true;
      exchange->error_ = fetch->readyState == 4 ? "Network error (no reply from " + exchange->url_ + ")"
                                                 : "Timed out or refused (" + exchange->url_ + ")";
    } else if (static_cast<std::size_t>(fetch->numBytes) > exchange->maxReplyBytes_) {
      exchange->networkError_ = true;
      exchange->status_ = 0;
      exchange->error_ = "Reply larger than the maximum of " + std::to_string(exchange->maxReplyBytes_) + " bytes";
    } else {
      exchange->text_.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    client.completing_.insert(exchange);
  }
};

HttpClient::HttpClient(HttpSettings settings) : settings_(settings) {}

HttpClient::~HttpClient() {
  cancelAll();
  for (HttpExchange* exchange : live_) exchange->client_ = nullptr;
}

std::unique_ptr<HttpExchange> HttpClient::start(HttpExchange::Method method, std::string url, std::string body) {
  auto exchange = std::make_unique<HttpExchange>(HttpExchange::Key{}, this, method, std::move(url), std::move(body));
  HttpExchange& ex = *exchange;
  live_.insert(&ex);
  ex.maxReplyBytes_ = settings_.maxReplyBytes;
  const bool spoken = ex.url_.rfind("http://", 0) == 0 || ex.url_.rfind("https://", 0) == 0 || ex.url_.rfind("/", 0) == 0;
  if (!spoken) {
    ex.done_ = ex.networkError_ = true;
    ex.error_ = "Protocol not supported (only http and https): " + ex.url_;
    completing_.insert(&ex);
    return exchange;
  }

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, method == HttpExchange::Method::Post ? "POST" : "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.userData = &ex;
  attr.onsuccess = &HttpFetchCallbacks::ended;
  attr.onerror = &HttpFetchCallbacks::ended;
  const auto deadline = settings_.connectTimeout + std::chrono::duration_cast<std::chrono::milliseconds>(settings_.lowSpeedTime);
  attr.timeoutMSecs = static_cast<unsigned long>(deadline.count());
  // A browser refuses a script's request to a URL with user information:
  // the game server's credentials go as the Basic header curl would send.
  std::string target = ex.url_;
  if (std::optional<UrlCredentials> credentials = takeUrlCredentials(ex.url_)) {
    target = credentials->url;
    ex.headerTexts_.insert(ex.headerTexts_.end(), {"Authorization", std::move(credentials->authorization)});
  }
  if (method == HttpExchange::Method::Post) {
    ex.headerTexts_.insert(ex.headerTexts_.end(), {"Content-Type", "application/x-www-form-urlencoded"});
    attr.requestData = ex.body_.data();
    attr.requestDataSize = ex.body_.size();
  }
  for (const std::string& text : ex.headerTexts_) ex.headerList_.push_back(text.c_str());
  ex.headerList_.push_back(nullptr);
  attr.requestHeaders = ex.headerList_.data();
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, target.c_str());
  if (fetch == nullptr) {
    ex.done_ = ex.networkError_ = true;
    ex.error_ = "cannot create a transfer";
    completing_.insert(&ex);
    return exchange;
  }
  ex.easy_ = fetch;
  if (!ex.done_) running_.emplace(fetch, &ex);
  return exchange;
}

void HttpClient::stopTransfer(HttpExchange& exchange) {
  if (exchange.easy_ == nullptr) return;
  auto* fetch = static_cast<emscripten_fetch_t*>(exchange.easy_);
  exchange.easy_ = nullptr;
  if (running_.erase(fetch) > 0) {
    // Still with the browser, whose callback may already be queued: closing
    // now would free what that callback reads. It closes the fetch itself.
    fetch->userData = nullptr;
    return;
  }
  emscripten_fetch_close(fetch);
}

void HttpClient::cancel(HttpExchange& exchange) {
  stopTransfer(exchange);
  completing_.erase(&exchange);
  if (exchange.done_) return;
  exchange.done_ = exchange.cancelled_ = exchange.networkError_ = true;
  exchange.error_ = "cancelled";
  exchange.text_.clear();
}

void HttpClient::collectFinished(std::vector<HttpExchange*>& ended) {
  ended.assign(completing_.begin(), completing_.end());
}

// The browser moves the transfers itself; a page never blocks, so maxWait
// is not used.
void HttpClient::pollTransfers(std::chrono::milliseconds) {
  std::vector<HttpExchange*> ended;
  collectFinished(ended);
  for (HttpExchange* exchange : ended) {
    if (completing_.erase(exchange) == 0) continue;
    // The transfer's own memory goes now; the reply was copied.
    stopTransfer(*exchange);
    runCompletion(*exchange);
  }
}

}  // namespace engine
