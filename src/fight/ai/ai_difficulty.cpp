#include "fight/ai/ai_difficulty.h"

#include <nlohmann/json.hpp>

#include "fight/sim/data_reader.h"

namespace fight {

namespace {

constexpr std::string_view kDifficultyNames[kAiDifficultyCount] = {"very_easy", "easy",      "normal",
                                                                   "hard",      "very_hard", "impossible"};

// reaction, fumble, guard, wrong guard, punish, tech, combo, anti-air,
// aggression, think, search depth.
constexpr AiDifficultyTable kBuiltIn = {{
    {19, 90, 560, 190, 200, 330, 620, 410, 980, 13, 0},  // very easy
    {18, 85, 580, 170, 300, 360, 650, 440, 1000, 12, 0},  // easy
    {16, 68, 740, 115, 560, 480, 730, 580, 1020, 10, 0},  // normal
    {15, 50, 800, 90, 740, 580, 790, 680, 1050, 9, 1},  // hard
    {13, 35, 870, 55, 860, 700, 860, 800, 1080, 7, 2},  // very hard
    {12, 15, 960, 20, 970, 840, 940, 920, 1150, 5, 3},  // impossible
}};

// The table in use: set once when the data is read, before fights start.
AiDifficultyTable gTable = kBuiltIn;

struct Trait {
  const char* key;
  int AiDifficultyParams::*field;
  bool chance;  // 0..1 in data, per mille here
  int lo, hi;   // bounds in data (whole numbers) when not a chance
};
constexpr Trait kTraits[] = {
    {"reactionSteps", &AiDifficultyParams::reactionSteps, false, 12, 30},
    {"fumbleChance", &AiDifficultyParams::fumbleChance, true, 0, 0},
    {"guardChance", &AiDifficultyParams::guardChance, true, 0, 0},
    {"wrongGuardChance", &AiDifficultyParams::wrongGuardChance, true, 0, 0},
    {"punishChance", &AiDifficultyParams::punishChance, true, 0, 0},
    {"techChance", &AiDifficultyParams::techChance, true, 0, 0},
    {"comboChance", &AiDifficultyParams::comboReliability, true, 0, 0},
    {"antiAirChance", &AiDifficultyParams::antiAirReliability, true, 0, 0},
    {"aggression", &AiDifficultyParams::aggression, true, 0, 0},
    {"thinkSteps", &AiDifficultyParams::thinkSteps, false, 0, 60},
    {"searchDepth", &AiDifficultyParams::searchDepth, false, 0, 4},
};

}  // namespace

bool chancePermille(base::Random& rng, int permille) {
  if (permille <= 0) return false;
  if (permille >= 1000) return true;
  return static_cast<int>(rng.below(1000)) < permille;
}

AiDifficulty clampDifficulty(int level) {
  if (level < 0) return AiDifficulty::VeryEasy;
  if (level >= kAiDifficultyCount) return AiDifficulty::Impossible;
  return static_cast<AiDifficulty>(level);
}

std::string_view aiDifficultyName(AiDifficulty difficulty) {
  return kDifficultyNames[static_cast<int>(clampDifficulty(static_cast<int>(difficulty)))];
}

const AiDifficultyParams& aiDifficultyParams(AiDifficulty difficulty) {
  return gTable[static_cast<std::size_t>(clampDifficulty(static_cast<int>(difficulty)))];
}

const AiDifficultyTable& builtInAiDifficulty() { return kBuiltIn; }

void useAiDifficulty(const AiDifficultyTable& table) { gTable = table; }

std::optional<AiDifficultyTable> readAiDifficulty(const nlohmann::json& doc, std::string_view source,
                                                  std::vector<std::string>& problems) {
  DataReader r(source, problems);
  const std::size_t before = problems.size();
  if (!doc.is_object()) {
    r.problem("", "expected {\"levels\": [...]}");
    return std::nullopt;
  }
  const nlohmann::json* levels = r.array(doc, "levels", "");
  if (!levels || levels->size() != kAiDifficultyCount) {
    r.problem("/levels", "expected " + std::to_string(kAiDifficultyCount) + " levels, very_easy to impossible");
    return std::nullopt;
  }
  AiDifficultyTable table = kBuiltIn;
  for (std::size_t i = 0; i < levels->size(); ++i) {
    const nlohmann::json& row = (*levels)[i];
    const std::string at = "/levels/" + std::to_string(i);
    if (!row.is_object()) {
      r.problem(at, "expected a level object");
      continue;
    }
    const std::string name = r.text(row, "name", "", at);
    if (name != kDifficultyNames[i]) {
      r.problem(at + "/name", "expected \"" + std::string(kDifficultyNames[i]) + "\" here");
    }
    for (const Trait& t : kTraits) {
      if (!row.contains(t.key)) {
        r.problem(at, std::string("missing \"") + t.key + "\"");
        continue;
      }
      // Aggression weighs offence from 0 to twice the neutral 1.
      const double hi = t.field == &AiDifficultyParams::aggression ? 2.0 : 1.0;
      table[i].*t.field = t.chance ? static_cast<int>(r.number(row, t.key, 0, at, 0, hi) * 1000 + 0.5)
                                   : r.integer(row, t.key, 0, at, t.lo, t.hi);
    }
  }
  if (problems.size() != before) return std::nullopt;
  return table;
}

std::optional<AiDifficultyTable> loadAiDifficulty(const std::filesystem::path& file,
                                                  std::vector<std::string>& problems) {
  const std::optional<nlohmann::json> doc = readJsonDocument(file, problems);
  if (!doc) return std::nullopt;
  return readAiDifficulty(*doc, file.string(), problems);
}

}  // namespace fight
