#pragma once
// The Library workspace's small sheets: the name sheet (a new album, a new
// smart album, or an album's new name) and the album picker (the plain
// albums the target photos can join). Each reads its own inputs and hands
// the answer to its handler; closing is the kit's close of the topmost
// dialog layer, done by the handler's caller (the confirmations).

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QLineEdit;

namespace photo_app::editor::sheets {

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

}  // namespace photo_app::editor::sheets
