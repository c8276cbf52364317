#include "fight/ai/ai_difficulty.h"

namespace fight {

namespace {
// reaction, fumble, block, combo, anti-air, think: close steps, so each
// level beats the one below in about two fights of three.
constexpr AiDifficultyParams kRows[kAiDifficultyCount] = {
    {20, 0.14f, 0.38f, 0.48f, 0.33f, 16},  // very easy
    {19, 0.13f, 0.42f, 0.52f, 0.37f, 15},  // easy
    {15, 0.09f, 0.54f, 0.64f, 0.49f, 12},  // normal
    {11, 0.06f, 0.65f, 0.75f, 0.60f, 9},   // hard
    {8, 0.04f, 0.75f, 0.85f, 0.70f, 7},    // very hard
    {7, 0.03f, 0.80f, 0.90f, 0.75f, 6},    // impossible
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
