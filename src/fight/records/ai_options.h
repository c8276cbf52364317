#pragma once
// AIOptions: which computer opponent engine plays (the random-input AI or
// the fuzzy-logic add-on), the six difficulty settings records and the
// selected one. Part of the global configuration record.

#include <array>
#include <cstdint>

#include "fight/ai/ai_difficulty.h"

namespace fight {

enum class AIEngine : std::int32_t { RandomAI = 0, FuzzyAI = 1 };

// The difficulty levels and behaviours are the fuzzy AI's own.
using AIBehavior = AiBehaviour;
using AIDifficultyLevel = AiDifficulty;

inline constexpr int kDifficultyLevelCount = kAiDifficultyCount;

// One difficulty: its level and the behaviour whose instruction set the
// fuzzy AI starts with (Any: the fighter's first set).
struct AIDifficultySettings {
  AIDifficultyLevel difficultyLevel = AIDifficultyLevel::Normal;
  AIBehavior startupBehavior = AIBehavior::Any;
};

struct AIOptions {
  AIEngine engine = AIEngine::FuzzyAI;
  // One record per level, indexed by the level's code.
  std::array<AIDifficultySettings, kDifficultyLevelCount> difficultySettings{{
      {AIDifficultyLevel::VeryEasy, AIBehavior::Defensive},
      {AIDifficultyLevel::Easy, AIBehavior::Balanced},
      {AIDifficultyLevel::Normal, AIBehavior::Balanced},
      {AIDifficultyLevel::Hard, AIBehavior::Aggressive},
      {AIDifficultyLevel::VeryHard, AIBehavior::Aggressive},
      {AIDifficultyLevel::Impossible, AIBehavior::VeryAggressive},
  }};
  AIDifficultyLevel selectedDifficultyLevel = AIDifficultyLevel::Normal;

  // The selected difficulty settings record.
  const AIDifficultySettings& selectedDifficulty() const {
    return difficultySettings[static_cast<int>(selectedDifficultyLevel)];
  }
};

}  // namespace fight
