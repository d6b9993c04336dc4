#pragma once
// The one JSON form of the edit record: compact text (catalog columns,
// sidecars, fingerprints), pretty text inside photo.json, and a value tree for
// partial changes. Reading never loses a stored member: unknown top-level
// members stay as unread entries, and known members whose values cannot be
// read are set aside under the unread entry "unread".

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"
#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"
#include "photo_app/settings/settings.h"

namespace photo_app::settings {

// Longer settings texts are not read (they give the default record), so a
// damaged text cannot make a read allocate without bound. The limit holds a
// record whose every detected mask carries the largest coverage text allowed,
// so no record this program writes is ever refused.
inline constexpr std::size_t kMaxSettingsText = 80 * 1024 * 1024;
// A text that fails the strict reading is salvaged through a whole value tree,
// which costs many times the text's size: only texts up to this size are.
inline constexpr std::size_t kMaxSalvagedText = 4 * 1024 * 1024;

// --- Writing ---------------------------------------------------------------

// The compact text, written as the record holds it (callers sanitize first).
// "{}" should the writer fail.
std::string settings_to_json(const Settings& settings);

// Appends the record where the writer expects a value, in the writer's layout.
base::Status serialize_settings(const Settings& settings, json::Writer& writer);

// The value tree: floats widened exactly to double, NaN and infinities as
// null, the unread entries after `spots`.
base::Result<json::Value> settings_to_value(const Settings& settings);

// The value tree's object, or an empty object should the conversion fail.
json::Object settings_object(const Settings& settings);

// --- Reading ---------------------------------------------------------------

// Never fails: damaged or foreign text gives the default record, and every
// result is brought into range.
Settings settings_from_json(std::string_view text);

// The strict reading of the record at the reader's next value (an object, up
// to and including its closing brace). Not brought into range.
base::Result<Settings> deserialize_settings(json::Reader& reader);

// The strict reading of a parsed value, which it takes over. Not brought into
// range.
base::Result<Settings> deserialize_settings_value(json::Value value);

// A record read from an object: the strict reading when it succeeds without
// an unread entry "unread", else the tolerant one. Brought into range.
Settings settings_from_value(json::Object object);

// The tolerant reading of any value; brought into range, never fails.
Settings read_keeping_unread(json::Value value);

// Whether the key is one of the 28 members of the record.
bool is_settings_key(std::string_view key);

// Whether a record can be read from the one-member object {key: value}.
bool try_read_entry(std::string_view key, const json::Value& value);

// Appends to a held array when both are arrays, else sets the key.
void insert_or_extend(json::Object& map, std::string key, json::Value value);

// Names some callers use for the tree forms.
inline base::Result<json::Value> settings_to_tree(const Settings& s) { return settings_to_value(s); }
inline base::Result<Settings> settings_from_tree(json::Value value) {
  return deserialize_settings_value(std::move(value));
}
inline Settings salvage_settings(json::Value value) { return read_keeping_unread(std::move(value)); }

}  // namespace photo_app::settings
