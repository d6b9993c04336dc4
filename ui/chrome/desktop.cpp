/*
 * Reads single GSettings keys and turns them into choices about title bars and motion. Both typed
 * readers get their settings object from settings_with() and return nothing when it finds none or
 * the value has another type. The functions above them turn that nothing into a default: a double
 * click zooms, and motion stays on unless the application's own preference reduces it.
 */
#include "ui/chrome/desktop.h"

#include <gio/gio.h>

#include "ui/components/theme.h"

namespace ui::chrome {
namespace {

// Settings of a schema only when the schema and its key are installed:
// GSettings aborts the process for a missing one.
GSettings* settings_with(const char* schema, const char* key) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return nullptr;
  // TRUE searches the parent sources too, not just the first one.
  GSettingsSchema* found = g_settings_schema_source_lookup(source, schema, TRUE);
  if (!found) return nullptr;
  const bool has_key = g_settings_schema_has_key(found, key);
  GSettings* settings = has_key ? g_settings_new_full(found, nullptr, nullptr) : nullptr;
  // The settings object holds its own reference to the schema, so the one from the lookup is
  // released whether or not the key was found.
  g_settings_schema_unref(found);
  return settings;
}

}  // namespace

std::optional<std::string> desktop_string(const char* schema, const char* key) {
  GSettings* settings = settings_with(schema, key);
  if (!settings) return std::nullopt;
  std::optional<std::string> out;
  GVariant* value = g_settings_get_value(settings, key);
  // The type is checked first because the getter accepts strings only. The text is copied into the
  // result before the variant that owns it is released.
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) out = g_variant_get_string(value, nullptr);
  g_variant_unref(value);
  g_object_unref(settings);
  return out;
}

std::optional<bool> desktop_bool(const char* schema, const char* key) {
  GSettings* settings = settings_with(schema, key);
  if (!settings) return std::nullopt;
  std::optional<bool> out;
  GVariant* value = g_settings_get_value(settings, key);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) out = g_variant_get_boolean(value) != FALSE;
  g_variant_unref(value);
  g_object_unref(settings);
  return out;
}

TitleBarAction title_bar_action_named(std::optional<std::string_view> value) {
  // rfind() from position 0 is a prefix test, so "toggle-maximize-vertically" matches as well.
  if (!value || value->rfind("toggle-maximize", 0) == 0) return TitleBarAction::ToggleMaximize;
  if (*value == "minimize") return TitleBarAction::Minimize;
  return TitleBarAction::None;
}

TitleBarAction desktop_title_bar_action() {
  const auto value = desktop_string("org.gnome.desktop.wm.preferences", "action-double-click-titlebar");
  // The view points into the local string, which outlives the call.
  return title_bar_action_named(value ? std::optional<std::string_view>(*value) : std::nullopt);
}

bool desktop_reduces_motion() {
  const auto animations = desktop_bool("org.gnome.desktop.interface", "enable-animations");
  // Only an explicit false counts; a missing key leaves motion on.
  return animations.has_value() && !*animations;
}

void refresh_reduce_motion(bool preference) {
  components::theme().set_reduce_motion(preference || desktop_reduces_motion());
}

}  // namespace ui::chrome
