#pragma once
// A queue of background tasks run one at a time, in the order they were
// posted, on a thread of its own (started with the first task). The data
// folder's JSON saves go through one such queue, so two saves of a file never
// overlap and the file always ends holding the latest snapshot.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace shell {

class SerialQueue {
 public:
  explicit SerialQueue(std::string thread_name);
  // Runs what is still queued, then stops the thread.
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  // Never waits for the task.
  void post(std::function<void()> task);
  // Waits until every task posted before this call has finished.
  void wait_idle();

 private:
  void run();

  std::string thread_name_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  std::uint64_t posted_ = 0;
  std::uint64_t finished_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

// The process's queue for background saves of the data folder's JSON files.
SerialQueue& json_save_queue();

}  // namespace shell
