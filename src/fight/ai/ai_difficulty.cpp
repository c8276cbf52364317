#include "fight/ai/ai_difficulty.h"

namespace fight {

namespace {
// reaction, fumble, block, combo, anti-air, think
constexpr AiDifficultyParams kRows[kAiDifficultyCount] = {
    {30, 0.30f, 0.15f, 0.25f, 0.10f, 24},  // very easy
    {20, 0.20f, 0.35f, 0.45f, 0.30f, 18},  // easy
    {14, 0.12f, 0.55f, 0.65f, 0.50f, 12},  // normal
    {9, 0.06f, 0.75f, 0.80f, 0.70f, 8},    // hard
    {5, 0.03f, 0.88f, 0.92f, 0.85f, 5},    // very hard
    {2, 0.00f, 0.97f, 1.00f, 0.95f, 3},    // impossible
};
}  // namespace

AiDifficulty clampDifficulty(int level) {
  if (level < 0) return AiDifficulty::VeryEasy;
  if (level >= kAiDifficultyCount) return AiDifficulty::Impossible;
  return static_cast<AiDifficulty>(level);
}

const AiDifficultyParams& aiDifficultyParams(AiDifficulty difficulty) {
  return kRows[static_cast<int>(clampDifficulty(static_cast<int>(difficulty)))];
}

}  // namespace fight
