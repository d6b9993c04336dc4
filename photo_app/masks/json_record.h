#pragma once
// Records read from and written to JSON by one table of their members, so
// the member names and their order are stated once. Reading takes the
// streaming reader or a parsed value: a record is an object (absent members
// keep their defaults, unknown members are passed over, a member given twice
// fails in the streaming reader) or an array of its member values in
// declaration order (missing trailing values keep their defaults, surplus
// values fail). Writing goes to json::Writer (text) or TreeBuilder (a tree),
// always as an object with every member in declaration order.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "json/writer.h"
#include "photo_app/masks/json_fields.h"
#include "photo_app/masks/tree_builder.h"

namespace photo_app::masks::json_fields {

// How one member value of type T is read; specialized per type.
template <class T>
struct FieldReader;

template <>
struct FieldReader<float> {
  static base::Status stream(json::Reader& r, float& o) { return read_f32(r, o); }
  static base::Status value(json::Value& v, float& o) { return read_f32(v, o); }
};
template <>
struct FieldReader<bool> {
  static base::Status stream(json::Reader& r, bool& o) { return read_bool(r, o); }
  static base::Status value(json::Value& v, bool& o) { return read_bool(v, o); }
};
template <>
struct FieldReader<std::string> {
  static base::Status stream(json::Reader& r, std::string& o) { return read_text(r, o); }
  static base::Status value(json::Value& v, std::string& o) { return read_text(v, o); }
};
template <>
struct FieldReader<std::vector<Point>> {
  static base::Status stream(json::Reader& r, std::vector<Point>& o) { return read_points(r, o); }
  static base::Status value(json::Value& v, std::vector<Point>& o) { return read_points(v, o); }
};
template <std::size_t N>
struct FieldReader<std::array<float, N>> {
  static base::Status stream(json::Reader& r, std::array<float, N>& o) { return read_f32_array(r, o.data(), N); }
  static base::Status value(json::Value& v, std::array<float, N>& o) { return read_f32_array(v, o.data(), N); }
};
// Unsigned integers written without fraction or exponent, up to the type's maximum.
template <class T>
requires(std::is_unsigned_v<T> && !std::is_same_v<T, bool>) struct FieldReader<T> {
  template <class In>
  static base::Status read(In& in, T& o) {
    uint64_t n = 0;
    if (auto s = read_uint(in, std::numeric_limits<T>::max(), n); !s) return s;
    o = static_cast<T>(n);
    return {};
  }
  static base::Status stream(json::Reader& r, T& o) { return read(r, o); }
  static base::Status value(json::Value& v, T& o) { return read(v, o); }
};

// A point list: an array of [x, y] arrays.
template <class Sink>
void emit_points(const std::vector<Point>& points, Sink& out) {
  out.begin_array();
  for (const Point& p : points) {
    out.begin_array();
    out.f32(p.x);
    out.f32(p.y);
    out.end_array();
  }
  out.end_array();
}

// An area: "kind" first, then the member's fields in declaration order.
template <class Sink>
void emit_area(const Area& area, Sink& out);

// How one member value of type T is written to a sink; specialized per type.
template <class T>
struct FieldWriter;

template <class R>
struct Field {
  std::string_view name;
  base::Status (*stream)(json::Reader&, R&);
  base::Status (*value)(json::Value&, R&);
  void (*text)(const R&, json::Writer&);
  void (*tree)(const R&, TreeBuilder&);

  template <class In>
  base::Status read(In& in, R& record) const {
    if constexpr (std::is_same_v<In, json::Reader>)
      return stream(in, record);
    else
      return value(in, record);
  }

