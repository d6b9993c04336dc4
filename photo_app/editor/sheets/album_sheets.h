#pragma once
// The Library workspace's small sheets: the name sheet (a new album, a new
// smart album, or an album's new name), the album picker (the plain albums
// the target photos can join) and the groups sheet (which groups of edit
// settings a copy, a match or a saved look takes). Each reads its own inputs and hands
// the answer to its handler; closing is the kit's close of the topmost
// dialog layer, done by the handler's caller (the confirmations).

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "photo_app/settings/groups.h"

class QLineEdit;

namespace ui::components::button {
class ButtonWidget;
}

namespace photo_app::editor::sheets {

class CheckRow;

enum class NameSheetPurpose : std::uint8_t { NewAlbum = 0, NewSmartAlbum = 1, Rename = 2 };

struct NameSheetState {
  NameSheetPurpose purpose = NameSheetPurpose::NewAlbum;
  std::string name;         // the field's first text
  std::string placeholder;  // set by the opener
  bool with_selected = false;
};

class NameSheet : public QWidget {
 public:
  // "name-ok" with the field's text as typed and "Add the selected photos".
  using Confirm = std::function<void(NameSheet& sheet, std::string_view typed, bool with_selected)>;
  NameSheet(NameSheetState state, Confirm confirm, QWidget* parent = nullptr);

  const NameSheetState& state() const { return state_; }

 private:
  void sync();

  NameSheetState state_;
  Confirm confirm_;
  QLineEdit* field_ = nullptr;
  QWidget* with_selected_ = nullptr;
};

struct AlbumChoice {
  std::int64_t id = 0;
  std::string name;
};

class AlbumPicker : public QWidget {
 public:
  // A row "pick-album-{id}" was clicked.
  using Pick = std::function<void(AlbumPicker& sheet, const AlbumChoice& album)>;
  AlbumPicker(std::vector<AlbumChoice> albums, Pick pick, QWidget* parent = nullptr);
};

enum class GroupsSheetPurpose : std::uint8_t { Copy = 0, Match = 1, SaveLook = 2 };

struct GroupsSheetState {
  GroupsSheetPurpose purpose = GroupsSheetPurpose::Copy;
  // The chosen groups, each once, in the order they were chosen.
  std::vector<settings::SettingsGroup> groups;
  // The heading of the name field; without one the sheet has none.
  std::optional<std::string> name_heading;
};

// Ticking a group off removes it; ticking it on puts it last.
void toggle_group(std::vector<settings::SettingsGroup>& groups, settings::SettingsGroup group);

class GroupsSheet : public QWidget {
 public:
  // "groups-ok" with the chosen groups and the name field's text, if any.
  using Confirm = std::function<void(GroupsSheet& sheet, std::vector<settings::SettingsGroup> groups,
                                     std::optional<std::string> typed)>;
  GroupsSheet(GroupsSheetState state, Confirm confirm, QWidget* parent = nullptr);

  const GroupsSheetState& state() const { return state_; }

 private:
  void change(const std::function<void(GroupsSheetState&)>& edit);
  void sync();

  GroupsSheetState state_;
  Confirm confirm_;
  QLineEdit* field_ = nullptr;
  std::vector<CheckRow*> checks_;
  ui::components::button::ButtonWidget* ok_ = nullptr;
};

}  // namespace photo_app::editor::sheets
