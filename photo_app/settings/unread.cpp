/*
 * Reads settings from JSON without losing what it cannot understand. Text is first read straight
 * into a record; if that fails, or the record carries values set aside earlier, the text is parsed
 * into a tree and repaired member by member. The repair offers earlier set-aside values back,
 * moves unreadable members and list elements into an object stored under "unread", and then
 * converts the rest. The records read are sanitized before they are returned, and where nothing
 * can be rescued the defaults are returned.
 */
#include <cctype>

#include "photo_app/settings/settings_json.h"

namespace photo_app::settings {
namespace {

// Built once, on first use. The defaults are kept as JSON so that give_back can compare members
// without converting them.
const json::Object& default_object() {
  static const json::Object tree = [] {
    auto value = settings_to_value(default_settings());
    return value.ok() && value->is_object() ? value->as_object() : json::Object{};
  }();
  return tree;
}

bool is_list_key(std::string_view key) { return key == "masks" || key == "spots"; }

void append_all(json::Array& to, json::Array&& from) {
  to.reserve(to.size() + from.size());
  for (auto& element : from) to.push_back(std::move(element));
}

// Offers the set-aside values back to the record before anything else.
void give_back(json::Object& o, json::Object& given, json::Object& set_aside) {
  const json::Object& defaults = default_object();
  for (auto& [key, value] : given) {
    const bool list = is_list_key(key) && value.is_array();
    json::Value* held = o.find(key);
    // The elements are joined unchecked, because screen_list runs afterwards and judges old and
    // returned ones alike.
    if (list && held && held->is_array()) {
      append_all(held->as_array(), std::move(value.as_array()));
    } else if (list && !held) {
      o.set(key, std::move(value));
    } else if (held && is_settings_key(key)) {
      if (!try_read_entry(key, value))
        insert_or_extend(set_aside, key, std::move(value));
      else if (const json::Value* d = defaults.find(key); d && *held == *d)
        *held = std::move(value);
      // else: readable, but the member has another value meanwhile; dropped.
    } else if (held) {
      // An unknown key that the record already has keeps the record's value; a readable set-aside
      // one is dropped.
      if (!try_read_entry(key, value)) insert_or_extend(set_aside, key, std::move(value));
    } else if (try_read_entry(key, value)) {
      o.set(key, std::move(value));
    } else {
      insert_or_extend(set_aside, key, std::move(value));
    }
  }
}

// Keeps the readable masks (or spots) in order and sets the others aside.
void screen_list(json::Object& o, std::string_view key, json::Object& set_aside) {
  json::Value* list = o.find(key);
  if (!list || !list->is_array()) return;
  json::Array& elements = list->as_array();
  json::Array kept;
  json::Array failed;
  kept.reserve(elements.size());
  for (auto& element : elements) {
    json::Array one;
    // A copy goes into the trial list, since the element itself is still needed whole for one of
    // the two results.
    one.push_back(element);
    if (try_read_entry(key, json::Value(std::move(one))))
      kept.push_back(std::move(element));
    else
      failed.push_back(std::move(element));
  }
  elements = std::move(kept);
  if (!failed.empty()) insert_or_extend(set_aside, std::string(key), json::Value(std::move(failed)));
}

// Skips just the four whitespace characters JSON allows; an empty or blank text gives false.
bool only_space_then_brace(std::string_view text) {
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    return c == '{';
  }
  return false;
}

}  // namespace

void insert_or_extend(json::Object& map, std::string key, json::Value value) {
  json::Value* held = map.find(key);
  if (held && held->is_array() && value.is_array()) {
    append_all(held->as_array(), std::move(value.as_array()));
    return;
  }
  map.set(std::move(key), std::move(value));
}

Settings read_keeping_unread(json::Value value) {
  json::Object* root = value.if_object();
  if (!root) return default_settings();
  // Refers into value, so all repairs must be finished before value is moved into the conversion
  // below.
  json::Object& o = *root;
  json::Object set_aside;

  // Taken out first, so that returned values go through the same checks as the record's own.
  // Anything but an object under this key is dropped.
  if (std::optional<json::Value> held = o.remove("unread"))
    if (json::Object* given = held->if_object()) give_back(o, *given, set_aside);

  screen_list(o, "masks", set_aside);
  screen_list(o, "spots", set_aside);

  // The keys are copied because remove puts the last member into the gap, and a loop over the
  // object itself would miss that member.
  std::vector<std::string> keys;
  keys.reserve(o.size());
  for (const auto& member : o) keys.push_back(member.key);
  for (const std::string& key : keys) {
    const json::Value* member = o.find(key);
    if (member && !try_read_entry(key, *member)) insert_or_extend(set_aside, key, std::move(*o.remove(key)));
  }

  if (!set_aside.empty()) o.set("unread", json::Value(std::move(set_aside)));

  auto record = deserialize_settings_value(std::move(value));
  if (!record) return default_settings();
  sanitize_settings(*record);
  return std::move(*record);
}

Settings settings_from_value(json::Object object) {
  auto record = deserialize_settings_value(json::Value(object));
  // The object was copied for the first attempt so that it is still whole here. A record that
  // reads well but contains "unread" comes this way too, to have those values offered back.
  if (!record || record->unread.contains("unread")) return read_keeping_unread(json::Value(std::move(object)));
  sanitize_settings(*record);
  return std::move(*record);
}

Settings settings_from_json(std::string_view text) {
  if (text.size() > kMaxSettingsText) return default_settings();
  json::ReadOptions options;
  options.max_depth = 127;
  options.max_bytes = kMaxSettingsText;
  if (only_space_then_brace(text)) {
    json::Reader reader(text, options);
    auto record = deserialize_settings(reader);
    // finish() refuses text after the closing brace, as in "{} x".
    if (record && reader.finish() && !record->unread.contains("unread")) {
      sanitize_settings(*record);
      return std::move(*record);
    }
  }
  // Salvaging holds the whole text as a tree of values, so it has a limit of its own.
  if (text.size() > kMaxSalvagedText) return default_settings();
  auto parsed = json::parse(text, options);
  if (!parsed) return default_settings();
  return read_keeping_unread(std::move(*parsed));
}

}  // namespace photo_app::settings
