/*
 * Links coroutine frames to each other and to the scheduler. Awaiting a sub-task hands it the
 * parent's entry and jumps into it, and its final awaiter jumps back; awaiting a TaskWait
 * registers the waiting frame on that shared entry.
 */
#include "engine/task.h"

namespace engine {

coro::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  p.finished = true;
  if (p.continuation) return p.continuation;
  // A root task has no caller to continue, so control returns to the scheduler's resume().
  return coro::noop_coroutine();
}

void Task::promise_type::unhandled_exception() noexcept {
  // A sub-task keeps its exception for await_resume() to rethrow in the parent; a root task can
  // only log it.
  if (continuation) {
    error = std::current_exception();
  } else {
    detail::reportTaskException(entry, std::current_exception());
  }
}

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

coro::coroutine_handle<> Task::SubTaskAwaiter::await_suspend(Handle parent) noexcept {
  child.promise().entry = parent.promise().entry;
  child.promise().continuation = parent;
  return child;
}

void Task::SubTaskAwaiter::await_resume() {
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

TaskWait::~TaskWait() {
  // Still set only if the frame is destroyed during the wait, as await_resume() clears it.
  if (entry_) detail::cancelWait(entry_);
}

void TaskWait::await_suspend(Task::Handle h) {
  entry_ = h.promise().entry;
  detail::registerWait(entry_, h, request_);
}

TaskWait waitSeconds(double seconds) { return TaskWait({detail::WaitKind::GameTime, seconds, nullptr, {}}); }

TaskWait waitRealSeconds(double seconds) { return TaskWait({detail::WaitKind::RealTime, seconds, nullptr, {}}); }

TaskWait nextFrame() { return TaskWait({detail::WaitKind::NextFrame, 0, nullptr, {}}); }

TaskWait waitHttp(HttpExchange& exchange) { return TaskWait({detail::WaitKind::Http, 0, &exchange, {}}); }

TaskWait waitUntil(std::function<bool()> condition) {
  return TaskWait({detail::WaitKind::Condition, 0, nullptr, std::move(condition)});
}

}  // namespace engine
