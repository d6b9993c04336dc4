/*
 * Reads and writes an Area as JSON, either as an object with a "kind" member or as an array that
 * starts with the kind and lists the field values after it. Reading works on a streaming
 * json::Reader or on an already parsed json::Value, and follows one path: find the tag, make an
 * empty member of that kind, then fill it field by field through the member's Schema. One index
 * stands for the kind throughout, so Area::Variant, kAreaKinds, kFields and make_variant must keep
 * the same order. Writing sends one emit_area routine to a writer or a tree builder.
 */
#include "photo_app/masks/area_json.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "photo_app/masks/json_record.h"

namespace photo_app::masks {
namespace {

using namespace json_fields;

// The field names of one kind in a form that can be indexed at run time. Only the first count
// entries are used; Radial, the largest member, has five fields. A longer schema would index past
// the array while kFields is computed, which stops the build.
struct VariantFields {
  std::array<std::string_view, 5> names;
  std::size_t count;
};

template <class V>
constexpr VariantFields fields_of() {
  VariantFields out{};
  out.count = Schema<V>::fields.size();
  for (std::size_t i = 0; i < out.count; ++i) out.names[i] = Schema<V>::fields[i].name;
  return out;
}

constexpr std::array<VariantFields, 4> kFields = {fields_of<Area::Linear>(), fields_of<Area::Radial>(),
                                                  fields_of<Area::Brush>(), fields_of<Area::Detected>()};

// Returns the field count when the key is not a field of this kind, so callers compare with count.
// The variant must be a real index: the "no kind yet" value would read past kFields.
std::size_t field_index(std::size_t variant, std::string_view key) {
  const auto& f = kFields[variant];
  for (std::size_t i = 0; i < f.count; ++i)
    if (f.names[i] == key) return i;
  return f.count;
}

// Tells whether some kind has this field, for keys that arrive before the kind is known.
bool any_field(std::string_view key) {
  for (std::size_t v = 0; v < kFields.size(); ++v)
    if (field_index(v, key) < kFields[v].count) return true;
  return false;
}

// The result decides which alternative read_area_field visits, so it must be made before any field
// is read.
Area make_variant(std::size_t variant) {
  switch (variant) {
    case 0:
      return Area::Linear{};
    case 1:
      return Area::Radial{};
    case 2:
      return Area::Brush{};
    default:
      return Area::Detected{};
  }
}

// The match is exact, including case, and variant is left untouched on failure.
template <class In>
base::Status find_tag(In& in, std::string_view text, std::size_t& variant) {
  for (std::size_t i = 0; i < kAreaKinds.size(); ++i)
    if (kAreaKinds[i] == text) {
      variant = i;
      return {};
    }
  return base::fail(
      fault(in, "unknown variant \"" + std::string(text) + "\", expected one of linear, radial, brush, detected"));
}

template <class In>
base::Status read_tag(In& in, std::size_t& variant) {
  // The reader and the parsed value offer different calls, so the branch is chosen at compile
  // time. The peek lets a wrong type be reported in this function's own words before anything is
  // consumed.
  if constexpr (std::is_same_v<In, json::Reader>) {
    auto t = in.peek();
    if (!t) return base::fail(t.error());
    if (*t != json::Token::string) return base::fail(fault(in, "wrong type; a variant name was expected"));
    auto text = in.read_string();
    if (!text) return base::fail(text.error());
    return find_tag(in, *text, variant);
  } else {
    const std::string* text = in.if_string();
    if (!text) return base::fail(fault(in, "wrong type; a variant name was expected"));
    return find_tag(in, *text, variant);
  }
}

// std::visit turns the kind held at run time into a static type, whose Schema then reads the
// field. The index must come from the kFields entry of the same kind and be below its count.
template <class In>
base::Status read_area_field(In& in, Area& area, std::size_t index) {
  return std::visit(
      [&](auto& member) {
        using V = std::decay_t<decltype(member)>;
        return Schema<V>::fields[index].read(in, member);
      },
      area.value);
}

base::Error missing(json::Reader& r, std::string_view name) {
  return r.error("missing field \"" + std::string(name) + "\"");
}

// Members may come in any order. Once the kind is known, fields are read straight into the area;
// before that, possible fields are held and replayed. Unknown keys are skipped, but every field of
// the kind is required, even though the structs have defaults.
base::Result<Area> read_object_form(json::Reader& r) {
  if (auto s = r.begin_object(); !s) return base::fail(s.error());
  // The value one past the last kind means that no kind has been read yet.
  std::size_t variant = kAreaKinds.size();
  // One bit per field index of the chosen kind.
  unsigned seen = 0;
  Area area;
  // Members met before "kind", held until it tells which fields they are.
  std::vector<std::pair<std::string, json::Value>> held;

  auto take_field = [&](std::size_t i, json::Reader& in) -> base::Status {
    // The check comes before the read, so a repeated field never overwrites the first value.
    if (seen & (1u << i))
      return base::fail(in.error(twice_text(kFields[variant].names[i])));
    seen |= 1u << i;
    return read_area_field(in, area, i);
  };

  for (;;) {
    auto key = r.next_key();
    if (!key) return base::fail(key.error());
    if (!*key) break;
    const std::string_view k = **key;
    if (k == "kind") {
      if (variant != kAreaKinds.size()) return base::fail(r.error(twice_text("kind")));
      if (auto s = read_tag(r, variant); !s) return base::fail(s.error());
      area = make_variant(variant);
      // Duplicates among held members show up only here: with "x0" twice before the kind, linear
      // fails on the second, while radial has no such field and skips both.
      for (auto& [name, value] : held) {
        const std::size_t i = field_index(variant, name);
        if (i == kFields[variant].count) continue;
        if (seen & (1u << i)) return base::fail(r.error(twice_text(name)));
        seen |= 1u << i;
        // A fault in a held value is raised again through the reader, like the other errors of
        // this form.
        if (auto s = read_area_field(value, area, i); !s) return base::fail(r.error(s.error().message));
      }
      held.clear();
      continue;
    }
    if (variant != kAreaKinds.size()) {
      const std::size_t i = field_index(variant, k);
      if (i == kFields[variant].count) {
        if (auto s = r.skip_value(); !s) return base::fail(s.error());
        continue;
      }
      if (auto s = take_field(i, r); !s) return base::fail(s.error());
      continue;
    }
    // A key that no kind uses can be dropped at once, which keeps its value out of memory.
    if (!any_field(k)) {
      if (auto s = r.skip_value(); !s) return base::fail(s.error());
      continue;
    }
    // k is only a view, and held outlives this pass of the loop, so it needs its own copy of the
    // name.
    std::string name(k);
    auto value = r.read_value();
    if (!value) return base::fail(value.error());
    held.emplace_back(std::move(name), std::move(*value));
  }
  if (variant == kAreaKinds.size()) return base::fail(missing(r, "kind"));
  // The first gap in schema order is the one reported.
  for (std::size_t i = 0; i < kFields[variant].count; ++i)
    if (!(seen & (1u << i))) return base::fail(missing(r, kFields[variant].names[i]));
  return area;
}

std::string length_fault(std::size_t found, std::size_t variant) {
  return "wrong length " + std::to_string(found) + ", expected " + std::to_string(kFields[variant].count) +
         " values after the variant name";
}

// Values are matched to fields by position alone, so the order of a Schema's fields is part of
// this format.
base::Result<Area> read_array_form(json::Reader& r) {
  if (auto s = r.begin_array(); !s) return base::fail(s.error());
  auto first = r.next_element();
  if (!first) return base::fail(first.error());
  if (!*first) return base::fail(missing(r, "kind"));
  std::size_t variant = 0;
  if (auto s = read_tag(r, variant); !s) return base::fail(s.error());
  Area area = make_variant(variant);
  const std::size_t count = kFields[variant].count;
  for (std::size_t i = 0; i < count; ++i) {
    auto more = r.next_element();
    if (!more) return base::fail(more.error());
    // i values were read before the array ended, so i is the length to report.
    if (!*more) return base::fail(r.error(length_fault(i, variant)));
    if (auto s = read_area_field(r, area, i); !s) return base::fail(s.error());
  }
  // Extra values are read to the end so that the message gives the full count: six values where
  // four belong report "wrong length 6, expected 4".
  std::size_t found = count;
  for (;;) {
    auto more = r.next_element();
    if (!more) return base::fail(more.error());
    if (!*more) break;
    if (auto s = r.skip_value(); !s) return base::fail(s.error());
    ++found;
  }
  if (found != count) return base::fail(r.error(length_fault(found, variant)));
  return area;
}

}  // namespace

base::Result<Area> deserialize_area(json::Reader& reader) {
  // Peeking consumes nothing, so the chosen form still sees its opening bracket.
  auto t = reader.peek();
  if (!t) return base::fail(t.error());
  if (*t == json::Token::object) return read_object_form(reader);
  if (*t == json::Token::array) return read_array_form(reader);
  return base::fail(reader.error("wrong type; an area was expected, found " + std::string(token_word(*t))));
}

// The same two forms for a parsed tree. Fields are looked up by name, so order does not matter and
// nothing needs holding; members that are not asked for are ignored.
base::Result<Area> deserialize_area_value(json::Value& value) {
  if (json::Object* o = value.if_object()) {
    json::Value* kind = o->find("kind");
    if (!kind) return base::fail("missing field \"kind\"");
    std::size_t variant = 0;
    if (auto s = read_tag(*kind, variant); !s) return base::fail(s.error());
    Area area = make_variant(variant);
    for (std::size_t i = 0; i < kFields[variant].count; ++i) {
      json::Value* field = o->find(kFields[variant].names[i]);
      if (!field) return base::fail("missing field \"" + std::string(kFields[variant].names[i]) + "\"");
      if (auto s = read_area_field(*field, area, i); !s) return base::fail(s.error());
    }
    return area;
  }
  if (json::Array* a = value.if_array()) {
    if (a->empty()) return base::fail("missing field \"kind\"");
    std::size_t variant = 0;
    if (auto s = read_tag((*a)[0], variant); !s) return base::fail(s.error());
    // The empty case is already gone, so size - 1 cannot wrap. The length is checked before any
    // field is read, which keeps the a[i + 1] below in range.
    if (a->size() - 1 != kFields[variant].count) return base::fail(length_fault(a->size() - 1, variant));
    Area area = make_variant(variant);
    for (std::size_t i = 0; i < kFields[variant].count; ++i)
      if (auto s = read_area_field((*a)[i + 1], area, i); !s) return base::fail(s.error());
    return area;
  }
  return base::fail("wrong type; an area was expected");
}

void serialize_area(const Area& area, json::Writer& writer) { emit_area(area, writer); }

// TreeBuilder takes the place of the writer, so the tree and the text come from the same emit_area
// code.
json::Value area_to_value(const Area& area) {
  TreeBuilder tree;
  emit_area(area, tree);
  return tree.take();
}

}  // namespace photo_app::masks
