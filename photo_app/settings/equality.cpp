#include "photo_app/settings/settings.h"

namespace photo_app::settings {

// The members compare in declaration order with IEEE float comparison, lists
// by length and then element by element, areas by member and then fields, and
// the unread entries as unordered maps whose numbers keep their class.
bool settings_eq(const Settings& a, const Settings& b) { return a == b; }

bool is_unedited(const Settings& settings) {
  if (!settings.masks.empty() || !settings.spots.empty()) return false;
  static const Settings defaults = default_settings();
  if (settings.unread.empty()) return settings == defaults;
  Settings copy = settings;
  copy.unread.clear();
  return copy == defaults;
}

// Records own all their lists, texts and sub-records, so the value copy is deep.
Settings clone_settings(const Settings& settings) { return settings; }
std::vector<Mask> clone_locals(const std::vector<Mask>& masks) { return masks; }
Area clone_area(const Area& area) { return area; }

}  // namespace photo_app::settings
