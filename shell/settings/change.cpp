/*
 * Carries a preference change through the program. The change functions edit a copy and end in
 * change_preferences, which compares old and new, sets the language, saves, installs the record,
 * runs the effects and then notifies the observers. Startup has its own route, which neither saves
 * nor notifies. The effects, the installed record and the observers are shared here without a
 * lock.
 */
#include "shell/settings/change.h"

#include <algorithm>
#include <utility>

#include "shell/language.h"
#include "shell/redraw.h"

namespace shell::settings {
namespace {

PreferenceEffects g_effects;
PreferencesHandle g_installed;
Observers g_observers;

// An effect left unset is skipped, so callers need not supply them all.
template <class Effect, class... Args>
void run(const Effect& effect, Args&&... args) {
  if (effect) effect(std::forward<Args>(args)...);
}

int desktop_language() { return g_effects.system_language ? g_effects.system_language() : shell::system_language(); }

}  // namespace

void set_preference_effects(PreferenceEffects effects) { g_effects = std::move(effects); }
const PreferenceEffects& preference_effects() { return g_effects; }

const PreferencesHandle& installed_preferences() { return g_installed; }
void install_preferences(PreferencesHandle record) { g_installed = std::move(record); }

Subscription observe_preferences(std::function<void()> on_change) {
  return g_observers.subscribe(std::move(on_change));
}

// Gives the defaults both when nothing is installed and when the installed record has no
// Preferences to offer.
Preferences current_preferences() {
  if (g_installed)
    if (const Preferences* preferences = g_installed->as_preferences()) return *preferences;
  return {};
}

ShellPreferences current_shell_preferences() { return g_installed ? g_installed->shell_part() : ShellPreferences{}; }

void change_preferences(const PreferencesHandle& installed, PreferencesHandle changed) {
  if (!changed) return;
  // With no installed record the defaults serve as the old one, so a change that equals them ends
  // at the next line without a save or a notification.
  const PreferencesHandle old_record = installed ? installed : share(ShellPreferences{});
  if (changed->same_as(*old_record)) return;
  const ShellPreferences before = old_record->shell_part();
  const ShellPreferences after = changed->shell_part();

  // Clearing the choice returns to the desktop's language; if neither record has one, the index
  // stays untouched. This comes before the redraws below, so they already find the new language.
  if (!after.language && before.language) {
    set_language_index(desktop_language());
  } else if (after.language && after.language != before.language) {
    set_language_index(std::min(static_cast<int>(*after.language), kLanguageCount - 1));
  }

  // The save must precede the next line, which moves the handle away. The effects below therefore
  // use the copies in before and after.
  changed->save();
  install_preferences(std::move(changed));

  if (after.appearance != before.appearance) run(g_effects.apply_appearance, after.appearance);
  if (after.advanced != before.advanced) run(g_effects.set_advanced_mode, after.advanced);
  if (after.reduce_motion != before.reduce_motion) run(g_effects.refresh_reduce_motion);
  // From here on the calls run for every difference, while the three above run only when their own
  // field changed.
  run(g_effects.redraw_windows);
  redraw_every_window();
  g_observers.notify();
}

void change_shell_preferences(const std::function<void(ShellPreferences&)>& change) {
  const PreferencesHandle installed = g_installed ? g_installed : share(ShellPreferences{});
  ShellPreferences shell = installed->shell_part();
  change(shell);
  change_preferences(installed, installed->with_shell_part(shell));
}

void change_app_preferences(const std::function<void(Preferences&)>& change) {
  // A record without Preferences is replaced by defaults as the one to compare with, matching the
  // copy that current_preferences returns in that case.
  const PreferencesHandle installed =
      g_installed && g_installed->as_preferences() != nullptr ? g_installed : share(Preferences{});
  Preferences copy = current_preferences();
  change(copy);
  change_preferences(installed, share(copy));
}

void update_app_preferences(AppSetter setter, std::uint8_t value) {
  change_app_preferences([&](Preferences& preferences) { setter(preferences, value); });
}

void set_appearance(Appearance appearance) {
  change_shell_preferences([&](ShellPreferences& shell) { shell.appearance = appearance; });
}

// There is no earlier state to compare with, so the effects run whatever the values are.
// refresh_reduce_motion is handed no value, so the record is installed before it runs.
void apply_startup_preferences(const Preferences& loaded) {
  set_language_index(loaded.language ? static_cast<int>(*loaded.language) : desktop_language());
  run(g_effects.set_advanced_mode, loaded.advanced);
  install_preferences(share(loaded));
  run(g_effects.apply_appearance, loaded.appearance);
  run(g_effects.refresh_reduce_motion);
}

std::uint32_t step_thumb_size(std::uint32_t size, int delta) {
  // The sum is formed in 64 bits, so a negative delta cannot wrap an unsigned size: 130 with -20
  // gives 110, which is raised to 120.
  const std::int64_t stepped = static_cast<std::int64_t>(size) + delta;
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(stepped, 120, 320));
}

}  // namespace shell::settings
