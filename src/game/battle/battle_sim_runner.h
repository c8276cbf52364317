#pragma once
// BattleSimRunner: headless fights through the real battle scene, the core
// of the velkan-sim tool and its benchmark. It starts the game's stores the
// way the menu scene does, then for each fight sets the fight up as the
// story hero selection (with a level) or the free-mode hero selection
// (without) would: player 1 under user control, played by the autopilot's
// fuzzy AI through player 1's human input; player 2 under computer control
// at the chosen difficulty; the level's stage; the shared current level.
// A story fight is stored exactly as a played one (attempt row, level
// progress when won). A lost fight is given up at the revive offer, so
// every fight ends with the side that really won it.
//
// The summary's counters depend only on the seed and the options; the
// timing figures depend on the machine.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fight/sim/fight_stats.h"
#include "fight/sim/input_script.h"

namespace engine {
class App;
}  // namespace engine

namespace velkan {

class VelkanBattle;

struct BattleSimOptions {
  std::int32_t fights = 1;
  std::uint64_t seed = 1;
  std::optional<std::int32_t> p1;  // hero id (1-based)
  std::optional<std::int32_t> p2;
  std::optional<std::int32_t> stage;       // stage id (1-based)
  std::optional<std::int32_t> difficulty;  // player 2's, 0..5
  std::optional<std::int32_t> p1Difficulty;
  std::int32_t level = 0;           // story level code; 0: free mode
  std::filesystem::path dataDir;    // required: where the database lives
  std::filesystem::path assetsDir;  // empty: the source assets
  bool matrix = false;
  // Scripted players instead of the AI (player 1 through its human input,
  // player 2 as its CPU controller); each fight plays its script from the
  // first line.
  std::optional<fight::InputScript> p1Script;
  std::optional<fight::InputScript> p2Script;
  // Fixed steps per headless frame. The fight's steps are the same for any
  // value; fewer frames spend less on the per-frame work (HUD, drawing).
  std::int32_t stepsPerFrame = 4;
  // Safety net: a fight still going after this many steps is abandoned.
  std::int64_t maxStepsPerFight = 60 * 60 * 30;
};

// What one fight came to.
struct BattleSimFight {
  std::int32_t winner = 0;  // 1, 2, or 0 when abandoned
  std::int32_t stars = 0;
  std::int32_t roundsWon[2] = {0, 0};
  std::int32_t knockouts = 0;
  std::int32_t timeOvers = 0;
  std::int32_t draws = 0;  // rounds without a winner
  std::int64_t steps = 0;
  fight::PlayerStats players[2];
};

struct BattleSimSummary {
  std::int32_t level = 0;  // the story level fought, 0 in free mode
  std::int32_t fights = 0;
  std::int32_t wins[2] = {0, 0};
  std::int32_t knockouts = 0;
  std::int32_t timeOvers = 0;
  std::int32_t draws = 0;
  std::int32_t abandoned = 0;
  std::int64_t steps = 0;
  fight::PlayerStats players[2];  // totals over every fight
  std::vector<BattleSimFight> results;
  // --matrix: wins of the row hero (player 1) against the column hero.
  std::vector<std::vector<double>> winRates;
  std::vector<std::string> heroNames;
  // Machine-dependent: the fights' wall time, and the processor time the
  // main thread spent on them (which neither waits for the disk nor counts
  // while other programs hold the processor).
  double wallMs = 0.0;
  double cpuMs = 0.0;
  int workers = 0;  // --matrix: the worker processes (in "timing"); 0 otherwise

  void add(const BattleSimFight& fight);
  // Adds the totals of another run (a matrix worker's): its counters and
  // players' totals; not its per-fight results.
  void merge(const BattleSimSummary& other);
  // The totals of a toJson() object (what merge() adds); none, with `error`
  // saying what is missing, when `j` is not one.
  static std::optional<BattleSimSummary> fromJson(const nlohmann::json& j, std::string& error);
  // The "players" array: each player's totals over the run.
  nlohmann::ordered_json playersJson() const;
  // The tool's output object, for a run of fights and for the matrix alike
  // (the one writer of the summary); everything outside "timing" is
  // reproducible.
  nlohmann::ordered_json toJson() const;
};

class BattleSimRunner {
 public:
  explicit BattleSimRunner(BattleSimOptions options);
  ~BattleSimRunner();

  // Runs every fight (or the whole matrix) and returns the summary.
  BattleSimSummary run();

  // Problems found in the options (empty when they are usable); known once
  // the roster is loaded, so run() reports them through the log and stops.
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  struct Setup;
  // The controllers and stores a fight talks to, the autopilot and the roster.
  void startGame(engine::App& app);
  // Stage and difficulties of every fight, and the fighters of a single
  // pairing (p1, p2): the options', else a story level's own.
  Setup chooseSetup(engine::App& app, std::int32_t& p1, std::int32_t& p2);
  // Every hero against every hero, options_.fights times each.
  void fightMatrix(Setup& setup, BattleSimSummary& summary);
  BattleSimFight fightOnce(const Setup& setup);
  // Steps the loaded battle until it is complete or runs out of steps, with
  // player 2 on its script when there is one; the steps it took.
  std::int64_t playUntilComplete(engine::App& app, const VelkanBattle& battle);
  bool setUpFight(Setup& setup, std::int32_t p1, std::int32_t p2);

  BattleSimOptions options_;
  std::vector<std::string> problems_;
};

}  // namespace velkan
