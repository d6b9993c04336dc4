#pragma once
// The settings column: the compact JSON of the record brought into range,
// read back leniently.

#include "photo_app/settings/settings.h"

#include <string>
#include <string_view>

namespace photo_app::library {

// The text stored for these settings (a sanitised copy; the record is not changed).
std::string settings_text(const settings::Settings& settings);
// Never fails: unreadable text gives the default settings.
settings::Settings settings_from_text(std::string_view text);
bool settings_unedited(const settings::Settings& settings);

}  // namespace photo_app::library
