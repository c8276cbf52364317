/*
 * Walks the booking table once in id order and sums up whether it is consistent. Each row is
 * checked on its own and against the previous row of its currency, and the last results are then
 * compared with the balances passed in. The counters filled by read decide whole(), which json
 * reports as the verdict.
 */
#include "game/flow/ledger_summary.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/sha1.h"
#include "game/data/data_booking.h"
#include "game/data/money_type.h"

namespace velkan {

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
    // A currency seen for the first time gets an empty optional here, so its first row has nothing
    // to follow and cannot count as a broken chain.
    std::optional<std::int64_t>& previous = last[type];
    if (previous && *previous + delta != result) ++s.brokenChains;
    // The stored result is carried on, not the computed sum, so one wrong row counts once: after
    // 100, delta 5 with result 110 is broken, but a following delta 5 with 115 fits.
    previous = result;
    if (type == static_cast<std::int32_t>(MoneyType::GEM)) {
      if (delta > 0) {
        s.gemsEarned += delta;
      } else {
        // Subtracting makes the total positive: a delta of -30 adds 30, and a delta of 0 changes
        // nothing.
        s.gemsSpent -= delta;
      }
    }
  }
  for (const auto& [type, balance] : {std::pair{MoneyType::GEM, gemBalance}, std::pair{MoneyType::COIN, coinBalance}}) {
    const auto it = last.find(static_cast<std::int32_t>(type));
    // A currency without rows has no last result and is not compared, so an empty table leaves
    // balancesMatch true.
    if (it != last.end() && it->second && *it->second != balance) s.balancesMatch = false;
  }
  return s;
}

std::string LedgerSummary::json(int fights) const {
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
  line["ledger"] = whole() ? "verified" : "damaged";
  return line.dump();
}

}  // namespace velkan
