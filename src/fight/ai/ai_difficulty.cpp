#include "fight/ai/ai_difficulty.h"

namespace fight {

namespace {
// reaction, fumble, block, combo, anti-air, think: close steps, so each
// level beats the one below in about two fights of three. Impossible's edge
// over Very hard is mostly in deciding more often, its fumbles and blocks
// staying near Very hard's: the rushdown's mirror gains most from faster
// decisions, while better blocks and fewer fumbles lift the strong heroes'
// mirrors towards four wins in five before the rushdown's reaches two in three.
constexpr AiDifficultyParams kRows[kAiDifficultyCount] = {
    {20, 140, 380, 480, 330, 16},  // very easy
    {19, 130, 420, 520, 370, 15},  // easy
    {16, 100, 520, 620, 470, 13},  // normal
    {12, 75, 610, 710, 560, 10},   // hard
    {9, 50, 720, 820, 670, 8},     // very hard
    {8, 40, 780, 880, 730, 5},     // impossible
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
