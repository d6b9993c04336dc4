#pragma once
// photo.json in the data folder: the user's working data kept between runs,
// independent of any library (the library opened last, export options and
// presets, saved looks, the last import folder, copied settings, the print
// layout). Read once when the main window is made, written whole after every
// change.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "photo_app/settings/groups.h"
#include "photo_app/settings/settings.h"
#include "photo_app/store/export_options.h"
#include "photo_app/store/print_layout.h"

namespace photo_app::store {

using settings::Settings;
using settings::SettingsGroup;

// A look the user saved: the settings of the photo it came from and the
// groups of settings it applies.
struct UserLook {
  std::string name;
  Settings settings;
  std::vector<SettingsGroup> groups;
};

// What the copy command took: the settings and the groups chosen for them.
struct CopiedSettings {
  Settings settings;
  std::vector<SettingsGroup> groups;
};

// Members in the order of the file's keys.
struct Store {
  std::optional<std::filesystem::path> library;
  Options export_options;  // key "export"
  std::vector<Preset> export_presets;
  std::vector<UserLook> looks;
  std::optional<std::filesystem::path> import_folder;
  std::optional<CopiedSettings> copied;
  Layout print;
};

inline constexpr std::size_t kMaxLooks = 200;
inline constexpr std::size_t kMaxPresets = 100;
inline constexpr std::string_view kStoreFileName = "photo.json";

// The file's text: every key always, pretty-printed (two spaces a level, no
// line break at the end). A path or text that is not valid UTF-8 cannot be
// written as JSON: such a path is written as null and such a text with U+FFFD,
// so the rest is still saved.
std::string store_to_json(const Store& store);

// The strict reading: keys in any order, absent keys at their defaults,
// unknown keys skipped; a key given twice, a value of the wrong type, an
// unknown group name, an edit-settings object that does not read, or text
// after the object fails the whole file. Nothing is brought into range.
base::Result<Store> store_from_json(std::string_view text);

// The limits a store read from the file is held to: the first 200 looks and
// 100 presets, the looks' settings and the export options in range, the
// print layout sanitised. Copied settings and the presets' options stay as
// read.
void apply_store_limits(Store& store);

// Where the store lives, and what reading found there.
struct StoreFile {
  std::optional<std::filesystem::path> data_dir;  // none: nothing is read or saved
  // The file was there but did not read: it is kept under a free name before
  // the first save replaces it.
  bool set_aside_before_save = false;

  std::optional<std::filesystem::path> path() const;
};

// Reads photo.json: no data folder, a missing or unreadable file, or a text
// that does not read give the default store, silently. Applies the limits.
Store load_store(StoreFile& file);

// Writes the store to photo.json (through the atomic JSON save). Nothing
// without a data folder; a failure is logged as a warning and leaves the old
// file in place.
void save_store(const Store& store, StoreFile& file);

}  // namespace photo_app::store
