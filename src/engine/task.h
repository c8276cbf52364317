#pragma once
// Task: a timed routine written as a C++20 coroutine. A task belongs to a
// component (Component::startTask) and is resumed only by the App's task
// pass, on the main thread. Inside one:
//
//   engine::Task Fader::fadeOut(double seconds) {   // arguments by value
//     co_await engine::waitSeconds(seconds);        // game time
//     co_await engine::waitRealSeconds(0.5);        // real time
//     co_await engine::nextFrame();
//     co_await engine::waitHttp(*exchange);         // end of an HTTP exchange
//     co_await engine::waitUntil([h] { return !h; });  // a condition
//     co_await otherTask(3);                        // a sub-task, same owner
//   }
//
// Game-time waits stand still at time scale 0; a wait of 0 or less resumes
// the next frame. When the owner is destroyed the task never resumes and its
// frame is freed at the end of the frame. Coroutines take their arguments by
// value and are never capturing lambdas; reach other objects through Handle.

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/coroutine.h"

namespace engine {

class HttpExchange;
using TaskId = std::uint64_t;

namespace detail {
struct TaskEntry;

enum class WaitKind { GameTime, RealTime, NextFrame, Http, Condition };

struct WaitRequest {
  WaitKind kind = WaitKind::NextFrame;
  double seconds = 0;
  HttpExchange* exchange = nullptr;
  std::function<bool()> condition;
};

// Scheduler entry points used by the awaiters (scheduler.cpp).
void registerWait(TaskEntry* entry, coro::coroutine_handle<> resumeAt, const WaitRequest& request);
void cancelWait(TaskEntry* entry);
void reportTaskException(TaskEntry* entry, std::exception_ptr error);
}  // namespace detail

class Task {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    coro::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::TaskEntry* entry = nullptr;    // the scheduler's record of the root task
    coro::coroutine_handle<> continuation;  // the awaiting task, for a sub-task
    std::exception_ptr error;              // a sub-task's exception, rethrown in its caller
    bool finished = false;

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    // Suspended until startTask (or the awaiting task) runs it.
    coro::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };

  Task() = default;
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  // A task never handed to the scheduler is dropped unrun.
  ~Task();

  bool valid() const { return static_cast<bool>(handle_); }
  // Gives up ownership of the frame (the scheduler takes it).
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a task runs it as a step of the awaiting one: same owner, and
  // the caller resumes when it ends; its exceptions reach the caller.
  struct SubTaskAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();
  };
  SubTaskAwaiter operator co_await() & noexcept { return {handle_}; }
  SubTaskAwaiter operator co_await() && noexcept { return {handle_}; }

 private:
  explicit Task(Handle h) : handle_(h) {}
  Handle handle_;
};

// The awaiter behind waitSeconds, waitRealSeconds, nextFrame and waitHttp.
// Destroying it while suspended (the owner died) deregisters the wait; an
// HTTP wait also cancels its exchange.
class TaskWait {
 public:
  explicit TaskWait(detail::WaitRequest request) : request_(std::move(request)) {}
  TaskWait(const TaskWait&) = delete;
  TaskWait& operator=(const TaskWait&) = delete;
  ~TaskWait();

  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h);
  void await_resume() noexcept { entry_ = nullptr; }

 private:
  detail::WaitRequest request_;
  detail::TaskEntry* entry_ = nullptr;
};

// Resumes after `seconds` of game time (scaled; frozen at time scale 0).
TaskWait waitSeconds(double seconds);
// Resumes after `seconds` of real (unscaled) time.
TaskWait waitRealSeconds(double seconds);
// Resumes in the next frame's task pass.
TaskWait nextFrame();
// Resumes in the first task pass after the exchange has ended (never inside
// the HTTP poll). The exchange must outlive the wait.
TaskWait waitHttp(HttpExchange& exchange);
// Resumes in the first task pass (from the next frame on) in which
// `condition` holds; it is checked once per pass. Work posted from another
// thread that makes it true resumes the task in the following pass. A
// condition that throws is logged and counts as true.
TaskWait waitUntil(std::function<bool()> condition);

}  // namespace engine
