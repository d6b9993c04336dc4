/*
 * Turns a tool call's JSON arguments into a typed record, and describes the same record as a JSON
 * Schema document. Both directions walk one table per record, its Layout, and leave each value to
 * the Codec for the member's type, so the schema and the reader agree on keys and on which fields
 * are required. A read measures the size first, then goes by key for an object or by position for
 * an array, and stops at the first problem. The helpers pass problems up as plain text, and only
 * read_tool_args makes them into a ToolError. The instantiations at the end supply the templates
 * for the ten records.
 */
#include "photo_app/ai/schema/tool_args.h"

#include <cstddef>
#include <limits>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "json/reader.h"
#include "json/writer.h"

namespace photo_app::ai {
namespace {

// One field of a record: its JSON key, where it lives and what the assistant
// reads about it (empty: no description).
template <class R, class T>
struct Field {
  // A view, not a copy: the layouts pass string literals, which live as long as the program.
  std::string_view key;
  // A pointer to member belongs to no particular record, so one constant table serves every record
  // that is read. Its type T also picks the Codec and decides whether the field is required.
  T R::*member;
  std::string_view description;
};

// Lets the compiler deduce R and T from the member pointer, so a layout entry can't state a type
// that differs from the record's.
template <class R, class T>
constexpr Field<R, T> field(std::string_view key, T R::*member, std::string_view description = {}) {
  return {key, member, description};
}

// Declared without a body, so using a record that has no specialisation is a compile error. The
// order of `fields` is part of the contract: it gives the positions for array arguments and the
// order of keys in messages, so moving an entry changes what an array call means.
template <class R>
struct Layout;

template <>
struct Layout<NoArgs> {
  static constexpr std::string_view name = "NoArgs";
  // The empty tuple makes the field count 0, a case the code below has to allow for: no
  // zero-length array, and a message of its own for unknown keys.
  static constexpr auto fields = std::tuple<>();
};

// Every member is optional, so `{}`, `[]` and null all read as a search without conditions. The
// limits in the descriptions are only told to the assistant; a limit of 18446744073709551615 still
// reads here.
template <>
struct Layout<SearchArgs> {
  using R = SearchArgs;
  static constexpr std::string_view name = "SearchArgs";
  static constexpr auto fields = std::make_tuple(
      field("query", &R::query, "Words found in the file name, keywords, camera, lens, title or caption."),
      field("min_rating", &R::min_rating, "Only photos with at least this many stars (0 to 5)."),
      field("flag", &R::flag, "picked, rejected or not_rejected."),
      field("label", &R::label, "red, yellow, green, blue or purple."),
      field("keyword", &R::keyword, "Only photos with this keyword."),
      field("taken_after", &R::taken_after, "Taken on or after this date, YYYY-MM-DD."),
      field("taken_before", &R::taken_before, "Taken on or before this date, YYYY-MM-DD."),
      field("edited", &R::edited, "Only edited (true) or unedited (false) photos."),
      field("limit", &R::limit, "At most this many, newest first (default 100, at most 500)."));
};

template <>
struct Layout<IdArgs> {
  static constexpr std::string_view name = "IdArgs";
  static constexpr auto fields = std::make_tuple(field("id", &IdArgs::id, "The photo id from search_photos."));
};

// The list is not optional, so leaving it out or sending null is refused, while an empty list
// reads.
template <>
struct Layout<SelectArgs> {
  static constexpr std::string_view name = "SelectArgs";
  static constexpr auto fields =
      std::make_tuple(field("ids", &SelectArgs::ids, "Photo ids from search_photos; the first becomes the active photo."));
};

// rating is an 8-bit field, so 6 reads although the description says 0 to 5, and 300 is refused
// because it doesn't fit.
template <>
struct Layout<TagArgs> {
  using R = TagArgs;
  static constexpr std::string_view name = "TagArgs";
  static constexpr auto fields =
      std::make_tuple(field("ids", &R::ids, "Photo ids; leave out for the photos the user has selected."),
                      field("rating", &R::rating, "Stars, 0 to 5."), field("flag", &R::flag, "picked, rejected or none."),
                      field("label", &R::label, "red, yellow, green, blue, purple or none."),
                      field("add_keywords", &R::add_keywords, "Keywords to add."),
                      field("remove_keywords", &R::remove_keywords, "Keywords to take off."),
                      field("title", &R::title), field("caption", &R::caption));
};

constexpr std::string_view kSelectionIds = "Photo ids; leave out for the selection.";

// `look` is required but stands second, after the optional `ids`. An array call must therefore
// send null first to use the selection, as in `[null,"vivid"]`.
template <>
struct Layout<LookArgs> {
  using R = LookArgs;
  static constexpr std::string_view name = "LookArgs";
  static constexpr auto fields = std::make_tuple(
      field("ids", &R::ids, kSelectionIds),
      field("look", &R::look,
            "One of: natural, vivid, soft, golden_hour, cool_morning, landscape, portrait, faded_film,\n"
            "film, vintage, cinematic, teal_orange, fresh, black_white, bw_strong, bw_soft, selenium,\n"
            "sepia, fix_backlight, bluer_sky, less_noise."),
      field("strength", &R::strength, "0 to 100 per cent (default 100)."));
};

template <>
struct Layout<AdjustArgs> {
  using R = AdjustArgs;
  static constexpr std::string_view name = "AdjustArgs";
  static constexpr auto fields = std::make_tuple(
      field("ids", &R::ids, kSelectionIds),
      field("mode", &R::mode, "add (default): change by these amounts; set: use these values."),
      field("exposure", &R::exposure, "Stops, -5 to 5."), field("contrast", &R::contrast, "-100 to 100."),
      field("highlights", &R::highlights), field("shadows", &R::shadows), field("whites", &R::whites),
      field("blacks", &R::blacks), field("temperature", &R::temperature, "Warmth, -100 (cooler) to 100 (warmer)."),
      field("tint", &R::tint), field("vibrance", &R::vibrance), field("saturation", &R::saturation),
      field("texture", &R::texture), field("clarity", &R::clarity), field("dehaze", &R::dehaze),
      field("sharpen", &R::sharpen, "0 to 150."), field("noise_reduction", &R::noise_reduction, "0 to 100."),
      field("vignette", &R::vignette), field("grain", &R::grain, "0 to 100."), field("black_white", &R::black_white));
};

// Has the same key as SelectArgs, but an optional member, so here the list may be left out or
// null.
template <>
struct Layout<IdsArgs> {
  static constexpr std::string_view name = "IdsArgs";
  static constexpr auto fields = std::make_tuple(field("ids", &IdsArgs::ids, kSelectionIds));
};

template <>
struct Layout<CropArgs> {
  using R = CropArgs;
  static constexpr std::string_view name = "CropArgs";
  static constexpr auto fields = std::make_tuple(
      field("id", &R::id), field("left", &R::left, "Left edge as a fraction of the straightened photo's width, 0 to 1."),
      field("top", &R::top), field("right", &R::right), field("bottom", &R::bottom),
      field("angle", &R::angle, "Degrees to turn the photo to straighten it, -45 to 45."));
};

template <>
struct Layout<ExportArgs> {
  using R = ExportArgs;
  static constexpr std::string_view name = "ExportArgs";
  static constexpr auto fields = std::make_tuple(
      field("ids", &R::ids, kSelectionIds), field("format", &R::format, "jpeg (default), png, tiff, webp or heic."),
      field("long_edge", &R::long_edge,
            "Long side in pixels, 16 to 30000; leave out for full size. A photo is enlarged at most to\n"
            "twice its own size; the answer says when one came out smaller."),
      field("quality", &R::quality, "JPEG and HEIC quality, 10 to 100 (default 88)."));
};

// Problems are texts after "Invalid arguments: "; none means the value read.
using Problem = std::optional<std::string>;

// append_string puts the quotes around the text, so a sent "7" shows in a message as a string and
// not as the number 7.
std::string quoted(std::string_view text) {
  std::string out;
  json::append_string(out, json::to_valid_utf8(text));
  return out;
}

// What was sent, in the words of the messages.
std::string unexpected(const json::Value& v) {
  switch (v.kind()) {
    case json::Kind::null: return "null";
    case json::Kind::boolean: return v.as_bool().value() ? "boolean `true`" : "boolean `false`";
    case json::Kind::unsigned_integer: return "integer `" + std::to_string(v.raw_u64()) + "`";
    case json::Kind::negative_integer: return "integer `" + std::to_string(v.raw_i64()) + "`";
    // The number is printed from its value, not as it was typed: 5e0 appears as `5.0`.
    case json::Kind::floating: return "floating point `" + json::format_f64(v.raw_f64()) + "`";
    case json::Kind::string: return "string " + quoted(v.as_string());
    case json::Kind::array: return "sequence";
    case json::Kind::object: return "map";
  }
  // Every kind named above returns, so this only gives the function a result for a value outside
  // them.
  return "a value";
}

// For a value of the wrong kind. A whole number that is merely too big or too small is reported as
// "invalid value" by read_integer instead.
std::string invalid_type(const json::Value& v, std::string_view expected) {
  return "invalid type: " + unexpected(v) + ", expected " + std::string(expected);
}

// Reads a whole number into any integer width and writes `out` only once the number is known to
// fit. The JSON value keeps non-negative and negative integers as separate kinds, so each is
// checked against one end of the range.
template <class Int>
Problem read_integer(const json::Value& v, Int& out, std::string_view expected) {
  using Limits = std::numeric_limits<Int>;
  auto out_of_range = [&] { return "invalid value: " + unexpected(v) + ", expected " + std::string(expected); };
  if (v.kind() == json::Kind::unsigned_integer) {
    // Compared at 64 bits, before the cast could cut anything off: for u8, 300 is above 255 and is
    // refused, where a bare cast would give 44.
    if (v.raw_u64() > static_cast<std::uint64_t>(Limits::max())) return out_of_range();
    out = static_cast<Int>(v.raw_u64());
    return std::nullopt;
  }
  if (v.kind() == json::Kind::negative_integer) {
    // No negative number fits an unsigned type. Choosing at compile time also keeps the signed
    // comparison out of the unsigned versions.
    if constexpr (std::is_unsigned_v<Int>) {
      return out_of_range();
    } else {
      // For PhotoId the bound is the lowest 64-bit value, so -9223372036854775808 still reads.
      if (v.raw_i64() < static_cast<std::int64_t>(Limits::min())) return out_of_range();
      out = static_cast<Int>(v.raw_i64());
      return std::nullopt;
    }
  }
  // Floating point values end here too, even whole ones: 5.0 is refused for an id.
  return invalid_type(v, expected);
}

// How one value type is announced and read.
template <class T>
struct Codec;

template <>
struct Codec<PhotoId> {
  static void schema(json::Object& p) {
    p.set("type", "integer");
    p.set("format", "int64");
  }
  static Problem read(const json::Value& v, PhotoId& out) { return read_integer(v, out, "i64"); }
};

template <>
struct Codec<std::uint8_t> {
  static void schema(json::Object& p) {
    p.set("type", "integer");
    p.set("format", "uint8");
    p.set("minimum", 0);
    p.set("maximum", 255);
  }
  static Problem read(const json::Value& v, std::uint8_t& out) { return read_integer(v, out, "u8"); }
};

// The schema states only the lower bound; the upper one is kept by read_integer, which takes
// 4294967295 and refuses 4294967296.
template <>
struct Codec<std::uint32_t> {
  static void schema(json::Object& p) {
    p.set("type", "integer");
    p.set("format", "uint32");
    p.set("minimum", 0);
  }
  static Problem read(const json::Value& v, std::uint32_t& out) { return read_integer(v, out, "u32"); }
};

template <>
struct Codec<std::uint64_t> {
  static void schema(json::Object& p) {
    p.set("type", "integer");
    p.set("format", "uint");
    p.set("minimum", 0);
  }
  static Problem read(const json::Value& v, std::uint64_t& out) { return read_integer(v, out, "u64"); }
};

template <>
struct Codec<float> {
  static void schema(json::Object& p) {
    p.set("type", "number");
    p.set("format", "float");
  }
  // Any number, to the nearest float; beyond the float range the infinity of
  // its sign, which the tools' range checks then refuse.
  static Problem read(const json::Value& v, float& out) {
    switch (v.kind()) {
      case json::Kind::unsigned_integer: out = static_cast<float>(v.raw_u64()); return std::nullopt;
      case json::Kind::negative_integer: out = static_cast<float>(v.raw_i64()); return std::nullopt;
      case json::Kind::floating: out = json::narrow_f32(v.raw_f64()); return std::nullopt;
      // Strings, booleans, lists, maps and a bare null. An optional float never gets here with
      // null, because the optional codec takes that first.
      default: return invalid_type(v, "f32");
    }
  }
};

template <>
struct Codec<bool> {
  static void schema(json::Object& p) { p.set("type", "boolean"); }
  static Problem read(const json::Value& v, bool& out) {
    // Must come before as_bool is dereferenced below. Numbers are not taken as booleans, so 1 is
    // refused.
    if (!v.is_bool()) return invalid_type(v, "a boolean");
    out = *v.as_bool();
    return std::nullopt;
  }
};

template <>
struct Codec<std::string> {
  static void schema(json::Object& p) { p.set("type", "string"); }
  static Problem read(const json::Value& v, std::string& out) {
    if (!v.is_string()) return invalid_type(v, "a string");
    out = v.as_string();
    return std::nullopt;
  }
};

template <class E>
struct Codec<std::vector<E>> {
  static void schema(json::Object& p) {
    json::Object items;
    // The element's own codec fills in `items`, so a list of ids announces the same type and
    // format as a single id.
    Codec<E>::schema(items);
    p.set("type", "array");
    p.set("items", std::move(items));
  }
  static Problem read(const json::Value& v, std::vector<E>& out) {
    const json::Array* elements = v.if_array();
    if (elements == nullptr) return invalid_type(v, "a sequence");
    // Ensures that the result holds just the elements of this value, whatever the vector held
    // before.
    out.clear();
    out.reserve(elements->size());
    for (const json::Value& element : *elements) {
      // The new element is read in place, and the reference is done with before the next
      // emplace_back can move the storage. A bad element ends the read with the vector partly
      // filled; read_tool_args drops the whole record in that case.
      if (Problem p = Codec<E>::read(element, out.emplace_back())) return p;
    }
    return std::nullopt;
  }
};

// An optional field: null holds nothing; the schema lets "null" in beside the type.
template <class T>
struct Codec<std::optional<T>> {
  static void schema(json::Object& p) {
    // Has to run first: the next step dereferences the "type" entry that it sets. A new codec that
    // sets no "type" could not be used inside an optional.
    Codec<T>::schema(p);
    json::Value& type = *p.find("type");
    // Turns "integer", for example, into ["integer","null"], and leaves format, bounds and items
    // as they were.
    type = json::make_array({std::move(type), "null"});
  }
  static Problem read(const json::Value& v, std::optional<T>& out) {
    if (v.is_null()) {
      out.reset();
      return std::nullopt;
    }
    // Reads into a local value, so `out` changes only when the whole value was good.
    T value{};
    if (Problem p = Codec<T>::read(v, value)) return p;
    out = std::move(value);
    return std::nullopt;
  }
};

// The one place that decides whether a field may be left out. The schema's `required` list and the
// reader's missing field checks both use it, so making a member std::optional changes both
// together.
template <class T>
constexpr bool kOptional = false;
template <class T>
constexpr bool kOptional<std::optional<T>> = true;

// Also serves as the "not found" answer of field_index, being one past the last valid index.
template <class R>
constexpr std::size_t kFieldCount = std::tuple_size_v<std::remove_cvref_t<decltype(Layout<R>::fields)>>;

// Calls f with the field at a run-time index.
template <class R, class F>
void with_field(std::size_t index, F&& f) {
  // The tuple's entries have different types, so a run-time index can't reach them directly. This
  // compares the index with each position and calls f on the one that matches. f is compiled for
  // every field and must be generic; an index past the end calls nothing.
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((index == I ? (f(std::get<I>(Layout<R>::fields)), 0) : 0), ...);
  }(std::make_index_sequence<kFieldCount<R>>{});
}

// Gives the position of the key in the Layout, or the field count when no field has it. Keys must
// match exactly, including case.
template <class R>
std::size_t field_index(std::string_view key) {
  std::size_t found = kFieldCount<R>;
  // The first condition stops the search from changing once a match is found, so the first of two
  // equal keys would win.
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((found == kFieldCount<R> && std::get<I>(Layout<R>::fields).key == key ? (found = I, 0) : 0), ...);
  }(std::make_index_sequence<kFieldCount<R>>{});
  return found;
}

