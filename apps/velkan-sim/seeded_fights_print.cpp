/*
 * Plays each entry of the seeded fight table with the loaded roster and prints the rows on
 * standard output, while load problems go to standard error.
 */
#include "seeded_fights_print.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <vector>

#include "engine/resources.h"
#include "fight/records/roster.h"
#include "fight/records/seeded_fights.h"

int printSeededFights(const std::string& assets) {
  std::vector<std::string> problems;
  const fight::Roster roster = fight::Roster::load(
      engine::Resources::resolveAssetsDir(assets.empty() ? std::nullopt : std::optional<std::filesystem::path>(assets)),
      problems);
  for (const std::string& p : problems) std::cerr << "velkan-sim: " << p << "\n";
  // An empty roster counts as a failure too, even when loading named no problem.
  if (!problems.empty() || roster.fighters().empty()) return 2;
  for (const fight::SeededFight& f : fight::SeededFights::table()) {
    std::cout << "    " << fight::SeededFights::row(f, fight::SeededFights::play(roster, f)) << "\n";
  }
  return 0;
}
