/*
 * Finds the PostgreSQL tools, prepares a data directory from a per-machine template and drives the
 * server through pg_ctl as a child process. The constructor goes through these steps in order and
 * stops at the first failure, leaving the reason in problem_ instead of throwing one of its own.
 * Each tool call goes through run(), which waits for the tool and appends its output to tools.log
 * in the scratch directory. The port and settings of the last start are kept, so that a stopped
 * server can come back where its clients expect it.
 */
#include "tests/support/postgres_cluster.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pqxx/pqxx>

#include <algorithm>
#include <cstdlib>

extern char** environ;

namespace test_support {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "velkan";
constexpr const char* kUnprivileged = "nobody";

bool hasTools(const fs::path& dir) { return fs::exists(dir / "initdb") && fs::exists(dir / "pg_ctl"); }

// Binds to port 0, which lets the system choose a free port, and reads the number back. The socket
// is closed again, so the port is free but not reserved when this returns.
int freePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Hands `path` (and all below it) to the unprivileged user when running as root.
void giveAway(const fs::path& path) {
  // Without root the tools run as the current user, who already owns the files.
  if (::geteuid() != 0) return;
  const passwd* user = ::getpwnam(kUnprivileged);
  if (!user) return;
  ::chown(path.c_str(), user->pw_uid, user->pw_gid);
  for (const auto& entry : fs::recursive_directory_iterator(path))
    ::lchown(entry.path().c_str(), user->pw_uid, user->pw_gid);
}

}  // namespace

fs::path PostgresCluster::toolsDir() {
  if (const char* path = std::getenv("PATH")) {
    std::string list = path;
    // `<=` lets the last entry be handled like the others. For "/a:/b" the entries are cut at 0 to
    // 2 and 3 to 5, then `at` becomes 6 and the loop ends.
    for (std::size_t at = 0; at <= list.size();) {
      std::size_t end = std::min(list.find(':', at), list.size());
      fs::path dir = list.substr(at, end - at);
      // Follows a link to initdb to the folder where it really lives, because the callers expect
      // pg_ctl there too and take the version from that folder's parent.
      if (!dir.empty() && hasTools(dir)) return fs::canonical(dir / "initdb").parent_path();
      at = end + 1;
    }
  }
  // Debian keeps the server tools out of PATH, one folder per major version.
  std::vector<fs::path> versions;
  // With an error code a missing folder gives an empty loop instead of an exception.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error))
    if (hasTools(entry.path() / "bin")) versions.push_back(entry.path() / "bin");
  // Compares versions as numbers: as text "9" would sort after "10" and the older server would be
  // chosen.
  std::sort(versions.begin(), versions.end(), [](const fs::path& a, const fs::path& b) {
    return std::atoi(a.parent_path().filename().c_str()) < std::atoi(b.parent_path().filename().c_str());
  });
  return versions.empty() ? fs::path() : versions.back();
}

PostgresCluster::PostgresCluster(std::vector<std::string> serverSettings, fs::path dataParent) : tools_(toolsDir()) {
  if (tools_.empty()) {
    problem_ = "PostgreSQL is not installed (no initdb and pg_ctl; scripts/setup.sh installs them)";
    return;
  }
  scratch_ = std::make_unique<engine::ScratchDir>("velkan-pg");
  dir_ = scratch_->path();
  if (dataParent.empty()) dataParent = dir_;
  // As root, the copy into this folder is made by the unprivileged user, who must be able to write
  // here.
  giveAway(dataParent);
  dataDir_ = dataParent / "data";
  if (!prepareDataDir()) return;
  settings_ = serverSettings;
  // Each attempt picks a new port, since another process can take the number between freePort()
  // and the server's own bind.
  for (int attempt = 0; attempt < 3 && !running_; ++attempt) running_ = start(serverSettings);
  if (!running_) problem_ = "pg_ctl could not start the cluster; see " + (dir_ / "server.log").string();
}

PostgresCluster::~PostgresCluster() {
  // Stopped before the scratch directory (a member) is removed.
  if (running_) run({(tools_ / "pg_ctl").string(), "-D", dataDir_.string(), "-m", "immediate", "-w", "stop"});
}

