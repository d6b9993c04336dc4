/*
 * Keeps albums in the `collections` table and converts the rules of smart albums to and from JSON.
 * Rules are written through rules_to_json and come back through read_album and rules_from_json,
 * where text that parse_rules refuses becomes the default rules, so bad rules do not keep an album
 * from loading. Both directions share the name tables, in which an enum value is the index of its
 * name. Photos of plain albums are rows of `collection_photos`, added by add_to_album.
 */
#include "photo_app/library/albums.h"

#include "photo_app/library/text.h"

#include "json/reader.h"
#include "json/writer.h"

#include <array>

namespace photo_app::library {

namespace {

// The order must match FlagRule and LabelRule, because values are cast to indexes and back:
// "rejected" is index 2, as is FlagRule::rejected. "none" is a choice of its own, unlike an unset
// optional, which is written as null.
constexpr std::array<std::string_view, 3> kFlagNames = {"none", "picked", "rejected"};
constexpr std::array<std::string_view, 6> kLabelNames = {"none", "red", "yellow", "green", "blue", "purple"};

template <std::size_t N>
std::optional<std::size_t> name_index(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) return i;
  return std::nullopt;
}

// A whole number in 0..max, written without fraction or exponent.
bool read_whole(json::Reader& reader, std::uint64_t max, std::uint64_t& out) {
  auto token = reader.peek();
  if (!token || *token != json::Token::number) return false;
  auto n = reader.read_number();
  // The bound is checked before callers cast to a narrower type: with a max of 255, 256 is refused
  // and does not wrap to 0.
  if (!n || !n->integer_text || n->kind != json::Kind::unsigned_integer || n->u > max) return false;
  out = n->u;
  return true;
}

// null, a name, or an object whose one key is a name with the value null.
template <class Enum, std::size_t N>
bool read_choice(json::Reader& reader, const std::array<std::string_view, N>& names, std::optional<Enum>& out) {
  auto token = reader.peek();
  if (!token) return false;
  if (*token == json::Token::null) {
    out.reset();
    return reader.read_null().ok();
  }
  if (*token == json::Token::string) {
    auto s = reader.read_string();
    if (!s) return false;
    auto i = name_index(names, *s);
    if (!i) return false;
    out = static_cast<Enum>(*i);
    return true;
  }
  // In the object form {"picked":null} reads as picked. An empty object fails at the first
  // next_key, a second key at the last one.
  if (*token != json::Token::object || !reader.begin_object()) return false;
  auto key = reader.next_key();
  if (!key || !*key) return false;
  auto i = name_index(names, **key);
  if (!i || !reader.read_null()) return false;
  auto end = reader.next_key();
  if (!end || *end) return false;
  out = static_cast<Enum>(*i);
  return true;
}

bool read_text(json::Reader& reader, std::string& out) {
  auto token = reader.peek();
  if (!token || *token != json::Token::string) return false;
  auto s = reader.read_string();
  if (!s) return false;
  out.assign(*s);
  return true;
}

// Strict about the keys it knows and lenient about others: an unknown key is skipped with its
// value and a missing one keeps its default, but one bad value refuses the whole text, so partly
// read rules never get out.
std::optional<Rules> parse_rules(std::string_view text) {
  json::Reader reader(text);
  auto token = reader.peek();
  if (!token || *token != json::Token::object || !reader.begin_object()) return std::nullopt;
  Rules rules;
  // A key's position here is its case number in the switch below, so the two must change together.
  constexpr std::array<std::string_view, 7> keys = {"min_rating", "flag",   "label", "keyword",
                                                    "camera",     "edited", "days"};
  std::array<bool, 7> seen{};
  for (;;) {
    auto key = reader.next_key();
    if (!key) return std::nullopt;
    if (!*key) break;
    auto which = name_index(keys, **key);
    if (!which) {
      if (!reader.skip_value()) return std::nullopt;
      continue;
    }
    // A known key given twice is refused: {"days":7,"days":30} yields no rules at all, not the
    // last value.
    if (seen[*which]) return std::nullopt;
    seen[*which] = true;
    bool ok = false;
    switch (*which) {
      case 0: {
        std::uint64_t v = 0;
        ok = read_whole(reader, 255, v);
        rules.min_rating = static_cast<std::uint8_t>(v);
        break;
      }
      case 1: ok = read_choice(reader, kFlagNames, rules.flag); break;
      case 2: ok = read_choice(reader, kLabelNames, rules.label); break;
      case 3: ok = read_text(reader, rules.keyword); break;
      case 4: ok = read_text(reader, rules.camera); break;
      case 5: {
        auto t = reader.peek();
        // null leaves `edited` unset, which is not the same as false. A token that is neither null
        // nor a boolean leaves `ok` false.
        if (t && *t == json::Token::null) {
          ok = reader.read_null().ok();
        } else if (t && *t == json::Token::boolean) {
          auto b = reader.read_bool();
          ok = b.ok();
          if (ok) rules.edited = *b;
        }
        break;
      }
      case 6: {
        auto t = reader.peek();
        if (t && *t == json::Token::null) {
          ok = reader.read_null().ok();
        } else {
          std::uint64_t v = 0;
          ok = read_whole(reader, 4294967295u, v);
          if (ok) rules.days = static_cast<std::uint32_t>(v);
        }
        break;
      }
    }
    if (!ok) return std::nullopt;
  }
  if (!reader.finish()) return std::nullopt;
  return rules;
}

// Takes columns by position, so a SELECT that feeds it must list id, name, smart, rules in that
// order. `count` is not read and stays 0.
sqlite::Result<Album> read_album(const sqlite::Row& row) {
  Album album;
  std::int64_t smart = 0;
  LF_READ(album.id, row.integer(0));
  LF_READ(album.name, row.text(1));
  LF_READ(smart, row.integer(2));
  album.smart = smart != 0;
  // Rules that cannot be read, whatever is stored there, are the default rules.
  auto rules = row.text(3);
  album.rules = rules ? rules_from_json(*rules) : Rules{};
  return album;
}

}  // namespace

