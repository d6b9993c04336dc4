/*
 * Reads JSON from text the caller keeps alive, either piece by piece on request or as whole
 * values. One cursor, p_, moves forward through the text; the step and scan functions advance it
 * and on bad input record a message through fail and return false, which the public calls turn
 * into an error result. Open brackets wait on a stack, so a key or element call must match the
 * innermost container. walk drives the same steps in a loop to build or skip a value, and parse
 * adds the check that nothing follows it.
 */
#include "json/reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/check.h"
#include "json/utf8.h"

namespace json {

namespace {

// Characters below '0' wrap to large unsigned values ('/' gives 255), so one comparison covers
// both ends of the range.
inline bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Judges by the first character alone and serves only error messages, so a misspelt "nul" is still
// called null.
const char* found_name(const char* p, const char* end) {
  if (p >= end) return "the end of the text";
  switch (*p) {
    case '{': return "an object";
    case '[': return "an array";
    case '"': return "a string";
    case 't':
    case 'f': return "a boolean";
    case 'n': return "null";
    default: return is_digit(*p) || *p == '-' ? "a number" : "an unexpected character";
  }
}

}  // namespace

// Number

float narrow_f32(double value) {
  // Halfway between the largest float and 2^128: from here on the nearest
  // float is the infinity (the tie goes to the even side, which is infinity).
  constexpr double kOverflow = 0x1.ffffffp+127;
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  // The sign is kept, so -1e39 gives minus infinity. Values between the largest float and the
  // limit go on to the cast.
  if (std::fabs(value) >= kOverflow) return std::copysign(std::numeric_limits<float>::infinity(), value);
  return static_cast<float>(value);
}

// Integers go to float in one rounding; passing through double first could round twice and miss
// the nearest float.
float Number::to_f32() const {
  switch (kind) {
    case Kind::unsigned_integer: return static_cast<float>(u);
    case Kind::negative_integer: return static_cast<float>(i);
    default: return narrow_f32(d);
  }
}

// Integers above 2^53 may be rounded here: 9007199254740993 becomes 9007199254740992.
double Number::to_f64() const {
  switch (kind) {
    case Kind::unsigned_integer: return static_cast<double>(u);
    case Kind::negative_integer: return static_cast<double>(i);
    default: return d;
  }
}

Value Number::to_value() const {
  switch (kind) {
    case Kind::unsigned_integer: return Value(u);
    case Kind::negative_integer: return Value(i);
    default: return Value(d);
  }
}

// Reader

Reader::Reader(std::string_view text, ReadOptions options)
    : begin_(text.data()),
      p_(text.data()),
      end_(text.data() + text.size()),
      value_start_(text.data()),
      options_(options),
      too_long_(text.size() > options.max_bytes) {}

// Counts lines from the start of the text on each call, so normal reading carries no line
// bookkeeping and only errors pay. Columns count bytes, not characters, from 1: offset 4 in "{\n
// x" has its line start at 2 and gives column 3.
Position Reader::position_of(std::size_t offset) const {
  Position pos;
  const char* at = begin_ + (offset > static_cast<std::size_t>(end_ - begin_) ? end_ - begin_ : offset);
  const char* line_start = begin_;
  for (const char* p = begin_; p < at;) {
    const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(at - p));
    if (nl == nullptr) break;
    ++pos.line;
    p = static_cast<const char*>(nl) + 1;
    line_start = p;
  }
  pos.column = static_cast<std::size_t>(at - line_start) + 1;
  return pos;
}

// Returning false lets a scan function end with "return fail(...)". The cursor is not moved, and a
// later failure replaces the stored one.
bool Reader::fail(const char* at, std::string_view what) {
  const Position pos = position_of(static_cast<std::size_t>(at - begin_));
  failure_ = pos;
  error_.message.assign(what);
  error_.message += " at line " + std::to_string(pos.line) + " column " + std::to_string(pos.column);
  return false;
}

// Lets a caller reject a value that is valid JSON but unsuitable. It points at the start of the
// last value or member name, not at the cursor, which is already past it.
base::Error Reader::error(std::string_view what) const {
  const Position pos = position_of(static_cast<std::size_t>(value_start_ - begin_));
  return base::Error{std::string(what) + " at line " + std::to_string(pos.line) + " column " +
                     std::to_string(pos.column)};
}

