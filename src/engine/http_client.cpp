// What both HttpClients share (http_client_native.cpp speaks through libcurl,
// http_client_web.cpp through the browser's fetch).
#include "engine/http_client.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/url_encode.h"

namespace engine {

std::unique_ptr<HttpExchange> HttpClient::get(std::string_view url) {
  return start(HttpExchange::Method::Get, escapeUrl(url), {});
}

std::unique_ptr<HttpExchange> HttpClient::postForm(std::string_view url, const HttpForm& form) {
  return start(HttpExchange::Method::Post, escapeUrl(url), form.encoded());
}

// Takes the exchange out of both sets as well as the transfer, so neither poll() nor cancelAll()
// can reach its pointer afterwards.
void HttpClient::forget(HttpExchange& exchange) {
  stopTransfer(exchange);
  completing_.erase(&exchange);
  live_.erase(&exchange);
}

void HttpClient::cancelAll() {
  // A cancelled exchange stays in live_ until forget() removes it, and cancelling runs no
  // completion callback.
  std::vector<HttpExchange*> all(live_.begin(), live_.end());
  for (HttpExchange* exchange : all) cancel(*exchange);
}

void HttpClient::poll(std::chrono::milliseconds maxWait) {
  const auto began = std::chrono::steady_clock::now();
  pollTransfers(maxWait);
  // The measured time includes the completion callbacks as well as the transfers, since
  // pollTransfers() runs both.
  longestPoll_ = std::max(
      longestPoll_, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began));
}

void HttpClient::runCompletion(HttpExchange& exchange) {
  auto callback = std::move(exchange.onComplete_);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly; a second
  // call then finds no callback and returns. After the callback has run, `exchange` may be gone
  // and must not be touched.
  exchange.onComplete_ = nullptr;
  if (!callback) return;
  try {
    callback(exchange);
  } catch (const std::exception& e) {
    Log::error(std::string("HttpClient: completion callback failed: ") + e.what());
  } catch (...) {
    Log::error("HttpClient: completion callback failed");
  }
}

}  // namespace engine
