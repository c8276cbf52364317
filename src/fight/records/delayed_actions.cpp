/*
 * Keeps pending actions sorted by due step and then by id, so the next one to run is at the front.
 * Scheduling inserts at the sorted place, and each step raises the count, takes due actions off
 * the front and passes them to the handler of their target. Handlers live in a separate map that
 * snapshots leave out, so they must be registered independently of a restore.
 */
#include "fight/records/delayed_actions.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"

namespace fight {
namespace {

// Ids grow with each scheduling, so the lower id puts the earlier request first when due steps are
// equal.
bool runsBefore(const DelayedAction& a, const DelayedAction& b) {
  return a.dueStep != b.dueStep ? a.dueStep < b.dueStep : a.id < b.id;
}

}  // namespace

std::int64_t SynchronizedDelayedActions::stepsFor(double seconds, double stepSeconds) {
  // Written as negated comparisons so that NaN also gives 0.
  if (!(seconds > 0.0) || !(stepSeconds > 0.0)) return 0;
  // At 0.25 seconds a step, 0.6 seconds is 2.4 and becomes 2 steps, while 0.1 seconds becomes 0.
  return static_cast<std::int64_t>(std::llround(seconds / stepSeconds));
}

std::uint64_t SynchronizedDelayedActions::schedule(DelayedTarget target, std::int32_t kind, double delaySeconds,
                                                   double stepSeconds, std::int32_t arg, float value) {
  return scheduleSteps(target, kind, stepsFor(delaySeconds, stepSeconds), arg, value);
}

// At step 10, a count of 0 or 1 gives due step 11, and 3 gives 13.
std::uint64_t SynchronizedDelayedActions::scheduleSteps(DelayedTarget target, std::int32_t kind, std::int64_t steps,
                                                        std::int32_t arg, float value) {
  DelayedAction action;
  action.id = ++lastId_;
  // Due in the step after `steps` more have passed: 0 means the next step.
  action.dueStep = currentStep_ + std::max<std::int64_t>(steps, 1);
  action.target = target;
  action.kind = kind;
  action.arg = arg;
  action.value = value;
  actions_.insert(std::upper_bound(actions_.begin(), actions_.end(), action, runsBefore), action);
  return action.id;
}

bool SynchronizedDelayedActions::cancel(std::uint64_t id) {
  const auto it = std::find_if(actions_.begin(), actions_.end(), [id](const DelayedAction& a) { return a.id == id; });
  if (it == actions_.end()) return false;
  actions_.erase(it);
  return true;
}

void SynchronizedDelayedActions::cancelTarget(DelayedTarget target) {
  std::erase_if(actions_, [target](const DelayedAction& a) { return a.target == target; });
}

// The last id is not reset, so an id handed out before the clear does not match an action
// scheduled after it.
void SynchronizedDelayedActions::clear() {
  actions_.clear();
  handlers_.clear();
  currentStep_ = 0;
}

void SynchronizedDelayedActions::setHandler(DelayedTarget target, Handler handler) {
  if (handler) {
    handlers_[target] = std::move(handler);
  } else {
    handlers_.erase(target);
  }
}

void SynchronizedDelayedActions::removeHandler(DelayedTarget target) { handlers_.erase(target); }

void SynchronizedDelayedActions::step() {
  ++currentStep_;
  // One at a time, so a handler may cancel a later action of this step;
  // actions it schedules are due from the next step on.
  while (!actions_.empty() && actions_.front().dueStep <= currentStep_) {
    // Copied and removed before the handler runs, because the handler may change the list and
    // invalidate a reference into it. A handler that cancels its own action therefore gets false.
    const DelayedAction action = actions_.front();
    actions_.erase(actions_.begin());
    const auto it = handlers_.find(action.target);
    if (it == handlers_.end()) {
      engine::Log::warning("SynchronizedDelayedActions: no handler for target " +
                           std::to_string(static_cast<int>(action.target)) + ", action " + std::to_string(action.kind) +
                           " dropped");
      continue;
    }
    // Copy: the handler may replace itself.
    const Handler handler = it->second;
    handler(action);
  }
}

std::vector<DelayedAction> SynchronizedDelayedActions::pending() const { return actions_; }

void SynchronizedDelayedActions::restore(const Snapshot& snapshot) {
  currentStep_ = snapshot.currentStep;
  lastId_ = snapshot.lastId;
  actions_ = snapshot.actions;
  // Stepping looks only at the front, so the order must hold whatever order the snapshot's list
  // has.
  std::stable_sort(actions_.begin(), actions_.end(), runsBefore);
}

}  // namespace fight
