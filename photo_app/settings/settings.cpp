/*
 * Supplies the default record and the written names of two enums; a value beyond its name table
 * gives the table's first name instead of reading past the end.
 */
#include "photo_app/settings/settings.h"

namespace photo_app::settings {

Settings default_settings() { return Settings{}; }

std::string_view white_balance_name(WhiteBalance value) {
  const auto index = static_cast<std::size_t>(value);
  return index < kWhiteBalances.size() ? kWhiteBalances[index] : kWhiteBalances[0];
}

std::string_view spot_mode_name(SpotMode value) {
  const auto index = static_cast<std::size_t>(value);
  return index < kSpotModes.size() ? kSpotModes[index] : kSpotModes[0];
}

}  // namespace photo_app::settings
