/*
 * Runs posted tasks in order on one thread, started by the first post. The queue and counters are
 * shared under lock_; wake_ announces work or stopping, and idle_ announces each finished task.
 */
#include "shell/serial_queue.h"

#include <utility>

#include "shell/entry.h"

namespace shell {

SerialQueue::SerialQueue(std::string thread_name) : thread_name_(std::move(thread_name)) {}

SerialQueue::~SerialQueue() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SerialQueue::post(std::function<void()> task) {
  {
    std::lock_guard guard(lock_);
    tasks_.push_back(std::move(task));
    ++posted_;
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

void SerialQueue::wait_idle() {
  std::unique_lock guard(lock_);
  // Fixed on entry, so tasks posted later do not prolong the wait.
  const std::uint64_t target = posted_;
  idle_.wait(guard, [&] { return finished_ >= target; });
}

void SerialQueue::run() {
  set_thread_name(thread_name_);
  std::unique_lock guard(lock_);
  for (;;) {
    wake_.wait(guard, [&] { return stopping_ || !tasks_.empty(); });
    if (tasks_.empty()) return;  // stopping, and nothing left to do
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    guard.unlock();
    task();
    // Destroys what the task captured while the lock is free, and before the task counts as
    // finished.
    task = nullptr;
    guard.lock();
    ++finished_;
    idle_.notify_all();
  }
}

SerialQueue& json_save_queue() {
  static SerialQueue queue("json saves");
  return queue;
}

}  // namespace shell
