// A currency change (DataPlayer::AddGem: checksum, ledger row, balance row, notification, in
// one transaction) against the bare minimum: the same two statements, prepared once, in one
// SQLite transaction on an identical database. BM_AddGemVsBare interleaves both and reports
// their mean times and the ratio (goal: at most 1.25).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "engine/app.h"
#include "engine/app_options.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scratch_dir.h"
#include "game/config/velkan_game_config.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/data/game_stores.h"
#include "game/services/notification_center.h"

namespace {

using engine::ScratchDir;

using Clock = std::chrono::steady_clock;

// Each delivery reads the gem count back through the player store, so a notified change includes
// one subscriber's work and not just the sending.
struct GemListener {
  int64_t shown = 0;
  void onGemChange(const velkan::GenericDictionary*) { shown = velkan::DataPlayer::getInstance().getNumGem(); }
};

// A started-up game: the App, the data holder, the database and the player record.
class Game {
 public:
  // The order matters: the App comes first, the config and database components go onto its object,
  // and only then does startGameStores() run, which works on the database. The listener is
  // registered last, once the stores are up.
  Game() {
    engine::Log::setStderrEnabled(false);
    engine::AppOptions options;
    options.dataDir = dir_.path();
    options.seed = 1;
    app_ = std::make_unique<engine::App>(options);
    engine::GameObject& root = app_->createObject("Main");
    root.addComponent<velkan::VelkanGameConfig>(velkan::GameConfigData{});
    root.addComponent<velkan::DBController>();
    velkan::startGameStores();
    // The delegate is bound to the address of listener_, so this object has to stay where it was
    // built for as long as the registration is in use.
    velkan::NotificationCenter::getInstance().Register(
        velkan::DataPlayer::NOTI_GEM_CHANGE, velkan::DelegateNoti::bind<&GemListener::onGemChange>(&listener_));
  }
  // Members are destroyed in reverse order, which would end listener_ before app_. The explicit
  // reset takes the App down while the listener and the data directory still exist.
  ~Game() { app_.reset(); }
  void change() {
    // A refused change ends the program, since a call that wrote nothing would otherwise lower the
    // mean time.
    if (!velkan::DataPlayer::getInstance().AddGem(1, velkan::BookingEventType::BOOSTER_BUY, "")) std::abort();
  }

 private:
  ScratchDir dir_;
  std::unique_ptr<engine::App> app_;
  GemListener listener_;
};

// The same tables in another file, written with two prepared statements per change.
class Bare {
 public:
  Bare() : db_((dir_ / "bare").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
    // The journal mode decides what a commit costs: with WAL it appends to the log instead of
    // going through a rollback journal.
    db_.exec("PRAGMA journal_mode=WAL");
    db_.exec(
        "CREATE TABLE t_player (name VARCHAR(128) NOT NULL UNIQUE, val INT DEFAULT 0, str VARCHAR(128) DEFAULT '')");
    db_.exec(
        "CREATE TABLE t_booking (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id INT DEFAULT 0, uid INT DEFAULT 0, "
        "device INT DEFAULT 0, event INT, type INT, delta INT, result INT, note CHARACTER(128) DEFAULT '', time "
        "DATETIME DEFAULT '1970-01-01', time_local DATETIME DEFAULT '1970-01-01', version CHARACTER(16) NOT NULL, "
        "checksum CHARACTER(32))");
    // change() only updates this row. Without it the UPDATE would match nothing and still succeed,
    // leaving the second write out of the measurement.
    db_.exec("INSERT INTO t_player (name, val) VALUES ('gem', 0)");
    // SQLite compiles a statement against the existing schema, so both are prepared after the
    // tables are made.
    insert_ = std::make_unique<SQLite::Statement>(
        db_,
        "INSERT INTO t_booking (uid, device, event, type, delta, result, version, note, checksum, time, "
        "time_local) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    update_ = std::make_unique<SQLite::Statement>(db_, "UPDATE t_player SET val = ? WHERE name = ?");
  }
  // The balance is kept in memory, so no SELECT is needed. The first call raises it from 0 to 1
  // and writes 1 both as the ledger row's result and as the player's val.
  void change() {
    ++balance_;
    // Without the explicit transaction each of the two statements would commit on its own.
    db_.exec("BEGIN");
    // SQLite rejects new bindings on a statement that has run and not been reset.
    insert_->reset();
    insert_->bind(1, int64_t{0});
    insert_->bind(2, int64_t{0});
    insert_->bind(3, 76);
    insert_->bind(4, 1);
    insert_->bind(5, int64_t{1});
    insert_->bind(6, balance_);
    insert_->bind(7, "0.1.0");
    insert_->bind(8, "");
    insert_->bind(9, "A1F87946B6491B2C706DFEBBCC1E84E69170D13F");
    insert_->bind(10, "1970-01-01 00:00:00");
    insert_->bind(11, "2026-01-01 00:00:00");
    insert_->exec();
    update_->reset();
    update_->bind(1, balance_);
    update_->bind(2, "gem");
    update_->exec();
    db_.exec("COMMIT");
  }

 private:
  // The statements are declared after db_, so they are finalized before the connection closes, and
  // the directory goes last.
  ScratchDir dir_;
  SQLite::Database db_;
  std::unique_ptr<SQLite::Statement> insert_;
  std::unique_ptr<SQLite::Statement> update_;
  int64_t balance_ = 0;
};

void BM_AddGem(benchmark::State& state) {
  Game game;
  for (auto _ : state) game.change();
}
BENCHMARK(BM_AddGem)->Unit(benchmark::kMicrosecond);

void BM_BareTransaction(benchmark::State& state) {
  Bare bare;
  for (auto _ : state) bare.change();
}
BENCHMARK(BM_BareTransaction)->Unit(benchmark::kMicrosecond);

// Both in turn within one loop, so disk and cache conditions are shared.
void BM_AddGemVsBare(benchmark::State& state) {
  Game game;
  Bare bare;
  Clock::duration ours{};
  Clock::duration minimum{};
  for (auto _ : state) {
    // t1 both ends the first interval and starts the second, so nothing between the two changes
    // goes uncounted.
    const auto t0 = Clock::now();
    game.change();
    const auto t1 = Clock::now();
    bare.change();
    const auto t2 = Clock::now();
    ours += t1 - t0;
    minimum += t2 - t1;
  }
  // The benchmark's own time covers both changes together; these counters split it. A total of 2
  // ms over 100 iterations gives 20 us.
  const double n = static_cast<double>(state.iterations());
  const double oursUs = std::chrono::duration<double, std::micro>(ours).count() / n;
  const double bareUs = std::chrono::duration<double, std::micro>(minimum).count() / n;
  state.counters["addgem_us"] = oursUs;
  state.counters["bare_us"] = bareUs;
  state.counters["ratio"] = bareUs > 0 ? oursUs / bareUs : 0;
}
BENCHMARK(BM_AddGemVsBare)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