// The size limit is checked here because the constructor has no way to report it, so each attempt
// to read a value from too long a text fails alike.
bool Reader::start_value() {
  if (too_long_) {
    return fail(begin_, "the text is longer than " + std::to_string(options_.max_bytes) + " bytes");
  }
  if (!skip_space()) return fail(end_, "unexpected end of the text, expected a value");
  value_start_ = p_;
  return true;
}

// Expects p_ on the bracket. The depth is tested before anything changes: with max_depth 2, a
// third nested bracket fails.
bool Reader::open_container(char bracket) {
  if (depth_ >= options_.max_depth)
    return fail(p_, "arrays and objects nest deeper than " + std::to_string(options_.max_depth) + " levels");
  ++p_;
  ++depth_;
  // open_ and depth_ must grow and shrink together; the step functions consult open_ and walk
  // compares depth_.
  open_.push_back(bracket);
  first_ = true;
  return true;
}

void Reader::close_container() {
  ++p_;
  --depth_;
  open_.pop_back();
  // The closed container was an item of the one around it.
  first_ = false;
}

// Takes one step inside an object: either closes it, with has_key false, or reads a comma if due,
// the name and the colon, leaving p_ where the member's value begins.
bool Reader::key_step(bool& has_key, std::string_view& key) {
  base::check(!open_.empty() && open_.back() == '{', "json reader: next_key outside an object");
  if (!skip_space()) return fail(end_, "unexpected end of the text inside an object");
  // Only tested before the comma, so {} closes but in {"a":1,} the brace after the comma fails as
  // a missing name.
  if (*p_ == '}') {
    close_container();
    has_key = false;
    return true;
  }
  if (!first_) {
    if (*p_ != ',') return fail(p_, "expected ',' or '}' after an object member");
    ++p_;
    if (!skip_space()) return fail(end_, "unexpected end of the text inside an object");
  }
  if (*p_ != '"') return fail(p_, "expected a member name in double quotes");
  // Makes error() point at this name until a value is started; walk also takes the offset of the
  // key from here.
  value_start_ = p_;
  if (!scan_string(key)) return false;
  if (!skip_space()) return fail(end_, "unexpected end of the text inside an object");
  if (*p_ != ':') return fail(p_, "expected ':' after a member name");
  ++p_;
  first_ = false;
  has_key = true;
  return true;
}

bool Reader::element_step(bool& has_element) {
  base::check(!open_.empty() && open_.back() == '[', "json reader: next_element outside an array");
  if (!skip_space()) return fail(end_, "unexpected end of the text inside an array");
  if (*p_ == ']') {
    close_container();
    has_element = false;
    return true;
  }
  // The comma is consumed without looking at what follows. In [1,] it is the next value read that
  // meets the bracket and fails.
  if (!first_) {
    if (*p_ != ',') return fail(p_, "expected ',' or ']' after an array element");
    ++p_;
  }
  first_ = false;
  has_element = true;
  return true;
}

