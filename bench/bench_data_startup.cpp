// The start-up work on the stores (startGameStores: settings, DBController.initTables(), every store's initData())
// with the shipped game data, on an empty database and on one whose ledger holds 10,000 rows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "bench/support/bench_app.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/scratch_dir.h"
#include "game/data/data_achieve.h"
#include "game/data/data_free_modes.h"
#include "game/data/data_heroes.h"
#include "game/data/data_items.h"
#include "game/data/data_levels.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/data/db_transaction.h"
#include "game/data/game_stores.h"

namespace {

using engine::ScratchDir;

using bench_support::openDataApp;

// A data directory whose database has been started once and then given `ledgerRows` rows.
std::filesystem::path prepareTemplate(const ScratchDir& dir, int ledgerRows) {
  // Starting the stores once creates the tables that the insert below needs. The App is destroyed
  // on return, before the caller copies the file.
  const std::filesystem::path path = dir / "template";
  std::filesystem::create_directories(path);
  auto app = openDataApp(path);
  velkan::startGameStores();
  SQLite::Database& db = velkan::DBController::con();
  // One transaction holds all the rows, so filling costs one commit instead of one per row.
  velkan::DbTransaction tx(db, "fill");
  SQLite::Statement insert(db,
                           "INSERT INTO t_booking (uid, device, event, type, delta, result, version, note, "
                           "checksum, time, time_local) VALUES (0, 0, 76, 1, -15, ?, '0.1.0', '', "
                           "'A1F87946B6491B2C706DFEBBCC1E84E69170D13F', '1970-01-01 00:00:00', "
                           "'2026-01-01 00:00:00')");
  for (int i = 0; i < ledgerRows; ++i) {
    insert.reset();
    insert.bind(1, i);
    insert.exec();
  }
  tx.commit();
  // The caller copies only the main database file. This moves the committed rows out of the
  // write-ahead log into that file, so it has to follow the commit; otherwise the copy could lack
  // them.
  db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  return path;
}

// With 0 rows the source path stays empty, nothing is copied and each run creates its database
// anew. Otherwise the template is built once, outside the timed loop, and every run starts from
// its own copy (run0, run1 and so on), so no run sees what an earlier one wrote.
void runStartUps(benchmark::State& state, int ledgerRows) {
  engine::Log::setStderrEnabled(false);
  ScratchDir dir;
  const std::filesystem::path source = ledgerRows > 0 ? prepareTemplate(dir, ledgerRows) : std::filesystem::path();
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::filesystem::path data = dir / ("run" + std::to_string(run++));
    std::filesystem::create_directories(data);
    if (!source.empty()) std::filesystem::copy_file(source / "velkan", data / "velkan");
    auto app = openDataApp(data);
    // Only startGameStores() is timed; copying the file and opening the App happen while the clock
    // is stopped.
    state.ResumeTiming();
    velkan::startGameStores();
    state.PauseTiming();
    // The App is closed before its directory is deleted. The clock then restarts because the next
    // iteration begins by pausing it.
    app.reset();
    std::filesystem::remove_all(data);
    state.ResumeTiming();
  }
}

void BM_StartUpEmptyDatabase(benchmark::State& state) { runStartUps(state, 0); }
BENCHMARK(BM_StartUpEmptyDatabase)->Unit(benchmark::kMillisecond);

void BM_StartUp10000LedgerRows(benchmark::State& state) { runStartUps(state, 10000); }
BENCHMARK(BM_StartUp10000LedgerRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
