/*
 * Keeps one heap entry per started task and resumes it as its waits end. start() runs a task to
 * its first wait, whose awaiter calls registerWait to store the handle to resume and the due time;
 * runPass() collects the entries that are ready, sorts them and resumes them, which may register
 * their next wait. Stopping only sets a flag, and a started task's frame is destroyed only in
 * sweep(), so code inside a task may stop any task, itself included.
 */
#include "engine/scheduler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>

#include "engine/clocks.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/http_exchange.h"
#include "engine/log.h"

namespace engine {

namespace detail {

struct TaskEntry {
  Scheduler* scheduler = nullptr;
  TaskId id = 0;
  Component* owner = nullptr;  // nullptr: owned by the App
  Task::Handle root;
  // The innermost suspended coroutine: inside a sub-task this is the child's handle, while root
  // stays the outermost frame.
  coro::coroutine_handle<> resumeAt;
  WaitRequest wait;
  bool waiting = false;
  std::int64_t sortKey = 0;
  std::int64_t due = 0;
  std::uint64_t registeredFrame = 0;
  // Number of the current wait, new for each registerWait call, so runPass() can tell a later wait
  // from the one it collected.
  std::uint64_t serial = 0;
  bool stopped = false;
  bool running = false;
};

void registerWait(TaskEntry* entry, coro::coroutine_handle<> resumeAt, const WaitRequest& request) {
  assert(entry && "a Task may only be awaited inside a started task");
  Scheduler& s = *entry->scheduler;
  entry->resumeAt = resumeAt;
  entry->wait = request;
  entry->waiting = true;
  entry->registeredFrame = s.frame_;
  entry->serial = ++s.waitSerial_;
  // Whole microseconds, rounded to nearest: a wait of 0.25 s made at game time 1,000,000 is due at
  // 1,250,000.
  const std::int64_t micros = static_cast<std::int64_t>(std::llround(request.seconds * 1e6));
  switch (request.kind) {
    case WaitKind::GameTime:
      if (request.seconds <= 0) entry->wait.kind = WaitKind::NextFrame;
      entry->due = s.clocks_.gameMicros() + std::max<std::int64_t>(micros, 0);
      break;
    case WaitKind::RealTime:
      if (request.seconds <= 0) entry->wait.kind = WaitKind::NextFrame;
      entry->due = s.clocks_.realMicros() + std::max<std::int64_t>(micros, 0);
      break;
    case WaitKind::NextFrame:
    case WaitKind::Http:
    case WaitKind::Condition:
      entry->due = s.clocks_.gameMicros();
      break;
  }
  entry->sortKey = entry->due;
}

void cancelWait(TaskEntry* entry) {
  entry->wait.condition = nullptr;
  if (!entry->waiting) return;
  entry->waiting = false;
  if (entry->wait.kind == WaitKind::Http && entry->wait.exchange && !entry->wait.exchange->isDone()) {
    entry->wait.exchange->cancel();
  }
}

void reportTaskException(TaskEntry* entry, std::exception_ptr error) {
  std::string where = "Task";
  if (entry && entry->owner) {
    where += " of " + entry->owner->typeName() + " on \"" + entry->owner->gameObject().path() + "\"";
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::error(where + " threw: " + e.what());
  } catch (...) {
    Log::error(where + " threw an unknown exception");
  }
}

}  // namespace detail

using detail::TaskEntry;
using detail::WaitKind;

Scheduler::Scheduler(const Clocks& clocks) : clocks_(clocks) {}

Scheduler::~Scheduler() { clear(); }

TaskId Scheduler::start(Task task, Component* owner) {
  if (!task.valid() || closing_) return 0;
  if (owner && owner->isDestroyed()) return 0;  // dropped unrun with `task`
  auto entry = std::make_unique<TaskEntry>();
  TaskEntry& e = *entry;
  e.scheduler = this;
  e.id = nextId_++;
  e.owner = owner;
  e.root = task.release();
  // Must be set before the first resume: the awaiters reach the scheduler through this pointer.
  e.root.promise().entry = &e;
  e.resumeAt = e.root;
  // The task may start others while it runs and so grow entries_; e stays valid because the entry
  // itself lives on the heap.
  entries_.push_back(std::move(entry));
  e.running = true;
  e.root.resume();
  e.running = false;
  return e.id;
}

void Scheduler::stop(TaskId id) {
  for (auto& e : entries_)
    if (e->id == id) e->stopped = true;
}

void Scheduler::stopOwner(const Component* owner) {
  // Null marks tasks owned by the App, so matching on it would stop all of those.
  if (!owner) return;
  for (auto& e : entries_)
    if (e->owner == owner) e->stopped = true;
}

bool Scheduler::isRunning(TaskId id) const {
  for (const auto& e : entries_)
    if (e->id == id) return !e->stopped && !e->root.done() && ownerAlive(*e);
  return false;
}

std::size_t Scheduler::liveCount() const {
  std::size_t n = 0;
  for (const auto& e : entries_)
    if (!e->stopped && !e->root.done() && ownerAlive(*e)) ++n;
  return n;
}

// Reads the owner through its pointer, so a component must stay allocated until its tasks are
// stopped or swept.
bool Scheduler::ownerAlive(const TaskEntry& e) const { return e.owner == nullptr || !e.owner->isDestroyed(); }

bool Scheduler::conditionHolds(const TaskEntry& e) const {
  if (!e.wait.condition) return true;
  try {
    return e.wait.condition();
  } catch (const std::exception& ex) {
    Log::error(std::string("Task wait condition threw: ") + ex.what());
  } catch (...) {
    Log::error("Task wait condition threw an unknown exception");
  }
  // A condition that threw ends the wait; false would run it and log again in each later pass.
  return true;
}

bool Scheduler::resumable(const TaskEntry& e) const {
  if (e.stopped || !e.waiting || e.running || e.root.done() || !ownerAlive(e)) return false;
  if (e.registeredFrame >= frame_) return false;  // a wait lasts at least to the next frame
  switch (e.wait.kind) {
    case WaitKind::GameTime:
      return clocks_.gameMicros() >= e.due;
    case WaitKind::RealTime:
      return clocks_.realMicros() >= e.due;
    case WaitKind::NextFrame:
      return true;
    case WaitKind::Http:
      return e.wait.exchange == nullptr || e.wait.exchange->isDone();
    case WaitKind::Condition:
      return conditionHolds(e);
  }
  return false;
}

void Scheduler::runPass(std::uint64_t frame) {
  frame_ = frame;
  struct Ready {
    TaskEntry* entry;
    std::uint64_t serial;
  };
  // Collected before anything resumes, so a task started or a condition made true by a task in
  // this pass waits for a later one.
  std::vector<Ready> ready;
  for (auto& e : entries_)
    if (resumable(*e)) ready.push_back({e.get(), e->serial});
  std::stable_sort(ready.begin(), ready.end(), [](const Ready& a, const Ready& b) {
    if (a.entry->sortKey != b.entry->sortKey) return a.entry->sortKey < b.entry->sortKey;
    return a.entry->id < b.entry->id;
  });
  // Entries are only freed by sweep(), so the pointers stay valid; a task
  // stopped or re-armed by an earlier one in this pass is skipped.
  for (const Ready& r : ready) {
    TaskEntry& e = *r.entry;
    if (e.serial != r.serial || e.stopped || !e.waiting || !ownerAlive(e)) continue;
    // Cleared before the resume, since the coroutine may register its next wait, condition
    // included, before resume() returns.
    e.waiting = false;
    e.wait.condition = nullptr;
    e.running = true;
    e.resumeAt.resume();
    e.running = false;
  }
}

void Scheduler::sweep() {
  std::vector<std::unique_ptr<TaskEntry>> dead;
  auto keep = [this](const std::unique_ptr<TaskEntry>& e) {
    if (e->running) return true;
    return !(e->stopped || e->root.done() || !ownerAlive(*e));
  };
  auto it = std::stable_partition(entries_.begin(), entries_.end(), keep);
  // Moved out of entries_ first, because destructors in a frame may call back into start() or
  // stop() while the frames are destroyed.
  for (auto d = it; d != entries_.end(); ++d) dead.push_back(std::move(*d));
  entries_.erase(it, entries_.end());
  // Destroying a frame runs its awaiters' destructors, which deregister
  // their waits on the entry still held here.
  for (auto& e : dead) {
    e->stopped = true;
    e->root.destroy();
  }
}

void Scheduler::clear() {
  // start() refuses tasks while this is set, so destructors run by sweep() cannot refill the list.
  closing_ = true;
  while (!entries_.empty()) {
    for (auto& e : entries_) e->stopped = true;
    sweep();
  }
  closing_ = false;
}

}  // namespace engine
