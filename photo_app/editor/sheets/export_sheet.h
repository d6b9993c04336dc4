#pragma once
// The export sheet: file type, quality, colours, size, sharpening, file
// names, what goes with the files, a watermark and the folder, with the
// built-in and saved presets. It edits its own copy of the options; only its
// start button and the saving of a preset reach the window.

#include <QWidget>

#include <functional>
#include <vector>

#include "photo_app/editor/sheets/export_form.h"
#include "photo_app/editor/sheets/sheet_parts.h"

class QGridLayout;
class QLabel;
class QLineEdit;

namespace ui::components::segmented {
class SegmentedWidget;
}
namespace ui::components::slider {
class SliderWidget;
}
namespace ui::components::button {
class ButtonWidget;
}

namespace photo_app::editor::sheets {

class CheckRow;

struct ExportSheetHandlers {
  // export-go, after the sheet closed (start_export_job, no reply slot).
  std::function<void(std::vector<std::int64_t> ids, store::Options options)> start_export;
  // save-export-preset: the whole list for the store (store_export_presets),
  // or, when the store keeps its most already, word that a new name cannot
  // be kept.
  std::function<void(std::vector<store::Preset> presets)> store_presets;
  std::function<void()> presets_full;
  FolderChooser choose_folder = sheets::choose_folder;
};

class ExportSheet : public QWidget {
 public:
  ExportSheet(ExportSheetState state, ExportSheetHandlers handlers, QWidget* parent = nullptr);

  // The state with the inputs' current texts.
  const ExportSheetState& state();
  store::Options read_form();

  // The control handlers; each ends with a sync of the widgets.
  void change(const std::function<void(ExportSheetState&)>& edit);
  void choose_export_folder();
  void apply_preset_at(std::size_t index);
  void save_preset();
  void start_export();

 private:
  void sync();
  void pull_inputs();
  void rebuild_presets();

  ExportSheetState state_;
  ExportSheetHandlers handlers_;
  QLabel* title_ = nullptr;
  ui::components::segmented::SegmentedWidget *format_ = nullptr, *space_ = nullptr, *size_ = nullptr,
                                              *sharpen_ = nullptr, *naming_ = nullptr, *corner_ = nullptr;
  ui::components::slider::SliderWidget *quality_ = nullptr, *mark_size_ = nullptr, *mark_opacity_ = nullptr;
  QWidget *long_side_row_ = nullptr, *name_row_ = nullptr, *watermark_section_ = nullptr;
  QLineEdit *long_side_ = nullptr, *name_ = nullptr, *suffix_ = nullptr, *mark_text_ = nullptr,
            *preset_name_ = nullptr;
  CheckRow *keep_capture_ = nullptr, *write_info_ = nullptr, *watermark_ = nullptr;
  QLabel* folder_text_ = nullptr;
  QWidget* presets_ = nullptr;
  ui::components::button::ButtonWidget* go_ = nullptr;
};

}  // namespace photo_app::editor::sheets
