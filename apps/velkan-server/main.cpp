// velkan-server: the reference game server. Serves the game's endpoints on
// 127.0.0.1 (or --host), storing users, ledger rows and attempts in one
// SQLite file (the default) or in PostgreSQL, which several server processes
// may share. "/health" says whether the database can store.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include "apps/common/cli_checks.h"
#include "server/game_server.h"
#include "server/server_database.h"

namespace {

// Lets the signal handler, which is passed nothing but the signal number, reach the server on
// main()'s stack. main() sets it before installing the handlers, so a signal that arrives at once
// already finds the server.
velkan_server::GameServer* gServer = nullptr;

// Only what is safe in a signal handler: listen() returns, and the server
// stops (closing its connections) on the main thread.
void onSignal(int) {
  if (gServer) gServer->interrupt();
}

// --drop-replies PATH=N, each into the budget of replies to cut off for
// PATH; false (after saying why) when one is not PATH=N.
bool parseDrops(const std::vector<std::string>& drops, std::map<std::string, int>& budget) {
  for (const std::string& drop : drops) {
    std::size_t eq = drop.find('=');
    int count = 0;
    // Splits at the first '=', so "/login=2" gives the path "/login" and the count 2; an empty
    // path is refused.
    if (eq == std::string::npos || eq == 0 || !(std::istringstream(drop.substr(eq + 1)) >> count)) {
      std::cerr << "velkan-server: --drop-replies expects PATH=N, got \"" << drop << "\"" << std::endl;
      return false;
    }
    // A path given twice keeps its last count.
    budget[drop.substr(0, eq)] = count;
  }
  return true;
}

// The lambda outlives this call, so it shares ownership of the budget and the mutex. That also
// keeps it copyable, which a mutex held by value would not, and makes all copies count down one
// budget.
void dropReplies(velkan_server::GameServer& server, std::map<std::string, int> budget) {
  auto shared = std::make_shared<std::map<std::string, int>>(std::move(budget));
  auto mutex = std::make_shared<std::mutex>();
  server.setReplyDropper([shared, mutex](const std::string& path) {
    std::lock_guard lock(*mutex);
    auto it = shared->find(path);
    // Tests the count, then lowers it: a budget of 2 cuts off the first two replies and lets the
    // third through. A path without a budget is left alone, and the lock keeps two requests from
    // spending the same count.
    return it != shared->end() && it->second-- > 0;
  });
}

// The database's default place: $XDG_DATA_HOME/velkan-server (else
// ~/.local/share/velkan-server), never the folder the server was started in.
std::string defaultDatabase() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // A relative XDG_DATA_HOME is ignored, as an empty one is. With "/data" the result is
  // /data/velkan-server/velkan-server.db.
  const std::filesystem::path base = xdg && *xdg == '/'
                                         ? std::filesystem::path(xdg)
                                         : std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
  return (base / "velkan-server" / "velkan-server.db").string();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"velkan-server: the reference game server"};
  velkan_cli::setUp(cli, "velkan-server");
  int port = 8780;
  std::string dbPath = defaultDatabase();
  velkan_server::GameServerSettings settings;
  int forceUpdate = -1;
  int showRank = -1;
  cli.add_option("--port", port, "port to listen on (0 picks a free one)")
      ->check(velkan_cli::wholeNumberFrom(0, 65535));
  std::size_t connections = 64;
  cli.add_option("--db", dbPath, "SQLite database file, or a postgresql://... connection URI")->capture_default_str();
  cli.add_option("--db-connections", connections, "database connections of this process")
      ->check(CLI::Range(1, 512))
      ->capture_default_str();
  cli.add_option("--host", settings.host, "IPv4 address to listen on")->capture_default_str();
  cli.add_option("--latest-version", settings.latestVersion, "newest game version, sent as \"lver\" at login");
  cli.add_option("--force-update", forceUpdate, "sent as \"fu\" at login when given");
  cli.add_option("--show-rank", showRank, "sent as \"showrank\" at login when given");
  velkan_server::HttpLimits& limits = settings.limits;
  cli.add_option("--max-body", settings.maxBodyBytes, "largest request body in bytes (chunked too)")
      ->capture_default_str();
  cli.add_option("--max-head", limits.maxHeadBytes, "largest request line and headers in bytes")->capture_default_str();
  cli.add_option("--max-headers", limits.maxHeaders, "most headers of one request")->capture_default_str();
  cli.add_option("--max-connections", limits.maxConnections, "most open connections")->capture_default_str();
  cli.add_option("--max-connections-per-client", limits.maxConnectionsPerClient,
                 "most open connections from one client address")
      ->capture_default_str();
  cli.add_option("--head-timeout-ms", limits.headTimeoutMs, "time for a whole request head, from its first byte")
      ->capture_default_str();
  cli.add_option("--body-timeout-ms", limits.bodyTimeoutMs, "time for a whole request body")->capture_default_str();
  cli.add_option("--idle-timeout-ms", limits.idleTimeoutMs, "how long a kept-alive connection waits for a request")
      ->capture_default_str();
  cli.add_option("--min-timeout-ms", limits.minTimeoutMs,
                 "what the head, body and idle time-outs shrink to when the connections are full")
      ->capture_default_str();
  cli.add_option("--web", settings.webRoot,
                 "serve the browser build's folder (scripts/web.sh makes build-web) at / beside the API, same origin")
      ->type_name("DIR");
  std::vector<std::string> drops;
  cli.add_option("--drop-replies", drops,
                 "Fault injection for tests: store the first N requests to PATH but cut their replies off")
      ->type_name("PATH=N")
      ->default_str("")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  if (const std::optional<int> exit = velkan_cli::parse(cli, argc, argv)) return *exit;
  if (!velkan_server::ServerDatabase::isPostgresTarget(dbPath)) {
    const std::filesystem::path folder = std::filesystem::absolute(dbPath).parent_path();
    if (auto problem =
            velkan_cli::writableFolderProblem("--db", folder, "the folder of the server's SQLite database")) {
      std::cerr << "velkan-server: " << *problem << std::endl;
      return 2;
    }
  }
  if (!settings.webRoot.empty()) {
    if (auto problem = velkan_cli::existingFolderProblem("--web", settings.webRoot, "index.html",
                                                         "the browser build's folder (bash scripts/web.sh makes build-web)")) {
      std::cerr << "velkan-server: " << *problem << std::endl;
      return 2;
    }
  }
  if (forceUpdate >= 0) settings.forceUpdate = forceUpdate;
  if (showRank >= 0) settings.showRank = showRank;

  try {
    velkan_server::ServerDatabase database(dbPath, connections);
    velkan_server::GameServer server(database, settings);
    errno = 0;
    int bound = server.bind(port);
    if (bound < 0) {
      // No SO_REUSEPORT: a port another server holds is refused, not shared.
      const int error = errno;
      std::cerr << "velkan-server: cannot listen on " << settings.host << ":" << port
                << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << std::endl;
      return 1;
    }
    if (!drops.empty()) {
      std::map<std::string, int> budget;
      if (!parseDrops(drops, budget)) return 2;
      dropReplies(server, std::move(budget));
    }
    gServer = &server;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    // A connection URI may carry a password: only the kind of database is named.
    const std::string shown = velkan_server::ServerDatabase::isPostgresTarget(dbPath) ? "PostgreSQL" : dbPath;
    std::cout << "velkan-server listening on " << settings.host << ":" << bound << " (database " << shown << ")"
              << std::endl;
    server.listen();
    gServer = nullptr;
    server.stop();
  } catch (const std::exception& e) {
    std::cerr << "velkan-server: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
