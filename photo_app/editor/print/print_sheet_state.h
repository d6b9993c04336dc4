#pragma once
// What the print sheet holds and shows, apart from the widgets: the photos
// and the layout being edited (always in range), the summary, the hint and
// the cut-down note, and the preview's page and places.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include "photo_app/store/print_layout.h"

namespace photo_app::editor::print {

struct PrintSheetState {
  std::vector<std::int64_t> ids;
  store::Layout layout;  // sanitised
};

PrintSheetState open_print_state(std::vector<std::int64_t> ids, const store::Layout& stored);

// "Photos: {photos}, pages: {pages}" for what the print takes.
std::string print_summary_text(const PrintSheetState& state);
// The note when the print takes fewer photos than are selected.
std::optional<std::string> print_cut_down_text(const PrintSheetState& state);
bool print_can_start(const PrintSheetState& state);

// The change handlers of the sheet's controls; the layout stays in range.
void set_print_paper(PrintSheetState& state, std::size_t index);
void set_print_per_page(PrintSheetState& state, std::size_t index);
void set_print_margin(PrintSheetState& state, double millimetres);
void toggle_print_fill(PrintSheetState& state);
void toggle_print_names(PrintSheetState& state);
std::size_t per_page_choice(const store::Layout& layout);

// A photo of the preview: its loaded thumbnail (null when none is loaded)
// and its file name.
struct PreviewPhoto {
  QImage thumbnail;
  std::string name;
};

// The preview of the first page in pixels: the page 300 pixels on its longer
// side, each place with the photo drawn in it (clipped to the place) and the
// name's box under it.
struct PreviewPlace {
  QRectF place;
  std::optional<QRectF> image;  // where the thumbnail goes; none without one
  std::optional<QRectF> name;
  std::size_t photo = 0;        // index into the photos given
};
struct PreviewPage {
  QSizeF page;
  std::vector<PreviewPlace> places;
};
PreviewPage preview_page(const store::Layout& layout, const std::vector<PreviewPhoto>& photos);
inline constexpr double kPreviewSide = 300;

}  // namespace photo_app::editor::print
