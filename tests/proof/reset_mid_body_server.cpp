/*
 * Runs a one-thread loopback server that cuts every answered request short. The constructor binds
 * the socket and starts the thread, which handles one client at a time until stop() raises the
 * shared flag. Waits are 20 ms polls, so the flag is noticed even when no client connects or
 * sends.
 */
#include "reset_mid_body_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace velkan::proof {

ResetMidBodyServer::ResetMidBodyServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) throw std::runtime_error("ResetMidBodyServer: no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname reads it back for baseUrl().
  address.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0)
    throw std::runtime_error("ResetMidBodyServer: cannot listen");
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

ResetMidBodyServer::~ResetMidBodyServer() { stop(); }

std::string ResetMidBodyServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

// The thread is joined before the listener is closed, because serve() still polls it. A second
// call, such as the destructor's, finds nothing left to do.
void ResetMidBodyServer::stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
}

void ResetMidBodyServer::serve() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    std::string request;
    char buffer[2048];
    // The blank line ending the headers may arrive split over several reads, so the search covers
    // all the text gathered.
    while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
      pollfd c{client, POLLIN, 0};
      if (::poll(&c, 1, 20) <= 0) continue;
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    if (request.find("\r\n\r\n") != std::string::npos) {
      const std::string head =
          "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 400\r\n\r\n{\"ret\":0,\"id_in_ser";
      ::send(client, head.data(), head.size(), MSG_NOSIGNAL);
      // Counted before the close, so a client that has seen the reset finds it included.
      ++resets_;
    }
    linger reset{1, 0};  // close with RST
    ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(client);
  }
}

}  // namespace velkan::proof
