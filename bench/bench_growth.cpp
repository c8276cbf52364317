// Cost growth with the size of the player database: the ledger and the
// attempt log holding 1, 1,000 and 100,000 rows each (unsent, with a user id,
// as after a long time offline). Measured: one upload step of each log (the
// oldest unsent row, then its server id stored and the purge run, as the
// reporting controller does per confirmed upload), each log's purge alone,
// the attempt insert that starts a story fight (it closes open rows first)
// and the database start-up (the App, the database opened and checked, the
// tables and every store's data), after a clean close and after a crash (the
// walk over every page).
// The database lives in memory (/dev/shm when there is one), so the numbers
// are SQLite's work and not the disk's flush.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "bench/support/bench_app.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/scratch_dir.h"
#include "game/data/data_achieve.h"
#include "game/data/data_booking.h"
#include "game/data/data_free_modes.h"
#include "game/data/data_heroes.h"
#include "game/data/data_items.h"
#include "game/data/data_levels.h"
#include "game/data/data_levels_try.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/data/db_transaction.h"
#include "game/data/game_stores.h"

namespace {

// Every database here lives in memory, and the log stays off the console.
class ScratchDir : public engine::ScratchDir {
 public:
  ScratchDir() : engine::ScratchDir("velkan-bench", Where::InMemory) { engine::Log::setStderrEnabled(false); }
};

using bench_support::openDataApp;

// One database per size, made once for the whole run: the player with a
// server id, `rows` unsent ledger rows written now (too recent for the purge
// to take once uploaded) and `rows` final, unsent attempts.
const std::filesystem::path& templateFor(int rows) {
  static ScratchDir dir;
  static std::map<int, std::filesystem::path> made;
  auto it = made.find(rows);
  if (it != made.end()) return it->second;
  const std::filesystem::path path = dir / ("rows" + std::to_string(rows));
  std::filesystem::create_directories(path);
  {
    auto app = openDataApp(path);
    velkan::startGameStores();
    velkan::DataPlayer::getInstance().setUid(42);
    velkan::DataPlayer::getInstance().setDeviceId(7);
    SQLite::Database& db = velkan::DBController::con();
    velkan::DbTransaction tx(db, "fill");
    SQLite::Statement ledger(db,
                             "INSERT INTO t_booking (uid, device, event, type, delta, result, version, note, checksum, "
                             "time, time_local) VALUES (42, 7, 76, 1, -15, ?, '0.1.0', '', "
                             "'A1F87946B6491B2C706DFEBBCC1E84E69170D13F', datetime('now', 'localtime'), "
                             "datetime('now', 'localtime'))");
    SQLite::Statement attempt(db,
                              "INSERT INTO t_level_try (level, pass, score, start_time_local, end_time_local, ver, "
                              "upload) VALUES (?, 3, 1200, '2026-12-22 10:00:00', '2026-12-22 10:01:30', '0.1.0', 1)");
    for (int i = 0; i < rows; ++i) {
      ledger.reset();
      ledger.bind(1, i);
      ledger.exec();
      attempt.reset();
      attempt.bind(1, 101 + i % 20);
      attempt.exec();
    }
    tx.commit();
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  return made.emplace(rows, path).first->second;
}

// A copy of the template for one benchmark, opened and started up.
struct Opened {
  explicit Opened(int rows) {
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data);
    std::filesystem::copy_file(templateFor(rows) / "velkan", data / "velkan");
    app = openDataApp(data);
    velkan::startGameStores();
  }
  ScratchDir dir;
  std::unique_ptr<engine::App> app;
};

void BM_LedgerUploadStep(benchmark::State& state) {
  Opened opened(static_cast<int>(state.range(0)));
  velkan::DataBooking& ledger = velkan::DataBooking::getInstance();
  std::int64_t serverId = 1;
  for (auto _ : state) {
    auto row = ledger.QueryOneForUpload();
    if (!row) std::abort();
    ledger.UpdateServerId(row->id, serverId++);
    ledger.DeleteUploaded();
    state.PauseTiming();
    ledger.UpdateServerId(row->id, 0);  // the next step finds the same number of unsent rows
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LedgerUploadStep)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_AttemptUploadStep(benchmark::State& state) {
  Opened opened(static_cast<int>(state.range(0)));
  velkan::DataLevelsTry& attempts = velkan::DataLevelsTry::getInstance();
  SQLite::Database& db = velkan::DBController::con();
  std::int64_t serverId = 1;
  for (auto _ : state) {
    auto row = attempts.QueryOneForUpload();
    if (!row) std::abort();
    attempts.UpdateServerId(row->id, serverId++);
    attempts.DeleteUploaded();
    state.PauseTiming();
    db.exec(
        "INSERT INTO t_level_try (level, start_time_local, ver, upload) VALUES (101, '2026-12-22 10:00:00', "
        "'0.1.0', 1)");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AttemptUploadStep)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_LedgerPurge(benchmark::State& state) {
  Opened opened(static_cast<int>(state.range(0)));
  // Every row uploaded, none old enough to go: the purge reads and keeps all.
  velkan::DBController::con().exec("UPDATE t_booking SET server_id = id");
  for (auto _ : state) velkan::DataBooking::getInstance().DeleteUploaded();
}
BENCHMARK(BM_LedgerPurge)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The login's update of the rows written before it: none left here, the ledger full of rows
// that have the player's identity.
void BM_LedgerIdentityAfterLogin(benchmark::State& state) {
  Opened opened(static_cast<int>(state.range(0)));
  for (auto _ : state) velkan::DataBooking::getInstance().UpdateUidAndDeviceId(42, 7);
}
BENCHMARK(BM_LedgerIdentityAfterLogin)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_AttemptPurge(benchmark::State& state) {
  Opened opened(static_cast<int>(state.range(0)));
  for (auto _ : state) velkan::DataLevelsTry::getInstance().DeleteUploaded();
}
BENCHMARK(BM_AttemptPurge)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_AttemptInsert(benchmark::State& state) {
  Opened opened(static_cast<int>(state.range(0)));
  velkan::DataLevelsTry& attempts = velkan::DataLevelsTry::getInstance();
  SQLite::Database& db = velkan::DBController::con();
  for (auto _ : state) {
    const std::int64_t id = attempts.Insert(105);
    state.PauseTiming();
    SQLite::Statement remove(db, "DELETE FROM t_level_try WHERE id = ?");
    remove.bind(1, id);
    remove.exec();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AttemptInsert)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One start-up per iteration on a fresh copy of the template. `afterCrash`: the copy as a
// killed game leaves it (no record of a clean close), so every page is walked; else the copy
// is started and closed once first, as the game closes it, and the start-up reads only the
// schema before it opens the file.
void runStartUps(benchmark::State& state, bool afterCrash) {
  const int rows = static_cast<int>(state.range(0));
  ScratchDir dir;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::filesystem::path data = dir / ("run" + std::to_string(run++));
    std::filesystem::create_directories(data);
    std::filesystem::copy_file(templateFor(rows) / "velkan", data / "velkan");
    if (!afterCrash) openDataApp(data).reset();
    state.ResumeTiming();
    auto app = openDataApp(data);
    velkan::startGameStores();
    state.PauseTiming();
    if (velkan::DBController::live().walkedEveryPage() != afterCrash) std::abort();
    app.reset();
    std::filesystem::remove_all(data);
    state.ResumeTiming();
  }
}

void BM_StartUp(benchmark::State& state) { runStartUps(state, false); }
BENCHMARK(BM_StartUp)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StartUpAfterCrash(benchmark::State& state) { runStartUps(state, true); }
BENCHMARK(BM_StartUpAfterCrash)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
