// Injected I/O failures under the player database: a write or a sync of the
// write-ahead log or of the database file fails while the game changes a
// balance or an attempt. The change must fail whole (or, when only a
// checkpoint failed, succeed whole), the balance the game shows must be the
// stored one, the next change must work, and the reopened database must
// pass the same audit as after a crash.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "faulty_vfs.h"
#include "game/data/data_levels_try.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "proof_fixture.h"

namespace velkan::proof {
namespace {

enum class Operation { AddCoin, AddGem, InsertAttempt, FinishAttempt, AddCoinWithCheckpoint };

struct IoFailureCase {
  const char* name;
  Operation operation;
  FaultPlan plan;
  bool throws;
};

const IoFailureCase kIoFailureCases[] = {
    {"LedgerWriteFails", Operation::AddCoin, {FileKind::Wal, FileCall::Write, 0, SQLITE_IOERR_WRITE, false}, true},
    {"DiskFullOnTheChange", Operation::AddGem, {FileKind::Wal, FileCall::Write, 0, SQLITE_FULL, false}, true},
    {"LaterPageOfTheChangeFails",
     Operation::AddCoin,
     {FileKind::Wal, FileCall::Write, 1, SQLITE_IOERR_WRITE, false},
     true},
    {"SyncAtCommitFails", Operation::AddCoin, {FileKind::Wal, FileCall::Sync, 0, SQLITE_IOERR_FSYNC, false}, true},
    {"EveryWriteFails", Operation::AddGem, {FileKind::Wal, FileCall::Write, 0, SQLITE_IOERR_WRITE, true}, true},
    {"AttemptInsertFails",
     Operation::InsertAttempt,
     {FileKind::Wal, FileCall::Write, 0, SQLITE_IOERR_WRITE, true},
     true},
    {"AttemptResultSyncFails",
     Operation::FinishAttempt,
     {FileKind::Wal, FileCall::Sync, 0, SQLITE_IOERR_FSYNC, false},
     true},
    {"CheckpointWriteFails",
     Operation::AddCoinWithCheckpoint,
     {FileKind::MainDb, FileCall::Write, 0, SQLITE_IOERR_WRITE, true},
     false},
    {"CheckpointSyncFails",
     Operation::AddCoinWithCheckpoint,
     {FileKind::MainDb, FileCall::Sync, 0, SQLITE_IOERR_FSYNC, true},
     false},
};

class IoFailures : public ::testing::TestWithParam<IoFailureCase> {};

std::int64_t storedBalance(const char* name) {
  SQLite::Statement query(DBController::con(), "SELECT val FROM t_player WHERE name = ?");
  query.bind(1, name);
  return query.executeStep() ? query.getColumn(0).getInt64() : -1;
}

std::int64_t attemptCount() { return DBController::con().execAndGet("SELECT COUNT(*) FROM t_level_try").getInt64(); }

const std::vector<BattleRoundResult> kRounds{{30000, 1, 50}, {30000, 1, 20}};
const DataLevelsTry::Statistics kStats{{"inter_ad", "0"}, {"revive_num", "1"}};

TEST_P(IoFailures, ChangeFailsWholeAndTheDatabaseStaysSound) {
  const IoFailureCase& c = GetParam();
  MemoryTempDir dir;
  FaultyVfs vfs;
  {
    auto app = openPlayerApp(dir.path());
    DataPlayer& player = DataPlayer::getInstance();
    DataLevelsTry& attempts = DataLevelsTry::getInstance();
    ASSERT_TRUE(player.AddGem(40, BookingEventType::REVIVE_LEVEL, "warm"));
    ASSERT_TRUE(player.SubCoin(100, BookingEventType::BOOSTER_BUY, ""));
    const std::int64_t finished = attempts.Insert(101);
    attempts.UpdateResult(finished, 3, 900, 0, 0, kStats, kRounds, 50.0f, 100.0f);
    const std::int64_t open = attempts.Insert(102);
    if (c.operation == Operation::AddCoinWithCheckpoint) DBController::con().exec("PRAGMA wal_autocheckpoint=1");
    const std::int64_t coinBefore = player.getNumCoin();
    const std::int64_t gemBefore = player.getNumGem();
    const std::int64_t attemptsBefore = attemptCount();

    vfs.arm(c.plan);
    bool threw = false;
    try {
      switch (c.operation) {
        case Operation::AddCoin:
        case Operation::AddCoinWithCheckpoint:
          player.SubCoin(25, BookingEventType::BOOSTER_BUY, "");
          break;
        case Operation::AddGem:
          player.AddGem(5, BookingEventType::REVIVE_LEVEL, "101_1");
          break;
        case Operation::InsertAttempt:
          attempts.Insert(103);
          break;
        case Operation::FinishAttempt:
          attempts.UpdateResult(open, 1, 300, 0, 0, kStats, kRounds, 10.0f, 100.0f);
          break;
      }
    } catch (const SQLite::Exception&) {
      threw = true;
    }
    vfs.disarm();
    EXPECT_GE(vfs.failures(), 1) << "the fault never fired";
    EXPECT_EQ(threw, c.throws);

    // What the game shows is what is stored, and it is the old or the new
    // state, never a mix.
    EXPECT_EQ(player.getNumCoin(), storedBalance(DataPlayer::COL_COIN));
    EXPECT_EQ(player.getNumGem(), storedBalance(DataPlayer::COL_GEM));
    if (c.throws) {
      EXPECT_EQ(player.getNumCoin(), coinBefore);
      EXPECT_EQ(player.getNumGem(), gemBefore);
      EXPECT_EQ(attemptCount(), attemptsBefore);
    } else {
      EXPECT_EQ(player.getNumCoin(), coinBefore - 25);
    }
    // No transaction is left open by the failed change: the next one is committed, not held.
    EXPECT_NE(sqlite3_get_autocommit(DBController::con().getHandle()), 0);
    // The connection goes on working once the disk does.
    EXPECT_TRUE(player.AddCoin(7, BookingEventType::BOOSTER_BUY, "after"));
    EXPECT_GT(attempts.Insert(104), 0);
    EXPECT_EQ(player.getNumCoin(), storedBalance(DataPlayer::COL_COIN));
  }
  const LedgerAudit audit = auditPlayerDatabase(dir / DBController::kFileName);
  EXPECT_TRUE(audit.problems.empty()) << joined(audit.problems);
  auto app = openPlayerApp(dir.path());
  EXPECT_EQ(DataPlayer::getInstance().getNumCoin(), audit.coin);
  EXPECT_EQ(DataPlayer::getInstance().getNumGem(), audit.gem);
  // The change after the failure reached the file.
  const LedgerRow* last = audit.ledger.empty() ? nullptr : &audit.ledger.back();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->delta, 7);
}

INSTANTIATE_TEST_SUITE_P(Table, IoFailures, ::testing::ValuesIn(kIoFailureCases),
                         [](const ::testing::TestParamInfo<IoFailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velkan::proof
