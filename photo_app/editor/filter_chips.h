#pragma once
// The quick-filter chips of the library view's filter bar: "All", "Picked",
// "3 stars and up", "Edited" and, in advanced mode, "Not used". Each shows
// whether the open library's filter matches it; a click changes the filter
// and loads the photo list again.

#include <string>
#include <string_view>
#include <vector>

#include <QPointer>

#include "photo_app/editor/editor.h"
#include "photo_app/library/query.h"

namespace photo_app::editor {

struct FilterChip {
  std::string id;     // "f-all", "f-picked", "f-three", "f-edited", "f-rejected"
  std::string label;  // current language
  bool active = false;
};

// The chips in their order; "f-rejected" only in advanced mode.
std::vector<FilterChip> filter_chips(const library::Filter& filter, bool advanced);

// What a chip's click does to a filter; the search text never changes, and
// an unknown id changes nothing.
void apply_filter_chip(library::Filter& filter, std::string_view id);

// A click: with a library open the filter changes and the library is loaded
// again (also when nothing changed); the window is refreshed either way.
// Nothing once the Editor is gone.
void click_filter_chip(const QPointer<Editor>& editor, std::string_view id);

}  // namespace photo_app::editor
