// AiRuleSet: the fuzzy AI's instructions, read from assets/fighters/ai/:
// the fuzzy sets (trapezoids over distance, life and gauge) and the rules
// that give each action a desirability from what the AI perceives. A file
// holds one set or {"sets": [...]}; each set has a unique id, by which
// fighters name it.
//
//   {"id": 11, "name": "kaito_balanced",
//    "sets": {"distance": {"close": [0, 0, 90, 170], ...}, ...},
//    "rules": [{"if": {"distance": "close", "opponent": "recovering"},
//               "then": "combo", "weight": 1.0}, ...]}
//
// A rule's conditions are combined with the minimum; "!name" is the
// complement of a set. An action's desirability is the largest of its
// rules' strengths times their weights.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace fight {

enum class AiAction : std::uint8_t {
  Wait = 0,
  Approach,
  Retreat,
  JumpIn,
  Poke,
  Combo,
  Special,
  Projectile,
  Block,
  AntiAir,
  Super,
  Throw,     // walk in and throw
  Low,       // a low poke (against a standing guard)
  Overhead,  // an overhead (against a crouching guard)
  Sweep,     // a low that knocks down
};
inline constexpr int kAiActionCount = 15;

std::string_view aiActionName(AiAction action);
bool aiActionFromName(std::string_view name, AiAction& out);
// Whether an action presses forward (weighted up by aggressive behaviours).
bool aiActionIsOffensive(AiAction action);

// The inputs rules test. Crisp ones (opponent state) are 0 or 1.
enum class AiInput : std::uint8_t {
  DistanceClose = 0,
  DistanceMid,
  DistanceFar,
  OppAttacking,
  OppRecovering,
  OppBlocking,
  OppAirborne,
  OppDown,  // knocked down, waking up or stunned
  ProjectileComing,
  OwnLifeLow,
  OwnLifeMid,
  OwnLifeHigh,
  OppLifeLow,
  OppLifeMid,
  OppLifeHigh,
  GaugeEmpty,
  GaugeFull,
  Always,
  OppCrouching,  // crouching or blocking low
  OppTurtling,   // share of recent steps the opponent spent guarding (fuzzy)
  OppJumpy,      // share of recent steps the opponent spent in the air (fuzzy)
};
inline constexpr int kAiInputCount = 21;

// Memberships and desirabilities are in per mille: kFull is "entirely".
inline constexpr std::int32_t kFull = 1000;

// A trapezoid membership: 0 below a, rising to kFull at b, kFull to c, 0 at d.
struct Trapezoid {
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  std::int32_t operator()(std::int32_t v) const;
};

struct AiCondition {
  AiInput input = AiInput::Always;
  bool negate = false;
};

struct AiRule {
  std::vector<AiCondition> conditions;
  AiAction action = AiAction::Wait;
  std::int32_t weight = kFull;  // per mille
};

struct AiRuleSet {
  int id = 0;
  std::string name;
  Trapezoid distanceClose{0, 0, 90, 170};
  Trapezoid distanceMid{90, 170, 300, 420};
  Trapezoid distanceFar{300, 420, 5000, 5000};
  Trapezoid lifeLow{0, 0, 20, 40};
  Trapezoid lifeMid{20, 40, 60, 80};
  Trapezoid lifeHigh{60, 80, 100, 100};
  Trapezoid gaugeFull{80, 100, 100, 100};
  std::vector<AiRule> rules;

  // Reads a rule set; problems are appended as "SOURCE: path: what".
  static std::optional<AiRuleSet> fromJson(const nlohmann::json& doc, std::string_view source,
                                           std::vector<std::string>& problems);
  static std::optional<AiRuleSet> load(const std::filesystem::path& file, std::vector<std::string>& problems);
  // Every set of a file: one set, or the sets of {"sets": [...]}.
  static std::vector<AiRuleSet> loadAll(const std::filesystem::path& file, std::vector<std::string>& problems);
  // A small built-in rule set used when a fighter names none.
  static const AiRuleSet& fallback();

  // Desirability of every action for the given memberships.
  std::array<std::int32_t, kAiActionCount> evaluate(const std::array<std::int32_t, kAiInputCount>& inputs) const;
};

}  // namespace fight