// Looks only at the member's declared type, so it needs no record and no value.
template <class R>
bool field_required(std::size_t index) {
  bool required = false;
  with_field<R>(index, [&](const auto& f) {
    using T = std::remove_cvref_t<decltype(std::declval<R>().*(f.member))>;
    required = !kOptional<T>;
  });
  return required;
}

template <class R>
std::string_view field_key(std::size_t index) {
  std::string_view key;
  with_field<R>(index, [&](const auto& f) { key = f.key; });
  return key;
}

// Picks the codec from the member's type and lets it write straight into the record. The index
// must be a valid one: past the end nothing is read, and yet no problem is returned.
template <class R>
Problem read_field(R& record, std::size_t index, const json::Value& v) {
  Problem problem;
  with_field<R>(index, [&](const auto& f) {
    using T = std::remove_cvref_t<decltype(record.*(f.member))>;
    problem = Codec<T>::read(v, record.*(f.member));
  });
  return problem;
}

template <class R>
std::string unknown_field(std::string_view key) {
  std::string text = "unknown field `" + std::string(key) + "`, ";
  constexpr std::size_t n = kFieldCount<R>;
  // A record without fields has no keys to list, so it gets its own ending.
  if constexpr (n == 0) {
    return text + "there are no fields";
  } else {
    text += n == 1 ? "expected " : "expected one of ";
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) text += ", ";
      text += "`" + std::string(field_key<R>(i)) + "`";
    }
    return text;
  }
}

