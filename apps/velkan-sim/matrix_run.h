#pragma once
// MatrixRun: every hero against every hero. Each pairing's fights are cut
// into tasks of at most MatrixOptions::fightsPerTask fights, each task a
// worker process of its own (this same tool, run for those fights), and a
// fixed number of threads take the next task as soon as they finish one, so
// pairings of unequal length keep every worker busy to the end. A pairing's
// seed comes from the run's seed and the two heroes, a task's from its
// pairing's and its place in it, and each worker starts from a fresh
// process, so the table depends on nothing but the seed and the task size:
// the same whatever the number of workers and whatever order they finish
// in. A progress line goes to standard error while it runs.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/battle/battle_sim_runner.h"

namespace velkan_sim {

struct MatrixOptions {
  std::filesystem::path tool;          // the velkan-sim executable the workers run
  std::vector<std::string> heroNames;  // the roster, by id
  std::uint64_t seed = 1;
  int fights = 1;          // per pairing
  int fightsPerTask = 25;  // fights one worker process runs
  int workers = 1;
  bool progress = true;
  // Passed to every worker as they are (--difficulty, --assets, ...).
  std::vector<std::string> workerArgs;
};

class MatrixRun {
 public:
  explicit MatrixRun(MatrixOptions options) : options_(std::move(options)) {}

  // The seed of the pairing of heroes `p1` and `p2` (ids from 1), and of
  // task `task` (from 0) of a pairing.
  static std::uint64_t pairingSeed(std::uint64_t seed, int p1, int p2);
  static std::uint64_t taskSeed(std::uint64_t pairingSeed, int task);

  // Runs every pairing and returns the run's summary (its toJson() is the
  // tool's output: fights, wins, ..., players, matrix, timing). Problems (a
  // worker that failed, an unreadable reply) are appended to `problems`.
  velkan::BattleSimSummary run(std::vector<std::string>& problems);

 private:
  struct Task {
    int pairing;  // (p1 - 1) x heroes + (p2 - 1)
    int p1, p2;
    int fights;
    std::uint64_t seed;
  };
  // Every task, pairing by pairing.
  std::vector<Task> tasks() const;
  // One worker: runs `task` and returns its output object.
  nlohmann::json runTask(const Task& task, std::string& problem) const;

  MatrixOptions options_;
};

// Sums the outputs of one pairing's tasks into the pairing's summary (none
// when a task failed: null; or its output cannot be read: named in
// `problems`).
std::optional<velkan::BattleSimSummary> mergeTasks(const std::vector<nlohmann::json>& parts,
                                                   std::vector<std::string>& problems);
// Sums the pairings' summaries into the run's, with the win-rate table.
velkan::BattleSimSummary mergePairings(const std::vector<std::optional<velkan::BattleSimSummary>>& pairings,
                                       const std::vector<std::string>& heroNames);

}  // namespace velkan_sim
