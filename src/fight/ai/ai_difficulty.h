// AiDifficulty: the framework's difficulty levels, and what each means for
// the fuzzy AI as a table of human traits (AiDifficultyParams): how late it
// sees, how often it guards in time and at the right height, punishes,
// techs throws, answers jumps, drops an input, how aggressive it plays and
// how far it looks ahead. The table is data (assets/fighters/ai/difficulty/
// levels.json, read with the roster and checked by --check-data); the rows
// built in here are the same and stand in until it is read.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/random.h"

#include <cstdint>

namespace fight {

enum class AiDifficulty : std::uint8_t {
  VeryEasy = 0,
  Easy = 1,
  Normal = 2,
  Hard = 3,
  VeryHard = 4,
  Impossible = 5,
};
inline constexpr int kAiDifficultyCount = 6;

// Behaviour of an instruction set or of a difficulty's start-up choice.
enum class AiBehaviour : std::uint8_t {
  Any = 0,
  VeryDefensive = 1,
  Defensive = 2,
  Balanced = 3,
  Aggressive = 4,
  VeryAggressive = 5,
};

// Chances are in per mille.
struct AiDifficultyParams {
  int reactionSteps;       // age of the perception acted on
  int fumbleChance;        // a planned command comes out wrong (a dropped input)
  int guardChance;         // guards an opponent in reach who may strike before it can react
  int wrongGuardChance;    // guards at the wrong height
  int punishChance;        // punishes a move it has seen leave the opponent open
  int techChance;          // techs a throw
  int comboReliability;    // finishes a combo string
  int antiAirReliability;  // answers a jump-in with an anti-air
  int aggression;          // weight of offensive actions (1000 neutral)
  int thinkSteps;          // steps between two decisions when idle, at most
  int searchDepth;         // look-ahead: 0 none, else the rounds of it (see FuzzyAiLogic)

  bool operator==(const AiDifficultyParams&) const = default;
};

using AiDifficultyTable = std::array<AiDifficultyParams, kAiDifficultyCount>;

// True with a chance of `permille` / 1000 (one draw of `rng`).
bool chancePermille(base::Random& rng, int permille);

// The row of `difficulty` (out-of-range values clamp) in the table in use.
const AiDifficultyParams& aiDifficultyParams(AiDifficulty difficulty);
AiDifficulty clampDifficulty(int level);
std::string_view aiDifficultyName(AiDifficulty difficulty);  // "very_easy" ... "impossible"

// The rows built in (the shipped data's).
const AiDifficultyTable& builtInAiDifficulty();
// Reads a table: {"levels": [{"name": "very_easy", "reactionSteps": 26,
// "guardChance": 0.25, ...}, ... six rows in level order]}; chances are
// from 0 to 1. Problems are appended as "SOURCE: path: what"; nullopt when
// any was found.
std::optional<AiDifficultyTable> readAiDifficulty(const nlohmann::json& doc, std::string_view source,
                                                  std::vector<std::string>& problems);
std::optional<AiDifficultyTable> loadAiDifficulty(const std::filesystem::path& file,
                                                  std::vector<std::string>& problems);
// Makes `table` the one aiDifficultyParams reads (the roster does, on load).
void useAiDifficulty(const AiDifficultyTable& table);

}  // namespace fight
