#pragma once
// The update checker: at most once a day while the preference is on, and at
// once when the user asks (shell::CheckForUpdates), it fetches and judges
// the signed update information on a background thread and keeps the
// outcome. A check the user asked for ends with an alert when there is no
// newer version or the check failed. It records an offer; it neither
// downloads nor installs anything.
//
// The checker lives on the UI thread. What it needs of the window
// application (timers, the main window, alerts, a background thread) comes
// through UpdateHost, so the logic runs and is tested without a display.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "shell/observers.h"
#include "shell/update/offer.h"
#include "shell/update/source.h"

namespace shell::update {

inline constexpr std::chrono::seconds kFirstAutomaticCheck{8};
inline constexpr std::chrono::seconds kAutomaticCheckInterval{3600};
inline constexpr std::uint64_t kCheckDueAfterSeconds = 86400;

enum class MainWindowState { None, Closed, Open };

struct UpdateHost {
  // Runs the task on the UI thread once the current dispatch has ended; may
  // be called from any thread (a finished check posts its result).
  std::function<void(std::function<void()>)> post;
  // Runs the task on the UI thread after the delay.
  std::function<void(std::chrono::milliseconds, std::function<void()>)> after;
  // Runs the work away from the UI thread.
  std::function<void(std::function<void()>)> background;
  // Seconds since 1970; none while the clock reads earlier.
  std::function<std::optional<std::uint64_t>()> now;
  // Whether there is a main window to show alerts on, and whether it is open.
  std::function<MainWindowState()> main_window;
  // An information alert on the main window with the one button "OK".
  std::function<void(const std::string& title, const std::optional<std::string>& detail)> show_info_alert;

  // Each of these has the program's own behaviour when left empty:
  // update_source(), fetch_update_offer() and app_data_dir().
  std::function<std::optional<UpdateSource>()> source;
  std::function<UpdateCheckResult(const UpdateSource&)> fetch;
  std::function<std::optional<std::filesystem::path>()> data_dir;
};

// The host's clock from the system clock: none before 1970.
std::optional<std::uint64_t> system_seconds_since_1970();

class Updates {
 public:
  struct Idle {};
  struct Checking {};
  struct Available {
    UpdateOffer offer;
  };
  using State = std::variant<Idle, Checking, Available>;

  explicit Updates(UpdateHost host);

  const State& state() const { return state_; }
  bool checking() const { return std::holds_alternative<Checking>(state_); }
  const UpdateOffer* offer() const;
  // Whether the automatic checking runs (there was a source at start-up).
  bool checks_automatically() const { return automatic_; }
  // Whether there is an update source now: the About page offers its update
  // row only then.
  bool has_source() const;

  // Runs after every change of the state.
  [[nodiscard]] Subscription observe(std::function<void()> on_change) {
    return observers_.subscribe(std::move(on_change));
  }

 private:
  friend std::shared_ptr<Updates> install_update_checker(UpdateHost host);
  friend void start_update_check(const std::shared_ptr<Updates>& updates, bool manual);
  friend void on_check_for_updates();
  friend struct UpdateCheckSteps;

  void set_state(State state);

  UpdateHost host_;
  State state_ = Idle{};
  // Which check's result may still be applied: a new check, or dropping the
  // checker, supersedes the running one.
  std::uint64_t check_serial_ = 0;
  bool automatic_ = false;
  Observers observers_;
};

// Once at start-up, before the main window opens: removes stale update
// folders in the background when there is an update source, makes the
// checker, starts the automatic checking (first pass after 8 s, then every
// hour) when there is a source, and keeps the checker as the application's.
std::shared_ptr<Updates> install_update_checker(UpdateHost host);

// The application's checker, or none before install_update_checker.
std::shared_ptr<Updates> updates_handle();
// Drops the application's checker: its automatic checking and a running
// check's result go with it.
void uninstall_update_checker();

// Starts a check unless there is no update source; a running check is
// superseded and its result never applied.
void start_update_check(const std::shared_ptr<Updates>& updates, bool manual);

// The listener of shell::CheckForUpdates: after the current dispatch, on the
// main window, "This version doesn’t check for updates." without a source,
// else a check the user asked for unless one is running.
void on_check_for_updates();

// "Version {version} is available." for the About page's update row.
std::string update_available_text(const UpdateOffer& offer);

// "1.2.3".
std::string version_text(const Version& version);

}  // namespace shell::update
