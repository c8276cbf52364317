// Roster: every fighter in assets/fighters/ (by id, 1-based, matching the
// game's hero ids), every stage in assets/stages/ (by id) and every AI rule
// set in assets/fighters/ai/ (by id). Loading checks that ids run from 1
// without gaps or repeats, that every instruction set names a rule set that
// exists, that rule set ids are unique, and that every fighter's boxes fit
// the projectile heights (a mid projectile hits every crouching fighter, a
// high one passes over every crouching fighter and hits every standing one).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fight/ai/ai_rule_set.h"
#include "fight/sim/fighter_data.h"
#include "fight/sim/stage_data.h"

namespace fight {

class Roster {
 public:
  // Reads `assetsDir`/fighters/*.json, fighters/ai/*.json and
  // stages/*.json. Every problem is appended to `problems` with its file
  // and logged as a warning ("Roster: " and the problem); broken files are
  // left out and the rest is kept.
  static Roster load(const std::filesystem::path& assetsDir, std::vector<std::string>& problems);

  const FighterData* fighter(int id) const;
  const StageData* stage(int id) const;
  const AiRuleSet* ruleSet(int id) const;

  const std::vector<FighterData>& fighters() const { return fighters_; }
  const std::vector<StageData>& stages() const { return stages_; }
  const std::vector<AiRuleSet>& ruleSets() const { return ruleSets_; }

 private:
  std::vector<FighterData> fighters_;  // sorted by id
  std::vector<StageData> stages_;      // sorted by id
  std::vector<AiRuleSet> ruleSets_;
};

}  // namespace fight
