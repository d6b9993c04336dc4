/*
 * Turns export options and presets into JSON and back, and brings option values into range. The
 * writers nest: write_preset calls write_options, which calls the naming, watermark and path
 * writers, and the readers nest the same way. Each record reader hands read_record its key list
 * and a callback that gets a key's index, so the branches must follow the order of that list. An
 * error is passed up in place of a partly read value. Reading does not call
 * sanitize_export_options, so the range limits apply only where a caller asks for them.
 */
#include "photo_app/store/export_options.h"

#include <algorithm>
#include <cmath>

#include "photo_app/library/text.h"
#include "photo_app/store/record_reading.h"
#include "shell/json_file.h"

namespace photo_app::store {

namespace lib = photo_app::library;

namespace {

// Covers the C0 controls, 0x00 to 0x1f, then DEL and the C1 controls, 0x7f to 0x9f.
bool is_control(char32_t c) { return c <= 0x1f || (c >= 0x7f && c <= 0x9f); }

template <class E, std::size_t N>
base::Result<E> read_enum(json::Reader& reader, const std::array<std::string_view, N>& words) {
  auto index = read_spelling(reader, words);
  if (!index) return base::fail(index.error());
  // The cast holds only while the word list and the enum share one order: "png" is word 1 and so
  // FileType::Png.
  return static_cast<E>(*index);
}

base::Result<std::string> read_text(json::Reader& reader) { return shell::read_json_string(reader); }

// A missing folder and one that is not valid UTF-8 both become null, so read_options gives no
// folder for either.
void write_path(json::Writer& writer, const std::optional<std::filesystem::path>& path) {
  if (path && json::is_valid_utf8(path->native()))
    writer.string(path->native());
  else
    writer.null();
}

base::Result<std::optional<std::filesystem::path>> read_optional_path(json::Reader& reader) {
  auto null = read_null_if_present(reader);
  if (!null) return base::fail(null.error());
  if (*null) return std::optional<std::filesystem::path>();
  auto text = read_text(reader);
  if (!text) return base::fail(text.error());
  return std::optional<std::filesystem::path>(std::filesystem::path(std::move(*text)));
}

void write_watermark(json::Writer& writer, const Watermark& mark) {
  writer.begin_object();
  writer.key("text");
  writer.string(mark.text);
  writer.key("corner");
  writer.string(kCornerWords[static_cast<std::size_t>(mark.corner)]);
  writer.key("size");
  writer.f32(mark.size);
  writer.key("opacity");
  writer.f32(mark.opacity);
  writer.end_object();
}

base::Result<Watermark> read_watermark(json::Reader& reader) {
  static constexpr std::array<std::string_view, 4> kKeys = {"text", "corner", "size", "opacity"};
  Watermark mark;
  std::bitset<4> seen;
  auto status = read_record(reader, kKeys, seen, [&](std::size_t index, json::Reader& r) -> base::Status {
    switch (index) {
      case 0:
        return take(read_text(r), mark.text);
      case 1:
        return take(read_enum<Corner>(r, kCornerWords), mark.corner);
      default:
        // Size and opacity are both floats, so one case reads either and the index picks the
        // field.
        return take(shell::read_json_f32(r), index == 2 ? mark.size : mark.opacity);
    }
  });
  if (!status) return base::fail(status.error());
  return mark;
}

void write_naming(json::Writer& writer, const Naming& naming) {
  writer.begin_object();
  writer.key("kind");
  writer.string(Naming::kWords[static_cast<std::size_t>(naming.kind)]);
  // A name still held under another kind is not written, so it comes back empty after a save and a
  // load.
  if (naming.kind == Naming::Kind::Numbered) {
    writer.key("name");
    writer.string(naming.name);
  }
  writer.end_object();
}

// "kind" may stand anywhere, so the name is held until the kind is known.
base::Result<Naming> read_naming(json::Reader& reader) {
  static constexpr std::array<std::string_view, 2> kKeys = {"kind", "name"};
  Naming naming;
  std::optional<json::Value> name;
  std::bitset<2> seen;
  auto status = read_record(reader, kKeys, seen, [&](std::size_t index, json::Reader& r) -> base::Status {
    if (index == 0) {
      auto kind = read_enum<Naming::Kind>(r, Naming::kWords);
      if (!kind) return base::fail(kind.error());
      naming.kind = *kind;
      return {};
    }
    // Taken as any JSON value: its type matters only for a numbered naming and is checked below.
    return take(r.read_value(), name);
  });
  if (!status) return base::fail(status.error());
  if (!seen[0]) return base::fail(reader.error("a file naming without its kind"));
  if (naming.kind == Naming::Kind::Numbered) {
    if (!name || !name->is_string()) return base::fail(reader.error("a numbered naming without its name"));
    naming.name = std::move(name->as_string());
  }
  return naming;
}

}  // namespace

// The limit counts kept characters, not bytes and not dropped ones. With "a/b:éc" and a limit of
// 3, a, b and é are kept and the loop stops before c, which gives "abé" in four bytes.
std::string keep_file_name_characters(std::string_view text, std::size_t limit) {
  const std::string valid = lib::storable_text(text);
  std::string kept;
  std::size_t chars = 0, i = 0;
  while (i < valid.size() && chars < limit) {
    const std::size_t at = i;
    const char32_t c = lib::next_char(valid, i);
    if (is_control(c)) continue;
    // The test for ASCII comes first because the cast keeps only the low byte: U+012F would turn
    // into 0x2f, a slash, and be dropped.
    if (c < 0x80 && std::string_view("\"*/:<>?\\|").find(static_cast<char>(c)) != std::string_view::npos) continue;
    kept.append(valid, at, i - at);
    ++chars;
  }
  return kept;
}

// The cut comes before the trimming, so the result can be shorter than the limit even when more
// text followed: "..trip" with a limit of 3 is cut to "..t" and ends as "t". Text made only of
// dots gives an empty string.
std::string clean_file_name_text(std::string_view text, std::size_t limit) {
  const std::string kept = keep_file_name_characters(text, limit);
  std::string_view trimmed = lib::trim_white_space(kept);
  while (!trimmed.empty() && trimmed.front() == '.') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == '.') trimmed.remove_suffix(1);
  return std::string(trimmed);
}

