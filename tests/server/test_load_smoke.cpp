// A short run of the load test against a real server process: the players
// are served and every acknowledged row is found stored once (the full
// measurement is scripts/load_report.sh).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "server_fixture.h"

#include "tests/support/server_process.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

// POSIX leaves this declaration to the program; it passes the test's environment on to the child.
extern char** environ;

namespace velkan_server {
namespace {

// Runs velkan-load to its end with standard output written to `output`. Returns its exit code, or
// -1 if it could not be started or was ended by a signal.
int runLoad(std::vector<std::string> args, const std::filesystem::path& output) {
  args.insert(args.begin(), (std::filesystem::path(VELKAN_BINARY_DIR) / "bin" / "velkan-load").string());
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here until the spawn; the
  // program path is inserted first for that reason.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LoadSmokeTest, PlayersAreServedAndEveryAcknowledgedRowIsStoredOnce) {
  test_support::TempDir dir;
  velkan::testing::ServerProcess server(dir.path());
  ASSERT_TRUE(server.started());
  EXPECT_EQ(runLoad({"run", "--server", server.baseUrl(), "--connections", "8", "--seconds", "1", "--check-db",
                     server.databasePath().string(), "--label", "smoke"},
                    dir / "load.txt"),
            0);
  const std::string line = dir.read("load.txt");
  EXPECT_NE(line.find("label=smoke servers=1 connections=8 "), std::string::npos) << line;
  // The surrounding spaces make the match cover a whole field, so a longer name ending in errors
  // or a value such as 01 does not pass.
  EXPECT_NE(line.find(" errors=0 "), std::string::npos) << line;
  EXPECT_NE(line.find(" wrong_rows=0 checked=yes"), std::string::npos) << line;
  // A run that stored nothing would also report no wrong rows, so zero acknowledged rows is a
  // failure.
  EXPECT_EQ(line.find(" acked_rows=0 "), std::string::npos) << line;
}

// Slow connections from five addresses, more than the server holds, opened
// again as soon as it closes them: a client sending whole requests is
// answered every time. The same with the slow ones on the honest client's
// own address, past its bound of connections.
TEST(SlowAttackTest, AClientSendingWholeRequestsIsServedThroughout) {
  GameServerSettings settings;
  settings.limits.maxConnections = 64;
  settings.limits.maxConnectionsPerClient = 32;
  testing::ServerFixture fx(testing::Backend::Sqlite, settings);
  ASSERT_TRUE(fx.ready());
  struct Case {
    const char* slow;
    const char* from;
    const char* addresses;
    const char* honestFrom;
  };
  for (const Case& c : {Case{"100", "127.0.0.2", "5", "127.0.0.1"}, Case{"40", "127.0.0.7", "1", "127.0.0.7"}}) {
    const std::filesystem::path out = fx.dir() / "attack.txt";
    EXPECT_EQ(runLoad({"slow-attack", "--port", std::to_string(fx.port()), "--slow", c.slow, "--from", c.from,
                       "--addresses", c.addresses, "--honest", "40", "--honest-from", c.honestFrom, "--settle", "0.5"},
                      out),
              0);
    const std::string line = test_support::readFile(out);
    EXPECT_NE(line.find(" honest_requests=40 honest_ok=40 "), std::string::npos) << line;
    std::cout << line;
  }
}

}  // namespace
}  // namespace velkan_server
