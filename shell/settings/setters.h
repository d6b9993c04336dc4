#pragma once
// The setters behind the Settings pages' controls: each writes one field of a
// record and nothing else. A control changes the installed preferences with
// change_preference (one shell field) or update_app_preferences (one field of
// the application's record), so every control changes exactly one field.

#include <cstdint>

#include "shell/settings/change.h"
#include "shell/settings/preferences.h"

namespace shell::settings {

// The language byte: 0 to 6 a language in index order, 0xFF the system's.
inline constexpr std::uint8_t kSystemLanguage = 0xFF;

// Values outside the field's set leave the record unchanged.
void set_language(ShellPreferences& preferences, std::uint8_t language);
void set_on_launch(ShellPreferences& preferences, std::uint8_t on_launch);
void set_recent_limit(ShellPreferences& preferences, std::uint64_t limit);
void set_check_updates(ShellPreferences& preferences, bool on);
void set_show_guides(ShellPreferences& preferences, bool on);
void set_reduce_motion(ShellPreferences& preferences, bool on);

// The language byte of a record, for choice menus.
std::uint8_t language_byte(const ShellPreferences& preferences);

// Changes one shell field of the installed record through its setter.
template <class Value>
void change_preference(void (*setter)(ShellPreferences&, Value), Value value) {
  change_shell_preferences([&](ShellPreferences& shell) { setter(shell, value); });
}

// The colour picker's history: the six slots of the installed record (six
// empty ones when none is installed), and storing six slots as a change.
RecentColors recent_colors();
void store_recent_colors(const RecentColors& colors);

// The application's switches (any value but 0 turns them on) and its
// thumbnail size.
void set_import_copy(Preferences& preferences, std::uint8_t on);
void set_sidecars(Preferences& preferences, std::uint8_t on);
void set_confirm_remove(Preferences& preferences, std::uint8_t on);
void set_pro_names(Preferences& preferences, std::uint8_t on);
void set_thumb_size(std::uint32_t size);
// The library's smaller and larger buttons: the installed size (180 with no
// record installed) moved by the signed step and held to 120..320.
void step_thumb_size_by(int step);
void set_sort(SortOrder sort);

}  // namespace shell::settings