// Started once, even when several threads ask first, and stopped at process exit. A failed start
// is kept too, so callers check running().
PostgresCluster& PostgresCluster::shared() {
  static PostgresCluster cluster;
  return cluster;
}

// Returns the tool's exit status, or -1 when it could not be spawned or was ended by a signal.
int PostgresCluster::run(std::vector<std::string> args) {
  // initdb and pg_ctl refuse to run as root. This must come before argv is built, since argv
  // points into the strings of args.
  if (::geteuid() == 0) args.insert(args.begin(), {"runuser", "-u", kUnprivileged, "--"});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string log = (dir_ / "tools.log").string();
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
  // Comes after the open above, so that standard error follows standard output into the log.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Running initdb is slow, so its result is kept and copied. Tools in /usr/lib/postgresql/16/bin
// use the template "velkan-pg-template-16". Other processes wait at the lock until the template is
// made and copied.
bool PostgresCluster::prepareDataDir() {
  // One template per machine and major version, made under a lock.
  const fs::path templateDir =
      fs::temp_directory_path() / ("velkan-pg-template-" + tools_.parent_path().filename().string());
  const std::string lockPath = templateDir.string() + ".lock";
  int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ::flock(lock, LOCK_EX);
  // Needed when the data directory lies elsewhere: the server still writes its log and socket into
  // dir_.
  giveAway(dir_);
  bool ok = fs::exists(templateDir / "data" / "PG_VERSION");
  if (!ok) {
    std::error_code ignored;
    // initdb refuses a folder that is not empty, so leftovers without PG_VERSION go first.
    fs::remove_all(templateDir, ignored);
    fs::create_directories(templateDir);
    giveAway(templateDir);
    ok = run({(tools_ / "initdb").string(), "-D", (templateDir / "data").string(), "-U", kUser, "--auth=trust",
              "--encoding=UTF8", "--no-sync"}) == 0;
  }
  // -a keeps owner and permissions, which the server checks at startup. dataDir_ must not exist
  // yet, or cp would put the copy inside it.
  if (ok) ok = run({"cp", "-a", (templateDir / "data").string(), dataDir_.string()}) == 0;
  ::flock(lock, LOCK_UN);
  ::close(lock);
  if (!ok) problem_ = "initdb failed; see " + (dir_ / "tools.log").string();
  return ok;
}

void PostgresCluster::stop() {
  if (running_) run({(tools_ / "pg_ctl").string(), "-D", dataDir_.string(), "-m", "fast", "-w", "stop"});
  running_ = false;
}

// Meant to follow stop(). The data directory stays as it was and the port is the same, so
// databases and URIs handed out earlier remain valid.
bool PostgresCluster::restart() {
  const int port = port_;
  running_ = start(settings_, port);
  return running_;
}

// Port 0 means choose a free one. -w makes pg_ctl wait up to 60 seconds until the server is ready,
// so true means it can be connected to.
bool PostgresCluster::start(const std::vector<std::string>& serverSettings, int port) {
  port_ = port != 0 ? port : freePort();
  std::string options = "-p " + std::to_string(port_) + " -k " + dir_.string() +
                        " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=400";
  // Added last because the server takes the last value of a repeated setting: "fsync=on" here wins
  // over the fsync=off above. The options are split at spaces, so a setting containing one needs
  // its own quoting.
  for (const std::string& setting : serverSettings) options += " -c " + setting;
  return run({(tools_ / "pg_ctl").string(), "-D", dataDir_.string(), "-l", (dir_ / "server.log").string(), "-w", "-t",
              "60", "-o", options, "start"}) == 0;
}

std::string PostgresCluster::uri(const std::string& database) const {
  return "postgresql://" + std::string(kUser) + "@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

// The server must be running; a failed connection or statement throws from pqxx. The counter makes
// names unique within this cluster, starting with velkan_1.
std::string PostgresCluster::createDatabase() {
  const std::string name = "velkan_" + std::to_string(++databases_);
  pqxx::connection admin(uri("postgres"));
  // CREATE DATABASE is not allowed inside a transaction block, so a normal pqxx transaction would
  // fail here.
  pqxx::nontransaction create(admin);
  create.exec("CREATE DATABASE " + name);
  return uri(name);
}

}  // namespace test_support
