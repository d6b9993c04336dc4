#pragma once
// Typed reads of single JSON values, shared by the area reader and the
// settings reader. Each read comes in two forms: from the streaming reader
// (failures carry the line and column) and from a parsed value, which it takes
// over (strings are moved out; failures carry no position).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "json/reader.h"
#include "json/value.h"
#include "photo_app/masks/area.h"

namespace photo_app::masks::json_fields {

// A failure at the reader's last value (stream) or without a position (value).
base::Error fault(json::Reader& reader, std::string_view what);
base::Error fault(json::Value& value, std::string_view what);

base::Status read_f32(json::Reader& reader, float& out);
base::Status read_f32(json::Value& value, float& out);

// An integer written without fraction or exponent, 0..max.
base::Status read_uint(json::Reader& reader, uint64_t max, uint64_t& out);
base::Status read_uint(json::Value& value, uint64_t max, uint64_t& out);

base::Status read_bool(json::Reader& reader, bool& out);
base::Status read_bool(json::Value& value, bool& out);

base::Status read_text(json::Reader& reader, std::string& out);
base::Status read_text(json::Value& value, std::string& out);

// An array of exactly two numbers, x first.
base::Status read_point(json::Reader& reader, Point& out);
base::Status read_point(json::Value& value, Point& out);

// A read stores at most this many points of one list (four times the longest
// list sanitizing keeps, a stroke's 4096) and only checks the rest, so a
// damaged text cannot grow a list without bound.
inline constexpr std::size_t kPointReadLimit = 4 * 4096;

// An array of points of any length; the first kPointReadLimit are stored.
base::Status read_points(json::Reader& reader, std::vector<Point>& out);
base::Status read_points(json::Value& value, std::vector<Point>& out);

// An array of exactly out.size() numbers.
base::Status read_f32_array(json::Reader& reader, float* out, std::size_t count);
base::Status read_f32_array(json::Value& value, float* out, std::size_t count);

// An enumeration by name: the name as a string, or an object whose one member
// has the name as key. `empty_object_ok` also accepts {} as that member's
// value (besides null). Answers the index of the name in `names`.
base::Status read_name(json::Reader& reader, std::span<const std::string_view> names, std::string_view what,
                       bool empty_object_ok, std::size_t& out);
base::Status read_name(json::Value& value, std::span<const std::string_view> names, std::string_view what,
                       bool empty_object_ok, std::size_t& out);

// Writes "kind of token" words for messages.
std::string_view token_word(json::Token token);

}  // namespace photo_app::masks::json_fields
