/*
 * Checks that a queue runs posted tasks one at a time in posting order, takes posts from several
 * threads, and finishes its work before it is destroyed. Tasks record into locals captured by
 * reference, so a test must wait for the queue before reading those or letting them go.
 */
#include "shell/serial_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace shell {
namespace {

TEST(SerialQueue, RunsTasksOneAtATimeInOrder) {
  SerialQueue queue("test queue");
  std::vector<int> order;
  std::atomic<int> running{0};
  bool overlapped = false;
  for (int i = 0; i < 200; ++i) {
    queue.post([&, i] {
      // fetch_add returns the value before adding, so anything but 0 means another task is still
      // inside.
      if (running.fetch_add(1) != 0) overlapped = true;
      // Tasks 0, 50, 100 and 150 linger, giving later ones a chance to overtake.
      if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      order.push_back(i);
      running.fetch_sub(1);
    });
  }
  // order and overlapped are plain variables, so they may be read only once no task is running.
  queue.wait_idle();
  ASSERT_EQ(order.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  EXPECT_FALSE(overlapped);
}

TEST(SerialQueue, PostsFromManyThreadsAllRun) {
  SerialQueue queue("test queue");
  std::atomic<int> done{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t)
    posters.emplace_back([&] {
      for (int i = 0; i < 100; ++i) queue.post([&] { done.fetch_add(1); });
    });
  // Joining first ensures all 400 posts are made before the wait begins.
  for (auto& poster : posters) poster.join();
  queue.wait_idle();
  EXPECT_EQ(done.load(), 400);
}

TEST(SerialQueue, DestructionFinishesWhatWasQueued) {
  // Declared outside the inner block because tasks still use it while the queue's destructor runs.
  std::atomic<int> done{0};
  {
    SerialQueue queue("test queue");
    for (int i = 0; i < 10; ++i)
      queue.post([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        done.fetch_add(1);
      });
  }
  EXPECT_EQ(done.load(), 10);
  // Waiting on and destroying a queue that never had a task must not hang.
  SerialQueue unused("never started");
  unused.wait_idle();
}

}  // namespace
}  // namespace shell
