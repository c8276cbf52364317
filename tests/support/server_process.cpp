/*
 * Spawns the server with its output going to server.log, then polls that log for the port and
 * probes the port until a connection succeeds. Failure to start isn't thrown; it only leaves
 * listening_ false. pid_ is kept apart from that, so a child that was spawned but never listened
 * is still stopped by the destructor.
 */
#include "tests/support/server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/support/program_run.h"

extern char** environ;

namespace velkan::testing {

namespace {

bool accepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

std::filesystem::path ServerProcess::binary() { return test_support::programFolder() / "velkan-server"; }

ServerProcess::ServerProcess(const std::filesystem::path& dir, std::vector<std::string> extraArgs) : dir_(dir) {
  // Without a built binary nothing is spawned, and pid_ stays -1.
  if (!std::filesystem::exists(binary())) return;
  // Port 0: the server picks a free port and names it in its first line.
  std::vector<std::string> args{binary().string(), "--port", "0"};
  // A file in `dir` unless the caller names the database.
  if (std::find(extraArgs.begin(), extraArgs.end(), "--db") == extraArgs.end())
    args.insert(args.end(), {"--db", databasePath().string()});
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  // These pointers lead into the strings of args, so args must not change from here until the
  // spawn. The list has to end with a null pointer.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string logPath = (dir / "server.log").string();
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the open above: it copies the descriptor that now leads to the log.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid_ = -1;
    return;
  }
  // Waiting for another process to come up, not for a thread of this one.
  const std::string marker = "listening on 127.0.0.1:";  // the default host
  // At most 500 rounds with 10 ms sleeps, about 5 seconds. The log is reopened in each round and
  // read only until the port is known.
  for (int i = 0; i < 500 && !listening_; ++i) {
    std::ifstream log(logPath);
    std::string line;
    while (port_ == 0 && std::getline(log, line))
      if (std::size_t at = line.find(marker); at != std::string::npos)
        port_ = std::atoi(line.c_str() + at + marker.size());
    listening_ = port_ > 0 && accepts(port_);
    if (!listening_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

ServerProcess::~ServerProcess() {
  // kill with -1 would signal every process it may reach, and 0 the whole process group.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

}  // namespace velkan::testing
