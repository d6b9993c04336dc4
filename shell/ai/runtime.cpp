/*
 * Supplies the three kinds of threads that the bridge runs its work on. In each class one mutex
 * guards the queue and the counters or flags, and tasks run with that mutex released, so a task
 * may post, spawn or schedule more work. Shutting down differs: the worker pool finishes what is
 * queued, the blocking pool waits until it is idle, and the timer drops what is not yet due.
 */
#include "shell/ai/runtime.h"

#include <system_error>

#include "shell/entry.h"

namespace shell::ai {

WorkerPool::WorkerPool(std::size_t threads, std::string name) : name_(std::move(name)) {
  try {
    // Started in the body, when all members exist, since the threads use name_, which is declared
    // after threads_.
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // If a later thread fails to start, the earlier ones are joined and the list is emptied, so
    // running() reports false instead of leaving a smaller pool.
    shutdown();
  }
}

void WorkerPool::post(Task task) {
  {
    std::lock_guard guard(lock_);
    tasks_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void WorkerPool::work() {
  set_thread_name(name_);
  for (;;) {
    Task task;
    {
      std::unique_lock guard(lock_);
      ready_.wait(guard, [&] { return stopping_ || !tasks_.empty(); });
      // Reached with an empty queue only when stopping, so queued tasks still run before the
      // thread ends.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

void WorkerPool::shutdown() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
}

void BlockingPool::spawn(Task task) {
  {
    std::lock_guard guard(lock_);
    waiting_.push_back(std::move(task));
    // At the limit the task is left to a running thread. drain looks for waiting tasks under this
    // same lock before it lowers running_, so the task cannot be missed.
    if (running_ >= limit_) return;
    ++running_;
  }
  try {
    std::thread([this] {
      set_thread_name("ai-call");
      drain();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the caller runs it, late rather than never.
    drain();
  }
}

void BlockingPool::drain() {
  for (;;) {
    Task task;
    {
      std::lock_guard guard(lock_);
      if (waiting_.empty()) {
        --running_;
        if (running_ == 0) idle_.notify_all();
        return;
      }
      task = std::move(waiting_.front());
      waiting_.pop_front();
    }
    task();
  }
}

void BlockingPool::wait_idle() {
  std::unique_lock guard(lock_);
  idle_.wait(guard, [&] { return running_ == 0 && waiting_.empty(); });
}

DeadlineTimer::DeadlineTimer() {
  try {
    thread_ = std::thread([this] {
      set_thread_name("ai-timer");
      run();
    });
  } catch (const std::system_error&) {
  }
}

DeadlineTimer::Token DeadlineTimer::schedule(Clock::time_point when, Task task) {
  Token token;
  {
    std::lock_guard guard(lock_);
    token = next_token_++;
    // The token in the key keeps tasks with the same time apart and runs them in the order they
    // were scheduled; when_ lets cancel find the key from the token alone.
    due_.emplace(std::make_pair(when, token), std::move(task));
    when_.emplace(token, when);
  }
  changed_.notify_one();
  return token;
}

void DeadlineTimer::cancel(Token token) {
  Task dropped;  // destroyed outside the lock
  std::lock_guard guard(lock_);
  auto found = when_.find(token);
  if (found == when_.end()) return;
  auto entry = due_.find(std::make_pair(found->second, token));
  dropped = std::move(entry->second);
  due_.erase(entry);
  when_.erase(found);
}

void DeadlineTimer::run() {
  std::unique_lock guard(lock_);
  while (!stopping_) {
    if (due_.empty()) {
      changed_.wait(guard);
      continue;
    }
    auto first = due_.begin();
    // A copy: the entry may be cancelled while this waits.
    const Clock::time_point when = first->first.first;
    if (Clock::now() < when) {
      // Woken early by a new task or a shutdown, the loop starts over, so an earlier deadline is
      // picked up at once.
      changed_.wait_until(guard, when);
      continue;
    }
    Task task = std::move(first->second);
    // Forgotten before it runs, so a cancel from now on finds nothing and does not wait for the
    // task.
    when_.erase(first->first.second);
    due_.erase(first);
    guard.unlock();
    task();
    // Destroys whatever the task captured while the lock is still free, as a destructor there
    // might call back into the timer.
    task = nullptr;
    guard.lock();
  }
}

void DeadlineTimer::shutdown() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
    due_.clear();
    when_.clear();
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

}  // namespace shell::ai
