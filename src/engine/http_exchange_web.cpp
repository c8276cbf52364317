// HttpExchange in the browser build: the transfer is a fetch the client
// closes (http_client_web.cpp).
#include "engine/http_exchange.h"

#include "engine/http_client.h"

namespace engine {

HttpExchange::HttpExchange(Key, HttpClient* client, Method method, std::string url, std::string body)
    : client_(client), method_(method), url_(std::move(url)), body_(std::move(body)) {}

HttpExchange::~HttpExchange() {
  if (client_) client_->forget(*this);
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

std::size_t HttpExchange::onWrite(char*, std::size_t, std::size_t, void*) { return 0; }

}  // namespace engine
