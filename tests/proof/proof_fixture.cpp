/*
 * Opens the player-data app for the proof tests and audits the database file it leaves behind. The
 * audit goes through its own SQLite connection rather than the game's stores: it loads the stored
 * balances and the whole ledger, then replays the ledger row by row from the starting balances.
 * Broken rules are collected as text in the audit's problems instead of thrown, so one run can
 * report several, and an empty list means that the checks passed.
 */
#include "proof_fixture.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "engine/app_options.h"
#include "engine/game_object.h"
#include "engine/sha1.h"
#include "game/config/velkan_game_config.h"
#include "game/data/data_booking.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/data/game_stores.h"

namespace velkan::proof {

std::unique_ptr<engine::App> openPlayerApp(const std::filesystem::path& dataDir, const PlayerAppOptions& options) {
  engine::AppOptions appOptions;
  appOptions.dataDir = dataDir;
  appOptions.headless = options.headless;
  appOptions.seed = options.seed;
  if (!options.serverUrl.empty()) appOptions.settings.set("server", options.serverUrl);
  auto app = std::make_unique<engine::App>(appOptions);
  engine::GameObject& root = app->createObject("Main");
  root.addComponent<VelkanGameConfig>(options.gameData ? *options.gameData : GameConfigData{});
  root.addComponent<DBController>();
  startGameStores();
  return app;
}

const LedgerRow* LedgerAudit::row(std::int64_t id) const {
  // The binary search relies on the ledger being sorted by id, which the audit's ORDER BY id
  // provides. It stops at the first id not below the wanted one, so the equality test is still
  // needed: with ids 1, 2, 5, asking for 3 lands on 5 and gives nullptr. The pointer refers into
  // the ledger vector and lasts only as long as that is unchanged.
  auto it = std::lower_bound(ledger.begin(), ledger.end(), id,
                             [](const LedgerRow& r, std::int64_t wanted) { return r.id < wanted; });
  return it != ledger.end() && it->id == id ? &*it : nullptr;
}

LedgerAudit auditPlayerDatabase(const std::filesystem::path& file, std::int64_t startGem, std::int64_t startCoin) {
  LedgerAudit audit;
  SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
  audit.integrity = db.execAndGet("PRAGMA integrity_check").getString();
  if (audit.integrity != "ok") audit.problems.push_back("integrity_check: " + audit.integrity);

  bool hasGem = false;
  bool hasCoin = false;
  {
    SQLite::Statement balances(db, "SELECT name, val FROM t_player WHERE name IN ('gem', 'coin')");
    while (balances.executeStep()) {
      std::string name = balances.getColumn(0).getString();
      std::int64_t val = balances.getColumn(1).getInt64();
      if (name == "gem") audit.gem = val, hasGem = true;
      if (name == "coin") audit.coin = val, hasCoin = true;
    }
  }
  // A child killed before the record was first written leaves no rows: that is
  // an empty record, not a broken one, as long as the ledger is empty too.
  SQLite::Statement rows(db, "SELECT id, server_id, event, type, delta, result, checksum FROM t_booking ORDER BY id");
  while (rows.executeStep()) {
    LedgerRow row;
    row.id = rows.getColumn(0).getInt64();
    row.serverId = rows.getColumn(1).getInt64();
    row.event = rows.getColumn(2).getInt();
    row.type = rows.getColumn(3).getInt();
    row.delta = rows.getColumn(4).getInt64();
    row.result = rows.getColumn(5).getInt64();
    row.checksum = rows.getColumn(6).getString();
    audit.ledger.push_back(row);
  }

  std::int64_t lastGem = startGem;
  std::int64_t lastCoin = startCoin;
  for (const LedgerRow& row : audit.ledger) {
    const std::string id = "ledger row " + std::to_string(row.id);
    // The hash covers event, type, delta and result only, so a server id stored later does not
    // invalidate a row.
    const std::string expected = engine::sha1Hex(DataBooking::checksumText(row.event, row.type, row.delta, row.result));
    if (row.checksum != expected)
      audit.problems.push_back(id + ": checksum " + row.checksum + ", expected " + expected);
    std::int64_t* last = row.type == 1 ? &lastGem : row.type == 2 ? &lastCoin : nullptr;
    if (last == nullptr) {
      audit.problems.push_back(id + ": currency " + std::to_string(row.type));
      continue;
    }
    // Each currency runs its own chain: from 1000 coins, a delta of -60 must store 940, and a
    // following +15 must store 955. The chain then continues from the stored result, not the
    // computed one, so a single wrong row does not make every later row fail too.
    if (*last + row.delta != row.result)
      audit.problems.push_back(id + ": " + std::to_string(*last) + " + " + std::to_string(row.delta) +
                               " is not its result " + std::to_string(row.result));
    *last = row.result;
  }
  // With no gem rows in the ledger, lastGem is still startGem, so an untouched balance must equal
  // the starting value.
  if (hasGem && audit.gem != lastGem)
    audit.problems.push_back("gem balance " + std::to_string(audit.gem) + ", last ledger result " +
                             std::to_string(lastGem));
  if (hasCoin && audit.coin != lastCoin)
    audit.problems.push_back("coin balance " + std::to_string(audit.coin) + ", last ledger result " +
                             std::to_string(lastCoin));
  if ((!hasGem || !hasCoin) && !audit.ledger.empty()) audit.problems.push_back("ledger rows without a player record");
  return audit;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace velkan::proof
