#pragma once
// The print sheet: paper, photos per page, margin, fill and names for the
// selected photos, with a live preview of the first page and a summary of
// photos and pages. Its two buttons hand the photos and the layout to the
// window: one prints through the print dialog, the other saves a PDF.

#include <QWidget>

#include <functional>
#include <vector>

#include "photo_app/editor/print/print_sheet_state.h"

class QLabel;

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
}

namespace photo_app::editor::print {

struct PrintSheetHandlers {
  // print-go and print-pdf, after the sheet closed (start_print_from_sheet,
  // choose_pdf_target).
  std::function<void(std::vector<std::int64_t> ids, store::Layout layout)> print;
  std::function<void(std::vector<std::int64_t> ids, store::Layout layout)> save_pdf;
  // The window's loaded thumbnails and file names of these photos
  // (print_preview_photos).
  std::function<std::vector<PreviewPhoto>(const std::vector<std::int64_t>& ids)> preview_photos;
};

// Draws the first page of a print: the paper, its places and the photos in
// them as the PDF will have them.
class PrintPreview : public QWidget {
 public:
  explicit PrintPreview(QWidget* parent = nullptr);
  void apply(const store::Layout& layout, std::vector<PreviewPhoto> photos);
  const PreviewPage& page() const { return page_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  store::Layout layout_;
  std::vector<PreviewPhoto> photos_;
  PreviewPage page_;
};

class PrintSheet : public QWidget {
 public:
  PrintSheet(PrintSheetState state, PrintSheetHandlers handlers, QWidget* parent = nullptr);
  const PrintSheetState& state() const { return state_; }

  void change(const std::function<void(PrintSheetState&)>& edit);
  void start_print();
  void save_as_pdf();

 private:
  void sync();

  PrintSheetState state_;
  PrintSheetHandlers handlers_;
  PrintPreview* preview_ = nullptr;
  QLabel *summary_ = nullptr, *hint_ = nullptr, *cut_down_ = nullptr;
  ui::components::segmented::SegmentedWidget *paper_ = nullptr, *per_page_ = nullptr;
  ui::components::slider::SliderWidget* margin_ = nullptr;
  sheets::CheckRow *fill_ = nullptr, *names_ = nullptr;
  ui::components::button::ButtonWidget *pdf_ = nullptr, *go_ = nullptr;
};

}  // namespace photo_app::editor::print
