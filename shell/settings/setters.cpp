/*
 * Writes preference fields from the raw values that controls deliver. The setters that take a
 * record alter only that record; the functions that change preferences without taking one go
 * through change_shell_preferences or change_app_preferences, which hand their lambda a record to
 * edit.
 */
#include "shell/settings/setters.h"

namespace shell::settings {

void set_language(ShellPreferences& preferences, std::uint8_t language) {
  // 0xFF needs its own branch, since the range check would drop it. It empties the optional, while
  // a byte such as 7 matches neither branch and keeps the old language.
  if (language == kSystemLanguage)
    preferences.language.reset();
  else if (language < kLanguageWords.size())
    preferences.language = static_cast<Language>(language);
}

void set_on_launch(ShellPreferences& preferences, std::uint8_t on_launch) {
  // The check comes before the cast, so a byte without a word in the table never becomes an enum
  // value in the record.
  if (on_launch < kOnLaunchWords.size()) preferences.on_launch = static_cast<OnLaunch>(on_launch);
}

void set_recent_limit(ShellPreferences& preferences, std::uint64_t limit) { preferences.recent_limit = limit; }
void set_check_updates(ShellPreferences& preferences, bool on) { preferences.check_updates = on; }
void set_show_guides(ShellPreferences& preferences, bool on) { preferences.show_guides = on; }
void set_reduce_motion(ShellPreferences& preferences, bool on) { preferences.reduce_motion = on; }

std::uint8_t language_byte(const ShellPreferences& preferences) {
  return preferences.language ? static_cast<std::uint8_t>(*preferences.language) : kSystemLanguage;
}

RecentColors recent_colors() { return current_shell_preferences().recent_colors; }

void store_recent_colors(const RecentColors& colors) {
  change_shell_preferences([&](ShellPreferences& shell) { shell.recent_colors = colors; });
}

void set_import_copy(Preferences& preferences, std::uint8_t on) { preferences.import_copy = on != 0; }
void set_sidecars(Preferences& preferences, std::uint8_t on) { preferences.sidecars = on != 0; }
void set_confirm_remove(Preferences& preferences, std::uint8_t on) { preferences.confirm_remove = on != 0; }
void set_pro_names(Preferences& preferences, std::uint8_t on) { preferences.pro_names = on != 0; }

void step_thumb_size_by(int step) {
  change_app_preferences([&](Preferences& preferences) {
    // The step starts from the size in the record being changed: 300 with a step of 40 gives 340,
    // held to 320.
    preferences.thumb_size = step_thumb_size(preferences.thumb_size, step);
  });
}

void set_thumb_size(std::uint32_t size) {
  change_app_preferences([&](Preferences& preferences) { preferences.thumb_size = size; });
}

void set_sort(SortOrder sort) {
  change_app_preferences([&](Preferences& preferences) { preferences.sort = sort; });
}

}  // namespace shell::settings
