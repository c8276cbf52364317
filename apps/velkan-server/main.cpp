// velkan-server: the reference game server for local play and tests. Serves
// the game's endpoints on 127.0.0.1, storing users, ledger rows and attempts
// in one SQLite file.
#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>

#include "server/game_server.h"
#include "server/server_database.h"

namespace {

velkan_server::GameServer* gServer = nullptr;

void onSignal(int) {
  if (gServer) gServer->stop();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"velkan-server: the reference game server"};
  int port = 8780;
  std::string dbPath = "velkan-server.db";
  velkan_server::GameServerSettings settings;
  int forceUpdate = -1;
  int showRank = -1;
  cli.add_option("--port", port, "port on 127.0.0.1 (0 picks a free one)")->check(CLI::Range(0, 65535));
  cli.add_option("--db", dbPath, "SQLite database file");
  cli.add_option("--latest-version", settings.latestVersion, "newest game version, sent as \"lver\" at login");
  cli.add_option("--force-update", forceUpdate, "sent as \"fu\" at login when given");
  cli.add_option("--show-rank", showRank, "sent as \"showrank\" at login when given");
  cli.add_option("--max-body", settings.maxBodyBytes, "largest request body in bytes");
  CLI11_PARSE(cli, argc, argv);
  if (forceUpdate >= 0) settings.forceUpdate = forceUpdate;
  if (showRank >= 0) settings.showRank = showRank;

  try {
    velkan_server::ServerDatabase database(dbPath);
    velkan_server::GameServer server(database, settings);
    int bound = server.bind(port);
    if (bound < 0) {
      std::cerr << "velkan-server: cannot listen on 127.0.0.1:" << port << std::endl;
      return 1;
    }
    gServer = &server;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    std::cout << "velkan-server listening on 127.0.0.1:" << bound << " (database " << dbPath << ")" << std::endl;
    server.listen();
    gServer = nullptr;
  } catch (const std::exception& e) {
    std::cerr << "velkan-server: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
