#pragma once
// The user's preferences record (preferences.json in the data folder) and its
// strict reading: any fault in the file gives the whole default record.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/result.h"

namespace shell {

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

struct Preferences {
  Appearance appearance = Appearance::System;
  std::optional<Language> language;  // none: the system's language
  OnLaunch on_launch = OnLaunch::LastDocument;
  std::uint64_t recent_limit = 10;
  bool check_updates = true;
  std::array<std::optional<Rgb>, 6> recent_colors{};
  bool advanced = false;
  bool welcomed = false;
  bool reduce_motion = false;
  bool show_guides = true;
  std::uint32_t thumb_size = 180;
  SortOrder sort = SortOrder::TakenNewest;
  bool filmstrip = true;
  bool pro_names = false;
  bool sidecars = false;
  bool import_copy = false;
  bool confirm_remove = false;

  friend bool operator==(const Preferences&, const Preferences&) = default;
};

// Reads a preferences.json text. Missing fields take their defaults; a wrong
// type, an unknown enumeration word, a repeated key or trailing text fails.
base::Result<Preferences> preferences_from_json(std::string_view text);

}  // namespace shell
