#pragma once
// The bridge's run time on plain threads: two workers for the protocol
// handler's tasks, a pool of threads for the blocking calls to the
// application, and one timer thread for the calls' deadlines.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <thread>
#include <vector>

namespace shell::ai {

using Task = std::function<void()>;

// A fixed set of named threads taking tasks in order.
class WorkerPool {
 public:
  WorkerPool(std::size_t threads, std::string name);
  ~WorkerPool() { shutdown(); }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // False when no thread could be started.
  bool running() const { return !threads_.empty(); }
  void post(Task task);
  // Runs what is queued, then joins the threads.
  void shutdown();

 private:
  void work();
  std::mutex lock_;
  std::condition_variable ready_;
  std::deque<Task> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
  std::string name_;
};

// Threads for work that blocks, started as needed up to a limit, beyond which
// tasks wait for a free thread.
class BlockingPool {
 public:
  explicit BlockingPool(std::size_t limit = 512) : limit_(limit) {}
  ~BlockingPool() { wait_idle(); }
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  void spawn(Task task);
  // Returns once every task has run and its thread ended.
  void wait_idle();

 private:
  void drain();
  std::mutex lock_;
  std::condition_variable idle_;
  std::deque<Task> waiting_;
  std::size_t running_ = 0;
  std::size_t limit_;
};

// Runs tasks at their time on the monotonic clock, one thread for all.
class DeadlineTimer {
 public:
  using Clock = std::chrono::steady_clock;
  DeadlineTimer();
  ~DeadlineTimer() { shutdown(); }
  DeadlineTimer(const DeadlineTimer&) = delete;
  DeadlineTimer& operator=(const DeadlineTimer&) = delete;

  using Token = std::uint64_t;

  bool running() const { return thread_.joinable(); }
  Token schedule(Clock::time_point when, Task task);
  // Drops the task if it has not started.
  void cancel(Token token);
  // Drops what has not run yet and joins the thread.
  void shutdown();

 private:
  void run();
  std::mutex lock_;
  std::condition_variable changed_;
  std::map<std::pair<Clock::time_point, Token>, Task> due_;
  std::map<Token, Clock::time_point> when_;
  Token next_token_ = 1;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace shell::ai
