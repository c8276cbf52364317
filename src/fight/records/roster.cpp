/*
 * Builds the roster from the asset folders and answers lookups by id. Loading goes from rule sets
 * to fighters to stages, because each fighter's instruction sets are checked against the rule sets
 * already accepted. Findings gather in the caller's problem list and loading carries on: repeated
 * ids are dropped, while gaps, unknown rule sets and unsuitable hurt boxes are only reported. The
 * difficulty table, when its file exists, goes to useAiDifficulty and is not kept in the returned
 * roster.
 */
#include "fight/records/roster.h"

#include <algorithm>
#include <system_error>

#include "engine/log.h"

namespace fight {

namespace {

// Lists the .json files directly in dir, without descending, so the fighter folder's ai subfolder
// is not read as fighters. A missing folder gives an empty list either way; required only decides
// whether it is reported.
std::vector<std::filesystem::path> jsonFiles(const std::filesystem::path& dir, std::vector<std::string>& problems,
                                             bool required) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    if (required) problems.push_back(dir.string() + ": /: folder not found");
    return files;
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Fixes the load order, which in turn decides which of two entries with the same id is kept.
  std::sort(files.begin(), files.end());
  return files;
}

// Keeps the first of each id and reports repeats and gaps in 1..n.
template <class T>
void checkIds(std::vector<T>& items, const std::string& what, const std::filesystem::path& dir,
              std::vector<std::string>& problems) {
  // The sort must be stable: entries with equal ids stay in file order, so the one from the first
  // file wins.
  std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.id < b.id; });
  std::vector<T> unique;
  for (T& item : items) {
    if (!unique.empty() && unique.back().id == item.id) {
      problems.push_back(dir.string() + ": /: two " + what + "s have id " + std::to_string(item.id) + "; \"" +
                         item.name + "\" is left out");
      continue;
    }
    unique.push_back(std::move(item));
  }
  for (std::size_t i = 0; i < unique.size(); ++i) {
    // Ids 1, 2, 2, 4 leave 1, 2, 4 after the repeat is dropped; at index 2 the id 4 is not 3, so
    // position 3 is reported. The entries stay in the list all the same.
    if (unique[i].id != static_cast<int>(i) + 1) {
      problems.push_back(dir.string() + ": /: " + what + " ids must run 1.." + std::to_string(unique.size()) +
                         " without gaps; found " + std::to_string(unique[i].id) + " at position " +
                         std::to_string(i + 1));
      // One gap shifts every later id, so only the first mismatch is reported.
      break;
    }
  }
  items = std::move(unique);
}

// A projectile's height must mean the same against every fighter: mid
// reaches into every crouching hurt box, high clears every crouching one and
// reaches into every standing one.
void checkProjectileHeights(const std::vector<FighterData>& fighters, const std::filesystem::path& dir,
                            std::vector<std::string>& problems) {
  const Fixed r = kMaxProjectileRadius;
  const Fixed mid = kProjectileHeightY[static_cast<int>(ProjectileHeight::Mid)];
  const Fixed high = kProjectileHeightY[static_cast<int>(ProjectileHeight::High)];
  for (const FighterData& f : fighters) {
    const Fixed crouchTop = f.hurtCrouch.y + f.hurtCrouch.h;
    const Fixed standTop = f.hurtStand.y + f.hurtStand.h;
    // If mid were 50, high 100 and r 10, the crouching top would have to lie above 50 and below
    // 90, the standing top above 100 and the standing box's lower edge at 40 or less. A fighter
    // that fails is reported but kept.
    if (crouchTop <= mid || crouchTop >= high - r || standTop <= high || f.hurtStand.y > mid - r) {
      problems.push_back(dir.string() + ": " + f.name + ": /hurtBoxes: the crouching box must top out between " +
                         std::to_string(mid.whole()) + " and " + std::to_string((high - r).whole()) +
                         " and the standing box above " + std::to_string(high.whole()) +
                         ", so that mid projectiles hit a crouching fighter and high ones pass over it");
    }
  }
}

}  // namespace

Roster Roster::load(const std::filesystem::path& assetsDir, std::vector<std::string>& problems) {
  Roster roster;
  // The caller's list may already hold problems; only those added from here on are logged at the
  // end.
  const std::size_t firstProblem = problems.size();
  const auto fighterDir = assetsDir / "fighters";
  for (const auto& file : jsonFiles(fighterDir / "ai", problems, false)) {
    for (AiRuleSet& set : AiRuleSet::loadAll(file, problems)) {
      // Checked against the sets accepted so far, so the first file in name order keeps the id.
      if (roster.ruleSet(set.id)) {
        problems.push_back(file.string() + ": /: a second rule set has id " + std::to_string(set.id) + " (\"" +
                           set.name + "\" is left out)");
        continue;
      }
      roster.ruleSets_.push_back(std::move(set));
    }
  }
  for (const auto& file : jsonFiles(fighterDir, problems, true)) {
    if (auto f = FighterData::load(file, problems)) {
      for (std::size_t i = 0; i < f->ai.size(); ++i) {
        // An unknown rule set does not remove the fighter, so a later lookup of that id gives
        // null.
        if (!roster.ruleSet(f->ai[i].rules)) {
          problems.push_back(file.string() + ": /ai/" + std::to_string(i) + "/rules: no rule set has id " +
                             std::to_string(f->ai[i].rules));
        }
      }
      roster.fighters_.push_back(std::move(*f));
    }
  }
  checkIds(roster.fighters_, "fighter", fighterDir, problems);
  checkProjectileHeights(roster.fighters_, fighterDir, problems);
  const auto stageDir = assetsDir / "stages";
  for (const auto& file : jsonFiles(stageDir, problems, true)) {
    if (auto s = StageData::load(file, problems)) roster.stages_.push_back(std::move(*s));
  }
  checkIds(roster.stages_, "stage", stageDir, problems);
  // The AI's difficulty traits: read with the roster, used by every AI.
  const auto difficultyFile = fighterDir / "ai" / "difficulty" / "levels.json";
  if (std::filesystem::exists(difficultyFile)) {
    if (const auto table = loadAiDifficulty(difficultyFile, problems)) useAiDifficulty(*table);
  }
  for (std::size_t i = firstProblem; i < problems.size(); ++i) engine::Log::warning("Roster: " + problems[i]);
  return roster;
}

// Searches by id instead of indexing with id - 1, since a roster with gaps is still returned. The
// pointer refers into the roster's own vector and must not outlive it; an unknown id gives null.
const FighterData* Roster::fighter(int id) const {
  for (const FighterData& f : fighters_) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

const StageData* Roster::stage(int id) const {
  for (const StageData& s : stages_) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

// Also used by load while the list is still being filled.
const AiRuleSet* Roster::ruleSet(int id) const {
  for (const AiRuleSet& s : ruleSets_) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

}  // namespace fight
