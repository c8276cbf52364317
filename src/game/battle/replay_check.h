#pragma once
// ReplayCheck: plays a replay headless into a fresh simulation of its
// fighters and stage and compares the checksums: after every step the file
// holds one for (every "hashEvery" steps; naming the first such step that
// differs, so a divergence shows at most that many steps late), and after
// the last step against the stored final checksum. velkan-sim --replay and
// the tests use it.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fight/records/roster.h"
#include "fight/sim/replay.h"

namespace velkan {

struct ReplayCheckReport {
  bool ok = false;
  std::size_t steps = 0;                     // steps played
  std::uint64_t storedHash = 0;              // the file's final checksum
  std::uint64_t replayedHash = 0;            // the checksum after playing it
  std::optional<std::size_t> firstMismatch;  // 1-based first checked step whose checksum differs
  std::string message;                       // what went wrong, empty when ok

  // {"replay":"ok"|"mismatch"|"error","steps":...,"final_hash":...,...}
  nlohmann::ordered_json toJson() const;
};

class ReplayCheck {
 public:
  static ReplayCheckReport run(const fight::Replay& replay, const fight::Roster& roster);
};

}  // namespace velkan
