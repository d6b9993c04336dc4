/*
 * Carries an update check from its trigger to a recorded outcome. A timer pass or the user's
 * request leads to start_update_check, which marks the state as checking and fetches in the
 * background. The result is posted back to the UI thread, where finish saves the time, sets the
 * new state and, for a manual check, posts an alert. Tasks that return to the checker hold weak
 * references, so once it is destroyed the timer chain ends and a late result is discarded.
 */
#include "shell/update/checker.h"

#include <utility>

#include "shell/app_info.h"
#include "shell/data_dir.h"
#include "shell/log.h"
#include "shell/placeholders.h"
#include "shell/settings/change.h"
#include "shell/settings/texts.h"
#include "shell/stale_update_folders.h"
#include "shell/update/stamp.h"
#include "shell/version.h"

namespace shell::update {
namespace {

constexpr std::string_view kLogTarget = "shell::update";

// Has no lock, so it must be used from the UI thread only.
std::shared_ptr<Updates> g_updates;

using settings::ShellText;

std::string text(ShellText id) { return std::string(settings::shell_text(id)); }

}  // namespace

// The steps of one check, with access to the checker's state.
struct UpdateCheckSteps {
  // Asked afresh each time, so a source given by the host may appear or vanish while the program
  // runs.
  static std::optional<UpdateSource> source(const UpdateHost& host) {
    return host.source ? host.source() : update_source();
  }

  static std::optional<std::filesystem::path> data_dir(const UpdateHost& host) {
    return host.data_dir ? host.data_dir() : app_data_dir();
  }

  static bool due(const UpdateHost& host) {
    const std::optional<std::uint64_t> now = host.now();
    // Without a usable clock no check is due.
    if (!now) return false;
    auto folder = data_dir(host);
    const std::uint64_t last = folder ? load_last_check(*folder) : 0;
    // A clock set back behind the stamp gives 0 instead of an unsigned wrap to a huge number. With
    // a last check at 100000, a check is due from 186400 on and not at 186399.
    const std::uint64_t elapsed = *now >= last ? *now - last : 0;
    return elapsed >= kCheckDueAfterSeconds;
  }

  // One pass of the automatic checking, then the next one an hour later.
  static void automatic_pass(std::weak_ptr<Updates> weak) {
    auto updates = weak.lock();
    if (!updates) return;
    const settings::PreferencesHandle& installed = settings::installed_preferences();
    // With no preferences installed, checking counts as switched on.
    const bool wanted = installed ? installed->shell_part().check_updates : true;
    if (wanted && due(updates->host_)) start_update_check(updates, false);
    // The next pass is set even when this one did not check, so switching the preference on takes
    // effect within an hour.
    updates->host_.after(kAutomaticCheckInterval, [weak] { automatic_pass(weak); });
  }

  // Deferred, and independent of the checker: the alert still comes when
  // the checker is dropped meanwhile.
  static void show_check_result(const UpdateHost& host, bool up_to_date, bool failed) {
    if (!up_to_date && !failed) return;
    // Copies the two host functions, because the host belongs to a checker that may be gone when
    // the task runs.
    host.post([main_window = host.main_window, alert = host.show_info_alert, up_to_date] {
      // Asked when the alert is about to show, as the window may have closed since the check
      // ended.
      if (main_window() != MainWindowState::Open) return;
      if (up_to_date) {
        const std::string app(app_info().display_name);
        alert(fill_placeholders(text(ShellText::UpToDateTitle), {{"app", app}}),
              fill_placeholders(text(ShellText::UpToDateDetail), {{"version", kAppVersion}}));
      } else {
        alert(text(ShellText::CheckFailedTitle), text(ShellText::CheckFailedDetail));
      }
    });
  }