// With min_rating 3, flag picked and the rest at defaults this gives
// {"min_rating":3,"flag":"picked","label":null,"keyword":"","camera":"","edited":null,"days":null}.
std::string rules_to_json(const Rules& rules) {
  auto quoted_or_null = [](std::string& out, const auto& choice, const auto& names) {
    if (!choice) {
      out += "null";
      return;
    }
    out += '"';
    out += names[static_cast<std::size_t>(*choice)];
    out += '"';
  };
  std::string out = "{\"min_rating\":";
  out += std::to_string(rules.min_rating);
  out += ",\"flag\":";
  quoted_or_null(out, rules.flag, kFlagNames);
  out += ",\"label\":";
  quoted_or_null(out, rules.label, kLabelNames);
  // Catalog text is read strictly as UTF-8, so these are valid; an invalid one is written empty.
  out += ",\"keyword\":";
  if (!json::append_string(out, rules.keyword)) out += "\"\"";
  out += ",\"camera\":";
  if (!json::append_string(out, rules.camera)) out += "\"\"";
  out += ",\"edited\":";
  out += rules.edited ? (*rules.edited ? "true" : "false") : "null";
  out += ",\"days\":";
  out += rules.days ? std::to_string(*rules.days) : std::string("null");
  out += '}';
  return out;
}

Rules rules_from_json(std::string_view text) { return parse_rules(text).value_or(Rules{}); }

sqlite::Result<std::optional<Album>> load_album(Catalog& catalog, std::int64_t id) {
  auto stmt = catalog.db().cached("SELECT id, name, smart, rules FROM collections WHERE id = ?1");
  if (!stmt) return base::fail(stmt.error());
  if (auto b = stmt->bind(1, id); !b) return base::fail(b.error());
  auto row = stmt->step();
  if (!row) return base::fail(row.error());
  // An unknown id is a success with an empty optional, so callers can tell it from a failed query.
  if (!*row) return std::optional<Album>{};
  auto album = read_album(**row);
  if (!album) return base::fail(album.error());
  return std::optional<Album>{std::move(*album)};
}

sqlite::Result<std::vector<Album>> list_albums(Catalog& catalog) {
  auto stmt = catalog.db().prepare("SELECT id, name, smart, rules FROM collections ORDER BY name COLLATE NOCASE, id");
  if (!stmt) return base::fail(stmt.error());
  return sqlite::collect_rows<Album>(*stmt, read_album);
}

sqlite::Result<std::int64_t> create_album(Catalog& catalog, std::string_view name, bool smart,
                                          const std::vector<std::int64_t>& photos) {
  // Trimmed before it is cut, so leading blanks do not use up the 200 characters.
  std::string_view kept = first_chars(trim_white_space(name), 200);
  // '{}' names no key and therefore reads back as the default rules.
  auto stmt = catalog.db().prepare("INSERT INTO collections (name, smart, rules) VALUES (?1, ?2, '{}')");
  if (!stmt) return base::fail(stmt.error());
  if (auto b = stmt->bind(1, kept); !b) return base::fail(b.error());
  if (auto b = stmt->bind(2, std::int64_t{smart ? 1 : 0}); !b) return base::fail(b.error());
  if (auto r = stmt->run(); !r) return base::fail(r.error());
  std::int64_t id = catalog.db().last_insert_rowid();
  // For a smart album the given photos are ignored.
  if (!smart) {
    auto added = add_to_album(catalog, id, photos);
    if (!added) return base::fail(added.error());
  }
  return id;
}

sqlite::Result<std::uint32_t> add_to_album(Catalog& catalog, std::int64_t album,
                                           const std::vector<std::int64_t>& photos) {
  std::uint32_t added = 0;
  if (photos.empty()) return added;
  auto stmt = catalog.db().cached("INSERT OR IGNORE INTO collection_photos (collection, photo) VALUES (?1, ?2)");
  if (!stmt) return base::fail(stmt.error());
  for (std::int64_t photo : photos) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset, as this one
    // has after the first round.
    stmt->reset();
    if (auto b = stmt->bind(1, album); !b) return base::fail(b.error());
    if (auto b = stmt->bind(2, photo); !b) return base::fail(b.error());
    if (auto r = stmt->run(); !r) return base::fail(r.error());
    // An ignored insert changes 0 rows, so only new members count: given photos 4 and 5 with 4
    // already in the album, the result is 1.
    added += static_cast<std::uint32_t>(catalog.db().changes());
  }
  return added;
}

// Replaces the stored rules as a whole: a field unset in `rules` overwrites its earlier value with
// null. An unknown id matches no row and still counts as success.
sqlite::Status save_smart_rules(Catalog& catalog, std::int64_t album, const Rules& rules) {
  auto stmt = catalog.db().prepare("UPDATE collections SET rules = ?2 WHERE id = ?1");
  if (!stmt) return base::fail(stmt.error());
  if (auto b = stmt->bind(1, album); !b) return base::fail(b.error());
  if (auto b = stmt->bind(2, rules_to_json(rules)); !b) return base::fail(b.error());
  return stmt->run();
}

}  // namespace photo_app::library