// Takes the members in the order they were sent, so the first bad one decides the message.
// Required fields are checked after that: `{"left":"x"}` for CropArgs complains about the type of
// `left`, not about the missing `id`.
template <class R>
Problem read_object(R& record, const json::Object& members) {
  // One larger than needed, because NoArgs has no fields and an array of length 0 is not allowed.
  bool seen[kFieldCount<R> + 1] = {};
  for (const json::Member& m : members) {
    const std::size_t index = field_index<R>(m.key);
    // Refused before its value is looked at; the index is also not valid for read_field.
    if (index == kFieldCount<R>) return unknown_field<R>(m.key);
    // Objects hold each key once; a repeated key in a text is refused where it is read.
    seen[index] = true;
    if (Problem p = read_field(record, index, m.value)) return p;
  }
  for (std::size_t i = 0; i < kFieldCount<R>; ++i)
    if (!seen[i] && field_required<R>(i)) return "missing field `" + std::string(field_key<R>(i)) + "`";
  return std::nullopt;
}

// Element i fills field i of the Layout. The array may stop early if the remaining fields are all
// optional: `[1,0.5]` for CropArgs sets id and left.
template <class R>
Problem read_array(R& record, const json::Array& elements) {
  constexpr std::size_t n = kFieldCount<R>;
  for (std::size_t i = 0; i < n; ++i) {
    if (i < elements.size()) {
      if (Problem p = read_field(record, i, elements[i])) return p;
    } else if (field_required<R>(i)) {
      // The length given is the position of the first required field without an element, which can
      // be more than the number sent: `[]` for LookArgs passes over optional `ids` and reports 1.
      return "invalid length " + std::to_string(i) + ", expected struct " + std::string(Layout<R>::name) + " with " +
             std::to_string(n) + (n == 1 ? " element" : " elements");
    }
  }
  // Comes after the fields were read, so a wrong type among the first n elements is reported
  // before the surplus.
  if (elements.size() > n) return "invalid length " + std::to_string(elements.size()) + ", expected fewer elements in array";
  return std::nullopt;
}

