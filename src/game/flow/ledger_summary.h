#pragma once
// LedgerSummary: what the currency ledger (t_booking) says about a player's
// gems, read back from the database: gems earned and spent, the number of
// rows, the rows the server refused (kept, set aside), and the three checks
// that the ledger is whole: every row's checksum is the one its event,
// currency, delta and result give; every row's result is the previous row's
// result of its currency plus its delta; and each balance - the one the game
// shows and the one t_player stores - is the result of its currency's last
// row, or the new player's balance when the currency has no row. "verified"
// is said only when all of that was checked and holds. The autoplay prints
// it when it ends, so a scripted run shows the economy and that it adds up.

#include <cstdint>
#include <string>

namespace SQLite {
class Database;
}

namespace velkan {

struct LedgerSummary {
  std::int64_t rows = 0;
  std::int64_t refusedRows = 0;      // ledger rows set aside after the server refused them
  std::int64_t refusedAttempts = 0;  // attempt rows likewise
  std::int64_t gemsEarned = 0;  // sum of the gem rows' positive deltas
  std::int64_t gemsSpent = 0;   // sum of the gem rows' negative deltas, as a positive number
  std::int64_t gemBalance = 0;
  std::int64_t badChecksums = 0;
  std::int64_t brokenChains = 0;  // rows whose result is not the previous result plus the delta
  bool balancesMatch = true;      // each balance (shown and stored) is its currency's last result

  bool whole() const { return badChecksums == 0 && brokenChains == 0 && balancesMatch; }

  // Reads the ledger of `db` against the balances the player record holds.
  static LedgerSummary read(SQLite::Database& db, std::int64_t gemBalance, std::int64_t coinBalance);
  // One JSON object:
  // {"event":"autoplay_end","fights":K,"gems_earned":..,...,"refused_rows":N,"refused_attempts":M,
  //  "ledger":"verified"}.
  std::string json(int fights) const;
};

}  // namespace velkan