// Expects p_ on the opening quote and moves it only on success. Without escapes the result is a
// view into the text itself; with escapes it views scratch_, which the next string with escapes
// overwrites.
bool Reader::scan_string(std::string_view& out) {
  const char* p = p_ + 1;  // past the opening quote
  // Start of the bytes not yet copied to scratch_. Plain stretches are appended whole rather than
  // byte by byte.
  const char* run = p;
  bool decoded = false;
  for (;;) {
    // Skips eight plain bytes at a time; a word with a byte that needs a closer look falls to the
    // single-byte code below. memcpy allows a load at any alignment.
    while (end_ - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      if (needs_care(w)) break;
      p += 8;
    }
    if (p >= end_) return fail(end_, "unexpected end of the text inside a string");
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"') {
      if (decoded) {
        scratch_.append(run, static_cast<std::size_t>(p - run));
        out = scratch_;
      } else {
        out = std::string_view(run, static_cast<std::size_t>(p - run));
      }
      p_ = p + 1;
      return true;
    }
    if (c == '\\') {
      // Copying starts at the first escape. For ab\ncd, "ab" and the newline are appended now and
      // "cd" when the closing quote is found.
      if (!decoded) {
        scratch_.clear();
        decoded = true;
      }
      scratch_.append(run, static_cast<std::size_t>(p - run));
      // Kept because p moves on, while errors should point at the backslash.
      const char* escape = p;
      if (end_ - p < 2) return fail(end_, "unexpected end of the text inside a string");
      const char e = p[1];
      p += 2;
      switch (e) {
        case '"': scratch_.push_back('"'); break;
        case '\\': scratch_.push_back('\\'); break;
        case '/': scratch_.push_back('/'); break;
        case 'b': scratch_.push_back('\b'); break;
        case 'f': scratch_.push_back('\f'); break;
        case 'n': scratch_.push_back('\n'); break;
        case 'r': scratch_.push_back('\r'); break;
        case 't': scratch_.push_back('\t'); break;
        case 'u': {
          // Checks that four bytes remain before reading them, and leaves the cursor to its
          // caller.
          auto hex4 = [&](const char* at, std::uint32_t& v) {
            if (end_ - at < 4) return false;
            v = 0;
            for (int k = 0; k < 4; ++k) {
              const int h = hex_value(at[k]);
              if (h < 0) return false;
              v = v * 16 + static_cast<std::uint32_t>(h);
            }
            return true;
          };
          std::uint32_t cp;
          if (!hex4(p, cp)) return fail(escape, "expected four hexadecimal digits after \\u");
          p += 4;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return fail(escape, "lone trailing surrogate in a \\u escape");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low;
            // The tests run in order: low is compared only after hex4 has filled it. A leading
            // half must be followed at once by a trailing one.
            if (end_ - p < 6 || p[0] != '\\' || p[1] != 'u' || !hex4(p + 2, low) || low < 0xDC00 ||
                low > 0xDFFF)
              return fail(escape, "lone leading surrogate in a \\u escape");
            p += 6;
            // Each half carries ten bits: D83D and DE00 give 10000 + F400 + 200 = 1F600, all in
            // hexadecimal.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          append_utf8(scratch_, cp);
          break;
        }
        default: return fail(escape, "invalid escape in a string");
      }
      run = p;
      continue;
    }
    // JSON requires these characters to be escaped, so a raw newline or tab inside a string is an
    // error.
    if (c < 0x20) return fail(p, "control character in a string");
    // A valid sequence is stepped over as a whole and stays part of the current run, so it needs
    // no copy unless the string has escapes.
    if (c >= 0x80) {
      const std::size_t n =
          utf8_sequence(reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(end_));
      if (n == 0) return fail(p, "invalid UTF-8 in a string");
      p += n;
      continue;
    }
    ++p;
  }
}

