/*
 * Reads single JSON values into typed outputs, with matching overloads for the streaming reader
 * and for a parsed value. The usual path checks the kind first, then takes the value and checks
 * its range, length or name, and returns a message on the first mismatch. Stream failures go
 * through the reader's error call, which adds the position; value failures are plain text. A
 * failed stream read may have consumed part of the value, so the caller cannot retry it as another
 * type.
 */
#include "photo_app/masks/json_fields.h"

#include <algorithm>

#include <cmath>
#include <limits>

namespace photo_app::masks::json_fields {
namespace {

// The numeric kinds all map to one token, since messages only say "a number". The default also
// takes in any kind not listed above it.
json::Token token_of(const json::Value& v) {
  switch (v.kind()) {
    case json::Kind::null:
      return json::Token::null;
    case json::Kind::boolean:
      return json::Token::boolean;
    case json::Kind::string:
      return json::Token::string;
    case json::Kind::array:
      return json::Token::array;
    case json::Kind::object:
      return json::Token::object;
    default:
      return json::Token::number;
  }
}

// Builds texts such as "wrong type; a boolean was expected, found a number".
std::string found(std::string_view expected, json::Token token) {
  std::string text = "wrong type; ";
  text += expected;
  text += " was expected, found ";
  text += token_word(token);
  return text;
}

// Checks the next token's kind; on a mismatch the failure names what was expected.
base::Status expect(json::Reader& r, json::Token want, std::string_view expected) {
  // Only peeks, so on success the value is still there for the caller to read.
  auto t = r.peek();
  if (!t) return base::fail(t.error());
  if (*t != want) return base::fail(r.error(found(expected, *t)));
  return {};
}

// Checks the spelling before the range, so 1.0 is reported as a floating-point number while -1 or
// an oversized integer is out of range. The text goes into problem because the stream caller has
// to add the position itself; the returned status only tells it that there was a failure.
base::Status uint_from(const json::Number& n, uint64_t max, uint64_t& out, std::string& problem) {
  if (!n.integer_text) {
    problem = "wrong type; an unsigned integer was expected, found a floating-point number";
    return base::fail(problem);
  }
  if (n.kind != json::Kind::unsigned_integer || n.u > max) {
    problem = max == std::numeric_limits<uint32_t>::max()
                  ? "value out of range for an unsigned 32-bit integer"
                  : (max == 255 ? "value out of range for an unsigned 8-bit integer" : "value out of range");
    return base::fail(problem);
  }
  out = n.u;
  return {};
}

// Finds the exact, case-sensitive name and answers its index, which callers use as the enumeration
// value, so the order of names matters. The parameter in serves only to choose the fault overload,
// with or without a position. An unknown name fails with the full list of accepted ones.
template <class In>
base::Status name_from_text(In& in, std::string_view text, std::span<const std::string_view> names,
                            std::string_view what, std::size_t& out) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == text) {
      out = i;
      return {};
    }
  std::string message = "unknown variant \"";
  message += text;
  message += "\" of ";
  message += what;
  message += ", expected one of";
  for (std::size_t i = 0; i < names.size(); ++i) {
    message += i ? ", " : " ";
    message += names[i];
  }
  return base::fail(fault(in, message));
}

}  // namespace

base::Error fault(json::Reader& reader, std::string_view what) { return reader.error(what); }
// The value itself is not used; it is taken so that templates can call fault the same way for both
// input forms.
base::Error fault(json::Value&, std::string_view what) { return base::Error{std::string(what)}; }

std::string_view token_word(json::Token token) {
  switch (token) {
    case json::Token::null:
      return "null";
    case json::Token::boolean:
      return "a boolean";
    case json::Token::number:
      return "a number";
    case json::Token::string:
      return "a string";
    case json::Token::array:
      return "an array";
    case json::Token::object:
      return "a map";
  }
  // Reached only for a token outside the cases above.
  return "a value";
}

base::Status read_f32(json::Reader& r, float& out) {
  // The common case first: a number, read without a separate look ahead.
  if (r.next_is_number()) {
    auto n = r.read_number();
    if (!n) return base::fail(n.error());
    out = n->to_f32();
    return {};
  }
  // The next token is not a number here, so this call is made for its failure: it names the kind
  // that was found, or passes on the reader's own error. out stays as it was.
  return expect(r, json::Token::number, "a 32-bit float");
}

// Integers convert straight to float and may lose precision above 2^24: 16777217 becomes 16777216.
// Floating values go through narrow_f32 instead of a plain cast.
base::Status read_f32(json::Value& v, float& out) {
  switch (v.kind()) {
    case json::Kind::unsigned_integer:
      out = static_cast<float>(v.raw_u64());
      return {};
    case json::Kind::negative_integer:
      out = static_cast<float>(v.raw_i64());
      return {};
    case json::Kind::floating:
      out = json::narrow_f32(v.raw_f64());
      return {};
    default:
      return base::fail(found("a 32-bit float", token_of(v)));
  }
}

