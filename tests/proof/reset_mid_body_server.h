// ResetMidBodyServer: a bare TCP server on 127.0.0.1 that reads each HTTP
// request, answers "200 OK" with a Content-Length it never fulfils, sends the
// first bytes of the body and then resets the connection (RST, not a clean
// close), as a peer that dies in the middle of a reply.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace velkan::proof {

class ResetMidBodyServer {
 public:
  ResetMidBodyServer();
  ~ResetMidBodyServer();
  ResetMidBodyServer(const ResetMidBodyServer&) = delete;
  ResetMidBodyServer& operator=(const ResetMidBodyServer&) = delete;

  std::string baseUrl() const;
  // Requests read and answered with a reset so far.
  std::size_t resets() const { return resets_.load(); }
  void stop();

 private:
  void serve();

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> resets_{0};
  std::thread thread_;
};

}  // namespace velkan::proof
