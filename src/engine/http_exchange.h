// HttpExchange: one request and its outcome. Made by HttpClient::get or
// HttpClient::postForm, it serves a single exchange. The owner holds the
// unique_ptr; dropping it while the transfer runs cancels the transfer.
// Read the results once isDone() is true (or in the completion callback).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

typedef void CURL;

namespace engine {

class HttpClient;

class HttpExchange {
 public:
  enum class Method { Get, Post };

  // Only HttpClient can make the key, so only it makes exchanges.
  class Key {
    friend class HttpClient;
    Key() = default;
  };
  HttpExchange(Key, HttpClient* client, Method method, std::string url, std::string body);
  ~HttpExchange();
  HttpExchange(const HttpExchange&) = delete;
  HttpExchange& operator=(const HttpExchange&) = delete;

  Method method() const { return method_; }
  // As sent (after escapeUrl).
  const std::string& url() const { return url_; }
  // The form body of a POST, empty for a GET.
  const std::string& requestBody() const { return body_; }

  // Finished: a reply came, a network error ended it, or it was cancelled.
  bool isDone() const { return done_; }
  bool isCancelled() const { return cancelled_; }
  // True only when no complete HTTP reply was obtained: refused connection,
  // name or TLS failure, broken transfer, a reply over the size maximum,
  // a connect time-out or the low-speed cut-off, cancellation.
  bool isNetworkError() const { return networkError_; }
  // The client's description of the network error; empty otherwise.
  const std::string& error() const { return error_; }
  // The whole reply body (whatever the status).
  const std::string& text() const { return text_; }
  // The HTTP status of the reply; 0 after a network error.
  long statusCode() const { return status_; }

  // Called once on the main thread from HttpClient::poll when the exchange
  // ends (not on cancel). The callback may destroy this exchange.
  void setOnComplete(std::function<void(HttpExchange&)> callback);

  // Ends the transfer now as a network error ("cancelled"); no callback.
  void cancel();

 private:
  friend class HttpClient;
  friend struct HttpFetchCallbacks;

  static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* self);

  HttpClient* client_;
  Method method_;
  std::string url_;
  std::string body_;
  CURL* easy_ = nullptr;
  void* headers_ = nullptr;  // curl_slist*
  // The browser build's request headers, name and value after each other,
  // and the list of pointers the fetch reads: they live as long as the transfer.
  std::vector<std::string> headerTexts_;
  std::vector<const char*> headerList_;
  char errorBuffer_[256] = {};
  std::size_t maxReplyBytes_ = 0;
  bool oversized_ = false;
  // Bytes taken in the current poll, and whether the transfer waits for the
  // next poll because it took its share (see HttpClient::kBytesPerPoll).
  std::size_t takenThisPoll_ = 0;
  bool paused_ = false;

  bool done_ = false;
  bool cancelled_ = false;
  bool networkError_ = false;
  std::string error_;
  std::string text_;
  // The reply as it arrives, joined into text_ once it is whole: growing one
  // string would copy (and fault in) megabytes inside a single poll.
  std::vector<std::string> parts_;
  std::size_t received_ = 0;
  long status_ = 0;
  std::function<void(HttpExchange&)> onComplete_;
};

}  // namespace engine
