/*
 * Replays the booking table in id order and gathers totals and check results into one
 * LedgerSummary, which json() then prints as a single line. The pass over the rows remembers the
 * last result per currency, and the balance check afterwards depends on it. The code only reads
 * from the database, and refused rows are counted without affecting whole().
 */
#include "game/flow/ledger_summary.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/sha1.h"
#include "game/data/data_booking.h"
#include "game/data/data_player.h"
#include "game/data/money_type.h"

namespace velkan {

namespace {

// Rows of `table` set aside as refused; 0 for a file from before the column.
std::int64_t refusedCount(SQLite::Database& db, const std::string& table) {
  // Asks for the column first, because selecting a column that does not exist would make the next
  // query fail.
  SQLite::Statement column(db, "SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = 'refused'");
  column.bind(1, table);
  if (!column.executeStep() || column.getColumn(0).getInt() == 0) return 0;
  // A table name cannot be a bound parameter, so it is joined into the text; callers must pass
  // fixed names.
  return db.execAndGet("SELECT COUNT(*) FROM " + table + " WHERE refused <> ''").getInt64();
}

}  // namespace

LedgerSummary LedgerSummary::read(SQLite::Database& db, std::int64_t gemBalance, std::int64_t coinBalance) {
  LedgerSummary s;
  s.gemBalance = gemBalance;
  std::map<std::int32_t, std::optional<std::int64_t>> last;  // the last result of each currency
  SQLite::Statement rows(db, "SELECT event, type, delta, result, checksum FROM t_booking ORDER BY id");
  while (rows.executeStep()) {
    const std::int32_t event = rows.getColumn(0).getInt();
    const std::int32_t type = rows.getColumn(1).getInt();
    const std::int64_t delta = rows.getColumn(2).getInt64();
    const std::int64_t result = rows.getColumn(3).getInt64();
    ++s.rows;
    if (rows.getColumn(4).getString() != engine::sha1Hex(DataBooking::checksumText(event, type, delta, result))) {
      ++s.badChecksums;
    }
    // The first row of a currency finds an empty optional here, so it has no predecessor to be
    // checked against.
    std::optional<std::int64_t>& previous = last[type];
    if (previous && *previous + delta != result) ++s.brokenChains;
    // Continues from the stored result even after a break, so one bad row counts once: after 70, a
    // delta of 5 with result 80 is broken, and the next row is measured from 80.
    previous = result;
    if (type == static_cast<std::int32_t>(MoneyType::GEM)) {
      if (delta > 0) {
        s.gemsEarned += delta;
      } else {
        // Delta is zero or negative here, so subtracting it adds: -30 raises gemsSpent by 30.
        s.gemsSpent -= delta;
      }
    }
  }
  std::map<std::string, std::int64_t> stored;
  SQLite::Statement balances(db, "SELECT name, val FROM t_player WHERE name IN ('gem', 'coin')");
  while (balances.executeStep()) stored[balances.getColumn(0).getString()] = balances.getColumn(1).getInt64();
  struct Currency {
    MoneyType type;
    const char* row;
    std::int64_t shown;
    std::int64_t start;
  };
  for (const Currency& c : {Currency{MoneyType::GEM, DataPlayer::COL_GEM, gemBalance, DataPlayer::START_GEM},
                            Currency{MoneyType::COIN, DataPlayer::COL_COIN, coinBalance, DataPlayer::START_COIN}}) {
    const auto it = last.find(static_cast<std::int32_t>(c.type));
    const std::int64_t expected = it != last.end() && it->second ? *it->second : c.start;
    const auto kept = stored.find(c.row);
    // A balance missing from t_player counts as a mismatch, even when the shown one is right.
    if (c.shown != expected || kept == stored.end() || kept->second != expected) s.balancesMatch = false;
  }
  s.refusedRows = refusedCount(db, "t_booking");
  s.refusedAttempts = refusedCount(db, "t_level_try");
  return s;
}

std::string LedgerSummary::json(int fights) const {
  // The ordered variant keeps the keys in the order they are added; plain nlohmann::json would
  // sort them.
  nlohmann::ordered_json line;
  line["event"] = "autoplay_end";
  line["fights"] = fights;
  line["gems_earned"] = gemsEarned;
  line["gems_spent"] = gemsSpent;
  line["gem_balance"] = gemBalance;
  line["ledger_rows"] = rows;
  line["bad_checksums"] = badChecksums;
  line["broken_chains"] = brokenChains;
  line["balances_match"] = balancesMatch;
  line["refused_rows"] = refusedRows;
  line["refused_attempts"] = refusedAttempts;
  line["ledger"] = whole() ? "verified" : "damaged";
  return line.dump();
}

}  // namespace velkan
