/*
 * Reads the edit record strictly, from a text stream or from a parsed value. Both paths look each
 * key up in kTopFields and let that field's entry fill the record; a key outside the table goes to
 * `unread`, and the first error ends the reading. The two key queries use the same table, so they
 * agree with the readers on what is known.
 */
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "photo_app/settings/schema.h"
#include "photo_app/settings/settings_json.h"

namespace photo_app::settings {

using namespace masks::json_fields;

base::Result<Settings> deserialize_settings(json::Reader& r) {
  auto t = r.peek();
  if (!t) return base::fail(t.error());
  if (*t != json::Token::object)
    return base::fail(r.error("wrong type; Settings was expected, found " + std::string(token_word(*t))));
  if (auto s = r.begin_object(); !s) return base::fail(s.error());
  Settings out;
  uint32_t seen = 0;
  std::size_t next = 0;
  for (;;) {
    auto key = r.next_key();
    if (!key) return base::fail(key.error());
    if (!*key) return out;
    const std::size_t i = find_field(kTopFields, **key, next);
    // After an unknown key this is the table's size plus one, so find_field has to accept a start
    // beyond the end.
    next = i + 1;
    if (i == kTopFields.size()) {
      std::string name(**key);
      auto value = r.read_value();
      if (!value) return base::fail(value.error());
      out.unread.set(std::move(name), std::move(*value));
      continue;
    }
    // One bit per table index: the 28 members fit into 32 bits, and a table of more than 32 would
    // need a wider `seen`.
    if (seen & (1u << i)) return base::fail(r.error(twice_text(kTopFields[i].name)));
    seen |= 1u << i;
    if (auto s = kTopFields[i].stream(r, out); !s) return base::fail(s.error());
  }
}

base::Result<Settings> deserialize_settings_value(json::Value value) {
  json::Object* o = value.if_object();
  if (!o) return base::fail("wrong type; Settings was expected");
  Settings out;
  std::size_t next = 0;
  for (auto& member : *o) {
    const std::size_t i = find_field(kTopFields, member.key, next);
    next = i + 1;
    if (i == kTopFields.size()) {
      out.unread.set(std::move(member.key), std::move(member.value));
      continue;
    }
    if (auto s = kTopFields[i].value(member.value, out); !s) return base::fail(s.error());
  }
  return out;
}

bool try_read_entry(std::string_view key, const json::Value& value) {
  // An unknown top-level member is kept whatever it holds.
  const std::size_t i = find_field(kTopFields, key);
  if (i == kTopFields.size()) return true;
  Settings scratch;
  // The reader works on a copy and a scratch record, so the caller's value stays untouched and
  // only success or failure comes out.
  json::Value copy = value;
  return kTopFields[i].value(copy, scratch).ok();
}

bool is_settings_key(std::string_view key) { return find_field(kTopFields, key) < kTopFields.size(); }

}  // namespace photo_app::settings
