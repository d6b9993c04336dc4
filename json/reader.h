#pragma once
// The strict JSON reader (RFC 8259: no comments, no trailing commas, UTF-8
// text). A pull reader hands over values, and an object's members, in text
// order; parse() builds a value tree with it. Failures carry the line and
// column at which they arose: "<what> at line L column C".

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/result.h"
#include "json/value.h"

namespace json {

struct ReadOptions {
  // Arrays and objects may nest this deep, counted from the top of the
  // document; one more level fails.
  std::size_t max_depth = 127;
  // Longer texts are refused before anything is read.
  std::size_t max_bytes = std::numeric_limits<std::size_t>::max();
  // A key given twice in one object fails the read ("repeated key in an
  // object", at the second one) instead of keeping the last value. Applies
  // to values built into a tree (read_value, parse).
  bool refuse_repeated_keys = false;
};

// 1-based line and byte column of a place in the text.
struct Position {
  std::size_t line = 1;
  std::size_t column = 1;
};

// The kind of the next value, as its first character tells.
enum class Token : std::uint8_t { null, boolean, number, string, array, object };

// A number as read, in its class: an integer written without fraction or
// exponent that fits in 64 bits is an integer; any other number (and "-0",
// which keeps its sign) is floating, the nearest double. Beyond the double
// range fails with "number out of range"; below it reads as a zero.
// A double narrowed to float: a magnitude from the first double that rounds
// past the largest float on gives the infinity of its sign (a plain cast is
// undefined there); NaN stays NaN.
float narrow_f32(double value);

struct Number {
  Kind kind = Kind::unsigned_integer;  // unsigned_integer, negative_integer or floating
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double d = 0.0;
  // True when the text had no fraction and no exponent.
  bool integer_text = false;

  // Integers to the nearest float; other numbers through double. Beyond the
  // float range gives the infinity of the sign.
  float to_f32() const;
  double to_f64() const;
  Value to_value() const;
};

class Reader {
 public:
  // The reader borrows the text, which must outlive it.
  explicit Reader(std::string_view text, ReadOptions options = {});
  template <class S>
    requires std::is_same_v<S, std::string>
  Reader(S&&, ReadOptions = {}) = delete;

  // The kind of the next value, consuming nothing but white space.
  base::Result<Token> peek();
  // Whether a number comes next (consuming white space); false also at the
  // end of the text or on a text over the size limit, which peek() reports.
  bool next_is_number() {
    if (too_long_ || !skip_space()) return false;
    const char c = *p_;
    return c == '-' || static_cast<unsigned char>(c - '0') < 10;
  }

  // Opens an object; then next_key() gives each key (its colon consumed) until
  // it answers nullopt, having consumed the closing brace. The caller reads or
  // skips the member's value before asking for the next key.
  base::Status begin_object();
  base::Result<std::optional<std::string_view>> next_key();

  // Opens an array; next_element() answers true while an element follows (the
  // caller then reads it) and false once the closing bracket is consumed.
  base::Status begin_array();
  base::Result<bool> next_element();

  base::Status read_null();
  base::Result<bool> read_bool();
  base::Result<Number> read_number();
  // Escapes decoded. The view lives until the next call on this reader.
  base::Result<std::string_view> read_string();
  // Checks the next value's syntax and discards it.
  base::Status skip_value();
  // Reads the next value whole into a tree (repeated keys: first place, last value).
  base::Result<Value> read_value();
  // Succeeds when only white space is left.
  base::Status finish();

  // A failure at the start of the value last peeked or read, for callers that
  // refuse a well-formed value ("expected a number").
  base::Error error(std::string_view what) const;

  // Where the last failure of this reader arose.
  std::optional<Position> failure_position() const { return failure_; }
  Position position_of(std::size_t offset) const;
  std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }
  std::size_t depth() const { return depth_; }

 private:
  // The scanners answer false after recording the failure in error_.
  bool fail(const char* at, std::string_view what);
  bool skip_space();
  bool start_value();
  bool expect(char c, const char* what);
  bool open_container(char bracket);
  void close_container();
  bool key_step(bool& has_key, std::string_view& key);
  bool element_step(bool& has_element);
  bool scan_string(std::string_view& out);
  bool scan_number(Number& out);
  bool scan_literal(std::string_view word);
  bool scan_scalar(Value* into);
  bool walk(Value* root);

  const char* begin_;
  const char* p_;
  const char* end_;
  const char* value_start_;
  ReadOptions options_;
  std::size_t depth_ = 0;
  bool first_ = true;  // the innermost open container has no item yet
  std::string open_;   // the brackets of the open containers, innermost last
  struct Frame {
    bool object;
    std::size_t start;  // first waiting item of this container
  };
  std::vector<Frame> frames_;
  std::vector<Member> member_stack_;
  std::vector<std::size_t> key_offsets_;  // parallel to member_stack_ while repeated keys are refused
  std::vector<Value> value_stack_;
  std::string scratch_;
  base::Error error_;
  std::optional<Position> failure_;
  bool too_long_ = false;
};

inline bool Reader::skip_space() {
  const char* p = p_;
  while (p < end_) {
    const char c = *p;
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      ++p;
    } else {
      p_ = p;
      return true;
    }
  }
  p_ = p;
  return false;
}

// Parses a whole text into a value tree.
base::Result<Value> parse(std::string_view text, const ReadOptions& options = {});

}  // namespace json
