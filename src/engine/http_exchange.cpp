// What both kinds of HttpExchange share (the transfer itself is
// http_exchange_native.cpp's curl handle or http_exchange_web.cpp's fetch).
#include "engine/http_exchange.h"

#include "engine/http_client.h"

namespace engine {

HttpExchange::HttpExchange(Key, HttpClient* client, Method method, std::string url, std::string body)
    : client_(client), method_(method), url_(std::move(url)), body_(std::move(body)) {}

void HttpExchange::setOnComplete(std::function<void(HttpExchange&)> callback) { onComplete_ = std::move(callback); }

void HttpExchange::cancel() {
  if (client_)
    client_->cancel(*this);
  else if (!done_) {
    done_ = cancelled_ = networkError_ = true;
    error_ = "cancelled";
  }
}

}  // namespace engine
