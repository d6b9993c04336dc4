#pragma once
// A model host for tests: main-thread tasks queued and run by the test,
// status messages and prompts recorded, windows that answer when told.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/ml/manager.h"

namespace shell::ml::testing {

class FakeWindow : public ModelWindow {
 public:
  struct Asked {
    ModelPrompt prompt;
    std::function<void(std::optional<std::size_t>)> answer;
  };
  void ask(ModelPrompt prompt, std::function<void(std::optional<std::size_t>)> answer) override {
    asked.push_back({std::move(prompt), std::move(answer)});
  }
  // Answers the oldest prompt still open.
  void answer(std::optional<std::size_t> button) {
    auto answer = std::move(asked.at(answered).answer);
    ++answered;
    answer(button);
  }
  std::vector<Asked> asked;
  std::size_t answered = 0;
};

class FakeHost : public ModelHost {
 public:
  struct Status {
    std::string text;
    bool keep;
    friend bool operator==(const Status&, const Status&) = default;
  };

  void post(std::function<void()> task) override {
    {
      std::lock_guard guard(lock_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
  }
  void show_status(std::string text, bool keep) override { statuses.push_back({std::move(text), keep}); }
  void redraw_windows() override { ++redraws; }
  std::shared_ptr<ModelWindow> active_window() override { return active; }

  // Runs queued tasks until the condition holds, waiting for tasks posted
  // from other threads; false after the time-out.
  bool run_until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock guard(lock_);
        if (!wake_.wait_until(guard, end, [&] { return !tasks_.empty(); })) return done();
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
    return true;
  }
  void run_pending() {
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard guard(lock_);
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  std::vector<Status> statuses;
  int redraws = 0;
  std::shared_ptr<ModelWindow> active;

 private:
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace shell::ml::testing