Options sanitize_export_options(Options options) {
  options.quality = std::clamp<std::uint8_t>(options.quality, 10, 100);
  // No long edge stays none, meaning full size; a given 0 becomes 16.
  if (options.long_edge) options.long_edge = std::clamp<std::uint32_t>(*options.long_edge, 16, 30000);
  options.suffix = clean_file_name_text(options.suffix, kMaxSuffixChars);
  if (options.naming.kind == Naming::Kind::Numbered)
    options.naming.name = clean_file_name_text(options.naming.name, kMaxNumberedNameChars);
  if (options.watermark) {
    Watermark& mark = *options.watermark;
    const std::string valid = lib::storable_text(mark.text);
    std::string text;
    std::size_t chars = 0, i = 0;
    while (i < valid.size() && chars < kMaxWatermarkChars) {
      const std::size_t at = i;
      if (is_control(lib::next_char(valid, i))) continue;
      text.append(valid, at, i - at);
      ++chars;
    }
    mark.text = std::move(text);
    // A NaN would pass through clamp unchanged, as its comparisons are all false, so finiteness is
    // tested first. Infinity takes the default 4 too, not the upper end 30.
    mark.size = std::isfinite(mark.size) ? std::clamp(mark.size, 1.0f, 30.0f) : 4.0f;
    mark.opacity = std::isfinite(mark.opacity) ? std::clamp(mark.opacity, 5.0f, 100.0f) : 70.0f;
    // Checked last for two reasons: removing control characters can leave only white space, and
    // mark refers into the optional, so it must not be used after the reset.
    if (lib::trim_white_space(mark.text).empty()) options.watermark.reset();
  }
  return options;
}

