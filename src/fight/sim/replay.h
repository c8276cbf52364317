// Replay: a fight as data: the seed, the fighters and the stage, both
// players' commands of every step and the battle's ControlOps between them.
// Played into a FightSim built from the same fighters and stage it gives
// the same state, step for step. Saved as a small JSON document.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fight/sim/control_op.h"
#include "fight/sim/input_command.h"

namespace fight {

class FightSim;

class Replay {
 public:
  struct Step {
    InputCommand p1;
    InputCommand p2;
  };
  // A ControlOp applied before step `beforeStep` (an index into steps).
  struct Op {
    std::uint32_t beforeStep = 0;
    ControlOp op;
  };

  std::uint64_t seed = 0;
  int fighter1 = 0;  // fighter ids
  int fighter2 = 0;
  int stage = 0;
  std::vector<Step> steps;
  std::vector<Op> ops;
  std::uint64_t finalHash = 0;  // checksum after the last step (0 unknown)

  // Called by a recording FightSim.
  void recordStep(InputCommand p1, InputCommand p2) { steps.push_back({p1, p2}); }
  void recordOp(const ControlOp& op) {
    ops.push_back({static_cast<std::uint32_t>(steps.size()), op});
  }

  // Resets `sim` with the seed and plays every step and op into it.
  // Returns the hash after the last step.
  std::uint64_t playInto(FightSim& sim) const;

  std::string toText() const;
  static std::optional<Replay> fromText(const std::string& text, std::string& error);
  bool save(const std::filesystem::path& file, std::string& error) const;
  static std::optional<Replay> load(const std::filesystem::path& file, std::string& error);
};

}  // namespace fight
