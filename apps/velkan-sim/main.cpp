// velkan-sim: headless fights through the real battle scene, both sides
// played by the AI or by scripted players. Prints one JSON object: fights,
// wins, knock-outs, time overs, draws, steps and each player's totals (the
// same for the same seed), and under "timing" what depends on the machine.
// --matrix runs every hero against every hero in worker processes and adds
// the win-rate table (--matrix-png draws it as a heat map).

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "apps/common/cli_checks.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scratch_dir.h"
#include "fight/records/roster.h"
#include "game/battle/battle_sim_runner.h"
#include "heat_map.h"
#include "matrix_run.h"
#include "replay_run.h"
#include "seeded_fights_print.h"
#include "shadow_run.h"

namespace {

// Reads a scripted player; its problems name the file and the line.
bool loadScript(const std::string& file, std::optional<fight::InputScript>& out) {
  if (file.empty()) return true;
  std::vector<std::string> problems;
  out = fight::InputScript::load(file, problems);
  for (const std::string& p : problems) std::cerr << "velkan-sim: " << p << "\n";
  return out.has_value();
}

struct Cli {
  velkan::BattleSimOptions options;
  std::string dataDir, assets, logFile, p1Inputs, p2Inputs, matrixPng;
  int jobs = 0;
  int matrixHeroes = 0;
  int matrixTaskFights = 25;
  bool verbose = false;
  bool failOnAbandoned = false;
};

// A folder named on the command line that cannot be used, said before any
// fight starts (else a missing assets folder shows only as data not loaded).
std::optional<std::string> folderProblem(const Cli& c) {
  if (!c.assets.empty()) {
    if (auto problem =
            velkan_cli::existingFolderProblem("--assets", c.assets, "config", velkan_cli::kAssetsFolderExpected)) {
      return problem;
    }
  }
  if (c.dataDir.empty()) return std::nullopt;
  return velkan_cli::writableFolderProblem("--data-dir", c.dataDir, "the folder of the fights' database");
}

// The arguments every matrix worker gets besides its pairing and seed.
std::vector<std::string> workerArgs(const Cli& c, const std::filesystem::path& assets) {
  std::vector<std::string> args = {"--assets", assets.string()};
  auto add = [&](const char* flag, const std::optional<std::int32_t>& v) {
    if (v) args.insert(args.end(), {flag, std::to_string(*v)});
  };
  add("--stage", c.options.stage);
  add("--difficulty", c.options.difficulty);
  add("--p1-difficulty", c.options.p1Difficulty);
  if (c.options.level > 0) args.insert(args.end(), {"--level", std::to_string(c.options.level)});
  auto file = [&](const char* flag, const std::string& f) {
    if (!f.empty()) args.insert(args.end(), {flag, std::filesystem::absolute(f).string()});
  };
  file("--p1-inputs", c.p1Inputs);
  file("--p2-inputs", c.p2Inputs);
  return args;
}

int runMatrix(const Cli& c) {
  const std::filesystem::path assets = engine::Resources::resolveAssetsDir(
      c.assets.empty() ? std::nullopt : std::optional<std::filesystem::path>(c.assets));
  std::vector<std::string> problems;
  const fight::Roster roster = fight::Roster::load(assets, problems);
  velkan_sim::MatrixOptions m;
  m.tool = std::filesystem::read_symlink("/proc/self/exe");
  for (const fight::FighterData& f : roster.fighters()) m.heroNames.push_back(f.name);
  if (c.matrixHeroes > 0 && static_cast<std::size_t>(c.matrixHeroes) < m.heroNames.size()) {
    m.heroNames.resize(static_cast<std::size_t>(c.matrixHeroes));
  }
  if (m.heroNames.empty()) {
    std::cerr << "velkan-sim: no heroes in " << assets.string() << "\n";
    return 2;
  }
  m.seed = c.options.seed;
  m.fights = c.options.fights;
  m.fightsPerTask = c.matrixTaskFights;
  m.workers = c.jobs > 0 ? c.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  m.workerArgs = workerArgs(c, assets);
  problems.clear();
  velkan::BattleSimSummary summary = velkan_sim::MatrixRun(m).run(problems);
  const nlohmann::ordered_json out = summary.toJson();
  for (const std::string& p : problems) std::cerr << "velkan-sim: " << p << "\n";
  if (!problems.empty()) return 2;
  if (!c.matrixPng.empty()) {
    std::string error;
    const std::string title = "Win rate of the row hero (player 1) against the column hero, " +
                              std::to_string(c.options.fights) + " fights per pairing";
    if (!velkan_sim::HeatMap::write(c.matrixPng, m.heroNames, out["matrix"]["win_rates"], title, error)) {
      std::cerr << "velkan-sim: --matrix-png: " << error << "\n";
      return 2;
    }
  }
  std::cout << out.dump() << std::endl;
  if (summary.abandoned > 0)
    std::cerr << "velkan-sim: " << summary.abandoned << " of " << summary.fights
              << " fights abandoned: neither player won within the step limit\n";
  return summary.abandoned > 0 && c.failOnAbandoned ? 1 : 0;
}

int runFights(Cli c) {
  // Without --data-dir the fights are stored in a scratch directory that
  // goes away with the run, never in the player's own data directory.
  std::optional<engine::ScratchDir> scratch;
  if (c.options.dataDir.empty()) c.options.dataDir = scratch.emplace("velkan-sim").path();
  velkan::BattleSimRunner runner(c.options);
  const velkan::BattleSimSummary summary = runner.run();
  if (!runner.problems().empty()) {
    for (const std::string& problem : runner.problems()) std::cerr << "velkan-sim: " << problem << "\n";
    return 2;
  }
  std::cout << summary.toJson().dump() << std::endl;
  // A fight neither player wins (two idle players draw round after round)
  // is cut off at the step limit: said here, a failure only when asked.
  for (std::size_t i = 0; i < summary.results.size(); ++i) {
    const velkan::BattleSimFight& fight = summary.results[i];
    if (fight.winner != 0) continue;
    std::cerr << "velkan-sim: fight " << i + 1 << " of " << summary.fights << " abandoned after " << fight.steps
              << " steps (" << fight.draws << " drawn rounds): neither player won within the step limit\n";
  }
  return summary.abandoned > 0 && c.failOnAbandoned ? 1 : 0;
}

int runShadowMeasureFrom(const Cli& c, const std::string& script) {
  ShadowRunOptions s;
  s.script = script;
  s.assets = c.assets;
  s.p1 = c.options.p1.value_or(1);
  s.p2 = c.options.p2.value_or(1);
  s.stage = c.options.stage.value_or(1);
  s.difficulty = c.options.difficulty.value_or(2);
  s.fights = c.options.fights;
  s.seed = c.options.seed;
  return runShadowMeasure(s);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"velkan-sim: headless fights through the battle scene"};
  Cli c;
  velkan::BattleSimOptions& options = c.options;
  velkan_cli::setUp(cli, "velkan-sim");
  cli.add_option("--fights", options.fights, "Fights to run (per pairing with --matrix)")
      ->check(velkan_cli::wholeNumberFrom(1))
      ->capture_default_str();
  cli.add_option("--seed", options.seed, "Seed of every random stream")->check(velkan_cli::nonNegative64());
  cli.add_option("--p1", options.p1, "Player 1's hero id");
  cli.add_option("--p2", options.p2, "Player 2's hero id (story: the chapter's hero)");
  cli.add_option("--stage", options.stage, "Stage id (story: the level's stage)");
  cli.add_option("--difficulty", options.difficulty, "Player 2's AI difficulty 0..5")->check(CLI::Range(0, 5));
  cli.add_option("--p1-difficulty", options.p1Difficulty, "Player 1's AI difficulty 0..5 (default: player 2's)")
      ->check(CLI::Range(0, 5));
  cli.add_option("--level", options.level, "Story level code: the fight is stored as an attempt in --data-dir");
  cli.add_option("--p1-inputs", c.p1Inputs, "Play player 1 from a script: lines of COUNT DIRECTION BUTTONS");
  cli.add_option("--p2-inputs", c.p2Inputs, "Play player 2 from a script instead of the AI");
  cli.add_option("--data-dir", c.dataDir, "Where the database lives (default: a temporary directory)");
  cli.add_option("--assets", c.assets, "The assets folder");
  cli.add_option("--log", c.logFile, "Also write the log to FILE");
  cli.add_flag("--verbose", c.verbose, "Also print the log on standard error");
  cli.add_flag("--matrix", options.matrix, "Every hero against every hero: the win-rate table");
  cli.add_option("--matrix-png", c.matrixPng, "With --matrix: draw the win-rate table as a heat map PNG");
  cli.add_option("--matrix-heroes", c.matrixHeroes, "With --matrix: only the first N heroes")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--matrix-task-fights", c.matrixTaskFights,
                 "With --matrix: fights one worker process runs (the table depends on it)")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  cli.add_option("--jobs", c.jobs, "With --matrix: worker processes (default: one per core)")
      ->check(CLI::NonNegativeNumber);
  cli.add_flag("--fail-on-abandoned", c.failOnAbandoned,
               "Exit 1 when a fight is abandoned (no winner within the step limit; by default it is reported on "
               "standard error and the run succeeds)");
  std::string replayFile;
  cli.add_option("--replay", replayFile,
                 "Play a replay file headless and check its checksums (exit 1 on a mismatch, 2 on a bad file)")
      ->type_name("FILE");
  bool seededFights = false;
  cli.add_flag("--seeded-fights", seededFights,
               "Print the seeded AI fights' final checksums as rows of tests/fight/sim/test_seeded_fights.cpp");
  std::string shadowScript;
  cli.add_option("--shadow-script", shadowScript,
                 "Train a Shadow from replays of this script against the AI (--p1, --p2, --stage, --difficulty, "
                 "--fights) and measure how it plays")
      ->type_name("FILE");
  if (const std::optional<int> exit = velkan_cli::parse(cli, argc, argv)) return *exit;
  if (const std::optional<std::string> problem = folderProblem(c)) {
    std::cerr << "velkan-sim: " << *problem << "\n";
    return 2;
  }
  options.dataDir = c.dataDir;
  options.assetsDir = c.assets;
  // Standard output carries the result; the log goes to --log (and with
  // --verbose to standard error).
  engine::Log::setStderrEnabled(c.verbose);
  if (!c.logFile.empty()) engine::Log::setFile(c.logFile);
  if (!replayFile.empty()) return runReplayCheck(replayFile, c.assets);
  if (seededFights) return printSeededFights(c.assets);
  if (!shadowScript.empty()) return runShadowMeasureFrom(c, shadowScript);
  if (!loadScript(c.p1Inputs, options.p1Script) || !loadScript(c.p2Inputs, options.p2Script)) return 2;

  try {
    return options.matrix ? runMatrix(c) : runFights(c);
  } catch (const std::exception& e) {
    std::cerr << "velkan-sim failed: " << e.what() << "\n";
    return 1;
  }
}
