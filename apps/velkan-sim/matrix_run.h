#pragma once
// MatrixRun: every hero against every hero, each pairing in a worker
// process of its own (this same tool, run for one pairing), several at a
// time. A pairing's seed comes from the run's seed and the two heroes, and
// each worker starts from a fresh process, so a pairing's result depends on
// nothing but its seed: the table is the same whatever the number of
// workers and whatever order they finish in. A progress line goes to
// standard error while it runs.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velkan_sim {

struct MatrixOptions {
  std::filesystem::path tool;          // the velkan-sim executable the workers run
  std::vector<std::string> heroNames;  // the roster, by id
  std::uint64_t seed = 1;
  int workers = 1;
  bool progress = true;
  // Passed to every worker as they are (--fights, --difficulty, ...).
  std::vector<std::string> workerArgs;
};

class MatrixRun {
 public:
  explicit MatrixRun(MatrixOptions options) : options_(std::move(options)) {}

  // The seed of the pairing of heroes `p1` and `p2` (ids from 1).
  static std::uint64_t pairingSeed(std::uint64_t seed, int p1, int p2);

  // Runs every pairing and returns the tool's output object (fights, wins,
  // ..., players, matrix, timing). Problems (a worker that failed, an
  // unreadable reply) are appended to `problems`.
  nlohmann::ordered_json run(std::vector<std::string>& problems);

 private:
  // One worker: runs pairing `p1` x `p2` and returns its output object.
  nlohmann::json runPairing(int p1, int p2, std::string& problem) const;

  MatrixOptions options_;
};

// Sums the reproducible counters of pairing outputs into one output object.
nlohmann::ordered_json mergePairings(const std::vector<nlohmann::json>& pairings,
                                     const std::vector<std::string>& heroNames);

}  // namespace velkan_sim
