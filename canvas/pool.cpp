/*
 * Worker threads sleep on one condition variable until the shared queue holds a job or the pool is
 * stopping. The queue and the stop flag change only under lock_, and wakes are sent after it is
 * released. Stopping sets the flag, wakes the workers and then joins them.
 */
#include "canvas/pool.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "shell/entry.h"
#include "shell/log.h"

namespace canvas {

CanvasPool::CanvasPool(std::size_t threads) {
  threads = std::min<std::size_t>(threads, 65535);
  threads_.reserve(threads);
  try {
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this, i] { work(i); });
  } catch (...) {
    {
      std::lock_guard guard(lock_);
      stopping_ = true;
    }
    ready_.notify_all();
    // A constructor that throws gets no destructor call, and destroying a thread that was not
    // joined would terminate the process.
    for (auto& t : threads_) t.join();
    throw;
  }
}

CanvasPool::~CanvasPool() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
    jobs_.clear();
  }
  ready_.notify_all();
  for (auto& t : threads_) t.join();
}

void CanvasPool::spawn(Job job) {
  {
    std::lock_guard guard(lock_);
    jobs_.push_back(std::move(job));
  }
  ready_.notify_one();
}

void CanvasPool::spawn_all(std::vector<Job> jobs) {
  if (jobs.empty()) return;
  {
    std::lock_guard guard(lock_);
    for (Job& job : jobs) jobs_.push_back(std::move(job));
  }
  // Moving the jobs out left the vector's length unchanged, so it still gives the number to wake.
  if (jobs.size() >= threads_.size()) ready_.notify_all();
  else
    for (std::size_t i = 0; i < jobs.size(); ++i) ready_.notify_one();
}

void CanvasPool::work(std::size_t index) {
  shell::set_thread_name("render-" + std::to_string(index));
  for (;;) {
    Job job;
    {
      std::unique_lock guard(lock_);
      ready_.wait(guard, [&] { return stopping_ || !jobs_.empty(); });
      // Tested before the queue is read, so a stopping pool starts no further job.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

std::size_t pool_thread_count(long online) {
  // 8 processors give 6 threads; 3 would give 1 and are raised to 2.
  if (online <= 0) return 2;
  return std::size_t(std::max(online - 2, 2L));
}

CanvasPool* canvas_pool() {
  static CanvasPool* const pool = []() -> CanvasPool* {
    try {
      // Never deleted: the workers end with the process.
      return new CanvasPool(pool_thread_count(::sysconf(_SC_NPROCESSORS_ONLN)));
    } catch (const std::exception& failure) {
      shell::log::error("canvas::pool", std::string("no render pool: ") + failure.what());
      return nullptr;
    }
  }();
  return pool;
}

std::size_t max_tiles_in_flight(const CanvasPool* pool) { return pool ? pool->thread_count() * 2 : 64; }

}  // namespace canvas