  // The caller holds a shared pointer throughout, so the checker survives an observer that drops
  // the application's handle.
  static void finish(Updates& updates, UpdateCheckResult result, bool manual) {
    const UpdateHost& host = updates.host_;
    if (result) {
      // Only a check that succeeded is stamped, with or without an offer. A failed one leaves the
      // old stamp, so the next hourly pass can try again.
      if (auto folder = data_dir(host)) (void)save_stamp(*folder, host.now().value_or(0));
    } else {
      log::warn(kLogTarget, "update check failed: " + fmt_update_error(result.error()));
    }
    // Both outcomes are noted before the offer is moved out of the result.
    const bool failed = !result;
    const bool up_to_date = result && !result.value().has_value();
    if (result && result.value())
      updates.set_state(Updates::Available{std::move(*result.value())});
    else
      updates.set_state(Updates::Idle{});
    if (manual) show_check_result(host, up_to_date, failed);
  }
};

std::optional<std::uint64_t> system_seconds_since_1970() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  // Tested before the conversion: rounding to seconds goes towards zero, so half a second before
  // 1970 would otherwise read as 0.
  if (since.count() < 0) return std::nullopt;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

Updates::Updates(UpdateHost host) : host_(std::move(host)) {}

// The pointer leads into the current state and is good only until the state next changes.
const UpdateOffer* Updates::offer() const {
  const auto* available = std::get_if<Available>(&state_);
  return available != nullptr ? &available->offer : nullptr;
}

bool Updates::has_source() const { return UpdateCheckSteps::source(host_).has_value(); }

void Updates::set_state(State state) {
  // The state is stored first, so observers that ask for it see the new one.
  state_ = std::move(state);
  observers_.notify();
}

std::shared_ptr<Updates> install_update_checker(UpdateHost host) {
  // The host is used here before it is moved into the checker below; after that only the checker's
  // copy is valid.
  if (UpdateCheckSteps::source(host)) host.background([] { remove_stale_update_folders(); });
  auto updates = std::make_shared<Updates>(std::move(host));
  // Without a source at start-up the timer is never started later either, but a check the user
  // asks for still works once a source exists.
  if (UpdateCheckSteps::source(updates->host_)) {
    updates->automatic_ = true;
    std::weak_ptr<Updates> weak = updates;
    updates->host_.after(kFirstAutomaticCheck, [weak] { UpdateCheckSteps::automatic_pass(weak); });
  }
  g_updates = updates;
  return updates;
}

std::shared_ptr<Updates> updates_handle() { return g_updates; }

// Releases this reference only; a caller still holding the handle keeps the checker and its timer
// chain alive.
void uninstall_update_checker() { g_updates.reset(); }

void start_update_check(const std::shared_ptr<Updates>& updates, bool manual) {
  auto source = UpdateCheckSteps::source(updates->host_);
  if (!source) return;
  updates->set_state(Updates::Checking{});
  // If a second check raises the serial from 1 to 2, the first one's result still carries 1 and is
  // dropped on arrival.
  const std::uint64_t serial = ++updates->check_serial_;
  std::weak_ptr<Updates> weak = updates;
  // The background task gets copies of the functions it needs, so it never touches the checker
  // away from the UI thread.
  auto fetch = updates->host_.fetch ? updates->host_.fetch
                                    : std::function<UpdateCheckResult(const UpdateSource&)>(
                                          [](const UpdateSource& s) { return fetch_update_offer(s); });
  auto post = updates->host_.post;
  updates->host_.background([weak, serial, manual, post, fetch = std::move(fetch), source = std::move(*source)] {
    // The shared pointer keeps the posted task copyable, as std::function requires, without
    // copying the result.
    auto result = std::make_shared<UpdateCheckResult>(fetch(source));
    post([weak, serial, manual, result] {
      auto live = weak.lock();
      if (!live || live->check_serial_ != serial) return;  // superseded, or the checker is gone
      UpdateCheckSteps::finish(*live, std::move(*result), manual);
    });
  });
}

void on_check_for_updates() {
  auto updates = g_updates;
  if (!updates) return;
  std::weak_ptr<Updates> weak = updates;
  updates->host_.post([weak] {
    auto live = weak.lock();
    if (!live) return;
    switch (live->host_.main_window()) {
      case MainWindowState::None: return;
      case MainWindowState::Closed:
        log::warn(kLogTarget, "checking for updates found no main window: window not found");
        return;
      case MainWindowState::Open: break;
    }
    if (!UpdateCheckSteps::source(live->host_)) {
      live->host_.show_info_alert(text(ShellText::NoUpdateSource), std::nullopt);
      return;
    }
    // A running check is left alone and observers are merely told again. It keeps the manual flag
    // it was started with.
    if (live->checking())
      live->observers_.notify();
    else
      start_update_check(live, true);
  });
}

// The numbers are joined without padding, so 1, 10 and 0 give "1.10.0".
std::string version_text(const Version& version) {
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
}

std::string update_available_text(const UpdateOffer& offer) {
  const std::string version = version_text(offer.version);
  return fill_placeholders(text(ShellText::UpdateAvailable), {{"version", version}});
}

}  // namespace shell::update
