#pragma once
// SynchronizedDelayedActions: the framework's scheduler of actions in
// simulated time. An action is plain data (due step, target, kind and two
// arguments), never a closure, so the schedule can be inspected, saved and
// compared like the rest of the fight. The main object advances it once per
// fixed step; an action runs in the first step at or after its due step, so
// it does not advance while the game is paused. Each target (a fighter, the
// battle driver, ...) registers one handler that knows its own kinds.
//
//   actions.setHandler(DelayedTarget::BattleHub, [](const DelayedAction& a) { ... });
//   actions.schedule(DelayedTarget::BattleHub, kStartFight, 2.0, stepSeconds);

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace fight {

// Who handles an action. The game may use its own numbers from Game on.
enum class DelayedTarget : std::int32_t {
  BattleHub = 1,
  Player1Fighter = 2,
  Player2Fighter = 3,
  MainObject = 4,
  Game = 100,
};

struct DelayedAction {
  bool operator==(const DelayedAction&) const = default;
  std::uint64_t id = 0;
  std::int64_t dueStep = 0;
  DelayedTarget target = DelayedTarget::BattleHub;
  std::int32_t kind = 0;  // meaning defined by the target
  std::int32_t arg = 0;
  float value = 0.0f;
};

class SynchronizedDelayedActions {
 public:
  using Handler = std::function<void(const DelayedAction&)>;

  // Whole steps for a delay in seconds: round(seconds / step length), at least 0.
  static std::int64_t stepsFor(double seconds, double stepSeconds);

  // Schedules an action `delaySeconds` of simulated time from now; returns its id.
  std::uint64_t schedule(DelayedTarget target, std::int32_t kind, double delaySeconds, double stepSeconds,
                         std::int32_t arg = 0, float value = 0.0f);
  // Schedules an action `steps` steps from now (0: the next step).
  std::uint64_t scheduleSteps(DelayedTarget target, std::int32_t kind, std::int64_t steps, std::int32_t arg = 0,
                              float value = 0.0f);

  // Removes one pending action; false when it is unknown or has run.
  bool cancel(std::uint64_t id);
  // Removes every pending action of a target (e.g. a fighter being destroyed).
  void cancelTarget(DelayedTarget target);
  // Removes every action and handler and restarts the step count.
  void clear();

  void setHandler(DelayedTarget target, Handler handler);
  void removeHandler(DelayedTarget target);

  // One fixed step: advances the step count, then runs every action now due,
  // in order of due step and then of scheduling. Actions scheduled while
  // running wait for a later step. An action whose target has no handler is
  // dropped with a warning.
  void step();

  // The schedule as a value (handlers are not part of it), to put back later
  // together with a saved fight.
  struct Snapshot {
    std::int64_t currentStep = 0;
    std::uint64_t lastId = 0;
    std::vector<DelayedAction> actions;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot save() const { return {currentStep_, lastId_, actions_}; }
  void restore(const Snapshot& snapshot);

  std::int64_t currentStep() const { return currentStep_; }
  std::size_t pendingCount() const { return actions_.size(); }
  // Pending actions in the order they will run.
  std::vector<DelayedAction> pending() const;

 private:
  std::int64_t currentStep_ = 0;
  std::uint64_t lastId_ = 0;
  std::vector<DelayedAction> actions_;
  std::map<DelayedTarget, Handler> handlers_;
};

}  // namespace fight
