/*
 * Holds the rules of the print sheet without any widget: how choices change the layout, what the
 * summary and the note say, and where things lie on the preview page. The setters that can bring
 * in an unsuitable value sanitise the layout afterwards, so the text functions and preview_page()
 * can rely on a valid one. Photo and page counts come from the transfer functions and are not
 * worked out here.
 */
#include "photo_app/editor/print/print_sheet_state.h"

#include <algorithm>

#include "photo_app/editor/sheets/texts.h"
#include "photo_app/transfer/page_geometry.h"
#include "shell/placeholders.h"

namespace photo_app::editor::print {

using sheets::SheetText;
using sheets::sheet_text;

// The stored layout may be out of range, for example a margin of 80 mm, which becomes 50.
PrintSheetState open_print_state(std::vector<std::int64_t> ids, const store::Layout& stored) {
  return {std::move(ids), store::sanitized_layout(stored)};
}

std::string print_summary_text(const PrintSheetState& state) {
  return shell::fill_placeholders(
      sheet_text(SheetText::PrintSummary),
      {{"photos", std::to_string(transfer::printed_photos(state.layout, state.ids.size()))},
       {"pages", std::to_string(transfer::printed_pages(state.layout, state.ids.size()))}});
}

std::optional<std::string> print_cut_down_text(const PrintSheetState& state) {
  const std::uint32_t photos = transfer::printed_photos(state.layout, state.ids.size());
  // An empty selection also ends here, as 0 is not less than 0.
  if (photos >= state.ids.size()) return std::nullopt;
  return shell::fill_placeholders(sheet_text(SheetText::PrintCutDown),
                                  {{"photos", std::to_string(photos)}, {"selected", std::to_string(state.ids.size())}});
}

bool print_can_start(const PrintSheetState& state) { return !state.ids.empty(); }

void set_print_paper(PrintSheetState& state, std::size_t index) {
  // Any index other than 1 means A4.
  state.layout.paper = index == 1 ? store::Paper::Letter : store::Paper::A4;
  state.layout = store::sanitized_layout(state.layout);
}

void set_print_per_page(PrintSheetState& state, std::size_t index) {
  static constexpr std::uint8_t kChoices[] = {1, 2, 4};
  // The index is capped at the last choice, so 7 gives 4 photos per page and can't read past the
  // array.
  state.layout.per_page = kChoices[std::min<std::size_t>(index, 2)];
  state.layout = store::sanitized_layout(state.layout);
}

void set_print_margin(PrintSheetState& state, double millimetres) {
  state.layout.margin_mm = millimetres;
  state.layout = store::sanitized_layout(state.layout);
}

// A flipped flag is always valid, so the two toggles skip the sanitising.
void toggle_print_fill(PrintSheetState& state) { state.layout.fill = !state.layout.fill; }
void toggle_print_names(PrintSheetState& state) { state.layout.names = !state.layout.names; }

// The inverse of set_print_per_page; a value other than 1 or 2 selects the last segment.
std::size_t per_page_choice(const store::Layout& layout) {
  return layout.per_page == 1 ? 0 : layout.per_page == 2 ? 1 : 2;
}

PreviewPage preview_page(const store::Layout& layout, const std::vector<PreviewPhoto>& photos) {
  const transfer::PageSize paper = transfer::paper_size(layout.paper);
  // One scale for both directions keeps the paper's proportions; the longer side becomes 300
  // pixels.
  const double s = kPreviewSide / std::max(paper.width, paper.height);
  PreviewPage page;
  page.page = {paper.width * s, paper.height * s};
  const std::vector<transfer::Cell> cells = transfer::print_cells(layout);
  // Stops at the shorter list, so a half-filled page has no places for its empty cells.
  for (std::size_t k = 0; k < cells.size() && k < photos.size(); ++k) {
    const transfer::Cell& cell = cells[k];
    PreviewPlace place;
    place.photo = k;
    place.place = QRectF(cell.left * s, cell.top * s, cell.width() * s, cell.height() * s);
    const QImage& thumb = photos[k].thumbnail;
    // A photo without a thumbnail still gets its place, and its name if wanted, but no image. The
    // size check also keeps the divisions below from dividing by zero.
    if (!thumb.isNull() && thumb.width() > 0 && thumb.height() > 0) {
      const double kx = cell.width() / thumb.width(), ky = cell.height() / thumb.height();
      // The smaller factor fits the whole photo, the larger covers the cell. A 300 by 200
      // thumbnail in a 480 by 330 cell has factors 1.6 and 1.65: fitting gives 480 by 320, filling
      // 495 by 330.
      const double k_scale = layout.fill ? std::max(kx, ky) : std::min(kx, ky);
      const double w = thumb.width() * k_scale, h = thumb.height() * k_scale;
      // Centred on the cell, so spare room or overhang is split evenly between opposite sides.
      const double cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
      place.image = QRectF((cx - w / 2) * s, (cy - h / 2) * s, w * s, h * s);
    }
    // The gap of 1 and the height of 9 are preview pixels and are not scaled with the page.
    if (layout.names) place.name = QRectF(cell.left * s, cell.bottom * s + 1, cell.width() * s, 9);
    page.places.push_back(place);
  }
  return page;
}

}  // namespace photo_app::editor::print
