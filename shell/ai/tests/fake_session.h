#pragma once
// A stand-in for the application's AI Connect session in tests: it takes the
// listener's events on a thread of its own, keeps a line of text for each,
// and answers calls with a handler.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "shell/ai/listener.h"

namespace shell::ai::testing {

class FakeSession {
 public:
  // Answers one call: a result, or none to drop its reply slot. The handler
  // may also move the slot out of the event and answer later.
  using Handler = std::function<std::optional<ToolResult>(bridge_event::Call&)>;

  FakeSession(Receiver<BridgeEvent> events, Handler handler)
      : events_(std::move(events)), handler_(std::move(handler)) {
    // The channel may call this on a sender's thread a moment after the
    // session is gone, so it holds only what it shares.
    events_.set_on_change([wake = wake_] {
      std::lock_guard guard(wake->lock);
      ++wake->count;
      wake->changed.notify_all();
    });
    thread_ = std::thread([this] { pump(); });
  }
  ~FakeSession() {
    {
      std::lock_guard guard(wake_->lock);
      wake_->stopping = true;
      wake_->changed.notify_all();
    }
    thread_.join();
  }

  std::vector<std::string> log() const {
    std::lock_guard guard(lock_);
    return log_;
  }

  // Waits until the log holds a line that starts with the text.
  bool wait_for(const std::string& prefix, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, timeout, [&] {
      for (const std::string& line : log_)
        if (line.rfind(prefix, 0) == 0) return true;
      return false;
    });
  }

 private:
  void pump() {
    for (;;) {
      {
        std::unique_lock guard(wake_->lock);
        wake_->changed.wait(guard, [&] { return wake_->stopping || wake_->count != seen_; });
        if (wake_->stopping) return;
        seen_ = wake_->count;
      }
      while (auto event = events_.try_recv()) handle(std::move(*event));
    }
  }

  void handle(BridgeEvent event) {
    std::string line;
    if (auto* connected = std::get_if<bridge_event::Connected>(&event)) {
      line = "connected " + std::to_string(connected->connection) + " " + connected->client;
    } else if (auto* gone = std::get_if<bridge_event::Disconnected>(&event)) {
      line = "disconnected " + std::to_string(gone->connection);
    } else if (auto* refused = std::get_if<bridge_event::Refused>(&event)) {
      line = "refused " + refused->message;
    } else {
      auto& call = std::get<bridge_event::Call>(event);
      line = "call " + call.tool + " " + std::to_string(call.id) + " " + compact_json(call.args) + " from " +
             call.client;
      record(line);
      std::optional<ToolResult> result = handler_(call);
      if (result && call.reply) answer_call(std::move(call.reply), std::move(*result));
      return;
    }
    record(line);
  }

  void record(std::string line) {
    std::lock_guard guard(lock_);
    log_.push_back(std::move(line));
    changed_.notify_all();
  }

  struct Wake {
    std::mutex lock;
    std::condition_variable changed;
    std::uint64_t count = 0;
    bool stopping = false;
  };
  std::shared_ptr<Wake> wake_ = std::make_shared<Wake>();
  Receiver<BridgeEvent> events_;
  Handler handler_;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> log_;
  std::uint64_t seen_ = 0;
  std::thread thread_;
};

}  // namespace shell::ai::testing
