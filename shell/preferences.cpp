/*
 * Turns JSON text into a Preferences record or an error. preferences_from_json starts from the
 * defaults and has read_record_members match the keys against kKeys; read_member then uses the
 * key's index to choose the field and its reader. A failure in a reader travels up as a status,
 * and the partly filled record is dropped with it.
 */
#include "shell/preferences.h"

#include <bitset>
#include <limits>
#include <string>

#include "shell/json_file.h"

namespace shell {
namespace {

// The values double as indexes into kKeys, so both must keep the same order. kKeyCount stays last
// because it sizes that table and the bitset of seen keys.
enum Key : std::size_t {
  kAppearance,
  kLanguage,
  kOnLaunch,
  kRecentLimit,
  kCheckUpdates,
  kRecentColors,
  kAdvanced,
  kWelcomed,
  kReduceMotion,
  kShowGuides,
  kThumbSize,
  kSort,
  kFilmstrip,
  kProNames,
  kSidecars,
  kImportCopy,
  kConfirmRemove,
  kKeyCount
};

// Too few names would still compile and leave empty ones at the end, so a new Key needs its name
// added here at the same position.
constexpr std::array<std::string_view, kKeyCount> kKeys = {
    "appearance", "language",   "on_launch", "recent_limit", "check_updates", "recent_colors",
    "advanced",   "welcomed",   "reduce_motion", "show_guides", "thumb_size", "sort",
    "filmstrip",  "pro_names",  "sidecars",  "import_copy",  "confirm_remove"};

// The position of the matching word is cast to the enumeration, so the table must follow the
// enumerators: "dark" is found at index 2 and becomes Appearance::Dark. When no word matches, out
// is left as it was.
template <class Enum, std::size_t N>
base::Status read_word(json::Reader& reader, const std::array<std::string_view, N>& words, Enum& out) {
  auto text = read_json_string(reader);
  if (!text) return base::fail(text.error());
  for (std::size_t i = 0; i < N; ++i) {
    if (words[i] == text.value()) {
      out = static_cast<Enum>(i);
      return {};
    }
  }
  return base::fail(reader.error("unknown value"));
}

base::Status read_flag(json::Reader& reader, bool& out) {
  auto value = read_json_bool(reader);
  if (!value) return base::fail(value.error());
  out = value.value();
  return {};
}

// Accepts exactly six entries, each either null (an empty slot) or an array of exactly three
// numbers from 0 to 255, such as [255, 0, 16].
base::Status read_colors(json::Reader& reader, std::array<std::optional<Rgb>, 6>& out) {
  std::size_t count = 0;
  auto status = read_json_array(reader, [&](json::Reader& r) -> base::Status {
    // Tested before storing, so a seventh entry fails instead of writing past the array. The
    // channel reader below guards its fourth number the same way.
    if (count == out.size()) return base::fail(r.error("expected six colours"));
    auto token = r.peek();
    if (!token) return base::fail(token.error());
    // Peeking does not consume the token, so the null still has to be read after the slot is
    // cleared.
    if (token.value() == json::Token::null) {
      out[count++] = std::nullopt;
      return r.read_null();
    }
    Rgb rgb{};
    std::size_t channels = 0;
    auto read = read_json_array(r, [&](json::Reader& c) -> base::Status {
      if (channels == rgb.size()) return base::fail(c.error("expected three channels"));
      auto channel = read_json_unsigned(c, 255);
      if (!channel) return base::fail(channel.error());
      rgb[channels++] = static_cast<std::uint8_t>(channel.value());
      return {};
    });
    if (!read) return read;
    if (channels != rgb.size()) return base::fail(r.error("expected three channels"));
    out[count++] = rgb;
    return {};
  });
  if (!status) return status;
  // The callback can only notice too many entries; a short array such as one of four colours is
  // caught here.
  if (count != out.size()) return base::fail(reader.error("expected six colours"));
  return {};
}

base::Status read_member(std::size_t key, json::Reader& reader, Preferences& p) {
  switch (key) {
    case kAppearance: return read_word(reader, kAppearanceWords, p.appearance);
    case kLanguage: {
      auto token = reader.peek();
      if (!token) return base::fail(token.error());
      // An explicit null means the same as a missing key: no chosen language.
      if (token.value() == json::Token::null) {
        p.language.reset();
        return reader.read_null();
      }
      // read_word needs a plain enumeration, while the field is optional, so the word goes through
      // a local and the field is set only on success.
      Language language{};
      if (auto status = read_word(reader, kLanguageWords, language); !status) return status;
      p.language = language;
      return {};
    }
    case kOnLaunch: return read_word(reader, kOnLaunchWords, p.on_launch);
    case kRecentLimit: {
      auto value = read_json_unsigned(reader, std::numeric_limits<std::uint64_t>::max());
      if (!value) return base::fail(value.error());
      p.recent_limit = value.value();
      return {};
    }
    case kCheckUpdates: return read_flag(reader, p.check_updates);
    case kRecentColors: return read_colors(reader, p.recent_colors);
    case kAdvanced: return read_flag(reader, p.advanced);
    case kWelcomed: return read_flag(reader, p.welcomed);
    case kReduceMotion: return read_flag(reader, p.reduce_motion);
    case kShowGuides: return read_flag(reader, p.show_guides);
    case kThumbSize: {
      // The limit passed here is what makes the narrowing cast below lossless; a larger number is
      // an error, not a wrapped size.
      auto value = read_json_unsigned(reader, std::numeric_limits<std::uint32_t>::max());
      if (!value) return base::fail(value.error());
      p.thumb_size = static_cast<std::uint32_t>(value.value());
      return {};
    }
    case kSort: return read_word(reader, kSortWords, p.sort);
    case kFilmstrip: return read_flag(reader, p.filmstrip);
    case kProNames: return read_flag(reader, p.pro_names);
    case kSidecars: return read_flag(reader, p.sidecars);
    case kImportCopy: return read_flag(reader, p.import_copy);
    // kConfirmRemove is handled here. A new key without a case of its own would also land here and
    // be read as a flag into confirm_remove.
    default: return read_flag(reader, p.confirm_remove);
  }
}

}  // namespace

base::Result<Preferences> preferences_from_json(std::string_view text) {
  Preferences preferences;
  std::bitset<kKeyCount> seen;
  auto status = read_json_document(text, [&](json::Reader& reader) {
    return read_record_members(reader, std::span(kKeys), seen, [&](std::size_t key, json::Reader& r) {
      return read_member(key, r, preferences);
    });
  });
  if (!status) return base::fail(status.error());
  return preferences;
}

}  // namespace shell
