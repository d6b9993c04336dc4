/*
 * Maps the library filter to chip states and chip clicks back to filter changes. Chip states are
 * computed from the filter on each call and not stored, so they follow changes made elsewhere too.
 * A click edits the filter first, then reloads the library with it, then notifies.
 */
#include "photo_app/editor/filter_chips.h"

#include <string>

#include "photo_app/editor/texts.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"

namespace photo_app::editor {
namespace {

using library::FlagFilter;

// Tests the same four fields that "f-all" resets, so search text alone leaves that chip active.
bool all_clear(const library::Filter& f) {
  return !f.edited_only && f.flag == FlagFilter::any && !f.label && f.min_rating == 0;
}

FilterChip chip(std::string id, EditorText text, bool active) {
  return FilterChip{std::move(id), std::string(editor_text(text)), active};
}

}  // namespace

std::vector<FilterChip> filter_chips(const library::Filter& filter, bool advanced) {
  std::vector<FilterChip> chips{
      chip("f-all", EditorText::ChipAll, all_clear(filter)),
      chip("f-picked", EditorText::ChipPicked, filter.flag == FlagFilter::picked),
      chip("f-three", EditorText::ChipThreeStars, filter.min_rating >= 3),
      chip("f-edited", EditorText::ChipEdited, filter.edited_only),
  };
  if (advanced) chips.push_back(chip("f-rejected", EditorText::ChipNotUsed, filter.flag == FlagFilter::rejected));
  return chips;
}

void apply_filter_chip(library::Filter& filter, std::string_view id) {
  if (id == "f-all") {
    filter.edited_only = false;
    filter.flag = FlagFilter::any;
    filter.label.reset();
    filter.min_rating = 0;
  } else if (id == "f-picked") {
    // Picked and rejected share one field, so turning one on replaces the other.
    filter.flag = filter.flag == FlagFilter::picked ? FlagFilter::any : FlagFilter::picked;
  } else if (id == "f-three") {
    // Matches the chip's active test: 2 becomes 3, while 3, 4 or 5 goes back to 0.
    filter.min_rating = filter.min_rating < 3 ? 3 : 0;
  } else if (id == "f-edited") {
    filter.edited_only = !filter.edited_only;
  } else if (id == "f-rejected") {
    filter.flag = filter.flag == FlagFilter::rejected ? FlagFilter::any : FlagFilter::rejected;
  }
}

void click_filter_chip(const QPointer<Editor>& editor, std::string_view id) {
  // The closure owns a copy of the id, so it does not rely on the caller's view.
  update_editor(editor, [id = std::string(id)](Editor& e) {
    if (e.library) {
      apply_filter_chip(e.library->filter, id);
      reload_library(*e.library);
    }
    e.notify();
  });
}

}  // namespace photo_app::editor
