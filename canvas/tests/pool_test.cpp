/*
 * Checks the worker pool: its size, the names of its threads, the order in which it takes jobs,
 * the single shared instance and what a throwing job does. Jobs report back through locals
 * captured by reference, so each test waits until all have reported before it reads the results.
 * The waits end after ten seconds, so a lost job fails the test instead of hanging it.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "canvas/pool.h"

namespace canvas {
namespace {

TEST(CanvasPool, ThreadCountLeavesTwoProcessorsFree) {
  // The count is the processors less two, but at least 2: 8 gives 6, while 3 would give 1 and is
  // raised. sysconf returns -1 when it cannot tell.
  const std::vector<std::pair<long, std::size_t>> cases{{-1, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {8, 6}, {12, 10}};
  for (const auto& [online, threads] : cases) EXPECT_EQ(pool_thread_count(online), threads) << online;
}

TEST(CanvasPool, JobsInFlightAreTwiceTheThreadsOrSixtyFourInline) {
  CanvasPool six(6);
  EXPECT_EQ(max_tiles_in_flight(&six), 12u);
  EXPECT_EQ(max_tiles_in_flight(nullptr), 64u);
}

TEST(CanvasPool, WorkersAreNamedAndRunEveryJob) {
  CanvasPool pool(6);
  std::mutex lock;
  std::set<std::string> names;
  std::atomic<int> done{0};
  for (int i = 0; i < 600; ++i)
    pool.spawn([&] {
      char name[32] = {};
      pthread_getname_np(pthread_self(), name, sizeof name);
      {
        std::lock_guard guard(lock);
        names.insert(name);
      }
      // Counting comes after the last use of lock and names. The pool is declared first and so
      // destroyed last, and a job must not touch those locals once the test may have left.
      ++done;
      // The pause keeps a worker busy so that others get jobs too; the test expects at least two
      // names.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (done < 600 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(done.load(), 600);
  for (const std::string& name : names) EXPECT_TRUE(name.rfind("render-", 0) == 0 && name.size() == 8) << name;
  EXPECT_LE(names.size(), 6u);
  EXPECT_GE(names.size(), 2u);
}

TEST(CanvasPool, JobsSpawnedTogetherRunInTheirOrder) {
  for (const std::size_t threads : {1u, 6u}) {
    CanvasPool pool(threads);
    std::mutex lock;
    std::vector<int> order;
    std::vector<CanvasPool::Job> jobs;
    for (int i = 0; i < 40; ++i)
      jobs.push_back([&, i] {
        std::lock_guard guard(lock);
        order.push_back(i);
      });
    pool.spawn_all(std::move(jobs));
    // An empty batch is accepted and adds no job.
    pool.spawn_all({});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      {
        std::lock_guard guard(lock);
        if (order.size() == 40 || std::chrono::steady_clock::now() > end) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::lock_guard guard(lock);
    ASSERT_EQ(order.size(), 40u) << threads;
    // One worker takes them one after another; several take them in order
    // but may finish them out of it.
    if (threads == 1) {
      for (int i = 0; i < 40; ++i) EXPECT_EQ(order[i], i);
    } else {
      // Sorting drops the finishing order and leaves the check that each number arrived exactly
      // once.
      std::sort(order.begin(), order.end());
      for (int i = 0; i < 40; ++i) EXPECT_EQ(order[i], i);
    }
  }
}

TEST(CanvasPool, TheProcessPoolIsBuiltOnce) {
  CanvasPool* first = nullptr;
  std::vector<std::thread> callers;
  std::atomic<CanvasPool*> seen[4];
  // Four threads race for the first call, and all must get the same pointer.
  for (int i = 0; i < 4; ++i) callers.emplace_back([&, i] { seen[i] = canvas_pool(); });
  for (auto& t : callers) t.join();
  first = canvas_pool();
  ASSERT_NE(first, nullptr);
  for (auto& s : seen) EXPECT_EQ(s.load(), first);
  EXPECT_EQ(first->thread_count(), pool_thread_count(::sysconf(_SC_NPROCESSORS_ONLN)));
}

// Nothing catches a job's exception: it ends the process through
// std::terminate, where the crash note's handler writes the note.
TEST(CanvasPoolDeathTest, AThrowingJobEndsTheProcess) {
  // The threadsafe style runs the test binary anew for the child instead of only forking, which
  // matters when other threads may already be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        CanvasPool pool(1);
        pool.spawn([] { throw std::runtime_error("tile job failed"); });
        std::this_thread::sleep_for(std::chrono::seconds(10));
      },
      "tile job failed");
}

}  // namespace
}  // namespace canvas
