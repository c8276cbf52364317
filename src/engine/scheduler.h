#pragma once
// Scheduler: keeps every started Task and resumes them in the App's task
// pass: those whose wait is over, in order of due time and then of starting.
// A game-time wait is due at its game time, a real-time wait at its real
// time; next-frame, HTTP and condition waits count as due at the game time
// they were armed. Every wait lasts at least until the next frame.
// It alone frees coroutine frames, never a running one: finished, stopped
// and orphaned tasks (owner destroyed) are freed by sweep() at the end of the
// frame.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/task.h"

namespace engine {

class Clocks;
class Component;

class Scheduler {
 public:
  explicit Scheduler(const Clocks& clocks);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Takes the task, runs it to its first co_await and returns its id (0 for
  // an empty task or a destroyed owner). A null owner: owned by the App.
  TaskId start(Task task, Component* owner);
  // The task never resumes again; freed in the next sweep.
  void stop(TaskId id);
  void stopOwner(const Component* owner);
  // True while the task exists and has neither ended nor been stopped.
  bool isRunning(TaskId id) const;
  std::size_t liveCount() const;

  // One task pass of frame `frame`.
  void runPass(std::uint64_t frame);
  // Frees the frames of finished, stopped and orphaned tasks.
  void sweep();
  // Teardown: frees every frame.
  void clear();

  // Frame number waits are measured from (set by the App each frame).
  void setFrame(std::uint64_t frame) { frame_ = frame; }

 private:
  friend void detail::registerWait(detail::TaskEntry*, coro::coroutine_handle<>, const detail::WaitRequest&);
  friend void detail::cancelWait(detail::TaskEntry*);

  bool resumable(const detail::TaskEntry& entry) const;
  bool ownerAlive(const detail::TaskEntry& entry) const;
  bool conditionHolds(const detail::TaskEntry& entry) const;

  const Clocks& clocks_;
  std::uint64_t frame_ = 0;
  std::uint64_t nextId_ = 1;
  std::uint64_t waitSerial_ = 0;
  bool closing_ = false;
  std::vector<std::unique_ptr<detail::TaskEntry>> entries_;
};

}  // namespace engine
