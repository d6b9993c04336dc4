#pragma once
// The export options the export sheet edits and the export job follows, the
// presets saved from them, their JSON form in photo.json and the rule that
// brings every value into range.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "json/reader.h"
#include "json/writer.h"

namespace photo_app::store {

enum class FileType : std::uint8_t { Jpeg, Png, Tiff, Heic, Webp };
enum class ColorSpace : std::uint8_t { Srgb, DisplayP3 };
enum class Sharpen : std::uint8_t { None, Screen, Print };
enum class Corner : std::uint8_t { TopLeft, TopRight, BottomLeft, BottomRight, Center };

inline constexpr std::array<std::string_view, 5> kFileTypeWords = {"jpeg", "png", "tiff", "heic", "webp"};
inline constexpr std::array<std::string_view, 2> kColorSpaceWords = {"srgb", "display_p3"};
inline constexpr std::array<std::string_view, 3> kSharpenWords = {"none", "screen", "print"};
inline constexpr std::array<std::string_view, 5> kCornerWords = {"top_left", "top_right", "bottom_left", "bottom_right",
                                                                 "center"};

struct Naming {
  enum class Kind : std::uint8_t { Original, Numbered, Taken };
  inline static constexpr std::array<std::string_view, 3> kWords = {"original", "numbered", "taken"};
  Kind kind = Kind::Original;
  std::string name;  // Numbered only

  friend bool operator==(const Naming&, const Naming&) = default;
};

struct Watermark {
  std::string text;
  Corner corner = Corner::BottomRight;
  float size = 4.0f;      // per cent of the image's shorter side
  float opacity = 70.0f;  // per cent

  friend bool operator==(const Watermark&, const Watermark&) = default;
};

struct Options {
  FileType file_type = FileType::Jpeg;
  std::uint8_t quality = 88;
  ColorSpace space = ColorSpace::Srgb;
  std::optional<std::uint32_t> long_edge;  // none: full size
  Sharpen sharpen = Sharpen::None;
  Naming naming;
  std::string suffix;
  bool keep_capture = true;
  bool write_info = true;
  std::optional<Watermark> watermark;
  std::optional<std::filesystem::path> folder;

  friend bool operator==(const Options&, const Options&) = default;
};

struct Preset {
  std::string name;
  Options options;

  friend bool operator==(const Preset&, const Preset&) = default;
};

inline constexpr std::size_t kMaxSuffixChars = 60;
inline constexpr std::size_t kMaxNumberedNameChars = 100;
inline constexpr std::size_t kMaxWatermarkChars = 200;

// Every value in range: quality 10..100, a long edge 16..30000, the suffix
// and a numbered name cleaned for file names and cut to 60 and 100
// characters, the watermark's text without control characters and at most 200
// characters (dropped when only white space is left), its size 1..30 (4 when
// not finite) and opacity 5..100 (70 when not finite).
Options sanitize_export_options(Options options);

// Drops control characters and the characters file names cannot hold
// (" * / : < > ? \ |), keeps the first `limit` characters left, trims white
// space and then every "." at both ends.
std::string clean_file_name_text(std::string_view text, std::size_t limit);
// Its first step alone: the characters dropped, at most `limit` kept, the
// ends as they are.
std::string keep_file_name_characters(std::string_view text, std::size_t limit);

// The JSON forms: all keys always written, in declared order; a folder that
// is not valid UTF-8 is written as null (a photo.json that cannot be written
// at all would keep every later save from reaching the disk).
void write_options(json::Writer& writer, const Options& options);
void write_preset(json::Writer& writer, const Preset& preset);
// Strict: values are kept as read, not brought into range.
base::Result<Options> read_options(json::Reader& reader);
base::Result<Preset> read_preset(json::Reader& reader);

}  // namespace photo_app::store
