/*
 * Loads a replay and the roster, has ReplayCheck play one with the other, and turns the report
 * into a JSON line and an exit code. A file that fails to load ends the run before any JSON is
 * printed.
 */
#include "replay_run.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <vector>

#include "engine/resources.h"
#include "fight/records/roster.h"
#include "fight/sim/replay.h"
#include "game/battle/replay_check.h"

int runReplayCheck(const std::string& file, const std::string& assets) {
  std::string error;
  const std::optional<fight::Replay> replay = fight::Replay::load(file, error);
  if (!replay) {
    std::cerr << "velkan-sim: " << error << "\n";
    return 2;
  }
  std::vector<std::string> problems;
  const fight::Roster roster = fight::Roster::load(
      engine::Resources::resolveAssetsDir(assets.empty() ? std::nullopt : std::optional<std::filesystem::path>(assets)),
      problems);
  const velkan::ReplayCheckReport report = velkan::ReplayCheck::run(*replay, roster);
  std::cout << report.toJson().dump() << std::endl;
  if (report.ok) return 0;
  std::cerr << "velkan-sim: " << report.message << "\n";
  // A failed report with zero steps and no mismatch counts as an unusable file.
  return report.steps == 0 && !report.firstMismatch ? 2 : 1;
}
