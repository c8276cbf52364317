// Display and data names of the simulation's small enumerations.
#include <array>

#include "fight/sim/control_op.h"
#include "fight/sim/input_command.h"
#include "fight/sim/move.h"
#include "fight/sim/sim_events.h"

namespace fight {

namespace {
// Indexed by the numeric value of Button, so the order here must follow the enum. buttonName reads
// it without a range check, which makes a value below kButtonCount a precondition.
constexpr std::array<std::string_view, kButtonCount> kButtons = {"lp", "hp", "lk", "hk", "special"};
// The position of each name is the value of its SimEventKind. A new kind needs its name at the
// same position and a larger array size, otherwise simEventKindName answers "?" for it.
constexpr std::array<std::string_view, 18> kEvents = {"MoveStarted",
                                                      "BasicMove",
                                                      "ButtonPressed",
                                                      "Hit",
                                                      "Block",
                                                      "KnockOut",
                                                      "BodyVisibility",
                                                      "ParticleEffect",
                                                      "ProjectileThrown",
                                                      "ProjectileClash",
                                                      "ProjectileGone",
                                                      "IntroFinished",
                                                      "Landed",
                                                      "Jumped",
                                                      "LifeRecovered",
                                                      "Throw",
                                                      "ThrowTech",
                                                      "Hitstop"};
// Replay files store these names rather than the numbers, so reordering them together with the
// enum keeps saved replays readable, while respelling one makes Replay::fromText refuse files that
// use it.
constexpr std::array<std::string_view, 14> kControls = {
    "LockInputs", "LockMovements",  "LockDamage",         "StartIntro",       "ResetRound",
    "Revive",     "StartOutro",     "StopMoves",          "ClearProjectiles", "SetLife",
    "SetGauge",   "SetDamageTaken", "ArmLowLifeRecovery", "PlaceFighters"};
}  // namespace

std::string_view buttonName(Button button) { return kButtons[static_cast<std::size_t>(button)]; }

// The match is exact and case-sensitive: "lp" is found, "LP" is not. On failure `out` keeps the
// value it had.
bool buttonFromName(std::string_view name, Button& out) {
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    if (kButtons[i] == name) {
      out = static_cast<Button>(i);
      return true;
    }
  }
  return false;
}

std::string_view simEventKindName(SimEventKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  // A value past the table gives "?" instead of reading out of bounds.
  return i < kEvents.size() ? kEvents[i] : std::string_view("?");
}

std::string_view controlKindName(ControlKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  return i < kControls.size() ? kControls[i] : std::string_view("?");
}

// The inverse of controlKindName for names in the table. The placeholder "?" is not in it, so a
// kind written that way does not read back.
bool controlKindFromName(std::string_view name, ControlKind& out) {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (kControls[i] == name) {
      out = static_cast<ControlKind>(i);
      return true;
    }
  }
  return false;
}

std::string_view hitLevelName(HitLevel level) {
  switch (level) {
    case HitLevel::High:
      return "high";
    case HitLevel::Low:
      return "low";
    case HitLevel::Overhead:
      return "overhead";
  }
  // Reached only by a value outside the enumerators above. With no default case, compilers can
  // warn when a new level lacks a name.
  return "?";
}

std::string_view projectileHeightName(ProjectileHeight height) {
  switch (height) {
    case ProjectileHeight::Low:
      return "low";
    case ProjectileHeight::Mid:
      return "mid";
    case ProjectileHeight::High:
      return "high";
  }
  // As in hitLevelName, this answers for values that are no enumerator.
  return "?";
}

}  // namespace fight