  template <class Sink>
  void write(const R& record, Sink& out) const {
    if constexpr (std::is_same_v<Sink, json::Writer>)
      text(record, out);
    else
      tree(record, out);
  }
};

template <auto M>
struct MemberOf;
template <class R, class T, T R::*M>
struct MemberOf<M> {
  using Record = R;
  using Type = T;
};

// The table entry of one member: field<&Stroke::size>("size").
template <auto M>
constexpr Field<typename MemberOf<M>::Record> field(std::string_view name) {
  using R = typename MemberOf<M>::Record;
  using T = typename MemberOf<M>::Type;
  return {name, [](json::Reader& r, R& o) { return FieldReader<T>::stream(r, o.*M); },
          [](json::Value& v, R& o) { return FieldReader<T>::value(v, o.*M); },
          [](const R& o, json::Writer& w) { FieldWriter<T>::write(o.*M, w); },
          [](const R& o, TreeBuilder& t) { FieldWriter<T>::write(o.*M, t); }};
}

// Specialized per record: `name` (for messages), `fields` (the table in
// declaration order) and, for records read in lists, `read_limit`.
template <class R>
struct Schema;

template <class R>
concept HasSchema = requires {
  Schema<R>::fields;
};

// The index of the key's member, or N. Written texts hold the members in
// table order, so the member after the previous one (`hint`) is tried first.
template <class R, std::size_t N>
std::size_t find_field(const std::array<Field<R>, N>& fields, std::string_view key, std::size_t hint = 0) {
  if (hint < N && fields[hint].name == key) return hint;
  for (std::size_t i = 0; i < N; ++i)
    if (fields[i].name == key) return i;
  return N;
}

inline std::string twice_text(std::string_view key) { return "field \"" + std::string(key) + "\" given twice"; }

inline std::string length_text(std::size_t count) { return "wrong length, " + std::to_string(count) + " expected"; }

template <HasSchema R>
base::Status read_record(json::Reader& r, R& out) {
  constexpr auto& fields = Schema<R>::fields;
  constexpr std::size_t N = fields.size();
  static_assert(N <= 32, "members are tracked in one 32-bit word");
  out = R{};
  auto t = r.peek();
  if (!t) return base::fail(t.error());
  if (*t == json::Token::object) {
    if (auto s = r.begin_object(); !s) return s;
    uint32_t seen = 0;
    std::size_t next = 0;
    for (;;) {
      auto key = r.next_key();
      if (!key) return base::fail(key.error());
      if (!*key) return {};
      const std::size_t i = find_field(fields, **key, next);
      next = i + 1;
      if (i == N) {
        if (auto s = r.skip_value(); !s) return s;
        continue;
      }
      if (seen & (1u << i)) return base::fail(r.error(twice_text(fields[i].name)));
      seen |= 1u << i;
      if (auto s = fields[i].stream(r, out); !s) return s;
    }
  }
  if (*t == json::Token::array) {
    if (auto s = r.begin_array(); !s) return s;
    for (std::size_t i = 0;; ++i) {
      auto more = r.next_element();
      if (!more) return base::fail(more.error());
      if (!*more) return {};
      if (i >= N) return base::fail(r.error(length_text(N)));
      if (auto s = fields[i].stream(r, out); !s) return s;
    }
  }
  return base::fail(
      r.error("wrong type; " + std::string(Schema<R>::name) + " was expected, found " + std::string(token_word(*t))));
}

template <HasSchema R>
base::Status read_record(json::Value& v, R& out) {
  constexpr auto& fields = Schema<R>::fields;
  constexpr std::size_t N = fields.size();
  out = R{};
  if (json::Object* o = v.if_object()) {
    std::size_t next = 0;
    for (auto& member : *o) {
      const std::size_t i = find_field(fields, member.key, next);
      next = i + 1;
      if (i == N) continue;
      if (auto s = fields[i].value(member.value, out); !s) return s;
    }
    return {};
  }
  if (json::Array* a = v.if_array()) {
    if (a->size() > N) return base::fail(length_text(N));
    for (std::size_t i = 0; i < a->size(); ++i)
      if (auto s = fields[i].value((*a)[i], out); !s) return s;
    return {};
  }
  return base::fail("wrong type; " + std::string(Schema<R>::name) + " was expected");
}

// A list of records. It stores Schema<R>::read_limit of them at most and only
// checks the rest, so a damaged text cannot make it grow without bound.
template <HasSchema R>
base::Status read_records(json::Reader& r, std::vector<R>& out) {
  out.clear();
  R checked;
  auto t = r.peek();
  if (!t) return base::fail(t.error());
  if (*t != json::Token::array) return base::fail(r.error("wrong type; a sequence was expected"));
  if (auto s = r.begin_array(); !s) return s;
  for (;;) {
    auto more = r.next_element();
    if (!more) return base::fail(more.error());
    if (!*more) return {};
    R& target = out.size() < Schema<R>::read_limit ? out.emplace_back() : checked;
    if (auto s = read_record(r, target); !s) return s;
  }
}

template <HasSchema R>
base::Status read_records(json::Value& v, std::vector<R>& out) {
  out.clear();
  json::Array* a = v.if_array();
  if (!a) return base::fail("wrong type; a sequence was expected");
  out.reserve(std::min(a->size(), Schema<R>::read_limit));
  R checked;
  for (auto& element : *a) {
    R& target = out.size() < Schema<R>::read_limit ? out.emplace_back() : checked;
    if (auto s = read_record(element, target); !s) return s;
  }
  return {};
}

// Writes every member of the record, in declaration order, as an object.
template <HasSchema R, class Sink>
void write_record(const R& record, Sink& out) {
  out.begin_object();
  for (const auto& f : Schema<R>::fields) {
    out.key(f.name);
    f.write(record, out);
  }
  out.end_object();
}

template <>
struct FieldWriter<float> {
  template <class Sink>
  static void write(float v, Sink& out) {
    out.f32(v);
  }
};
template <>
struct FieldWriter<bool> {
  template <class Sink>
  static void write(bool v, Sink& out) {
    out.boolean(v);
  }
};
template <>
struct FieldWriter<std::string> {
  template <class Sink>
  static void write(const std::string& v, Sink& out) {
    out.string(v);
  }
};
template <>
struct FieldWriter<std::vector<Point>> {
  template <class Sink>
  static void write(const std::vector<Point>& v, Sink& out) {
    emit_points(v, out);
  }
};
template <std::size_t N>
struct FieldWriter<std::array<float, N>> {
  template <class Sink>
  static void write(const std::array<float, N>& v, Sink& out) {
    out.begin_array();
    for (float f : v) out.f32(f);
    out.end_array();
  }
};
template <class T>
requires(std::is_unsigned_v<T> && !std::is_same_v<T, bool>) struct FieldWriter<T> {
  template <class Sink>
  static void write(T v, Sink& out) {
    out.u64(v);
  }
};
template <>
struct FieldWriter<Area> {
  template <class Sink>
  static void write(const Area& v, Sink& out) {
    emit_area(v, out);
  }
};
template <HasSchema R>
struct FieldWriter<R> {
  template <class Sink>
  static void write(const R& v, Sink& out) {
    write_record(v, out);
  }
};
template <HasSchema R>
struct FieldWriter<std::vector<R>> {
  template <class Sink>
  static void write(const std::vector<R>& v, Sink& out) {
    out.begin_array();
    for (const R& record : v) write_record(record, out);
    out.end_array();
  }
};

template <HasSchema R>
struct FieldReader<R> {
  static base::Status stream(json::Reader& r, R& o) { return read_record(r, o); }
  static base::Status value(json::Value& v, R& o) { return read_record(v, o); }
};

template <HasSchema R>
struct FieldReader<std::vector<R>> {
  static base::Status stream(json::Reader& r, std::vector<R>& o) { return read_records(r, o); }
  static base::Status value(json::Value& v, std::vector<R>& o) { return read_records(v, o); }
};

// A stroke's absent members keep their defaults. A read stores at most four
// times the strokes sanitizing keeps (the first 512), so the kept strokes are
// the same while a damaged text cannot grow the list without bound.
template <>
struct Schema<Stroke> {
  static constexpr std::string_view name = "a stroke";
  static constexpr std::array fields = {field<&Stroke::points>("points"), field<&Stroke::size>("size"),
                                        field<&Stroke::feather>("feather"), field<&Stroke::flow>("flow"),
                                        field<&Stroke::erase>("erase")};
  static constexpr std::size_t read_limit = 4 * 512;
};

// An enumeration written by name: the names are indexed by value. It reads
// as the name, or as a map whose one member has the name as key and null (or,
// where allowed, an empty map) as value.
template <class E, const auto& Names, bool EmptyMapAllowed = false>
struct NameReader {
  template <class In>
  static base::Status read(In& in, E& out) {
    std::size_t i = 0;
    if (auto s = read_name(in, Names, "name", EmptyMapAllowed, i); !s) return s;
    out = static_cast<E>(i);
    return {};
  }
  static base::Status stream(json::Reader& r, E& o) { return read(r, o); }
  static base::Status value(json::Value& v, E& o) { return read(v, o); }
};
template <class E, const auto& Names>
struct NameWriter {
  template <class Sink>
  static void write(E v, Sink& out) {
    const auto i = static_cast<std::size_t>(v);
    out.string(Names[i < Names.size() ? i : 0]);
  }
};


// `what` is a name, or a map whose one member is the name (with null or {}).
template <>
struct FieldReader<DetectTarget> : NameReader<DetectTarget, kDetectTargets, true> {};
template <>
struct FieldWriter<DetectTarget> : NameWriter<DetectTarget, kDetectTargets> {};

// The fields of each area member, in declaration order; every one is required
// when an area is read.
template <>
struct Schema<Area::Linear> {
  static constexpr std::string_view name = "a linear area";
  static constexpr std::array fields = {field<&Area::Linear::x0>("x0"), field<&Area::Linear::y0>("y0"),
                                        field<&Area::Linear::x1>("x1"), field<&Area::Linear::y1>("y1")};
};
template <>
struct Schema<Area::Radial> {
  static constexpr std::string_view name = "a radial area";
  static constexpr std::array fields = {field<&Area::Radial::cx>("cx"), field<&Area::Radial::cy>("cy"),
                                        field<&Area::Radial::rx>("rx"), field<&Area::Radial::ry>("ry"),
                                        field<&Area::Radial::feather>("feather")};
};
template <>
struct Schema<Area::Brush> {
  static constexpr std::string_view name = "a brush area";
  static constexpr std::array fields = {field<&Area::Brush::strokes>("strokes")};
};
template <>
struct Schema<Area::Detected> {
  static constexpr std::string_view name = "a detected area";
  static constexpr std::array fields = {field<&Area::Detected::what>("what"), field<&Area::Detected::width>("width"),
                                        field<&Area::Detected::height>("height"),
                                        field<&Area::Detected::coverage>("coverage")};
};

template <class Sink>
void emit_area(const Area& area, Sink& out) {
  out.begin_object();
  out.key("kind");
  out.string(area_kind_name(area));
  std::visit(
      [&](const auto& member) {
        using V = std::decay_t<decltype(member)>;
        for (const auto& f : Schema<V>::fields) {
          out.key(f.name);
          f.write(member, out);
        }
      },
      area.value);
  out.end_object();
}

}  // namespace photo_app::masks::json_fields
