#include "fight/ai/ai_difficulty.h"

namespace fight {

namespace {
// reaction, fumble, block, combo, anti-air, think: close steps, so each
// level beats the one below in about two fights of three.
constexpr AiDifficultyParams kRows[kAiDifficultyCount] = {
    {20, 140, 380, 480, 330, 16},  // very easy
    {19, 130, 420, 520, 370, 15},  // easy
    {15, 90, 540, 640, 490, 12},   // normal
    {11, 60, 650, 750, 600, 9},    // hard
    {8, 40, 750, 850, 700, 7},     // very hard
    {7, 30, 800, 900, 750, 6},     // impossible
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

const AiDifficultyParams& aiDifficultyParams(AiDifficulty difficulty) {
  return kRows[static_cast<int>(clampDifficulty(static_cast<int>(difficulty)))];
}

}  // namespace fight
