/*
 * Turns clicks, scrolls and choices in the library and slideshow into changes of the Editor. A row
 * checks what its event needs, then hands a small body to update_editor, which calls on a command
 * or another editor operation to do the work. Several bodies capture their arguments by reference,
 * so they depend on update_editor running them before it returns. The id and label helpers are
 * pure lookups, shared with the code that finds rows by id.
 */
#include "photo_app/editor/listeners/library_rows.h"

#include <array>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/library_panel_commands.h"
#include "photo_app/editor/commands/slideshow_commands.h"
#include "photo_app/editor/commands/view_commands.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/listeners/texts.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/window/texts.h"

namespace photo_app::editor::listeners {

namespace cmd = photo_app::editor::commands;
using ListenerText::ZoomBoth;

void help_clicked(const EditorRef& editor) { update_editor(editor, cmd::toggle_learn_panel); }

// The button isn't filtered here; the whole mouse record goes to select_on_click, which has to
// tell left from right itself.
void grid_tile_pressed(const EditorRef& editor, std::int64_t photo, const Press& press) {
  update_editor(editor, [&](Editor& e) { select_on_click(e, photo, press.mouse); });
}

void filmstrip_tile_pressed(const EditorRef& editor, std::int64_t photo, const Press& press) {
  // Other buttons are turned away before the update path, so a right press causes no update at
  // all.
  if (!press.is_left()) return;
  update_editor(editor, [&](Editor& e) { select_on_click(e, photo, press.mouse); });
}

void tile_star_clicked(const EditorRef& editor, std::int64_t photo, std::uint8_t stars) {
  update_editor(editor, [&](Editor& e) {
    if (e.library) cmd::rate_tile(e, photo, stars);
  });
}

// A cell that hasn't been laid out still passes its click on, only without a point.
void large_cell_pressed(const EditorRef& editor, std::int64_t photo, const Press& press,
                        const std::optional<Bounds>& cell) {
  if (!press.is_left()) return;
  update_editor(editor, [&](Editor& e) {
    std::optional<cmd::CellPoint> where;
    // The point is made relative to the cell: with the cell at x 300 and a press at x 450, the
    // command gets 150 along with the cell's width.
    if (cell)
      where = cmd::CellPoint{cell->width, cell->height, press.position.x - cell->x, press.position.y - cell->y};
    cmd::large_cell_click(e, photo, e.library_view == LibraryView::Compare, press.mouse.click_count, where);
  });
}

void large_cell_scrolled(const EditorRef& editor, const Scroll& scroll, const std::optional<Bounds>& cell) {
  // Unlike a press, a scroll is dropped without bounds, because the command needs the cell's size.
  if (!cell) return;
  // Wheel lines become pixels here, so 3 lines count as 60, while a device that reports pixels
  // passes through unchanged.
  const Point pixels = scroll.pixels(kCellPixelsPerLine);
  update_editor(editor, [&](Editor& e) { cmd::large_cell_scroll(e, pixels.x, pixels.y, cell->width, cell->height); });
}

void survey_remove_clicked(const EditorRef& editor, std::int64_t photo) {
  update_editor(editor, [photo](Editor& e) { cmd::take_out_of_view(e, photo); });
}

void library_view_chosen(const EditorRef& editor, std::size_t index) {
  // The cast relies on the order of the LibraryView values matching the order of the segments. An
  // index such as 7 is caught before the cast and gives the grid.
  const auto view = index <= 3 ? static_cast<LibraryView>(index) : LibraryView::Grid;
  update_editor(editor, [view](Editor& e) { cmd::set_library_view(e, view); });
}

ui::components::Tip compare_view_tip() {
  return ui::components::Tip::titled(text_of(ZoomBoth)).with_detail(text_of(ListenerText::ZoomBothDetail));
}

ui::components::Tip survey_remove_tip() { return ui::components::Tip::titled(text_of(ListenerText::TakeOutOfView)); }

std::optional<FilterChip> filter_chip(std::string_view id) {
  static constexpr std::array<std::pair<std::string_view, FilterChip>, 5> kChips{{
      {"f-all", FilterChip::All},
      {"f-picked", FilterChip::Picked},
      {"f-three", FilterChip::Three},
      {"f-edited", FilterChip::Edited},
      {"f-rejected", FilterChip::Rejected},
  }};
  for (const auto& [chip_id, chip] : kChips)
    if (chip_id == id) return chip;
  return std::nullopt;
}

// Works on the filter alone, without the Editor, so the rules can be exercised by themselves.
void apply_filter_chip(library::Filter& filter, FilterChip chip) {
  using library::FlagFilter;
  switch (chip) {
    case FilterChip::All:
      filter.edited_only = false;
      filter.flag = FlagFilter::any;
      // The colour label has no chip in this group, yet All clears it too.
      filter.label.reset();
      filter.min_rating = 0;
      return;
    case FilterChip::Picked:
      // The flag holds one value, so Picked and Rejected replace each other: clicking Rejected
      // while picked is set switches straight to rejected, and a second click returns to any.
      filter.flag = filter.flag == FlagFilter::picked ? FlagFilter::any : FlagFilter::picked;
      return;
    case FilterChip::Three:
      // Any minimum of 3 or more counts as on. A minimum of 2 becomes 3, while 3 or 4 goes back to
      // 0.
      filter.min_rating = filter.min_rating < 3 ? 3 : 0;
      return;
    case FilterChip::Edited:
      filter.edited_only = !filter.edited_only;
      return;
    case FilterChip::Rejected:
      filter.flag = filter.flag == FlagFilter::rejected ? FlagFilter::any : FlagFilter::rejected;
      return;
  }
}

void filter_chip_clicked(const EditorRef& editor, FilterChip chip) {
  update_editor(editor, [chip](Editor& e) {
    // Without a library there is no filter to change, but the Editor still notifies.
    if (!e.library) return e.notify();
    cmd::change_filter(e, [chip](library::Filter& filter) { apply_filter_chip(filter, chip); });
  });
}

// The position in the list is the label's number, so "green" gives 3. Reordering the keys would
// change what the ids mean, and label_filter_tip lists its names in the same order.
std::optional<std::uint8_t> label_of_key(std::string_view key) {
  static constexpr std::array<std::string_view, 6> kKeys{"none", "red", "yellow", "green", "blue", "purple"};
  for (std::size_t i = 0; i < kKeys.size(); ++i)
    if (kKeys[i] == key) return static_cast<std::uint8_t>(i);
  return std::nullopt;
}

void label_filter_clicked(const EditorRef& editor, std::uint8_t label) {
  update_editor(editor, [label](Editor& e) {
    if (!e.library) return e.notify();
    cmd::label_filter(e, label);
  });
}

ui::components::Tip label_filter_tip(std::uint8_t label) {
  using window::WindowText;
  static constexpr std::array<WindowText, 6> kNames{WindowText::NoColour, WindowText::Red,  WindowText::Yellow,
                                                    WindowText::Green,    WindowText::Blue, WindowText::Purple};
  // A number past the last name, such as 9, falls back to the name for no colour instead of
  // reading beyond the array.
  const WindowText name = label < kNames.size() ? kNames[label] : WindowText::NoColour;
  return ui::components::Tip::titled(std::string(window::window_text(name)))
      .with_detail(text_of(ListenerText::LabelFilterDetail));
}

void keyword_suggestion_clicked(const EditorRef& editor, const std::string& keyword) {
  update_editor(editor, [&keyword](Editor& e) { set_keywords(e, keyword); });
}

void empty_library_clicked(const EditorRef& editor) {
  // The chooser is reached through the command host, so this row doesn't open any dialog itself.
  update_editor(editor, [](Editor& e) { cmd::command_host(e).choose_import_sources(e); });
}

void empty_slideshow_clicked(const EditorRef& editor) {
  update_editor(editor, [](Editor& e) { switch_workspace(e, Workspace::Library); });
}

void slide_previous_clicked(const EditorRef& editor) {
  // The sign gives the direction: -1 steps back, and the next button passes +1 to the same
  // command.
  update_editor(editor, [](Editor& e) { cmd::step_slide(e, -1); });
}

void slide_next_clicked(const EditorRef& editor) {
  update_editor(editor, [](Editor& e) { cmd::step_slide(e, +1); });
}

void slide_play_clicked(const EditorRef& editor) { update_editor(editor, cmd::toggle_slideshow); }

void slide_seconds_changed(const EditorRef& editor, double seconds) {
  // The value goes on as the slider gives it; no limit is applied here.
  update_editor(editor, [seconds](Editor& e) { cmd::set_slide_seconds(e, seconds); });
}

void slide_text_clicked(const EditorRef& editor) { update_editor(editor, cmd::toggle_slide_text); }

}  // namespace photo_app::editor::listeners
