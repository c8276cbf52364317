// Replay: a fight as data: the seed, the fighters and the stage, both
// players' commands of every step, the battle's ControlOps between them and
// the checksum after every `hashEvery`-th step. Played into a FightSim built
// from the same fighters and stage it gives the same state, step for step,
// and the stored checksums name the first checked step where a replay no
// longer agrees (a divergence shows at most `hashEvery` steps after it
// happened). Saved as a small JSON document ("format": "velkan-replay");
// this build reads format versions 1 (no per-step checksums, no
// description), 2 (a checksum after every step) and 3 (a checksum every
// "hashEvery" steps) and refuses a newer or unknown one, or a damaged file,
// with a message saying which.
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

// What a list of replays shows about one: who fought where, when, and how
// it ended. Filled in by the game when it saves the replay.
struct ReplayInfo {
  std::string fighter1Name;
  std::string fighter2Name;
  std::string stageName;
  std::string date;        // local date and time, "2026-12-25 19:40:00"
  std::string mode;        // "story", "free", "training", ...
  std::int32_t level = 0;  // story level code, 0 outside the story
  int winner = 0;          // 1, 2, or 0 for a draw or an abandoned fight
  int roundsWon[2] = {0, 0};
  bool player2Human = false;
  int revives = 0;  // player 1's revives in the fight (absent in older files: 0)
};

class Replay {
 public:
  static constexpr int kFormatVersion = 3;
  static constexpr const char* kFormatName = "velkan-replay";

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
  // Steps from one stored checksum to the next (at least 1). A file that
  // does not say holds one after every step.
  std::uint32_t hashEvery = 1;
  // Low 32 bits of the checksum after steps hashEvery, 2 * hashEvery, ...
  // (empty: not recorded).
  std::vector<std::uint32_t> stepHashes;
  std::uint64_t finalHash = 0;  // checksum after the last step (0 unknown)
  ReplayInfo info;

  // Called by a recording FightSim.
  void recordStep(InputCommand p1, InputCommand p2) { steps.push_back({p1, p2}); }
  void recordOp(const ControlOp& op) { ops.push_back({static_cast<std::uint32_t>(steps.size()), op}); }
  // Whether the step just recorded is one whose checksum is stored, so
  // that whoever steps the recording simulation hashes only those.
  bool hashDue() const { return !steps.empty() && steps.size() % hashSpacing() == 0; }
  // hashEvery, read as 1 when left at 0.
  std::uint32_t hashSpacing() const { return hashEvery > 0 ? hashEvery : 1; }
  // Called by whoever steps the recording simulation, after each step where
  // hashDue().
  void recordHash(std::uint64_t hash) { stepHashes.push_back(static_cast<std::uint32_t>(hash)); }

  // Resets `sim` with the seed and plays every step and op into it.
  // Returns the hash after the last step.
  std::uint64_t playInto(FightSim& sim) const;

  // Plays a replay into a simulation one step at a time (a viewer, a check).
  class Cursor {
   public:
    // Resets `sim` with the replay's seed. Both must outlive the cursor.
    Cursor(const Replay& replay, FightSim& sim);
    std::size_t stepIndex() const { return next_; }
    bool finished() const { return next_ >= replay_.steps.size(); }
    // Applies the ops due before the next step and runs it; false at the end.
    bool stepOnce();
    // Applies the ops recorded after the last step (call once finished).
    void finish();
    // Whether the simulation's checksum after the step just run agrees with
    // the stored one (true when none was stored for that step; the state is
    // hashed only for a step that has one).
    bool lastStepAgrees() const;

   private:
    const Replay& replay_;
    FightSim& sim_;
    std::size_t next_ = 0;
    std::size_t nextOp_ = 0;
  };

  std::string toText() const;
  // A refused text sets `error` to "replay: " and what is wrong, in the
  // file's own names ("\"seed\" must be ...", "step 3 is not ..."); from
  // load() it reads "replay FILE: ...".
  static std::optional<Replay> fromText(const std::string& text, std::string& error);
  bool save(const std::filesystem::path& file, std::string& error) const;
  static std::optional<Replay> load(const std::filesystem::path& file, std::string& error);
};

}  // namespace fight
