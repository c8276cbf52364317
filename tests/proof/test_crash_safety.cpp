// Crash safety of the player database: a child process makes currency
// changes (plain ones, gem revives, achievement claims and booster
// purchases, the last two each a transaction over two tables) and attempt
// updates through the game's stores and reports each one on a pipe once it
// has returned (committed); the parent kills it with SIGKILL at random
// moments, reopens the database and checks that nothing it was told about is
// missing, that the ledger still adds up to every balance, that every
// claimed tier has exactly its one ledger row and every owned booster its
// one paid purchase.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "engine/random.h"
#include "game/data/achieve_claim.h"
#include "game/data/data_achieve.h"
#include "game/data/data_booking.h"
#include "game/data/data_items.h"
#include "game/data/item_purchase.h"
#include "game/data/data_levels_try.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "proof_fixture.h"

namespace velkan::proof {
namespace {

// What the children reported as done, across every run on one database.
struct Reported {
  struct Change {
    std::int32_t type = 0;
    std::int64_t delta = 0;
    std::int64_t result = 0;
  };
  struct Result {
    std::int32_t pass = 0;
    std::int32_t score = 0;
  };
  std::map<std::int64_t, Change> changes;         // ledger row id
  std::map<std::int64_t, std::int32_t> attempts;  // attempt id -> level
  std::map<std::int64_t, Result> results;         // attempt id -> last result
  std::int32_t claimedTiers = 0;                  // tiers of kAchieve reported claimed
  std::int64_t purchases = 0;
  std::size_t lines = 0;
};

std::string readText(const std::filesystem::path& file) { return test_support::readFile(file); }

constexpr std::int64_t kServerIdBase = 1'000'000;
constexpr std::int32_t kAchieve = 1;  // the level-pass achievement, with many small tiers

// One achievement with a tier every 3 progress points, worth 1 to 5 gems.
std::shared_ptr<const GameConfigData> claimGameData() {
  auto data = std::make_shared<GameConfigData>();
  AchieveConfig config;
  config.type = kAchieve;
  config.countType = AchieveCountType::SUM;
  for (std::int32_t i = 0; i < 5000; ++i) config.subList.push_back({i, "", "", 3 * (i + 1), 1 + i % 5});
  data->AchievesConfig.push_back(config);
  return data;
}

// The report of the gem change just committed (the newest ledger row).
std::string ledgerLine(std::int64_t balance, std::int64_t delta) {
  const std::int64_t id = DBController::con().execAndGet("SELECT MAX(id) FROM t_booking").getInt64();
  return "B " + std::to_string(id) + " 1 " + std::to_string(delta) + " " + std::to_string(balance);
}

void report(int fd, const std::string& line) {
  // One write of a short line: a pipe delivers it whole or not at all.
  const std::string text = line + "\n";
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(3);
}

// The child: works on the database until it is killed (or runs out of work).
[[noreturn]] void runChild(const std::filesystem::path& dir, int fd, std::uint64_t seed) {
  const int log = ::open((dir / "child.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (log >= 0) ::dup2(log, STDERR_FILENO);
  try {
    auto app = openPlayerApp(dir, {.seed = seed, .gameData = claimGameData()});
    DataPlayer& player = DataPlayer::getInstance();
    DataLevelsTry& attempts = DataLevelsTry::getInstance();
    DataBooking& ledger = DataBooking::getInstance();
    engine::Random random(seed, 17);
    // The login's work on the ledger: the player's identity, then the rows
    // written before it get it too.
    if (player.Uid() == 0) {
      player.setUid(42);
      player.setDeviceId(7);
    }
    ledger.UpdateUidAndDeviceId(42, 7);
    std::int64_t lastAttempt = 0;
    for (int op = 0; op < 200000; ++op) {
      const std::uint32_t kind = random.below(100);
      if (kind < 8) {
        // Progress, then a claim of the next tier when it is reached.
        DataAchieve::getInstance().Post(kAchieve, random.range(1, 8));
        const std::int32_t tier = AchieveClaim::claimableTier(kAchieve);
        if (tier < 0 || AchieveClaim::claim(kAchieve, tier) != AchieveClaim::Result::Claimed) continue;
        report(fd, ledgerLine(player.getNumGem(), 1 + tier % 5));
        report(fd, "A " + std::to_string(tier));
      } else if (kind < 14) {
        const std::int32_t price = random.range(1, 25);
        if (!ItemPurchase::buy(random.range(1, 5), price)) continue;
        report(fd, ledgerLine(player.getNumGem(), -price));
        report(fd, "P 0");
      } else if (kind < 20) {
        // A gem revive: 20 gems, numbered per level.
        if (!player.AddGem(-20, BookingEventType::REVIVE_LEVEL, "203_" + std::to_string(op))) continue;
        report(fd, ledgerLine(player.getNumGem(), -20));
      } else if (kind < 70) {
        const bool gem = kind < 30;
        const std::int32_t delta = random.range(-60, 101);
        const std::string note = "op" + std::to_string(op);
        const bool done = gem ? player.AddGem(delta, BookingEventType::REVIVE_LEVEL, note)
                              : player.AddCoin(delta, BookingEventType::BOOSTER_BUY, note);
        if (!done) continue;
        const std::int64_t id = DBController::con().getLastInsertRowid();
        const std::int64_t balance = gem ? player.getNumGem() : player.getNumCoin();
        report(fd, "B " + std::to_string(id) + " " + (gem ? "1 " : "2 ") + std::to_string(delta) + " " +
                       std::to_string(balance));
      } else if (kind < 75) {
        // A confirmed upload as the reporting controller stores it; the
        // server id is a function of the row id so the audit can check it.
        if (auto row = ledger.QueryOneForUpload()) {
          ledger.UpdateServerId(row->id, kServerIdBase + row->id);
          ledger.DeleteUploaded();
        }
      } else if (kind < 88 || lastAttempt == 0) {
        const std::int32_t level = 100 + random.range(1, 40);
        lastAttempt = attempts.Insert(level);
        report(fd, "T " + std::to_string(lastAttempt) + " " + std::to_string(level));
      } else {
        const std::int32_t pass = random.range(0, 4);
        const std::int32_t score = random.range(0, 100000);
        const std::vector<BattleRoundResult> rounds{{30000, 1, 40}, {28000, 2, 0}, {31000, 1, 12}};
        attempts.UpdateResult(
            lastAttempt, pass, score, 0, 0,
            {{"inter_ad", "1"}, {"revive_num", "0"}, {"revive_ad", "0"}, {"revive_gem", "0"}, {"revive_cant", "0"}},
            rounds, 37.9f, 100.0f);
        report(fd, "R " + std::to_string(lastAttempt) + " " + std::to_string(pass) + " " + std::to_string(score));
        lastAttempt = 0;  // a fight ends once; the next attempt is a new fight
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "child failed: %s\n", e.what());
    ::_exit(2);
  }
  ::_exit(0);
}

void parseLine(const std::string& line, Reported& reported) {
  std::istringstream in(line);
  char kind = 0;
  std::int64_t id = 0;
  in >> kind >> id;
  if (kind == 'B') {
    Reported::Change change;
    in >> change.type >> change.delta >> change.result;
    reported.changes[id] = change;
  } else if (kind == 'T') {
    in >> reported.attempts[id];
  } else if (kind == 'R') {
    Reported::Result result;
    in >> result.pass >> result.score;
    reported.results[id] = result;
  } else if (kind == 'A') {
    reported.claimedTiers = std::max(reported.claimedTiers, static_cast<std::int32_t>(id) + 1);
  } else if (kind == 'P') {
    ++reported.purchases;
  }
  ++reported.lines;
}

// Reads lines from the child until `wanted` arrived (0: none wanted) or the
// pipe ends; returns how many arrived.
std::size_t readLines(int fd, std::string& pending, Reported& reported, std::size_t wanted, bool untilEnd) {
  std::size_t got = 0;
  char buffer[4096];
  while (untilEnd || got < wanted) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20000) <= 0) break;  // a child that hangs fails the checks below
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      parseLine(pending.substr(0, end), reported);
      pending.erase(0, end + 1);
      ++got;
    }
  }
  return got;
}

std::int64_t single(SQLite::Database& db, const std::string& sql) {
  SQLite::Statement query(db, sql);
  return query.executeStep() ? query.getColumn(0).getInt64() : 0;
}

// Claimed tiers are the ledger's claim rows, one per tier in order, at least
// as many as reported; owned boosters are the paid purchases.
void checkClaimsAndPurchases(SQLite::Database& db, const Reported& reported, std::vector<std::string>& missing) {
  const std::int64_t claimIdx = single(db, "SELECT claim_idx FROM t_achieve WHERE id = 1");
  const std::int64_t claimRows = single(db, "SELECT COUNT(*) FROM t_booking WHERE event = 51");
  const std::int64_t distinct = single(db, "SELECT COUNT(DISTINCT note) FROM t_booking WHERE event = 51");
  if (claimIdx != claimRows || distinct != claimRows)
    missing.push_back("tiers claimed " + std::to_string(claimIdx) + ", claim rows " + std::to_string(claimRows) + " (" +
                      std::to_string(distinct) + " distinct)");
  if (claimIdx < reported.claimedTiers)
    missing.push_back("reported tiers " + std::to_string(reported.claimedTiers) + ", stored " +
                      std::to_string(claimIdx));
  if (claimIdx > 0 && single(db, "SELECT COUNT(*) FROM t_booking WHERE event = 51 AND note = '1_" +
                                     std::to_string(claimIdx - 1) + "'") != 1)
    missing.push_back("the last claimed tier has no claim row of its own");
  const std::int64_t owned = single(db, "SELECT IFNULL(SUM(num), 0) FROM t_item");
  const std::int64_t paid = single(db, "SELECT COUNT(*) FROM t_booking WHERE event = 76 AND type = 1");
  if (owned != paid) missing.push_back("boosters owned " + std::to_string(owned) + ", paid " + std::to_string(paid));
  if (paid < reported.purchases)
    missing.push_back("reported purchases " + std::to_string(reported.purchases) + ", paid " + std::to_string(paid));
}

// Everything reported so far is in the database as it was reported.
std::vector<std::string> missingReports(const std::filesystem::path& file, const LedgerAudit& audit,
                                        const Reported& reported) {
  std::vector<std::string> missing;
  for (const LedgerRow& row : audit.ledger) {
    if (row.serverId != 0 && row.serverId != kServerIdBase + row.id)
      missing.push_back("ledger row " + std::to_string(row.id) + " has the server id " + std::to_string(row.serverId));
  }
  for (const auto& [id, change] : reported.changes) {
    const LedgerRow* row = audit.row(id);
    if (row == nullptr) {
      missing.push_back("reported ledger row " + std::to_string(id) + " is missing");
    } else if (row->type != change.type || row->delta != change.delta || row->result != change.result) {
      missing.push_back("ledger row " + std::to_string(id) + " differs from its report");
    }
  }
  SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
  checkClaimsAndPurchases(db, reported, missing);
  SQLite::Statement query(db, "SELECT level, pass, score, upload FROM t_level_try WHERE id = ?");
  for (const auto& [id, level] : reported.attempts) {
    query.reset();
    query.bind(1, id);
    if (!query.executeStep()) {
      missing.push_back("reported attempt " + std::to_string(id) + " is missing");
      continue;
    }
    if (query.getColumn(0).getInt() != level) missing.push_back("attempt " + std::to_string(id) + " changed level");
    auto result = reported.results.find(id);
    if (result != reported.results.end() &&
        (query.getColumn(1).getInt() != result->second.pass || query.getColumn(2).getInt() != result->second.score ||
         query.getColumn(3).getInt() != 1))
      missing.push_back("attempt " + std::to_string(id) + " lost its reported result: pass " +
                        std::to_string(result->second.pass) + " score " + std::to_string(result->second.score) +
                        ", stored pass " + query.getColumn(1).getString() + " score " + query.getColumn(2).getString() +
                        " upload " + query.getColumn(3).getString());
  }
  return missing;
}

TEST(CrashSafety, KilledAtRandomMomentsLosesNothingItReported) {
  MemoryTempDir dir;
  const std::filesystem::path file = dir / DBController::kFileName;
  engine::Random random(20261223, 3);
  Reported reported;
  constexpr int kKills = 220;
  int killed = 0;
  for (int run = 0; run < kKills; ++run) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      runChild(dir.path(), fds[1], 1000 + static_cast<std::uint64_t>(run));
    }
    ::close(fds[1]);
    std::string pending;
    // Most kills land in the middle of the work, some during the start-up
    // (recovery of the previous run's journal, table set-up, default rows).
    if (random.chance(0.1)) {
      std::this_thread::sleep_for(std::chrono::microseconds(random.below(4000)));
    } else {
      readLines(fds[0], pending, reported, 1 + random.below(40), false);
      std::this_thread::sleep_for(std::chrono::microseconds(random.below(800)));
    }
    ::kill(pid, SIGKILL);
    readLines(fds[0], pending, reported, 0, true);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
      ++killed;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "run " << run << " ended with status " << status << ":\n"
          << readText(dir / "child.log");
    }
    if (!std::filesystem::exists(file)) continue;  // killed before the file was made

    const LedgerAudit audit = auditPlayerDatabase(file);
    ASSERT_TRUE(audit.problems.empty()) << "after run " << run << ":\n" << joined(audit.problems);
    const std::vector<std::string> missing = missingReports(file, audit, reported);
    ASSERT_TRUE(missing.empty()) << "after run " << run << ":\n" << joined(missing);
  }
  EXPECT_GE(killed, 200);
  const LedgerAudit last = auditPlayerDatabase(file);
  const auto uploaded =
      std::count_if(last.ledger.begin(), last.ledger.end(), [](const LedgerRow& r) { return r.serverId != 0; });
  EXPECT_GT(uploaded, 0) << "no upload was ever stored";
  // The children did real work: thousands of committed changes were reported.
  EXPECT_GE(reported.lines, 2000u);
  // Kills landed among claims and purchases too.
  EXPECT_GE(reported.claimedTiers, 50);
  EXPECT_GE(reported.purchases, 50);
  std::printf(
      "[ proof ] %d kills, %zu reported changes (%zu ledger rows, %zu attempts, %d tiers claimed, %lld "
      "boosters bought)\n",
      killed, reported.lines, reported.changes.size(), reported.attempts.size(), reported.claimedTiers,
      static_cast<long long>(reported.purchases));
}

}  // namespace
}  // namespace velkan::proof