// Expects p_ on a digit or minus sign. One pass checks the grammar and gathers the digits; the
// result is then an exact integer if the text has no fraction or exponent and fits, else a double
// by a quick exact calculation, else one from from_chars.
bool Reader::scan_number(Number& out) {
  const char* p = p_;  // a local cursor stays in a register
  const char* start = p;
  const bool negative = *p == '-';
  if (negative) ++p;
  if (p >= end_ || !is_digit(*p)) return fail(p, "expected a digit in a number");
  const char* int_start = p;
  // All digits, integer and fraction, go into one mantissa while they fit.
  std::uint64_t mantissa = 0;
  int significant = 0;  // digits in the mantissa from the first non-zero one
  if (*p == '0') {
    ++p;
    // Refuses 01, while 0, 0.5 and 0e1 pass.
    if (p < end_ && is_digit(*p)) return fail(p, "leading zero in a number");
  } else {
    while (p < end_ && is_digit(*p)) {
      // Nineteen digits cannot overflow 64 bits. Further digits are counted but not added, so a
      // count above 19 marks the mantissa as incomplete.
      if (significant < 19) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
      ++significant;
      ++p;
    }
  }
  const char* int_end = p;
  bool integer_text = true;
  const char* frac_start = nullptr;
  const char* frac_end = nullptr;
  std::int64_t exponent = 0;
  if (p < end_ && *p == '.') {
    integer_text = false;
    ++p;
    frac_start = p;
    if (p >= end_ || !is_digit(*p)) return fail(p, "expected a digit after the decimal point");
    while (p < end_ && is_digit(*p)) {
      if (significant < 19) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
      // Zeros before the first non-zero digit do not count: 0.005 ends with mantissa 5 and one
      // significant digit.
      if (mantissa != 0) ++significant;
      ++p;
    }
    frac_end = p;
  }
  if (p < end_ && (*p == 'e' || *p == 'E')) {
    integer_text = false;
    ++p;
    bool exponent_negative = false;
    if (p < end_ && (*p == '+' || *p == '-')) {
      exponent_negative = *p == '-';
      ++p;
    }
    if (p >= end_ || !is_digit(*p)) return fail(p, "expected a digit in the exponent");
    while (p < end_ && is_digit(*p)) {
      // Stops growing before ten digits, so neither this value nor the sums made with it can
      // overflow; the remaining digits are still consumed.
      if (exponent < 100000000) exponent = exponent * 10 + (*p - '0');
      ++p;
    }
    if (exponent_negative) exponent = -exponent;
  }
  // Set before the conversion because from_chars below uses it as the end of the number.
  p_ = p;
  out.integer_text = integer_text;
  if (integer_text) {
    bool fits = significant <= 19;
    if (significant == 20) {
      // The twentieth digit may still fit in 64 bits.
      std::uint64_t m = 0;
      fits = true;
      for (const char* q = int_start; q < int_end; ++q)
        fits = fits && !__builtin_mul_overflow(m, 10, &m) && !__builtin_add_overflow(m, *q - '0', &m);
      // Holds a wrapped value if the check failed, but is then unused, since the quick path needs
      // at most 19 digits. 18446744073709551615 stays an integer; one more becomes a double.
      mantissa = m;
    }
    if (fits) {
      if (!negative) {
        out.kind = Kind::unsigned_integer;
        out.u = mantissa;
        return true;
      }
      // The magnitude may reach 2^63, one more than the largest positive signed value, so that
      // -9223372036854775808 stays an integer.
      if (mantissa != 0 && mantissa <= (std::uint64_t{1} << 63)) {
        out.kind = Kind::negative_integer;
        // Negating in unsigned arithmetic avoids signed overflow at that lowest value.
        out.i = static_cast<std::int64_t>(0 - mantissa);
        return true;
      }
      // "-0" has no negative integer; it stays a negative zero.
    }
  }
  out.kind = Kind::floating;
  // Exact mantissa and power of ten within the exactly representable range:
  // one correctly rounded operation gives the nearest double.
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const std::int64_t frac_digits = frac_start ? frac_end - frac_start : 0;
  // Moves the decimal point into the exponent: 12.34e1 has mantissa 1234, two fraction digits and
  // exp10 -1, giving 1234 / 10 = 123.4.
  const std::int64_t exp10 = exponent - frac_digits;
  if (significant <= 19 && mantissa <= (std::uint64_t{1} << 53) && exp10 >= -22 && exp10 <= 22) {
    double d = static_cast<double>(mantissa);
    // Divides for negative powers because 0.1 and its like have no exact double, whereas the
    // table's entries do.
    d = exp10 < 0 ? d / kPow10[-exp10] : d * kPow10[exp10];
    out.d = negative ? -d : d;
    return true;
  }
  // Converts from the original text, sign included, since the mantissa may lack digits.
  const auto res = std::from_chars(start, p_, out.d);
  if (res.ec == std::errc::result_out_of_range) {
    // Out of range both ways: overflow fails, underflow is a zero of the sign.
    std::int64_t lead;  // power of ten of the first significant digit, before the exponent
    if (int_end - int_start > 1 || *int_start != '0') {
      lead = int_end - int_start - 1;
    } else {
      const char* q = frac_start;
      while (q != nullptr && q < frac_end && *q == '0') ++q;
      // Counts the zeros after the point: 0.005 has two, so its first significant digit stands at
      // power -3. For 123 the branch above gives 2.
      lead = frac_start == nullptr ? 0 : -(q - frac_start) - 1;
    }
    // The sign of the sum tells the two cases apart: 1e400 gives 400 and fails, -1e-400 gives -400
    // and becomes -0.0.
    if (lead + exponent > 0) return fail(start, "number out of range");
    out.d = negative ? -0.0 : 0.0;
  } else if (res.ec != std::errc() || res.ptr != p_) {
    return fail(start, "invalid number");
  }
  return true;
}

// Compares just the word's own bytes. In "nullx" the x is left for the next step to reject.
bool Reader::scan_literal(std::string_view word) {
  if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
    return fail(p_, "invalid literal, expected " + std::string(word));
  p_ += word.size();
  return true;
}

// Consumes only white space, so the value can still be read afterwards. The first character
// decides, so a reported boolean may yet fail in read_bool.
base::Result<Token> Reader::peek() {
  if (!start_value()) return base::fail(error_);
  switch (*p_) {
    case '{': return Token::object;
    case '[': return Token::array;
    case '"': return Token::string;
    case 't':
    case 'f': return Token::boolean;
    case 'n': return Token::null;
    default:
      if (is_digit(*p_) || *p_ == '-') return Token::number;
      fail(p_, "expected a value");
      return base::fail(error_);
  }
}

