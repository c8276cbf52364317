// PostgresCluster: a throwaway PostgreSQL server for tests and benchmarks,
// made with initdb in a temporary directory and run with pg_ctl on a free
// loopback port (fsync off: it lives as long as the test). Run as root, the
// tools are run as the unprivileged user "nobody". The first cluster made
// on a machine leaves a template data directory behind, so later ones copy
// it instead of running initdb again. Stopped and removed on destruction.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/scratch_dir.h"

namespace test_support {

class PostgresCluster {
 public:
  // Starts a cluster; problem() says why when it could not. Its data
  // directory goes into `dataParent` when one is given (a small file system
  // a test mounted, say), else into the cluster's own temporary directory.
  explicit PostgresCluster(std::vector<std::string> serverSettings = {}, std::filesystem::path dataParent = {});
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // The cluster of this process, started on first use.
  static PostgresCluster& shared();

  bool running() const { return running_; }
  const std::string& problem() const { return problem_; }
  int port() const { return port_; }
  // Stops the server (fast shutdown: connections are cut) and starts it
  // again on the same port, for outage tests; false when it did not come back.
  void stop();
  bool restart();

  // A new, empty database; returns its connection URI.
  std::string createDatabase();
  std::string uri(const std::string& database) const;
  // The folder of initdb and pg_ctl; empty when PostgreSQL is not installed.
  static std::filesystem::path toolsDir();

 private:
  bool prepareDataDir();
  bool start(const std::vector<std::string>& serverSettings, int port = 0);
  std::vector<std::string> settings_;
  int run(std::vector<std::string> args);

  std::unique_ptr<engine::ScratchDir> scratch_;
  std::filesystem::path dir_;
  std::filesystem::path dataDir_;
  std::filesystem::path tools_;
  int port_ = 0;
  bool running_ = false;
  std::string problem_;
  int databases_ = 0;
};

}  // namespace test_support
