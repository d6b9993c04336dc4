#pragma once
// Observers of one process-wide thing (the installed preferences, the update
// checker): callbacks that run, in subscription order, each time it changes.
// A subscription ends when its handle is dropped. Used on one thread only.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace shell {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::shared_ptr<std::function<void()>> callback) : callback_(std::move(callback)) {}
  explicit operator bool() const { return static_cast<bool>(callback_); }
  void reset() { callback_.reset(); }

 private:
  std::shared_ptr<std::function<void()>> callback_;
};

class Observers {
 public:
  [[nodiscard]] Subscription subscribe(std::function<void()> callback) {
    auto shared = std::make_shared<std::function<void()>>(std::move(callback));
    callbacks_.push_back(shared);
    return Subscription(std::move(shared));
  }

  // A callback may subscribe or drop subscriptions while it runs; the ones
  // added then are called from the next change on.
  void notify() {
    std::erase_if(callbacks_, [](const auto& weak) { return weak.expired(); });
    const auto snapshot = callbacks_;
    for (const auto& weak : snapshot)
      if (auto callback = weak.lock()) (*callback)();
  }

 private:
  std::vector<std::weak_ptr<std::function<void()>>> callbacks_;
};

}  // namespace shell
