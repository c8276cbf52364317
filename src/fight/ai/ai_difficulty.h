// AiDifficulty: the framework's difficulty levels and what each means for
// the fuzzy AI: how many steps old the perception it acts on is, how often
// it fumbles an input, how reliably it blocks and finishes combos.
#pragma once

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
  int fumbleChance;        // a planned command comes out wrong
  int blockReliability;    // chance to block an attack it has seen
  int comboReliability;    // chance to finish a combo string
  int antiAirReliability;  // chance to answer a jump-in
  int thinkSteps;          // steps between two decisions when idle
};

// True with a chance of `permille` / 1000 (one draw of `rng`).
bool chancePermille(base::Random& rng, int permille);

// The row of `difficulty` (out-of-range values clamp).
const AiDifficultyParams& aiDifficultyParams(AiDifficulty difficulty);
AiDifficulty clampDifficulty(int level);

}  // namespace fight
