#pragma once
// The sheets commands open over the main window, as plain records: what each
// sheet starts with, and the width of the dialog that shows it. The window
// turns a record into the sheet's view (sheet_dialog.h of the dialogs
// library holds the views registered for each kind) and shows it as a
// window-modal dialog of that width.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "photo_app/settings/groups.h"
#include "photo_app/store/export_options.h"
#include "photo_app/store/print_layout.h"

namespace photo_app::editor::commands {

// The album picker: the plain albums, by name then id.
struct AlbumPickerSheet {
  struct Choice {
    std::int64_t id = 0;
    std::string name;
    friend bool operator==(const Choice&, const Choice&) = default;
  };
  std::vector<Choice> albums;
  friend bool operator==(const AlbumPickerSheet&, const AlbumPickerSheet&) = default;
};

// What the groups sheet's OK does with the chosen groups.
enum class GroupsPurpose : std::uint8_t { Copy = 0, Match = 1, SaveLook = 2 };

struct GroupsSheet {
  GroupsPurpose purpose = GroupsPurpose::Copy;
  std::vector<settings::SettingsGroup> groups;  // checked at the start
  // The heading of the name field; saving a look asks for a name.
  std::optional<std::string> name_heading;
  friend bool operator==(const GroupsSheet&, const GroupsSheet&) = default;
};

// What the name sheet's OK does with the name.
enum class NamePurpose : std::uint8_t { NewAlbum = 0, NewSmartAlbum = 1, Rename = 2 };

struct NameSheet {
  NamePurpose purpose = NamePurpose::NewAlbum;
  std::optional<std::int64_t> album;  // Rename
  std::string name;                   // the field's first text
  std::string placeholder;
  bool with_selected = false;  // "Add the selected photos"
  friend bool operator==(const NameSheet&, const NameSheet&) = default;
};

// The import sheet over the chosen sources: how many photos they hold and
// where copies would go.
struct ImportSheet {
  std::vector<std::filesystem::path> paths;
  std::size_t photos = 0;
  std::size_t raw_skipped = 0;
  bool truncated = false;
  std::optional<std::filesystem::path> copy_folder;  // the remembered import folder
  bool import_copy = false;                          // the preference
  friend bool operator==(const ImportSheet&, const ImportSheet&) = default;
};

struct ExportSheet {
  std::vector<std::int64_t> ids;
  store::Options options;
  friend bool operator==(const ExportSheet&, const ExportSheet&) = default;
};

struct PrintSheet {
  std::vector<std::int64_t> ids;
  store::Layout layout;  // margin held to 0..50 mm
  friend bool operator==(const PrintSheet&, const PrintSheet&) = default;
};

struct ShortcutsSheet {
  friend bool operator==(const ShortcutsSheet&, const ShortcutsSheet&) = default;
};

using Sheet = std::variant<AlbumPickerSheet, ExportSheet, GroupsSheet, ImportSheet, NameSheet, ShortcutsSheet, PrintSheet>;

// The dialog widths, in logical pixels, chosen by the openers.
inline constexpr float kAlbumPickerWidth = 400;
inline constexpr float kExportSheetWidth = 620;
inline constexpr float kGroupsSheetWidth = 480;
inline constexpr float kImportSheetWidth = 520;
inline constexpr float kNameSheetWidth = 440;
inline constexpr float kShortcutsSheetWidth = 520;
inline constexpr float kPrintSheetWidth = 640;

struct SheetRequest {
  Sheet sheet;
  float width = 0;
  friend bool operator==(const SheetRequest&, const SheetRequest&) = default;
};

}  // namespace photo_app::editor::commands