base::Status read_uint(json::Reader& r, uint64_t max, uint64_t& out) {
  if (auto s = expect(r, json::Token::number, "an unsigned integer"); !s) return s;
  auto n = r.read_number();
  if (!n) return base::fail(n.error());
  std::string problem;
  // The number has already been read at this point; uint_from leaves out unchanged when it refuses
  // the value.
  if (!uint_from(*n, max, out, problem)) return base::fail(r.error(problem));
  return {};
}

base::Status read_uint(json::Value& v, uint64_t max, uint64_t& out) {
  // A parsed floating value had a fraction or an exponent, or was too long.
  if (v.kind() == json::Kind::floating)
    return base::fail("wrong type; an unsigned integer was expected, found a floating-point number");
  // Negative integers count as out of range, not as a wrong type. With max 255, both -1 and 300
  // fail here, while a null or a string falls through to the type message below.
  if (v.kind() == json::Kind::negative_integer || (v.kind() == json::Kind::unsigned_integer && v.raw_u64() > max))
    return base::fail("value out of range for an unsigned integer");
  if (v.kind() != json::Kind::unsigned_integer) return base::fail(found("an unsigned integer", token_of(v)));
  out = v.raw_u64();
  return {};
}

base::Status read_bool(json::Reader& r, bool& out) {
  if (auto s = expect(r, json::Token::boolean, "a boolean"); !s) return s;
  auto b = r.read_bool();
  if (!b) return base::fail(b.error());
  out = *b;
  return {};
}

base::Status read_bool(json::Value& v, bool& out) {
  auto b = v.as_bool();
  if (!b) return base::fail(found("a boolean", token_of(v)));
  out = *b;
  return {};
}

base::Status read_text(json::Reader& r, std::string& out) {
  if (auto s = expect(r, json::Token::string, "a string"); !s) return s;
  auto t = r.read_string();
  if (!t) return base::fail(t.error());
  out.assign(t->data(), t->size());
  return {};
}

// Moves the string out, so the parsed value no longer holds its text and should not be read a
// second time.
base::Status read_text(json::Value& v, std::string& out) {
  std::string* s = v.if_string();
  if (!s) return base::fail(found("a string", token_of(v)));
  out = std::move(*s);
  return {};
}

base::Status read_point(json::Reader& r, Point& out) {
  if (auto s = expect(r, json::Token::array, "an array of length 2"); !s) return s;
  if (auto s = r.begin_array(); !s) return s;
  float xy[2] = {0.0f, 0.0f};
  std::size_t count = 0;
  for (;;) {
    auto more = r.next_element();
    if (!more) return base::fail(more.error());
    if (!*more) break;
    // Tested before the element is read, which keeps the write inside xy: [1, 2, 3] fails on
    // reaching the third element.
    if (count >= 2) return base::fail(r.error("wrong length, 2 expected"));
    if (auto s = read_f32(r, xy[count]); !s) return s;
    ++count;
  }
  // Longer arrays have already failed in the loop, so only a count of 0 or 1 is reported here.
  if (count != 2) return base::fail(r.error("wrong length " + std::to_string(count) + ", 2 expected"));
  out = Point{xy[0], xy[1]};
  return {};
}

base::Status read_point(json::Value& v, Point& out) {
  json::Array* a = v.if_array();
  if (!a) return base::fail(found("an array of length 2", token_of(v)));
  if (a->size() != 2) return base::fail("wrong length " + std::to_string(a->size()) + ", 2 expected");
  // Filled separately so that a bad second number does not leave out half changed.
  Point p;
  if (auto s = read_f32((*a)[0], p.x); !s) return s;
  if (auto s = read_f32((*a)[1], p.y); !s) return s;
  out = p;
  return {};
}

base::Status read_points(json::Reader& r, std::vector<Point>& out) {
  if (auto s = expect(r, json::Token::array, "a sequence"); !s) return s;
  if (auto s = r.begin_array(); !s) return s;
  // Earlier contents are dropped once the array has begun. If a later point fails, out keeps the
  // points read before it.
  out.clear();
  for (;;) {
    auto more = r.next_element();
    if (!more) return base::fail(more.error());
    if (!*more) return {};
    Point p;
    if (auto s = read_point(r, p); !s) return s;
    // Points past the limit are still parsed, both to report malformed ones and to move the reader
    // to the end of the array.
    if (out.size() < kPointReadLimit) out.push_back(p);
  }
}

