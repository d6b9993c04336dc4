#pragma once
// The import sheet: how many photos the chosen files and folders hold, and
// whether the import leaves them where they are or copies them into a
// folder. Its start button hands the choice to the window.

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "photo_app/editor/sheets/sheet_parts.h"

class QLabel;

namespace ui::components::segmented {
class SegmentedWidget;
}
namespace ui::components::button {
class ButtonWidget;
}

namespace photo_app::editor::sheets {

struct ImportSheetState {
  std::vector<std::filesystem::path> paths;  // as chosen
  std::optional<std::filesystem::path> folder;
  std::uint64_t found = 0;
  std::uint64_t raw = 0;
  bool copy = false;
};

struct ImportSheetHandlers {
  // import-go, after the sheet closed: the chosen paths and, in copy mode
  // only, the folder (start_import_from_sheet).
  std::function<void(std::vector<std::filesystem::path> paths, std::optional<std::filesystem::path> folder,
                     bool copy)>
      start;
  FolderChooser choose_folder = sheets::choose_folder;
};

// "Photos found: {n}", with the skipped raw files after it when there are any.
std::string import_count_line(std::uint64_t found, std::uint64_t raw);
bool import_can_start(const ImportSheetState& state);

class ImportSheet : public QWidget {
 public:
  ImportSheet(ImportSheetState state, ImportSheetHandlers handlers, QWidget* parent = nullptr);

  const ImportSheetState& state() const { return state_; }

  // The handlers of the sheet's controls.
  void set_import_mode(std::size_t index);
  void set_import_folder(std::optional<std::filesystem::path> folder);
  void choose_import_folder();
  void start_import();

 private:
  void sync();

  ImportSheetState state_;
  ImportSheetHandlers handlers_;
  ui::components::segmented::SegmentedWidget* mode_ = nullptr;
  QLabel* note_ = nullptr;
  QWidget* folder_row_ = nullptr;
  QLabel* folder_text_ = nullptr;
  ui::components::button::ButtonWidget* go_ = nullptr;
};

}  // namespace photo_app::editor::sheets
