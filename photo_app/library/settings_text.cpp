/*
 * Converts settings to and from their stored JSON text, sanitising a clone before writing so that
 * equal records in range can be compared as text.
 */
#include "photo_app/library/settings_text.h"

#include "photo_app/settings/settings_json.h"

namespace photo_app::library {

std::string settings_text(const settings::Settings& s) {
  settings::Settings copy = settings::clone_settings(s);
  settings::sanitize_settings(copy);
  return settings::settings_to_json(copy);
}

settings::Settings settings_from_text(std::string_view text) { return settings::settings_from_json(text); }

bool settings_unedited(const settings::Settings& s) { return settings::is_unedited(s); }

}  // namespace photo_app::library