base::Status read_points(json::Value& v, std::vector<Point>& out) {
  json::Array* a = v.if_array();
  if (!a) return base::fail(found("a sequence", token_of(v)));
  out.clear();
  // Reserves no more than can be stored, so a very long array does not cause an equally large
  // allocation.
  out.reserve(std::min(a->size(), kPointReadLimit));
  for (auto& element : *a) {
    Point p;
    if (auto s = read_point(element, p); !s) return s;
    if (out.size() < kPointReadLimit) out.push_back(p);
  }
  return {};
}

// Writes straight into the caller's buffer, which must have room for count floats. On failure the
// leading elements may already be overwritten.
base::Status read_f32_array(json::Reader& r, float* out, std::size_t count) {
  if (auto s = expect(r, json::Token::array, "an array of numbers"); !s) return s;
  if (auto s = r.begin_array(); !s) return s;
  std::size_t n = 0;
  for (;;) {
    auto more = r.next_element();
    if (!more) return base::fail(more.error());
    if (!*more) break;
    // Must come before the read, as out[n] would lie past the buffer once count elements are in.
    if (n >= count) return base::fail(r.error("wrong length, " + std::to_string(count) + " expected"));
    if (auto s = read_f32(r, out[n]); !s) return s;
    ++n;
  }
  if (n != count)
    return base::fail(r.error("wrong length " + std::to_string(n) + ", " + std::to_string(count) + " expected"));
  return {};
}

base::Status read_f32_array(json::Value& v, float* out, std::size_t count) {
  json::Array* a = v.if_array();
  if (!a) return base::fail(found("an array of numbers", token_of(v)));
  // The whole length is known here, so a wrong one fails before anything is written. A bad element
  // later on can still leave the earlier ones changed.
  if (a->size() != count)
    return base::fail("wrong length " + std::to_string(a->size()) + ", " + std::to_string(count) + " expected");
  for (std::size_t i = 0; i < count; ++i)
    if (auto s = read_f32((*a)[i], out[i]); !s) return s;
  return {};
}

// Accepts "a", {"a": null} and, if empty_object_ok is set, {"a": {}}; each gives the index of a in
// names. Other kinds fail before anything is consumed.
base::Status read_name(json::Reader& r, std::span<const std::string_view> names, std::string_view what,
                       bool empty_object_ok, std::size_t& out) {
  auto t = r.peek();
  if (!t) return base::fail(t.error());
  if (*t == json::Token::string) {
    auto text = r.read_string();
    if (!text) return base::fail(text.error());
    return name_from_text(r, *text, names, what, out);
  }
  if (*t != json::Token::object) return base::fail(r.error(found("a string or a map", *t)));
  if (auto s = r.begin_object(); !s) return s;
  auto key = r.next_key();
  if (!key) return base::fail(key.error());
  if (!*key) return base::fail(r.error("wrong value; a map with a single key was expected"));
  // The index is stored before the member's value is checked, so out may have changed even when
  // the read fails further down.
  if (auto s = name_from_text(r, **key, names, what, out); !s) return s;
  // The member's value: null, or (where allowed) an empty map.
  auto vt = r.peek();
  if (!vt) return base::fail(vt.error());
  if (*vt == json::Token::null) {
    if (auto s = r.read_null(); !s) return s;
  } else if (*vt == json::Token::object && empty_object_ok) {
    if (auto s = r.begin_object(); !s) return s;
    // Asking for a key and getting none is also what ends the inner object, so the call is needed
    // even though {} has nothing to read.
    auto inner = r.next_key();
    if (!inner) return base::fail(inner.error());
    if (*inner) return base::fail(r.error("wrong type; no value was expected"));
  } else {
    return base::fail(r.error("wrong type; no value was expected"));
  }
  // Does two jobs: it closes the outer object and rejects a second member, as in {"a": null, "b":
  // null}.
  auto end = r.next_key();
  if (!end) return base::fail(end.error());
  if (*end) return base::fail(r.error("wrong value; a map with a single key was expected"));
  return {};
}

base::Status read_name(json::Value& v, std::span<const std::string_view> names, std::string_view what,
                       bool empty_object_ok, std::size_t& out) {
  if (const std::string* text = v.if_string()) return name_from_text(v, *text, names, what, out);
  const json::Object* o = v.if_object();
  if (!o) return base::fail(found("a string or a map", token_of(v)));
  // An empty map and one with several members fail alike, and the check makes at(0) valid below.
  if (o->size() != 1) return base::fail("wrong value; a map with a single key was expected");
  const json::Member& member = o->at(0);
  if (auto s = name_from_text(v, member.key, names, what, out); !s) return s;
  const json::Object* inner = member.value.if_object();
  // The name is matched first, so an unknown name is reported ahead of an unexpected value. An
  // empty map passes only with empty_object_ok; null passes either way.
  if (member.value.is_null() || (empty_object_ok && inner && inner->empty())) return {};
  return base::fail("wrong type; no value was expected");
}

}  // namespace photo_app::masks::json_fields
