// The embedded database's one writer: writes grouped into one commit, each
// in a savepoint of its own, and the write-ahead log copied back beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/group_writer.h"
#include "server/wal_checkpointer.h"
#include "server/sqlite_session.h"
#include "server_fixture.h"
#include "tests/support/temp_dir.h"

namespace velkan_server {
namespace {

using testing::Backend;
using testing::ServerFixture;

std::unique_ptr<SqliteSession> openSession(const std::filesystem::path& file) {
  return std::make_unique<SqliteSession>(file.string(), std::make_shared<std::mutex>());
}

TEST(GroupWriterTest, AFailingWriteChangesNothingAndTheOthersOfItsGroupCommit) {
  test_support::TempDir dir;
  const std::filesystem::path file = dir / "w.db";
  openSession(file)->script("CREATE TABLE t (k INTEGER UNIQUE NOT NULL)");
  GroupWriter writer(openSession(file));
  constexpr int kWrites = 16;
  std::vector<std::string> errors(kWrites);
  std::latch firstRunning(1);
  auto write = [&](int k) {
    try {
      writer.run([&, k](SqlSession& session) {
        session.run("INSERT INTO t (k) VALUES (?)", bound(std::int64_t{k}));
        // The first write holds its group open while the others queue, so
        // they share the next group's commit.
        if (k == 0) {
          firstRunning.count_down();
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (k % 4 == 1) throw std::runtime_error("write " + std::to_string(k) + " failed");
      });
    } catch (const std::exception& e) {
      errors[k] = e.what();
    }
  };
  std::vector<std::thread> threads;
  threads.emplace_back(write, 0);
  firstRunning.wait();
  for (int k = 1; k < kWrites; ++k) threads.emplace_back(write, k);
  for (auto& thread : threads) thread.join();

  SqlRows rows = openSession(file)->run("SELECT k FROM t ORDER BY k", {});
  std::vector<std::int64_t> stored;
  for (const SqlRow& row : rows) stored.push_back(row.integer(0));
  std::vector<std::int64_t> expected;
  for (int k = 0; k < kWrites; ++k) {
    if (k % 4 == 1) {
      EXPECT_EQ(errors[k], "write " + std::to_string(k) + " failed");
    } else {
      EXPECT_EQ(errors[k], "") << k;
      expected.push_back(k);
    }
  }
  EXPECT_EQ(stored, expected);
}

// Under steady writes the log is copied back beside the writer and starts
// again from its beginning: its file stays near the restart mark instead of
// holding every page ever written (about 4 pages a row here).
TEST(WalCheckpointerTest, TheLogStaysBoundedUnderSteadyWrites) {
  ServerFixture fx(Backend::Sqlite);
  ASSERT_TRUE(fx.ready());
  testing::Session owner = fx.login("device-a");
  constexpr int kRows = 6000;  // about 24,000 pages written
  for (int id = 1; id <= kRows; ++id) {
    int status = 0;
    fx.get(testing::bookingTarget(owner.uid, owner.did, id), &status, &owner);
    ASSERT_EQ(status, 200) << id;
  }
  EXPECT_EQ(fx.database().countRows("bookings"), kRows);
  const auto wal = std::filesystem::path(fx.target() + "-wal");
  ASSERT_TRUE(std::filesystem::exists(wal));
  const auto pageBytes = std::uintmax_t{4096};
  EXPECT_LT(std::filesystem::file_size(wal), WalCheckpointer::kFramesBeforeRestart * pageBytes * 5 / 4);
}

}  // namespace
}  // namespace velkan_server
