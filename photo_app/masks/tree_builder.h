#pragma once
// A sink with the calls of json::Writer that builds a value tree instead of
// text, so one walk over a record serves the text layouts and the tree. Floats
// are widened exactly to double (the tree holds no single-precision marks);
// NaN and the infinities become null.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace photo_app::masks {

class TreeBuilder {
 public:
  void begin_object() { open(json::Value(json::Object{})); }
  void begin_array() { open(json::Value(json::Array{})); }
  void end_object() { close(); }
  void end_array() { close(); }
  void key(std::string_view name) { stack_.back().key.assign(name.data(), name.size()); }

  void null() { add(json::Value()); }
  void boolean(bool b) { add(json::Value(b)); }
  void f32(float v);
  void u64(std::uint64_t v) { add(json::Value(v)); }
  // A text that is not valid UTF-8 gets U+FFFD in place of its bad bytes, so
  // the tree can always be written as JSON.
  void string(std::string_view s);
  void value(const json::Value& v) { add(v); }

  // The finished root value.
  json::Value take() { return std::move(root_); }

 private:
  struct Frame {
    json::Value container;
    std::string key;
  };
  void open(json::Value container);
  void close();
  void add(json::Value v);

  std::vector<Frame> stack_;
  json::Value root_;
};

}  // namespace photo_app::masks
