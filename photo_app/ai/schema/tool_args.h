#pragma once
// The argument records of the ten AI tools: the JSON Schema document each one
// announces to the assistant, and the reading of a call's arguments value into
// the record. The reader checks only the shape, the value types and the
// integer widths; ranges, word lists and defaults are each tool's own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "json/value.h"
#include "photo_app/ai/schema/tool_result.h"

namespace photo_app::ai {

using PhotoId = std::int64_t;
using PhotoIds = std::vector<PhotoId>;
using Texts = std::vector<std::string>;

struct NoArgs {
  friend bool operator==(const NoArgs&, const NoArgs&) = default;
};

struct SearchArgs {
  std::optional<std::string> query;
  std::optional<std::uint8_t> min_rating;
  std::optional<std::string> flag;
  std::optional<std::string> label;
  std::optional<std::string> keyword;
  std::optional<std::string> taken_after;
  std::optional<std::string> taken_before;
  std::optional<bool> edited;
  std::optional<std::uint64_t> limit;
  friend bool operator==(const SearchArgs&, const SearchArgs&) = default;
};

struct IdArgs {
  PhotoId id = 0;
  friend bool operator==(const IdArgs&, const IdArgs&) = default;
};

struct SelectArgs {
  PhotoIds ids;
  friend bool operator==(const SelectArgs&, const SelectArgs&) = default;
};

struct TagArgs {
  std::optional<PhotoIds> ids;
  std::optional<std::uint8_t> rating;
  std::optional<std::string> flag;
  std::optional<std::string> label;
  std::optional<Texts> add_keywords;
  std::optional<Texts> remove_keywords;
  std::optional<std::string> title;
  std::optional<std::string> caption;
  friend bool operator==(const TagArgs&, const TagArgs&) = default;
};

struct LookArgs {
  std::optional<PhotoIds> ids;
  std::string look;
  std::optional<float> strength;
  friend bool operator==(const LookArgs&, const LookArgs&) = default;
};

struct AdjustArgs {
  std::optional<PhotoIds> ids;
  std::optional<std::string> mode;
  std::optional<float> exposure;
  std::optional<float> contrast;
  std::optional<float> highlights;
  std::optional<float> shadows;
  std::optional<float> whites;
  std::optional<float> blacks;
  std::optional<float> temperature;
  std::optional<float> tint;
  std::optional<float> vibrance;
  std::optional<float> saturation;
  std::optional<float> texture;
  std::optional<float> clarity;
  std::optional<float> dehaze;
  std::optional<float> sharpen;
  std::optional<float> noise_reduction;
  std::optional<float> vignette;
  std::optional<float> grain;
  std::optional<bool> black_white;
  friend bool operator==(const AdjustArgs&, const AdjustArgs&) = default;
};

struct IdsArgs {
  std::optional<PhotoIds> ids;
  friend bool operator==(const IdsArgs&, const IdsArgs&) = default;
};

struct CropArgs {
  PhotoId id = 0;
  std::optional<float> left;
  std::optional<float> top;
  std::optional<float> right;
  std::optional<float> bottom;
  std::optional<float> angle;
  friend bool operator==(const CropArgs&, const CropArgs&) = default;
};

struct ExportArgs {
  std::optional<PhotoIds> ids;
  std::optional<std::string> format;
  std::optional<std::uint32_t> long_edge;
  std::optional<std::uint8_t> quality;
  friend bool operator==(const ExportArgs&, const ExportArgs&) = default;
};

// The largest arguments value, as compact JSON text, that a tool reads.
inline constexpr std::size_t kMaxArgumentBytes = 65536;

// The record's JSON Schema document, built afresh on every call. Defined for
// the ten records above.
template <class Args>
json::Value tool_input_schema();

// Reads a call's arguments (an object by key, an array by position, or null
// for no arguments) into the record. Refusals are `too_large` ("The arguments
// are larger than 65536 bytes.") or `invalid_arguments` ("Invalid arguments: "
// and the problem, such as "missing field `id`"). Number types are named
// "i64", "u8", "u32", "u64" and "f32" in the messages.
template <class Args>
base::Result<Args, ToolError> read_tool_args(const json::Value& args);

}  // namespace photo_app::ai
