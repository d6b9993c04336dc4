#pragma once
// The one application-wide status message and the toast that shows it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace ui::components {

struct StatusAction {
  std::string label;
  // Shared: clearing the slot never frees a handler that is still running.
  std::shared_ptr<const std::function<void(QWidget& window)>> handler;
};

struct StatusMessage {
  std::string text;  // localised and filled by the caller
  std::optional<StatusAction> action;
  bool keep = false;  // stays until dismissed or replaced

  static StatusMessage transient(std::string text) { return StatusMessage{std::move(text), std::nullopt, false}; }
  static StatusMessage kept(std::string text) { return StatusMessage{std::move(text), std::nullopt, true}; }
  StatusMessage&& with_action(std::string label, std::function<void(QWidget& window)> handler) && {
    action = StatusAction{std::move(label),
                          std::make_shared<const std::function<void(QWidget&)>>(std::move(handler))};
    return std::move(*this);
  }
};

// The slot: one per process, main thread only.
class StatusSlot : public QObject {
  Q_OBJECT
 public:
  static StatusSlot* existing();
  static StatusSlot& get();
  std::uint64_t sequence() const { return sequence_; }
  const std::optional<StatusMessage>& message() const { return message_; }

 signals:
  void changed();

 private:
  friend void show_status(StatusMessage message);
  friend void clear_status();
  StatusSlot() = default;
  std::uint64_t sequence_ = 0;
  std::optional<StatusMessage> message_;
};

// How long a message without keep stays, in milliseconds.
inline constexpr int kStatusLifetimeMs = 8000;

// Runs a task once after a delay on the main thread. The expiry of a message
// goes through it: a QTimer unless tests install a clock of their own (an
// empty scheduler puts the timer back).
using DelayedTask = std::function<void(int delay_ms, std::function<void()> task)>;
void set_status_scheduler(DelayedTask scheduler);

void show_status(StatusMessage message);
void clear_status();

// The toast of the current message in a window: the window's toast overlay
// (made on first use) when a message is shown, else nullptr.
QWidget* status_toast(QWidget* window);

}  // namespace ui::components
