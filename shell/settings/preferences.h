#pragma once
// The user's preferences: the shell's own part (ShellPreferences), the photo
// application's whole record (Preferences, the shell fields and its own), the
// interface through which shell code reaches whichever record is installed,
// and preferences.json in the data folder.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace shell::settings {

enum class Appearance : std::uint8_t { System, Light, Dark };
// The seven interface languages, in the order of the language index.
enum class Language : std::uint8_t { En, De, Fr, Es, Hu, Sk, Ro };
enum class OnLaunch : std::uint8_t { StartScreen, LastDocument };
enum class SortOrder : std::uint8_t { TakenNewest, TakenOldest, Name, Edited, Rating, Label };

// The JSON words of each enumeration, in enumeration order.
inline constexpr std::array<std::string_view, 3> kAppearanceWords = {"system", "light", "dark"};
inline constexpr std::array<std::string_view, 7> kLanguageWords = {"en", "de", "fr", "es", "hu", "sk", "ro"};
inline constexpr std::array<std::string_view, 2> kOnLaunchWords = {"start_screen", "last_document"};
inline constexpr std::array<std::string_view, 6> kSortWords = {"taken_newest", "taken_oldest", "name",
                                                               "edited",       "rating",       "label"};

using Rgb = std::array<std::uint8_t, 3>;
// The colour picker's six recent colours, each slot empty or a colour.
using RecentColors = std::array<std::optional<Rgb>, 6>;

// The fields the shell's own windows read and change, for any application.
struct ShellPreferences {
  Appearance appearance = Appearance::System;
  std::optional<Language> language;  // none: the system's language
  OnLaunch on_launch = OnLaunch::StartScreen;
  std::uint64_t recent_limit = 10;
  bool check_updates = true;
  RecentColors recent_colors{};
  bool advanced = false;
  bool welcomed = false;
  bool reduce_motion = false;
  bool show_guides = true;

  friend bool operator==(const ShellPreferences&, const ShellPreferences&) = default;
};

// The photo application's record: the ten shell fields, then its own. It
// opens the last library by default, where the shell alone would show the
// start screen.
struct Preferences : ShellPreferences {
  Preferences() { on_launch = OnLaunch::LastDocument; }

  std::uint32_t thumb_size = 180;  // the library grid's thumbnails, in pixels
  SortOrder sort = SortOrder::TakenNewest;
  bool filmstrip = true;
  bool pro_names = false;  // edit sliders labelled with the terms other photo applications use
  bool sidecars = false;   // an XMP file beside each photo
  bool import_copy = false;
  bool confirm_remove = false;

  friend bool operator==(const Preferences&, const Preferences&) = default;
};

ShellPreferences shell_part(const Preferences& preferences);
// The record with the shell fields of `shell` and its own other fields.
Preferences with_shell_part(Preferences preferences, const ShellPreferences& shell);

class AppPreferences;
// The installed record is shared and never changed in place: a change builds
// a new record and replaces the handle.
using PreferencesHandle = std::shared_ptr<const AppPreferences>;

// A record as the preferences global holds it: a ShellPreferences or the
// application's Preferences.
class AppPreferences {
 public:
  virtual ~AppPreferences() = default;

  virtual ShellPreferences shell_part() const = 0;
  // A new record of the same kind with these shell fields and this record's others.
  virtual PreferencesHandle with_shell_part(const ShellPreferences& shell) const = 0;
  // The application's record, when this is one.
  virtual const Preferences* as_preferences() const = 0;
  // The same kind of record with every field equal.
  virtual bool same_as(const AppPreferences& other) const = 0;
  // Starts the background save of a snapshot of this record to
  // preferences.json and returns at once.
  virtual void save() const = 0;
};

PreferencesHandle share(const ShellPreferences& preferences);
PreferencesHandle share(const Preferences& preferences);

// Reads a preferences.json text strictly: a wrong type, an unknown
// enumeration word, a wrong array length, a repeated key or trailing text
// fails; unknown keys are skipped and missing keys keep their defaults.
base::Result<Preferences> preferences_from_json(std::string_view text);

// The record of preferences.json in the data folder; the default record when
// there is no data folder or the file is missing, not UTF-8 or breaks any
// rule of the reader. `recent_limit` is held to at most 20.
Preferences load_preferences();
Preferences load_preferences_from(const std::optional<std::filesystem::path>& data_dir);

// The file's text for each kind of record: pretty JSON in the fixed key
// order, no line break after the closing brace. The application's record
// always has all 17 keys; the shell's form leaves out the flags at their
// defaults and writes advanced mode as "mode": "advanced".
std::string preferences_json(const Preferences& preferences);
std::string preferences_json(const ShellPreferences& preferences);

// Writes preferences.json into the data folder through the atomic JSON save.
base::Status write_preferences(const Preferences& snapshot, const std::filesystem::path& data_dir);
base::Status write_preferences(const ShellPreferences& snapshot, const std::filesystem::path& data_dir);

// Waits until every save started so far has finished (tests, benchmarks and
// the last moments of a quit).
void wait_for_preference_saves();

}  // namespace shell::settings
