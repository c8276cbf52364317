// Shared pieces of the proof tests: a player-data App opened on a data
// directory the way the menu scene opens it, and an audit of a player
// database read through a connection of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "game/config/game_config_data.h"
#include "tests/support/temp_dir.h"

namespace velkan::proof {

struct PlayerAppOptions {
  // Empty: the App's default server address.
  std::string serverUrl = {};
  // A window-mode App never waits in its HTTP poll; a headless one may.
  bool headless = true;
  std::uint64_t seed = 5;
  // The game data the holder is given (none: an empty set).
  std::shared_ptr<const velkan::GameConfigData> gameData = nullptr;
};

// A killed process loses nothing that sits in the page cache, so the crash
// test works in memory (/dev/shm where there is one) and needs no disk flushes.
class MemoryTempDir : public test_support::TempDir {
 public:
  MemoryTempDir() : test_support::TempDir(Where::InMemory) {}
};

// An App with the game-data holder and the database controller on one root,
// the stores started as the game's first frame starts them (startGameStores).
std::unique_ptr<engine::App> openPlayerApp(const std::filesystem::path& dataDir, const PlayerAppOptions& options = {});

// A ledger row as the audit reads it back.
struct LedgerRow {
  std::int64_t id = 0;
  std::int64_t serverId = 0;
  std::int32_t event = 0;
  std::int32_t type = 0;
  std::int64_t delta = 0;
  std::int64_t result = 0;
  std::string checksum;
};

// What a player database holds, read without the game's stores, and every
// rule it breaks: an integrity check that is not "ok", a balance that is not
// its currency's last ledger result, a ledger row whose result is not the
// previous result plus its delta, a checksum that does not match its row.
struct LedgerAudit {
  std::string integrity;
  std::int64_t gem = 0;
  std::int64_t coin = 0;
  std::vector<LedgerRow> ledger;
  std::vector<std::string> problems;

  const LedgerRow* row(std::int64_t id) const;
};

// `startGem` and `startCoin`: the balances before the first ledger row.
LedgerAudit auditPlayerDatabase(const std::filesystem::path& file, std::int64_t startGem = 0,
                                std::int64_t startCoin = 1000);

std::string joined(const std::vector<std::string>& lines);

}  // namespace velkan::proof
