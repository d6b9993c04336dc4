#pragma once
// Channels between threads: any number of senders, one receiver. A channel
// is bounded (sends beyond the capacity are refused at once) or unbounded; a
// send never waits. It closes when every sender or its receiver is gone.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace shell {

enum class SendResult { Sent, Full, Closed };

namespace channel_detail {

template <class T>
struct State {
  std::mutex lock;
  std::condition_variable ready;
  std::deque<T> items;
  std::size_t capacity = 0;  // 0: unbounded
  std::size_t senders = 0;
  bool receiver_alive = true;
  std::function<void()> on_change;
};

}  // namespace channel_detail

template <class T>
class Sender {
 public:
  Sender() = default;
  explicit Sender(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {
    if (state_) {
      std::lock_guard guard(state_->lock);
      ++state_->senders;
    }
  }
  Sender(const Sender& other) : Sender(other.state_) {}
  Sender(Sender&& other) noexcept : state_(std::move(other.state_)) {}
  Sender& operator=(Sender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Sender() { release(); }

  // Never waits: a full or closed channel refuses the value.
  SendResult send(T value) const {
    if (!state_) return SendResult::Closed;
    std::function<void()> notify;
    {
      std::lock_guard guard(state_->lock);
      if (!state_->receiver_alive) return SendResult::Closed;
      if (state_->capacity != 0 && state_->items.size() >= state_->capacity) return SendResult::Full;
      state_->items.push_back(std::move(value));
      notify = state_->on_change;
    }
    state_->ready.notify_one();
    if (notify) notify();
    return SendResult::Sent;
  }

  explicit operator bool() const { return static_cast<bool>(state_); }

  // Drops this sending end now; the channel closes when it was the last one.
  void release() {
    if (!state_) return;
    std::function<void()> notify;
    {
      std::lock_guard guard(state_->lock);
      if (--state_->senders == 0) notify = state_->on_change;
    }
    state_->ready.notify_all();
    if (notify) notify();
    state_.reset();
  }

 private:
  std::shared_ptr<channel_detail::State<T>> state_;
};

template <class T>
class Receiver {
 public:
  Receiver() = default;
  explicit Receiver(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& other) noexcept {
    if (this != &other) {
      close();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~Receiver() { close(); }

  // Waits for the next value; none once the channel is empty and closed.
  std::optional<T> recv() {
    if (!state_) return std::nullopt;
    std::unique_lock guard(state_->lock);
    state_->ready.wait(guard, [&] { return !state_->items.empty() || state_->senders == 0; });
    return take(guard);
  }

  std::optional<T> try_recv() {
    if (!state_) return std::nullopt;
    std::unique_lock guard(state_->lock);
    return take(guard);
  }

  // Empty and with no sender left: nothing will arrive any more.
  bool closed() const {
    if (!state_) return true;
    std::lock_guard guard(state_->lock);
    return state_->items.empty() && state_->senders == 0;
  }

  std::size_t pending() const {
    if (!state_) return 0;
    std::lock_guard guard(state_->lock);
    return state_->items.size();
  }

  // Runs on the sender's thread after each value sent and when the last
  // sender goes; lets an event loop wake up without a waiting thread.
  void set_on_change(std::function<void()> callback) {
    if (!state_) return;
    std::lock_guard guard(state_->lock);
    state_->on_change = std::move(callback);
  }

  explicit operator bool() const { return static_cast<bool>(state_); }

 private:
  std::optional<T> take(std::unique_lock<std::mutex>&) {
    if (state_->items.empty()) return std::nullopt;
    std::optional<T> value(std::move(state_->items.front()));
    state_->items.pop_front();
    return value;
  }

  void close() {
    if (!state_) return;
    std::lock_guard guard(state_->lock);
    state_->receiver_alive = false;
    state_->items.clear();
    state_->on_change = nullptr;
  }

  std::shared_ptr<channel_detail::State<T>> state_;
};

template <class T>
struct Channel {
  Sender<T> sender;
  Receiver<T> receiver;
};

// capacity 0 makes an unbounded channel.
template <class T>
Channel<T> make_channel(std::size_t capacity = 0) {
  auto state = std::make_shared<channel_detail::State<T>>();
  state->capacity = capacity;
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace shell
