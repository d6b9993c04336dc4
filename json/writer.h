#pragma once
// JSON text out: the number and string forms every writer of the application
// shares, and a streaming writer with a compact and a pretty layout.
//
// Numbers: the shortest decimal that reads back as the same value, in plain
// notation while the power of ten of its first digit lies in [-6, 12] for a
// float and [-5, 15] for a double (whole numbers end in ".0"), otherwise as
// "1e+13" / "1.5e-7"; NaN and the infinities are written null.
// Pretty layout: two spaces of indent per level, one member or element per
// line, ": " after keys, "{}" and "[]" for empty containers, nothing after the
// last bracket.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "json/value.h"

namespace json {

void append_f32(std::string& out, float v);
void append_f64(std::string& out, double v);
void append_i64(std::string& out, std::int64_t v);
void append_u64(std::string& out, std::uint64_t v);
// The quoted, escaped form. Answers false (having appended nothing) when the
// text is not valid UTF-8, which JSON cannot carry.
bool append_string(std::string& out, std::string_view s);

// The text with every byte that does not begin a well-formed UTF-8 sequence
// replaced by U+FFFD; a valid text comes back unchanged.
std::string to_valid_utf8(std::string_view s);
bool is_valid_utf8(std::string_view s);

std::string format_f32(float v);
std::string format_f64(double v);

enum class Layout : std::uint8_t { compact, pretty };

// Writes one JSON value into a growing buffer. Calls must nest properly (a key
// only inside an object and before each member's value); misuse is a
// programming error. A text that is not valid UTF-8 puts the writer into its
// failed state: writing goes on, and status() reports the first failure.
class Writer {
 public:
  explicit Writer(Layout layout = Layout::compact) : layout_(layout) {}

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }
  void key(std::string_view name);

  void null();
  void boolean(bool b);
  void f32(float v);
  void f64(double v);
  void i64(std::int64_t v);
  void u64(std::uint64_t v);
  void string(std::string_view s);
  // A whole value tree; a floating value built from a float uses the float form.
  void value(const Value& v);

  // While on, a text that is not valid UTF-8 is written with U+FFFD in place
  // of its bad bytes instead of failing the writer.
  void set_replace_invalid_text(bool on) { replace_invalid_text_ = on; }
  bool replaces_invalid_text() const { return replace_invalid_text_; }

  bool ok() const { return failure_.empty(); }
  base::Status status() const;

  // The text written so far. Bytes a caller appends to buffer() directly
  // become part of the text.
  std::string& buffer() {
    trim();
    synced_ = false;
    return out_;
  }
  const std::string& text() const {
    trim();
    return out_;
  }
  std::string take() {
    trim();
    std::string text = std::move(out_);
    out_.clear();
    len_ = 0;
    return text;
  }
  void reserve(std::size_t n);

  Layout layout() const { return layout_; }
  std::size_t depth() const { return depth_; }
  // Whether the innermost open object or array already has a member.
  bool has_member() const { return has_member_; }

 private:
  void before_value();
  void open(char bracket);
  void close(char bracket);
  char* newline_indent(char* o) const;
  // At least n writable bytes at the end of the text; commit() sets the end.
  char* room(std::size_t n) {
    if (!synced_) {
      len_ = out_.size();
      synced_ = true;
    }
    if (out_.size() - len_ < n) [[unlikely]]
      grow(n);
    return out_.data() + len_;
  }
  void commit(char* end) { len_ = static_cast<std::size_t>(end - out_.data()); }
  void grow(std::size_t n);
  // After buffer() the text is all of out_, the caller's bytes included.
  void trim() const {
    if (synced_) out_.resize(len_);
  }
  void append_raw(const char* s, std::size_t n);
  void string_or_fail(std::string_view s, const char* what);

  // Beyond len_ the buffer holds spare room, so each token is written with
  // plain stores instead of a string append.
  mutable std::string out_;
  std::size_t len_ = 0;
  bool synced_ = true;
  Layout layout_;
  std::size_t depth_ = 0;
  bool has_member_ = false;
  bool after_key_ = false;
  bool replace_invalid_text_ = false;
  std::string failure_;
};

// The whole value as text; fails only on text that is not valid UTF-8.
base::Result<std::string> to_compact(const Value& v);
base::Result<std::string> to_pretty(const Value& v);

}  // namespace json
