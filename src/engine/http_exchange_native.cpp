#include "engine/http_exchange.h"

#include <curl/curl.h>

#include "engine/http_client.h"

namespace engine {

HttpExchange::HttpExchange(Key, HttpClient* client, Method method, std::string url, std::string body)
    : client_(client), method_(method), url_(std::move(url)), body_(std::move(body)) {}

HttpExchange::~HttpExchange() {
  if (client_) client_->forget(*this);
  if (easy_) curl_easy_cleanup(easy_);
  if (headers_) curl_slist_free_all(static_cast<curl_slist*>(headers_));
}

void HttpExchange::setOnComplete(std::function<void(HttpExchange&)> callback) { onComplete_ = std::move(callback); }

void HttpExchange::cancel() {
  if (client_)
    client_->cancel(*this);
  else if (!done_) {
    done_ = cancelled_ = networkError_ = true;
    error_ = "cancelled";
  }
}

std::size_t HttpExchange::onWrite(char* data, std::size_t size, std::size_t count, void* self) {
  auto& exchange = *static_cast<HttpExchange*>(self);
  const std::size_t bytes = size * count;
  if (exchange.received_ + bytes > exchange.maxReplyBytes_) {
    exchange.oversized_ = true;
    return 0;  // aborts the transfer
  }
  if (exchange.takenThisPoll_ >= HttpClient::kBytesPerPoll) {
    // curl keeps these bytes and hands them over again once resumed.
    exchange.paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  exchange.parts_.emplace_back(data, bytes);
  exchange.received_ += bytes;
  exchange.takenThisPoll_ += bytes;
  return bytes;
}

}  // namespace engine
