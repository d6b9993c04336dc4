#pragma once
// The canvas's own worker pool, apart from the develop pipeline's pool: a
// fixed number of threads named render-0, render-1, ... taking detached jobs
// from one shared queue in the order they were spawned. One pool serves the
// process; it is built on first use and never torn down. A job that throws
// is not caught: the failure reaches the crash note.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace canvas {

class CanvasPool {
 public:
  using Job = std::function<void()>;

  // Starts `threads` workers (at most 65,535); throws std::system_error when
  // a thread cannot be started, after stopping the ones already running.
  explicit CanvasPool(std::size_t threads);
  // Pools made for tests stop here: queued jobs are dropped, running ones end.
  ~CanvasPool();
  CanvasPool(const CanvasPool&) = delete;
  CanvasPool& operator=(const CanvasPool&) = delete;

  std::size_t thread_count() const { return threads_.size(); }
  // Queues a job; an idle worker takes it. Never waits for the job.
  void spawn(Job job);
  // Queues the jobs in their order at once, waking as many workers.
  void spawn_all(std::vector<Job> jobs);

 private:
  void work(std::size_t index);

  std::mutex lock_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Threads for a machine with `online` processors: online - 2, at least 2;
// 2 when the count is unknown (0 or less).
std::size_t pool_thread_count(long online);

// The process's pool, built by the first call (concurrent first calls build
// it once); null when it could not be built, which is logged once.
CanvasPool* canvas_pool();

// Tile jobs a canvas keeps in flight: twice the pool's threads, 64 inline.
std::size_t max_tiles_in_flight(const CanvasPool* pool);

}  // namespace canvas