// Writes the whole value out to count its bytes, so keys, punctuation and escapes count as well as
// the texts.
std::size_t compact_size(const json::Value& v) {
  json::Writer writer;
  writer.set_replace_invalid_text(true);
  writer.value(v);
  return writer.text().size();
}

}  // namespace

template <class Args>
json::Value tool_input_schema() {
  json::Object doc;
  doc.set("type", "object");
  // Tells the assistant what read_object enforces: a key outside the layout is refused.
  doc.set("additionalProperties", false);
  json::Object properties;
  json::Array required;
  std::apply(
      [&](const auto&... f) {
        // Called once for each field in layout order. A field gets either a null default or a
        // place in `required`, never both.
        auto add = [&](const auto& one) {
          using T = std::remove_cvref_t<decltype(std::declval<Args>().*(one.member))>;
          json::Object p;
          Codec<T>::schema(p);
          if (!one.description.empty()) p.set("description", one.description);
          if constexpr (kOptional<T>)
            p.set("default", nullptr);
          else
            required.emplace_back(one.key);
          properties.set(one.key, std::move(p));
        };
        (add(f), ...);
        (void)add;  // a record without fields adds nothing
      },
      Layout<Args>::fields);
  // Empty parts are left out, so the document for NoArgs has just its type and
  // additionalProperties.
  if (!properties.empty()) doc.set("properties", std::move(properties));
  if (!required.empty()) doc.set("required", std::move(required));
  return doc;
}

