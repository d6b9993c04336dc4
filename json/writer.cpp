#include "json/writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/check.h"
#include "json/utf8.h"

namespace json {

namespace {

// The most bytes a number's text takes.
constexpr std::size_t kNumberRoom = 40;

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
constexpr float kPow10f[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// The common case of a value that a decimal with few fraction digits reads
// back as. With K fraction digits, m = v * 10^K rounded; while m stays far
// below 2^(mantissa bits) (2^50, 2^21) at most one integer lies close enough
// to v * 10^K to read back as v, so when m does, m without its trailing zeros
// is the shortest decimal and the nearest of its length, as the general path
// would find. The check m / 10^K is one correctly rounded division of exact
// operands, which is how the text reads back. Writes plain notation at o, or
// answers null for the general path.
template <class F>
char* write_short_decimal(char* o, F v) {
  constexpr bool single = sizeof(F) == 4;
  const F a = std::fabs(v);
  if (a < (single ? F(1e-6f) : F(1e-5)) || a >= F(1e6f)) return nullptr;
  constexpr double limit = single ? 2097152.0 : 1125899906842624.0;  // 2^21, 2^50
  int k = single ? 10 : 9;
  double p = static_cast<double>(a) * kPow10[k];
  while (p >= limit) {
    if (--k == 0) return nullptr;
    p = static_cast<double>(a) * kPow10[k];
  }
  auto m = static_cast<std::uint64_t>(p + 0.5);
  const bool reads_back = single ? static_cast<float>(m) / kPow10f[k] == static_cast<float>(a)
                                 : static_cast<double>(m) / kPow10[k] == static_cast<double>(a);
  if (!reads_back) return nullptr;
  while (m % 10 == 0) {  // v is not whole, so a fraction digit remains
    m /= 10;
    --k;
  }
  if (std::signbit(v)) *o++ = '-';
  const auto scale = static_cast<std::uint64_t>(kPow10[k]);
  o = std::to_chars(o, o + 24, m / scale).ptr;
  *o++ = '.';
  std::uint64_t fraction = m % scale;
  for (int i = k - 1; i >= 0; --i) {
    o[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return o + k;
}

// Lays out the shortest scientific form that to_chars gives ("d.ddde+XX") in
// our notation, plain while the first digit's power of ten is in [lo, hi].
// Returns the end of what it wrote at o.
template <class F>
char* write_float(char* o, F v, int lo, int hi) {
  if (!std::isfinite(v)) {
    std::memcpy(o, "null", 4);
    return o + 4;
  }
  if (v == 0) {
    if (std::signbit(v)) *o++ = '-';
    std::memcpy(o, "0.0", 3);
    return o + 3;
  }
  // A whole number below 2^(mantissa bits) has no shorter decimal than its own
  // digits, and they stand in plain notation for both precisions.
  constexpr F kExactWhole = sizeof(F) == 4 ? F(16777216.0f) : F(9007199254740992.0);
  if (v > -kExactWhole && v < kExactWhole && v == static_cast<F>(static_cast<std::int64_t>(v))) {
    o = std::to_chars(o, o + 24, static_cast<std::int64_t>(v)).ptr;
    std::memcpy(o, ".0", 2);
    return o + 2;
  }
  if (char* end = write_short_decimal(o, v)) return end;
  char sci[40];
  const auto res = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
  const char* p = sci;
  const char* end = res.ptr;
  if (*p == '-') {
    *o++ = '-';
    ++p;
  }
  // Digits without the point, and the exponent.
  char digits[24];
  int n = 0;
  digits[n++] = *p++;
  if (*p == '.') {
    ++p;
    while (*p != 'e') digits[n++] = *p++;
  }
  ++p;  // 'e'
  const bool negative_exponent = *p == '-';
  ++p;
  int e = 0;
  while (p < end) e = e * 10 + (*p++ - '0');
  if (negative_exponent) e = -e;

  if (e >= lo && e <= hi) {
    if (e >= n - 1) {
      std::memcpy(o, digits, n);
      o += n;
      for (int z = 0; z < e + 1 - n; ++z) *o++ = '0';
      *o++ = '.';
      *o++ = '0';
    } else if (e >= 0) {
      std::memcpy(o, digits, e + 1);
      o += e + 1;
      *o++ = '.';
      std::memcpy(o, digits + e + 1, n - e - 1);
      o += n - e - 1;
    } else {
      *o++ = '0';
      *o++ = '.';
      for (int z = 0; z < -e - 1; ++z) *o++ = '0';
      std::memcpy(o, digits, n);
      o += n;
    }
  } else {
    *o++ = digits[0];
    if (n > 1) {
      *o++ = '.';
      std::memcpy(o, digits + 1, n - 1);
      o += n - 1;
    }
    *o++ = 'e';
    *o++ = e < 0 ? '-' : '+';
    o = std::to_chars(o, o + 8, e < 0 ? -e : e).ptr;
  }
  return o;
}

// Escape per byte: 0 none, 'u' for \u00XX, else the letter after the backslash.
constexpr auto kEscapes = [] {
  struct Table {
    char e[256];
  } t{};
  for (int c = 0; c < 0x20; ++c) t.e[c] = 'u';
  t.e['\b'] = 'b';
  t.e['\f'] = 'f';
  t.e['\n'] = 'n';
  t.e['\r'] = 'r';
  t.e['\t'] = 't';
  t.e['"'] = '"';
  t.e['\\'] = '\\';
  return t;
}();

// Writes the escaped form of [p, end) at o, which has room for 6 bytes per
// input byte. Returns the end, or null on text that is not valid UTF-8.
char* write_escaped(char* o, const char* p, const char* end) {
  while (p < end) {
    if (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      if (!needs_care(w)) {
        std::memcpy(o, p, 8);
        o += 8;
        p += 8;
        continue;
      }
    }
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x80) {
      const std::size_t n =
          utf8_sequence(reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(end));
      if (n == 0) return nullptr;
      for (std::size_t k = 0; k < n; ++k) *o++ = *p++;
      continue;
    }
    const char e = kEscapes.e[c];
    ++p;
    if (e == 0) {
      *o++ = static_cast<char>(c);
    } else if (e == 'u') {
      static constexpr char hex[] = "0123456789abcdef";
      const char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
      std::memcpy(o, u, 6);
      o += 6;
    } else {
      o[0] = '\\';
      o[1] = e;
      o += 2;
    }
  }
  return o;
}

template <class F>
void append_number(std::string& out, F v, int lo, int hi) {
  char buf[kNumberRoom];
  out.append(buf, static_cast<std::size_t>(write_float(buf, v, lo, hi) - buf));
}

}  // namespace

void append_f32(std::string& out, float v) { append_number(out, v, -6, 12); }
void append_f64(std::string& out, double v) { append_number(out, v, -5, 15); }

void append_i64(std::string& out, std::int64_t v) {
  char buf[24];
  out.append(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
}

void append_u64(std::string& out, std::uint64_t v) {
  char buf[24];
  out.append(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
}

bool append_string(std::string& out, std::string_view s) {
  // Escaping in pieces bounds the spare room needed for long texts.
  constexpr std::size_t kPiece = 4096;
  const std::size_t start = out.size();
  const char* p = s.data();
  const char* end = p + s.size();
  out.reserve(start + s.size() + 2);
  out.push_back('"');
  while (p < end) {
    const char* piece_end = end - p > static_cast<std::ptrdiff_t>(kPiece) ? p + kPiece : end;
    // A UTF-8 sequence stays whole within one piece.
    while (piece_end < end && piece_end > p && (static_cast<unsigned char>(*piece_end) & 0xC0) == 0x80) --piece_end;
    if (piece_end == p) piece_end = end;  // not UTF-8 at all; the escape below refuses it
    const std::size_t at = out.size();
    out.resize(at + 6 * static_cast<std::size_t>(piece_end - p));
    char* o = write_escaped(out.data() + at, p, piece_end);
    if (o == nullptr) {
      out.resize(start);
      return false;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    p = piece_end;
  }
  out.push_back('"');
  return true;
}

bool is_valid_utf8(std::string_view s) { return utf8_valid(s); }

std::string to_valid_utf8(std::string_view s) {
  if (utf8_valid(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 16);
  auto p = reinterpret_cast<const unsigned char*>(s.data());
  const auto end = p + s.size();
  while (p < end) {
    const std::size_t n = *p < 0x80 ? 1 : utf8_sequence(p, end);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++p;
      continue;
    }
    out.append(reinterpret_cast<const char*>(p), n);
    p += n;
  }
  return out;
}

std::string format_f32(float v) {
  std::string s;
  append_f32(s, v);
  return s;
}

std::string format_f64(double v) {
  std::string s;
  append_f64(s, v);
  return s;
}

// Writer

void Writer::grow(std::size_t n) {
  std::size_t size = out_.size() < 256 ? 256 : out_.size() * 2;
  while (size - len_ < n) size *= 2;
  out_.resize(size);
}

void Writer::reserve(std::size_t n) {
  room(0);
  if (out_.size() < n) out_.resize(n);
}

void Writer::append_raw(const char* s, std::size_t n) {
  char* o = room(n);
  std::memcpy(o, s, n);
  commit(o + n);
}

char* Writer::newline_indent(char* o) const {
  *o++ = '\n';
  for (std::size_t i = 0; i < depth_; ++i, o += 2) std::memcpy(o, "  ", 2);
  return o;
}

void Writer::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (depth_ == 0) return;
  char* o = room(2 + 2 * depth_);
  if (has_member_) *o++ = ',';
  if (layout_ == Layout::pretty) o = newline_indent(o);
  commit(o);
  has_member_ = true;
}

void Writer::open(char bracket) {
  before_value();
  append_raw(&bracket, 1);
  ++depth_;
  has_member_ = false;
}

void Writer::close(char bracket) {
  base::check(depth_ > 0 && !after_key_, "json writer: close without an open container");
  --depth_;
  char* o = room(2 + 2 * depth_);
  if (has_member_ && layout_ == Layout::pretty) o = newline_indent(o);
  *o++ = bracket;
  commit(o);
  // The closed container is a member of the one around it.
  has_member_ = true;
}

void Writer::string_or_fail(std::string_view s, const char* what) {
  constexpr std::size_t kShort = 1024;
  bool ok;
  if (s.size() <= kShort) {
    char* o = room(6 * s.size() + 2);
    *o = '"';
    char* end = write_escaped(o + 1, s.data(), s.data() + s.size());
    ok = end != nullptr;
    if (ok) {
      *end = '"';
      commit(end + 1);
    }
  } else {
    trim();
    ok = append_string(out_, s);
    len_ = out_.size();
  }
  if (!ok) {
    if (replace_invalid_text_) {
      string_or_fail(to_valid_utf8(s), what);
      return;
    }
    if (failure_.empty()) failure_ = what;
    append_raw("\"\"", 2);
  }
}

void Writer::key(std::string_view name) {
  base::check(depth_ > 0 && !after_key_, "json writer: a key outside an object");
  char* o = room(2 + 2 * depth_);
  if (has_member_) *o++ = ',';
  if (layout_ == Layout::pretty) o = newline_indent(o);
  commit(o);
  has_member_ = true;
  string_or_fail(name, "a key is not valid UTF-8");
  if (layout_ == Layout::pretty)
    append_raw(": ", 2);
  else
    append_raw(":", 1);
  after_key_ = true;
}

void Writer::null() {
  before_value();
  append_raw("null", 4);
}

void Writer::boolean(bool b) {
  before_value();
  if (b)
    append_raw("true", 4);
  else
    append_raw("false", 5);
}

void Writer::f32(float v) {
  before_value();
  char* o = room(kNumberRoom);
  commit(write_float(o, v, -6, 12));
}

void Writer::f64(double v) {
  before_value();
  char* o = room(kNumberRoom);
  commit(write_float(o, v, -5, 15));
}

void Writer::i64(std::int64_t v) {
  before_value();
  char* o = room(24);
  commit(std::to_chars(o, o + 24, v).ptr);
}

void Writer::u64(std::uint64_t v) {
  before_value();
  char* o = room(24);
  commit(std::to_chars(o, o + 24, v).ptr);
}

void Writer::string(std::string_view s) {
  before_value();
  string_or_fail(s, "a text is not valid UTF-8");
}

void Writer::value(const Value& v) {
  switch (v.kind()) {
    case Kind::null: null(); break;
    case Kind::boolean: boolean(*v.as_bool()); break;
    case Kind::unsigned_integer: u64(v.raw_u64()); break;
    case Kind::negative_integer: i64(v.raw_i64()); break;
    case Kind::floating:
      if (v.is_single())
        f32(static_cast<float>(v.raw_f64()));
      else
        f64(v.raw_f64());
      break;
    case Kind::string: string(*v.if_string()); break;
    case Kind::array:
      begin_array();
      for (const Value& e : *v.if_array()) value(e);
      end_array();
      break;
    case Kind::object:
      begin_object();
      for (const Member& m : *v.if_object()) {
        key(m.key);
        value(m.value);
      }
      end_object();
      break;
  }
}

base::Status Writer::status() const {
  if (failure_.empty()) return {};
  return base::fail(failure_);
}

namespace {

base::Result<std::string> write_whole(const Value& v, Layout layout) {
  Writer w(layout);
  w.reserve(128);
  w.value(v);
  if (!w.ok()) return base::fail(w.status().error());
  return w.take();
}

}  // namespace

base::Result<std::string> to_compact(const Value& v) { return write_whole(v, Layout::compact); }
base::Result<std::string> to_pretty(const Value& v) { return write_whole(v, Layout::pretty); }

}  // namespace json
