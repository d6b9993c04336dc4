/*
 * Converts both kinds of preference record to and from JSON and wraps them as immutable shared
 * objects. Loading runs the text through a strict reader that fills a default record key by key,
 * and one bad value discards the whole result in favour of the defaults. Saving copies the record
 * into a task on the save queue, so later changes cannot alter what is being written. The key
 * table, the word tables and the enumerations are tied together by position, so they must be
 * changed together.
 */
#include "shell/settings/preferences.h"

#include <algorithm>
#include <bitset>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "json/utf8.h"
#include "json/value.h"
#include "json/writer.h"
#include "shell/data_dir.h"
#include "shell/json_file.h"
#include "shell/recent.h"
#include "shell/serial_queue.h"

namespace shell::settings {
namespace {

// Each value is both an index into kKeys and a bit in the set of seen keys. A new key goes before
// kKeyCount, at the same position in kKeys, and needs its own case in read_member.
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

constexpr std::array<std::string_view, kKeyCount> kKeys = {
    "appearance", "language",  "on_launch",     "recent_limit", "check_updates", "recent_colors",
    "advanced",   "welcomed",  "reduce_motion", "show_guides",  "thumb_size",    "sort",
    "filmstrip",  "pro_names", "sidecars",      "import_copy",  "confirm_remove"};

// The position of the matching word becomes the enumeration value: "dark" is at index 2, which is
// Appearance::Dark. A reordered table would silently change the meaning of saved files. On failure
// `out` keeps its old value.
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

// Fills the slots in place, so a failure can leave some of them changed. That does no harm because
// preferences_from_json then drops the whole record.
base::Status read_colors(json::Reader& reader, RecentColors& out) {
  std::size_t count = 0;
  auto status = read_json_array(reader, [&](json::Reader& r) -> base::Status {
    // Checked before the slot is written, so a seventh element fails instead of running past the
    // array.
    if (count == out.size()) return base::fail(r.error("expected six colours"));
    auto token = r.peek();
    if (!token) return base::fail(token.error());
    // Peeking leaves the null in the input, so it still has to be read before the next element.
    if (token.value() == json::Token::null) {
      out[count++] = std::nullopt;
      return r.read_null();
    }
    Rgb rgb{};
    std::size_t channels = 0;
    auto read = read_json_array(r, [&](json::Reader& c) -> base::Status {
      if (channels == rgb.size()) return base::fail(c.error("expected three channels"));
      // The limit of 255 makes the narrowing below lossless; 256 fails instead of wrapping to 0.
      auto channel = read_json_unsigned(c, 255);
      if (!channel) return base::fail(channel.error());
      rgb[channels++] = static_cast<std::uint8_t>(channel.value());
      return {};
    });
    if (!read) return read;
    // Catches a colour that is too short, such as [10, 20]; the check inside the loop only stops a
    // fourth channel.
    if (channels != rgb.size()) return base::fail(r.error("expected three channels"));
    out[count++] = rgb;
    return {};
  });
  if (!status) return status;
  if (count != out.size()) return base::fail(reader.error("expected six colours"));
  return {};
}

// `key` is the matched name's index in kKeys. Each case has to consume exactly one value, or the
// reader would be out of step for the next member.
base::Status read_member(std::size_t key, json::Reader& reader, Preferences& p) {
  switch (key) {
    case kAppearance: return read_word(reader, kAppearanceWords, p.appearance);
    case kLanguage: {
      auto token = reader.peek();
      if (!token) return base::fail(token.error());
      // Null is the written form of "follow the system", so it clears the field where the other
      // word fields would fail.
      if (token.value() == json::Token::null) {
        p.language.reset();
        return reader.read_null();
      }
      Language language{};
      if (auto status = read_word(reader, kLanguageWords, language); !status) return status;
      p.language = language;
      return {};
    }
    case kOnLaunch: return read_word(reader, kOnLaunchWords, p.on_launch);
    case kRecentLimit: {
      // Any unsigned 64-bit number is accepted here; load_preferences_from lowers it afterwards,
      // so direct callers of preferences_from_json see the number as written.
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
      // Bounded by the field's own type, so the cast loses nothing. The range of the thumbnail
      // buttons is not applied here.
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
    // Serves kConfirmRemove, the one key without a case of its own. A key added without a case
    // would land here and overwrite confirm_remove.
    default: return read_flag(reader, p.confirm_remove);
  }
}

json::Value word(std::string_view text) { return json::Value(text); }

// Always writes six elements, with null for an empty slot, because read_colors refuses any other
// length and a colour's position must survive.
json::Value colors_value(const RecentColors& colors) {
  json::Array slots;
  slots.reserve(colors.size());
  for (const auto& slot : colors) {
    if (slot)
      slots.emplace_back(json::make_array({(*slot)[0], (*slot)[1], (*slot)[2]}));
    else
      slots.emplace_back(nullptr);
  }
  return json::Value(std::move(slots));
}

// The six members every form of the file starts with.
void shell_members(json::Object& object, const ShellPreferences& p) {
  object.set("appearance", word(kAppearanceWords[static_cast<std::size_t>(p.appearance)]));
  // An unset language is written as null rather than left out, which read_member turns back into
  // an unset one.
  object.set("language", p.language ? word(kLanguageWords[static_cast<std::size_t>(*p.language)]) : json::Value());
  object.set("on_launch", word(kOnLaunchWords[static_cast<std::size_t>(p.on_launch)]));
  object.set("recent_limit", p.recent_limit);
  object.set("check_updates", p.check_updates);
  object.set("recent_colors", colors_value(p.recent_colors));
}

// The order of the calls is the order of keys in the file, with the shell's six in front.
json::Value preferences_value(const Preferences& p) {
  json::Object object;
  object.reserve(kKeyCount);
  shell_members(object, shell_part(p));
  object.set("advanced", p.advanced);
  object.set("welcomed", p.welcomed);
  object.set("reduce_motion", p.reduce_motion);
  object.set("show_guides", p.show_guides);
  object.set("thumb_size", p.thumb_size);
  object.set("sort", word(kSortWords[static_cast<std::size_t>(p.sort)]));
  object.set("filmstrip", p.filmstrip);
  object.set("pro_names", p.pro_names);
  object.set("sidecars", p.sidecars);
  object.set("import_copy", p.import_copy);
  object.set("confirm_remove", p.confirm_remove);
  return json::Value(std::move(object));
}

// A default record yields just the six shared members. Guides are on by default, so that flag is
// written when it is off, the reverse of the others.
json::Value preferences_value(const ShellPreferences& p) {
  json::Object object;
  shell_members(object, p);
  if (p.advanced) object.set("mode", "advanced");
  if (p.welcomed) object.set("welcomed", true);
  if (p.reduce_motion) object.set("reduce_motion", true);
  if (!p.show_guides) object.set("show_guides", false);
  return json::Value(std::move(object));
}

// The record's type selects the preferences_value overload, and with it the form of the text.
template <class Record>
std::string pretty_text(const Record& record) {
  json::Writer writer(json::Layout::pretty);
  writer.value(preferences_value(record));
  return writer.take();
}

template <class Record>
base::Status write_record(const Record& snapshot, const std::filesystem::path& data_dir) {
  return save_json_file(data_dir / "preferences.json", preferences_value(snapshot));
}

// Saves of this file run one at a time, in the order they were started, on
// the data folder's save queue. The folder is found when the save starts.
template <class Record>
void save_in_background(const Record& record) {
  // Without a data folder nothing is queued and the change lives in memory only.
  auto data_dir = app_data_dir();
  if (!data_dir) return;
  // The task owns copies of the record and the folder, so it may outlive the handle whose save()
  // started it.
  json_save_queue().post([snapshot = record, folder = std::move(*data_dir)] {
    // A failed save leaves the previous file as it was; the record in
    // memory stays changed until the application quits.
    (void)write_record(snapshot, folder);
  });
}

// Gives both record types the one interface shell code works with. The record is const, so every
// holder of a handle can read it while a change builds another object.
template <class Record>
class SharedRecord final : public AppPreferences {
 public:
  explicit SharedRecord(const Record& record) : record_(record) {}

  ShellPreferences shell_part() const override {
    if constexpr (std::is_same_v<Record, ShellPreferences>)
      return record_;
    else
      return settings::shell_part(record_);
  }

  // For the application's record this keeps fields such as thumb_size and sort; a shell record has
  // nothing else to keep, so the new fields are the whole record.
  PreferencesHandle with_shell_part(const ShellPreferences& shell) const override {
    if constexpr (std::is_same_v<Record, ShellPreferences>)
      return share(shell);
    else
      return share(settings::with_shell_part(record_, shell));
  }

  // The pointer leads into this object and is valid only while a handle keeps it alive.
  const Preferences* as_preferences() const override {
    if constexpr (std::is_same_v<Record, Preferences>)
      return &record_;
    else
      return nullptr;
  }

  // The cast fails for the other kind of record, so two records of different kinds differ even
  // when all their shell fields agree.
  bool same_as(const AppPreferences& other) const override {
    const auto* same_kind = dynamic_cast<const SharedRecord*>(&other);
    return same_kind != nullptr && same_kind->record_ == record_;
  }

  void save() const override { save_in_background(record_); }

 private:
  const Record record_;
};

}  // namespace

ShellPreferences shell_part(const Preferences& p) { return static_cast<const ShellPreferences&>(p); }

// `p` is already the caller's copy. Assigning through the base reference replaces the ten shell
// fields and leaves the derived ones alone.
Preferences with_shell_part(Preferences p, const ShellPreferences& s) {
  static_cast<ShellPreferences&>(p) = s;
  return p;
}

PreferencesHandle share(const ShellPreferences& preferences) {
  return std::make_shared<const SharedRecord<ShellPreferences>>(preferences);
}

PreferencesHandle share(const Preferences& preferences) {
  return std::make_shared<const SharedRecord<Preferences>>(preferences);
}

// Starts from a default record, so a text without thumb_size gives 180 and one without on_launch
// gives the last document. `seen` has one bit per known key, for telling a repeated key.
base::Result<Preferences> preferences_from_json(std::string_view text) {
  Preferences preferences;
  std::bitset<kKeyCount> seen;
  auto status = read_json_document(text, [&](json::Reader& reader) {
    return read_record_members(reader, std::span(kKeys), seen,
                               [&](std::size_t key, json::Reader& r) { return read_member(key, r, preferences); });
  });
  if (!status) return base::fail(status.error());
  return preferences;
}

Preferences load_preferences_from(const std::optional<std::filesystem::path>& data_dir) {
  if (!data_dir) return {};
  auto text = read_text_file(*data_dir / "preferences.json");
  if (!text || !json::utf8_valid(*text)) return {};
  auto read = preferences_from_json(*text);
  if (!read) return {};
  // A limit that is too high is lowered instead of rejected, so a file asking for 500 keeps its
  // other settings.
  read->recent_limit = std::min<std::uint64_t>(read->recent_limit, kRecentMax);
  return *read;
}

Preferences load_preferences() { return load_preferences_from(app_data_dir()); }

std::string preferences_json(const Preferences& preferences) { return pretty_text(preferences); }
std::string preferences_json(const ShellPreferences& preferences) { return pretty_text(preferences); }

// Writes on the calling thread and returns the outcome, whereas save() goes through the queue and
// drops it.
base::Status write_preferences(const Preferences& snapshot, const std::filesystem::path& data_dir) {
  return write_record(snapshot, data_dir);
}

base::Status write_preferences(const ShellPreferences& snapshot, const std::filesystem::path& data_dir) {
  return write_record(snapshot, data_dir);
}

// Covers saves started through save(), which post to this same queue.
void wait_for_preference_saves() { json_save_queue().wait_idle(); }

}  // namespace shell::settings
