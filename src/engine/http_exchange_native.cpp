#include "engine/http_exchange.h"

#include <curl/curl.h>

#include "engine/http_client.h"

namespace engine {

HttpExchange::~HttpExchange() {
  if (client_) client_->forget(*this);
  if (easy_) curl_easy_cleanup(easy_);
  if (headers_) curl_slist_free_all(static_cast<curl_slist*>(headers_));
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