void write_options(json::Writer& writer, const Options& options) {
  writer.begin_object();
  writer.key("file_type");
  writer.string(kFileTypeWords[static_cast<std::size_t>(options.file_type)]);
  writer.key("quality");
  writer.u64(options.quality);
  writer.key("space");
  writer.string(kColorSpaceWords[static_cast<std::size_t>(options.space)]);
  writer.key("long_edge");
  if (options.long_edge)
    writer.u64(*options.long_edge);
  else
    writer.null();
  writer.key("sharpen");
  writer.string(kSharpenWords[static_cast<std::size_t>(options.sharpen)]);
  writer.key("naming");
  write_naming(writer, options.naming);
  writer.key("suffix");
  writer.string(options.suffix);
  writer.key("keep_capture");
  writer.boolean(options.keep_capture);
  writer.key("write_info");
  writer.boolean(options.write_info);
  writer.key("watermark");
  if (options.watermark)
    write_watermark(writer, *options.watermark);
  else
    writer.null();
  writer.key("folder");
  write_path(writer, options.folder);
  writer.end_object();
}

base::Result<Options> read_options(json::Reader& reader) {
  static constexpr std::array<std::string_view, 11> kKeys = {"file_type",  "quality",   "space",  "long_edge",
                                                             "sharpen",    "naming",    "suffix", "keep_capture",
                                                             "write_info", "watermark", "folder"};
  Options options;
  std::bitset<11> seen;
  auto status = read_record(reader, kKeys, seen, [&](std::size_t index, json::Reader& r) -> base::Status {
    switch (index) {
      case 0:
        return take(read_enum<FileType>(r, kFileTypeWords), options.file_type);
      case 1: {
        // 255 is the bound of the byte it is stored in, so the cast loses nothing. A 200 is kept
        // as 200 here; sanitize_export_options makes it 100.
        auto quality = shell::read_json_unsigned(r, 255);
        if (!quality) return base::fail(quality.error());
        options.quality = static_cast<std::uint8_t>(*quality);
        return {};
      }
      case 2:
        return take(read_enum<ColorSpace>(r, kColorSpaceWords), options.space);
      case 3: {
        // Null has to be tried before the number, since it is a valid stored value that stands for
        // full size.
        auto null = read_null_if_present(r);
        if (!null) return base::fail(null.error());
        if (*null) {
          options.long_edge.reset();
          return {};
        }
        auto edge = shell::read_json_unsigned(r, 4294967295u);
        if (!edge) return base::fail(edge.error());
        options.long_edge = static_cast<std::uint32_t>(*edge);
        return {};
      }
      case 4:
        return take(read_enum<Sharpen>(r, kSharpenWords), options.sharpen);
      case 5:
        return take(read_naming(r), options.naming);
      case 6:
        return take(read_text(r), options.suffix);
      case 7:
        return take(shell::read_json_bool(r), options.keep_capture);
      case 8:
        return take(shell::read_json_bool(r), options.write_info);
      case 9: {
        auto null = read_null_if_present(r);
        if (!null) return base::fail(null.error());
        if (*null) {
          options.watermark.reset();
          return {};
        }
        return take(read_watermark(r), options.watermark);
      }
      default:
        return take(read_optional_path(r), options.folder);
    }
  });
  if (!status) return base::fail(status.error());
  return options;
}

void write_preset(json::Writer& writer, const Preset& preset) {
  writer.begin_object();
  writer.key("name");
  writer.string(preset.name);
  writer.key("options");
  write_options(writer, preset.options);
  writer.end_object();
}

base::Result<Preset> read_preset(json::Reader& reader) {
  static constexpr std::array<std::string_view, 2> kKeys = {"name", "options"};
  Preset preset;
  std::bitset<2> seen;
  auto status = read_record(reader, kKeys, seen, [&](std::size_t index, json::Reader& r) -> base::Status {
    if (index == 0) {
      return take(read_text(r), preset.name);
    }
    return take(read_options(r), preset.options);
  });
  if (!status) return base::fail(status.error());
  // Both keys must have been seen, whereas read_options makes no such check on its own keys.
  if (!seen.all()) return base::fail(reader.error("a preset without its name or options"));
  return preset;
}

}  // namespace photo_app::store