// Leaves p_ on the expected character; the caller consumes it.
bool Reader::expect(char c, const char* what) {
  if (!start_value()) return false;
  if (*p_ != c) return fail(p_, std::string("expected ") + what + ", found " + found_name(p_, end_));
  return true;
}

// After this, call next_key until it returns no key: that last call is what consumes the closing
// brace. begin_array and next_element pair up the same way.
base::Status Reader::begin_object() {
  if (!expect('{', "an object") || !open_container('{')) return base::fail(error_);
  return {};
}

// An empty optional means the object has closed, not an error. The key may lie in scratch_, so
// copy it before reading another string if it is still needed.
base::Result<std::optional<std::string_view>> Reader::next_key() {
  bool has_key = false;
  std::string_view key;
  if (!key_step(has_key, key)) return base::fail(error_);
  if (!has_key) return std::optional<std::string_view>();
  return std::optional<std::string_view>(key);
}

base::Status Reader::begin_array() {
  if (!expect('[', "an array") || !open_container('[')) return base::fail(error_);
  return {};
}

base::Result<bool> Reader::next_element() {
  bool has_element = false;
  if (!element_step(has_element)) return base::fail(error_);
  return has_element;
}

base::Status Reader::read_null() {
  if (!expect('n', "null") || !scan_literal("null")) return base::fail(error_);
  return {};
}

base::Result<bool> Reader::read_bool() {
  if (!start_value()) return base::fail(error_);
  if (*p_ == 't') {
    if (scan_literal("true")) return true;
  } else if (*p_ == 'f') {
    if (scan_literal("false")) return false;
  } else {
    fail(p_, std::string("expected a boolean, found ") + found_name(p_, end_));
  }
  // Reached after a misspelt literal as well as a wrong type; in both cases error_ is already
  // filled in.
  return base::fail(error_);
}

base::Result<Number> Reader::read_number() {
  if (!start_value()) return base::fail(error_);
  // scan_number relies on this check, as it takes the first character to be a minus sign or a
  // digit.
  if (*p_ != '-' && !is_digit(*p_)) {
    fail(p_, std::string("expected a number, found ") + found_name(p_, end_));
    return base::fail(error_);
  }
  Number n;
  if (!scan_number(n)) return base::fail(error_);
  return n;
}

// The view has the same short life as a key from next_key when the string contains escapes.
base::Result<std::string_view> Reader::read_string() {
  std::string_view s;
  if (!expect('"', "a string") || !scan_string(s)) return base::fail(error_);
  return s;
}

// A null target discards the value but not the checks: skipped strings and numbers are scanned in
// full and can fail.
bool Reader::scan_scalar(Value* into) {
  switch (*p_) {
    case '"': {
      std::string_view s;
      if (!scan_string(s)) return false;
      if (into) *into = Value(s);
      return true;
    }
    case 't':
      if (!scan_literal("true")) return false;
      if (into) *into = Value(true);
      return true;
    case 'f':
      if (!scan_literal("false")) return false;
      if (into) *into = Value(false);
      return true;
    case 'n':
      if (!scan_literal("null")) return false;
      if (into) *into = Value();
      return true;
    default: {
      if (*p_ != '-' && !is_digit(*p_)) return fail(p_, "expected a value");
      Number n;
      if (!scan_number(n)) return false;
      if (into) *into = n.to_value();
      return true;
    }
  }
}