template <class Args>
base::Result<Args, ToolError> read_tool_args(const json::Value& args) {
  // Comes before any reading, so an oversized value is refused as too_large whatever its shape.
  if (compact_size(args) > kMaxArgumentBytes)
    return base::fail(ToolError{ToolErrorCode::too_large,
                                "The arguments are larger than " + std::to_string(kMaxArgumentBytes) + " bytes."});
  // The braces give each member its default, so optional fields that aren't sent stay empty.
  Args record{};
  Problem problem;
  // Null goes through the object path with no members, so a record with a required field answers
  // "missing field `id`" rather than a complaint about the type of null.
  if (args.is_null())
    problem = read_object(record, json::Object{});
  else if (const json::Object* members = args.if_object())
    problem = read_object(record, *members);
  else if (const json::Array* elements = args.if_array())
    problem = read_array(record, *elements);
  else
    problem = invalid_type(args, "struct " + std::string(Layout<Args>::name));
  // The record may be partly filled at this point; it is dropped and only the error is returned.
  if (problem) return base::fail(ToolError{ToolErrorCode::invalid_arguments, "Invalid arguments: " + *problem});
  return record;
}

// The header only declares the two templates, so other source files link against the versions made
// here. A new record needs a Layout above and a line in this list.
#define LF_TOOL_ARGS(R)                          \
  template json::Value tool_input_schema<R>(); \
  template base::Result<R, ToolError> read_tool_args<R>(const json::Value&);
LF_TOOL_ARGS(NoArgs)
LF_TOOL_ARGS(SearchArgs)
LF_TOOL_ARGS(IdArgs)
LF_TOOL_ARGS(SelectArgs)
LF_TOOL_ARGS(TagArgs)
LF_TOOL_ARGS(LookArgs)
LF_TOOL_ARGS(AdjustArgs)
LF_TOOL_ARGS(IdsArgs)
LF_TOOL_ARGS(CropArgs)
LF_TOOL_ARGS(ExportArgs)
#undef LF_TOOL_ARGS

}  // namespace photo_app::ai
