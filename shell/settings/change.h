#pragma once
// The installed preferences and the one way they change. Every change,
// wherever it starts (Settings window, welcome sheet, main window controls,
// menus), ends in change_preferences, which applies what must follow at once,
// saves preferences.json in the background and has every window redrawn.
// Everything here runs on the UI thread.

#include <cstdint>
#include <functional>

#include "shell/observers.h"
#include "shell/settings/preferences.h"

namespace shell::settings {

// What a change does outside the record and the language index. The window
// application fills these when it starts; an empty one does nothing.
struct PreferenceEffects {
  // Stores the appearance and switches the theme (system: the desktop's).
  std::function<void(Appearance)> apply_appearance;
  // Shows or hides the advanced tools and panels.
  std::function<void(bool advanced)> set_advanced_mode;
  // Reduced motion from the installed record's reduce_motion, or the desktop's
  // setting when that is off.
  std::function<void()> refresh_reduce_motion;
  // The window application's own redraw; every window subscribed to
  // shell::observe_window_redraws is asked in any case.
  std::function<void()> redraw_windows;
  // The desktop's language index; shell::system_language when empty.
  std::function<int()> system_language;
};

void set_preference_effects(PreferenceEffects effects);
const PreferenceEffects& preference_effects();

// The installed record: empty only before start-up installs one.
const PreferencesHandle& installed_preferences();
// Replaces the installed record without applying or saving anything (the
// start-up step and change_preferences use it).
void install_preferences(PreferencesHandle record);

// Runs after every effective change, once the change has been applied.
[[nodiscard]] Subscription observe_preferences(std::function<void()> on_change);

// A copy of the installed record when it is the application's, else the
// default Preferences.
Preferences current_preferences();
// The installed record's shell part, or the default ShellPreferences.
ShellPreferences current_shell_preferences();

// Nothing when `changed` is the same as `installed`. Otherwise, in this
// order: the language index follows a changed language, the new record is
// saved in the background and installed, then the appearance, advanced mode
// and reduced motion follow their changed fields, and every window is
// redrawn. `installed` is the handle read from installed_preferences().
void change_preferences(const PreferencesHandle& installed, PreferencesHandle changed);

// Changes shell fields of the installed record (a default ShellPreferences
// when none is installed), keeping the application's own fields.
void change_shell_preferences(const std::function<void(ShellPreferences&)>& change);
// Changes fields of the application's record (the default Preferences when
// another kind or none is installed).
void change_app_preferences(const std::function<void(Preferences&)>& change);

// A setter of one application field from a one-byte value (switches: 0 off).
using AppSetter = void (*)(Preferences&, std::uint8_t);
void update_app_preferences(AppSetter setter, std::uint8_t value);

// The shell::SetAppearance action and the appearance choices.
void set_appearance(Appearance appearance);

// The start-up step's use of the loaded record, in this order: the language
// index (the desktop's when the record has none), advanced mode, installing
// the record, the appearance, reduced motion. Nothing is saved.
void apply_startup_preferences(const Preferences& loaded);

// The library's thumbnail buttons: the size moved by `delta` and held to
// 120..320, also from a size outside that range.
std::uint32_t step_thumb_size(std::uint32_t size, int delta);

}  // namespace shell::settings
