// ServerProcess: the velkan-server program run as a child process on a free
// loopback port with its database in a given folder (or the one its
// arguments name with --db), for end-to-end tests.
// It is stopped (SIGTERM, then reaped) when the object goes away.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velkan::testing {

class ServerProcess {
 public:
  // Starts build/bin/velkan-server with `extraArgs`; started() tells whether
  // it listens (it is given a few seconds to come up).
  ServerProcess(const std::filesystem::path& dir, std::vector<std::string> extraArgs = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool started() const { return listening_; }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  std::filesystem::path databasePath() const { return dir_ / "server.db"; }
  static std::filesystem::path binary();

 private:
  std::filesystem::path dir_;
  int port_ = 0;
  pid_t pid_ = -1;
  bool listening_ = false;
};

}  // namespace velkan::testing
