// HttpExchange in the browser build: the transfer is a fetch the client
// closes (http_client_web.cpp).
#include "engine/http_exchange.h"

#include "engine/http_client.h"

namespace engine {

HttpExchange::~HttpExchange() {
  if (client_) client_->forget(*this);
}

std::size_t HttpExchange::onWrite(char*, std::size_t, std::size_t, void*) { return 0; }

}  // namespace engine
