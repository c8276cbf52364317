// velkan-sim: headless fights through the real battle scene, both sides
// played by the AI. Prints one JSON object: fights, wins, knock-outs, time
// overs, draws and steps (the same for the same seed), and under "timing"
// what depends on the machine. --matrix adds every hero's win rate against
// every hero.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "apps/common/cli_checks.h"
#include "engine/log.h"
#include "engine/scratch_dir.h"
#include "game/battle/battle_sim_runner.h"

int main(int argc, char** argv) {
  CLI::App cli{"velkan-sim: headless fights through the battle scene"};
  velkan::BattleSimOptions options;
  velkan_cli::setUp(cli, "velkan-sim");
  std::string dataDir;
  std::string assets;
  std::string logFile;
  cli.add_option("--fights", options.fights, "Fights to run (per pairing with --matrix)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  cli.add_option("--seed", options.seed, "Seed of every random stream")->check(velkan_cli::nonNegative64());
  cli.add_option("--p1", options.p1, "Player 1's hero id");
  cli.add_option("--p2", options.p2, "Player 2's hero id (story: the chapter's hero)");
  cli.add_option("--stage", options.stage, "Stage id (story: the level's stage)");
  cli.add_option("--difficulty", options.difficulty, "Player 2's AI difficulty 0..5")->check(CLI::Range(0, 5));
  cli.add_option("--p1-difficulty", options.p1Difficulty, "Player 1's AI difficulty 0..5 (default: player 2's)")
      ->check(CLI::Range(0, 5));
  cli.add_option("--level", options.level, "Story level code: the fight is stored as an attempt in --data-dir");
  cli.add_option("--data-dir", dataDir, "Where the database lives (default: a temporary directory)");
  cli.add_option("--assets", assets, "The assets folder");
  cli.add_option("--log", logFile, "Also write the log to FILE");
  bool verbose = false;
  cli.add_flag("--verbose", verbose, "Also print the log on standard error");
  cli.add_flag("--matrix", options.matrix, "Every hero against every hero: the win-rate table");
  if (const std::optional<int> exit = velkan_cli::parse(cli, argc, argv)) return *exit;
  options.dataDir = dataDir;
  options.assetsDir = assets;
  // Standard output carries the result; the log goes to --log (and with
  // --verbose to standard error).
  engine::Log::setStderrEnabled(verbose);
  if (!logFile.empty()) engine::Log::setFile(logFile);

  try {
    // Without --data-dir the fights are stored in a scratch directory that
    // goes away with the run, never in the player's own data directory.
    std::optional<engine::ScratchDir> scratch;
    if (options.dataDir.empty()) options.dataDir = scratch.emplace("velkan-sim").path();
    velkan::BattleSimRunner runner(options);
    const velkan::BattleSimSummary summary = runner.run();
    if (!runner.problems().empty()) {
      for (const std::string& problem : runner.problems()) std::cerr << "velkan-sim: " << problem << "\n";
      return 2;
    }
    std::cout << summary.toJson().dump() << std::endl;
    return summary.abandoned > 0 ? 1 : 0;
  } catch (const std::exception& e) {
    std::cerr << "velkan-sim failed: " << e.what() << "\n";
    return 1;
  }
}
