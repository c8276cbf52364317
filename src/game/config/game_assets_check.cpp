/*
 * Runs the data checks in sequence and gathers their findings in one list, which decides both the
 * printed summary and the exit code. The documents and the roster are loaded first, because the
 * cross-checks need the records along with the fighter and stage ids. The language check runs
 * whatever the earlier steps found.
 */
#include "game/config/game_assets_check.h"

#include "engine/resources.h"
#include "fight/records/roster.h"
#include "game/config/game_data_check.h"
#include "game/config/language_check.h"

namespace velkan {

int GameAssetsCheck::run(const std::filesystem::path& assetsDir, std::ostream& out) {
  engine::Resources resources(assetsDir);
  GameConfigData data;
  std::vector<std::string> problems;
  const bool documentsRead = GameDataCheck::readDocuments(resources, data, problems);

  std::vector<std::string> rosterProblems;
  const fight::Roster roster = fight::Roster::load(assetsDir, rosterProblems);
  problems.insert(problems.end(), rosterProblems.begin(), rosterProblems.end());
  std::vector<int> fighterIds;
  for (const auto& fighter : roster.fighters()) fighterIds.push_back(fighter.id);
  std::vector<int> stageIds;
  for (const auto& stage : roster.stages()) stageIds.push_back(stage.id);
  // With no fighter or no stage the checks against them have nothing to compare with; that is
  // a problem of its own and never a silent pass.
  if (fighterIds.empty()) {
    problems.push_back((assetsDir / "fighters").string() +
                       ": no fighter could be read, so no hero or chapter was checked against the fighters");
  }
  if (stageIds.empty()) {
    problems.push_back((assetsDir / "stages").string() +
                       ": no stage could be read, so no level was checked against the stages");
  }

  // If a document failed, its records are absent, and cross-checking would bury the real cause
  // under follow-on reports, such as every chapter's hero missing from HeroesData.
  if (documentsRead) {
    GameDataCheck::checkConsistency(
        data, fighterIds, stageIds,
        [&](std::string_view document) {
          // A document without a path is shown under its resource name, so each line still says
          // where to look.
          const auto path = resources.pathOf(document);
          return path ? path->string() : std::string(document);
        },
        problems);
  }
  LanguageCheck::run(assetsDir / "lang", problems);
  for (const std::string& problem : problems) out << problem << "\n";
  out << (problems.empty() ? "Game data OK" : std::to_string(problems.size()) + " problem(s) in the game data")
      << std::endl;
  return problems.empty() ? 0 : 1;
}

}  // namespace velkan
