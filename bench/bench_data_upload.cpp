// A device coming online after a long time offline: the ledger holds 1,000, 5,000 or 10,000
// unsent rows, and the reporting controller uploads every one of them to a local HTTP server
// that confirms each row at once. Measured: the main thread's own processor time for the whole
// upload (the controller's frames, the store's pick, server id and purge per confirmed row, the
// URL, the reply and the log lines), per row. The server and the wait for its replies are not
// the main thread's: they count neither. The game's rule holds as it ships: the store purges
// after every confirmed row, so the cost per row stays flat only while each purge visits the
// rows it deletes and not the ones it keeps. Headless frames of 3 s make the controller's
// 3 s wait between two confirmed rows one frame.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <time.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "bench/support/bench_app.h"
#include "engine/app.h"
#include "engine/app_options.h"
#include "engine/log.h"
#include "engine/scratch_dir.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/data/db_transaction.h"
#include "game/data/game_stores.h"
#include "game/network/booking_controller.h"
#include "velkan_build_paths.h"

namespace {

using engine::ScratchDir;

// Answers every upload with the next server id, on its own thread.
class ConfirmingServer {
 public:
  ConfirmingServer() {
    auto confirm = [this](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\"ret\":0,\"id_in_server\":" + std::to_string(++lastId_) + "}", "application/json");
    };
    server_.Get("/report_booking", confirm);
    server_.Get("/report_level", confirm);
    // Header and body leave at once, as a real server's do: no wait for the client's late ack.
    server_.set_tcp_nodelay(true);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) std::abort();
    // Bound and listening already: connections wait in the queue until the thread accepts them.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~ConfirmingServer() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  std::atomic<std::int64_t> lastId_{0};
  int port_ = 0;
  std::thread thread_;
};

std::unique_ptr<engine::App> openApp(const std::filesystem::path& dataDir, const std::string& server) {
  engine::Log::setStderrEnabled(false);
  engine::AppOptions options;
  options.headless = true;
  options.headlessFrameSeconds = 3.0;
  options.settings.set("server", server);
  return bench_support::openDataApp(dataDir, std::move(options));
}

// A data directory whose player has a server id and whose ledger holds `rows` unsent rows
// from three days ago (old enough to be purged once uploaded), closed cleanly.
void fill(const std::filesystem::path& dataDir, int rows) {
  auto app = openApp(dataDir, "http://127.0.0.1:9");
  velkan::startGameStores();
  velkan::DataPlayer::getInstance().setUid(42);
  velkan::DataPlayer::getInstance().setDeviceId(7);
  SQLite::Database& db = velkan::DBController::con();
  velkan::DbTransaction tx(db, "fill");
  SQLite::Statement ledger(db,
                           "INSERT INTO t_booking (uid, device, event, type, delta, result, version, note, checksum, "
                           "time, time_local) VALUES (42, 7, 76, 1, -15, ?, '0.1.0', '', "
                           "'A1F87946B6491B2C706DFEBBCC1E84E69170D13F', datetime('now', '-3 days'), "
                           "datetime('now', 'localtime', '-3 days'))");
  for (int i = 0; i < rows; ++i) {
    ledger.reset();
    ledger.bind(1, i);
    ledger.exec();
  }
  tx.commit();
}

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool anyUnsent() {
  return velkan::DBController::con()
             .execAndGet("SELECT EXISTS (SELECT 1 FROM t_booking WHERE server_id = 0)")
             .getInt() != 0;
}

void BM_UploadAfterOffline(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  ConfirmingServer server;
  double mainSeconds = 0;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    ScratchDir dir("velkan-bench", ScratchDir::Where::InMemory);
    fill(dir.path(), rows);
    auto app = openApp(dir.path(), server.url());
    velkan::startGameStores();
    app->createObject("BookingController").addComponent<velkan::BookingController>();
    const std::uint64_t firstFrame = app->frameCount();
    const double start = threadSeconds();
    // Two frames a row (the request, then its reply); the end is looked for every 100 frames.
    const bool done = app->runUntil([&] { return app->frameCount() % 100 == 0 && !anyUnsent(); },
                                    static_cast<std::uint64_t>(rows) * 4 + 200);
    mainSeconds += threadSeconds() - start;
    frames += app->frameCount() - firstFrame;
    if (!done || anyUnsent()) state.SkipWithError("the upload did not finish");
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["main_thread_us_per_row"] = mainSeconds * 1e6 / runs / rows;
  state.counters["main_thread_ms"] = mainSeconds * 1e3 / runs;
  state.counters["frames_per_row"] = static_cast<double>(frames) / runs / rows;
}
BENCHMARK(BM_UploadAfterOffline)->Arg(1000)->Arg(5000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
