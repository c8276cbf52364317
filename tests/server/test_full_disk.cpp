// A database whose disk fills up: writes are refused with 503 and a reason
// while nothing can be stored, the health route and the clock say so, and
// once space returns the next write is stored without a restart.
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "server_fixture.h"
#include "tests/support/postgres_cluster.h"
#include "tests/support/temp_dir.h"

namespace velkan_server {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::Backend;
using testing::ServerFixture;
using testing::Session;

// A tmpfs of `megabytes` mounted for the test's lifetime (the tests run as root).
class SmallFileSystem {
 public:
  explicit SmallFileSystem(int megabytes) : path_(dir_ / "small") {
    fs::create_directories(path_);
    // Reachable by the unprivileged user a PostgreSQL cluster runs as.
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const std::string options = "size=" + std::to_string(megabytes) + "m";
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const fs::path& path() const { return path_; }
  // Takes up all but about `leaveKb` of the free space with one file.
  void fill(const std::string& name, std::uintmax_t leaveKb) {
    const std::uintmax_t free = fs::space(path_).available;
    std::ofstream out(path_ / name, std::ios::binary);
    const std::string block(4096, 'x');
    for (std::uintmax_t written = 0; written + leaveKb * 1024 < free; written += block.size()) out << block;
  }
  void release(const std::string& name) { fs::remove(path_ / name); }

 private:
  test_support::TempDir dir_;
  fs::path path_;
  bool mounted_ = false;
};

// The database of either engine on a small file system of its own: a SQLite
// file on 3 MiB, or a whole PostgreSQL cluster (its data directory, 40 MB
// from the start) on 80 MiB.
class FullDiskTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (!disk_.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    std::string target = (disk_.path() / "server.db").string();
    if (GetParam() == Backend::Postgres) {
      cluster_ = std::make_unique<test_support::PostgresCluster>(std::vector<std::string>{}, disk_.path());
      ASSERT_TRUE(cluster_->running()) << cluster_->problem();
      target = cluster_->createDatabase();
    }
    fx_ = std::make_unique<ServerFixture>(GetParam(), GameServerSettings{}, target);
    ASSERT_TRUE(fx_->ready());
  }
  void TearDown() override { fx_.reset(); }

  SmallFileSystem disk_{GetParam() == Backend::Sqlite ? 3 : 80};
  std::unique_ptr<test_support::PostgresCluster> cluster_;
  std::unique_ptr<ServerFixture> fx_;
};

INSTANTIATE_TEST_SUITE_P(Backends, FullDiskTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return testing::backendName(info.param); });

TEST_P(FullDiskTest, WritesAreRefusedWhileFullAndStoredAgainOnceSpaceReturns) {
  ServerFixture& fx = *fx_;
  Session a = fx.login();
  disk_.fill("filler", 64);
  int status = 200;
  long long id = 1;
  json refused;
  for (; id < 20000 && status == 200; ++id) refused = fx.get(testing::bookingTarget(a.uid, a.did, id), &status, &a);
  ASSERT_EQ(status, 503) << refused.dump();
  EXPECT_EQ(refused["error"], "cannot store: the database's disk is full");
  const long long stored = id - 2;
  // Every later write too, each answered at once.
  for (int i = 0; i < 3; ++i) {
    fx.get(testing::levelTarget(a.uid, a.did, i + 1, 101, 5), &status, &a);
    EXPECT_EQ(status, 503);
  }
  json health = fx.get("/health", &status);
  EXPECT_EQ(status, 503);
  EXPECT_EQ(health["storing"], false);
  EXPECT_EQ(health["error"], "cannot store: the database's disk is full");
  json clock = fx.get("/time?uid=0", &status);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(clock["time"], "2019-05-01 08:00:00");
  EXPECT_EQ(clock["storing"], false);

  disk_.release("filler");
  const auto freed = std::chrono::steady_clock::now();
  json again;
  do {
    again = fx.get(testing::bookingTarget(a.uid, a.did, id), &status, &a);
  } while (status != 200 && std::chrono::steady_clock::now() - freed < std::chrono::seconds(1));
  EXPECT_EQ(status, 200) << again.dump();
  EXPECT_EQ(fx.get("/health", &status)["storing"], true);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(fx.get("/time")["storing"], true);
  EXPECT_EQ(fx.database().countRows("bookings"), stored + 1);
  EXPECT_EQ(fx.get(testing::bookingTarget(a.uid, a.did, id + 1), &status, &a).value("ret", -1), 0);
}

// PostgreSQL gone for a while: every write is answered 503 at once, the log
// holds one line for the whole outage, and writes store again once it is back.
TEST(DatabaseOutageTest, PostgresGoneAndBackLogsOneLineAndHealsItself) {
  test_support::PostgresCluster cluster;
  ASSERT_TRUE(cluster.running()) << cluster.problem();
  GameServerSettings settings;
  settings.failureLogInterval = std::chrono::hours(1);
  ServerFixture fx(Backend::Postgres, settings, cluster.createDatabase());
  ASSERT_TRUE(fx.ready());
  Session a = fx.login();
  int status = 0;
  fx.get(testing::bookingTarget(a.uid, a.did, 1), &status, &a);
  ASSERT_EQ(status, 200);
  const std::size_t linesBefore = fx.logLines().size();

  cluster.stop();
  for (long long id = 2; id < 200; ++id) {
    json refused = fx.get(testing::bookingTarget(a.uid, a.did, id), &status, &a);
    ASSERT_EQ(status, 503) << refused.dump();
    EXPECT_EQ(refused["error"], "cannot store: the database cannot be reached");
  }
  EXPECT_EQ(fx.get("/health", &status)["storing"], false);
  EXPECT_EQ(status, 503);
  const std::vector<std::string> lines = fx.logLines();
  ASSERT_EQ(lines.size(), linesBefore + 1);
  EXPECT_EQ(lines.back(), "velkan-server /report_booking cannot store: the database cannot be reached");

  ASSERT_TRUE(cluster.restart());
  const auto back = std::chrono::steady_clock::now();
  do {
    fx.get(testing::bookingTarget(a.uid, a.did, 200), &status, &a);
  } while (status != 200 && std::chrono::steady_clock::now() - back < std::chrono::seconds(5));
  EXPECT_EQ(status, 200);
  EXPECT_EQ(fx.get("/health", &status)["storing"], true);
  EXPECT_EQ(fx.database().countRows("bookings"), 2);
}

}  // namespace
}  // namespace velkan_server
