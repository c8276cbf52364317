#pragma once
// AIOptions: which computer opponent engine plays (the random-input AI or
// the fuzzy-logic add-on), the six difficulty settings records and the
// selected one. Part of the global configuration record.

#include <array>
#include <cstdint>

namespace fight {

enum class AIEngine : std::int32_t { RandomAI = 0, FuzzyAI = 1 };

// How a rule set plays; also the behaviour an instruction set is tagged with.
enum class AIBehavior : std::int32_t {
  Any = 0,
  VeryDefensive = 1,
  Defensive = 2,
  Balanced = 3,
  Aggressive = 4,
  VeryAggressive = 5,
};

enum class AIDifficultyLevel : std::int32_t {
  VeryEasy = 0,
  Easy = 1,
  Normal = 2,
  Hard = 3,
  VeryHard = 4,
  Impossible = 5,
};

inline constexpr int kDifficultyLevelCount = 6;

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