// Reads one value, building it into *root unless root is null (skipping).
// Iterative, so the depth a caller allows costs no stack. The items of open
// containers wait on two stacks and move into a container of exactly their
// number when it closes.
bool Reader::walk(Value* root) {
  // The caller may already be inside containers of its own. Reading stops when the depth returns
  // to this level, so those stay open.
  const std::size_t base_depth = depth_;
  const std::size_t base_frames = frames_.size();
  if (root && member_stack_.capacity() == 0) {
    // Skips the first few doublings that every edit-record-sized text would pay.
    member_stack_.reserve(64);
    value_stack_.reserve(16);
    frames_.reserve(8);
  }
  // Where the value being read goes: the root, the last waiting member or the
  // last waiting element.
  auto destination = [&]() -> Value& {
    // Looked up afresh for each value, since growth of either stack can move its items and leave
    // an older reference dangling.
    if (frames_.size() == base_frames) return *root;
    return frames_.back().object ? member_stack_.back().value : value_stack_.back();
  };
  bool ok = true;
  for (;;) {
    if (!start_value()) {
      ok = false;
      break;
    }
    const char c = *p_;
    if (c == '{' || c == '[') {
      if (!open_container(c)) {
        ok = false;
        break;
      }
      if (root) {
        const bool object = c == '{';
        // Remembers where this container's items begin, so that nested containers can share the
        // two stacks.
        frames_.push_back(Frame{object, object ? member_stack_.size() : value_stack_.size()});
      }
    } else if (!scan_scalar(root ? &destination() : nullptr)) {
      ok = false;
      break;
    }
    // Find where the next value goes, closing finished containers.
    bool more = false;
    // One value can finish several containers: after the 1 in [[1]], the inner array closes into
    // the outer one's waiting slot, then the outer closes into the root. A scalar at the starting
    // depth skips the loop.
    while (ok && depth_ != base_depth) {
      if (open_.back() == '{') {
        bool has_key;
        std::string_view key;
        if (!key_step(has_key, key)) {
          ok = false;
          break;
        }
        if (has_key) {
          if (root) {
            // The member waits with an empty value that destination() fills next. The key is
            // copied because its view may point into scratch_.
            member_stack_.emplace_back().key.assign(key.data(), key.size());
            // Taken now, before reading the value moves value_start_. These offsets run parallel
            // to member_stack_, so one index serves both.
            if (options_.refuse_repeated_keys) key_offsets_.push_back(static_cast<std::size_t>(value_start_ - begin_));
          }
          more = true;
          break;
        }
      } else {
        bool has_element;
        if (!element_step(has_element)) {
          ok = false;
          break;
        }
        if (has_element) {
          if (root) value_stack_.emplace_back();
          more = true;
          break;
        }
      }
      // When skipping there is no frame to build from; the step function has already closed the
      // container.
      if (!root) continue;
      const Frame frame = frames_.back();
      // Popped before destination() is called, so that it names the slot in the enclosing
      // container, or the root, rather than one in this container.
      frames_.pop_back();
      Value done;
      if (frame.object) {
        Object o;
        Member* first = member_stack_.data() + frame.start;
        Member* last = member_stack_.data() + member_stack_.size();
        if (options_.refuse_repeated_keys) {
          // The result counts from first, hence the addition of frame.start to find the key's
          // offset in the text.
          const std::size_t repeat = o.adopt_unique(first, last);
          if (repeat != Object::npos) {
            ok = fail(begin_ + key_offsets_[frame.start + repeat], "repeated key in an object");
            frames_.push_back(frame);  // dropped with the others below
            break;
          }
          key_offsets_.resize(frame.start);
        } else {
          o.adopt(first, last);
        }
        // Drops the emptied items, which brings the enclosing container's waiting member back to
        // the top of the stack.
        member_stack_.resize(frame.start);
        done = Value(std::move(o));
      } else {
        done = Value(Array(std::make_move_iterator(value_stack_.begin() + static_cast<std::ptrdiff_t>(frame.start)),
                           std::make_move_iterator(value_stack_.end())));
        value_stack_.resize(frame.start);
      }
      destination() = std::move(done);
    }
    if (!more) break;
  }
  // Leftovers would otherwise be mixed into the items of a later read by the same reader.
  if (!ok && root) {
    // Drop what the failed read left waiting.
    while (frames_.size() > base_frames) {
      const Frame frame = frames_.back();
      frames_.pop_back();
      if (frame.object) {
        member_stack_.resize(frame.start);
        if (options_.refuse_repeated_keys) key_offsets_.resize(frame.start);
      } else {
        value_stack_.resize(frame.start);
      }
    }
  }
  return ok;
}

base::Status Reader::skip_value() {
  if (!walk(nullptr)) return base::fail(error_);
  return {};
}

base::Result<Value> Reader::read_value() {
  Value v;
  if (!walk(&v)) return base::fail(error_);
  return v;
}

base::Status Reader::finish() {
  if (too_long_) {
    // Called just for the message it records about the length; its result is known to be false.
    start_value();
    return base::fail(error_);
  }
  // Only white space may remain, so any other character is an error.
  if (skip_space()) {
    fail(p_, "trailing characters after the value");
    return base::fail(error_);
  }
  return {};
}

base::Result<Value> parse(std::string_view text, const ReadOptions& options) {
  Reader reader(text, options);
  auto value = reader.read_value();
  if (!value) return value;
  // Without this check, text such as "1 2" would be accepted as 1.
  if (auto done = reader.finish(); !done) return base::fail(done.error());
  return value;
}

}  // namespace json
