#pragma once
// The listener rows by element id, for the elements whose id says all the row
// needs: fixed ids ("help", "slide-play", "crop-done") and repeated elements
// whose id carries the value ("folder-12", "label-red", "kw-remove-beach",
// "mask-eye-3"). A view gives its control the row of its own objectName;
// elements that carry more than their id (a tile's photo, a slider's setter,
// a history entry's settings) call the named rows of the *_rows.h headers.
//
// A row takes the Editor weakly and does nothing once it is gone.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "photo_app/editor/listeners/library_rows.h"
#include "ui/components/helpers.h"
#include "ui/components/segmented.h"
#include "ui/components/slider.h"

namespace photo_app::editor::listeners {

// A click (of a button, chip, row or menu item).
using ClickRow = std::function<void(const EditorRef& editor)>;
std::optional<ClickRow> click_row(std::string_view id);

// A segmented control's choice: "library-view", "treatment", "curve-channel",
// "grading-range", "edit-left", "spot-mode", "brush-mode".
using SegmentRow = std::function<void(const EditorRef& editor, std::size_t index)>;
std::optional<SegmentRow> segment_row(std::string_view id);

// A slider's value: "slide-seconds", "crop-angle", "grade-lum-{n}", the
// colour mixer's "{list}-{band}", "look-strength", "spot-size",
// "spot-feather", "spot-opacity", "brush-size", "brush-feather", and, for
// the mask the panel shows (`mask`), "mask-feather", "mask-amount" and
// "mask-{local key}".
using SliderRow = std::function<void(const EditorRef& editor, double value)>;
std::optional<SliderRow> slider_row(std::string_view id, std::optional<std::uint32_t> mask = std::nullopt);

// The same rows as the kit's control handlers; an empty handler for an id
// without a row.
ui::components::Handler click_handler(EditorRef editor, std::string_view id);
ui::components::segmented::SegmentedControl::ChangeHandler segment_handler(EditorRef editor, std::string_view id);
ui::components::slider::Slider::ChangeHandler slider_handler(EditorRef editor, std::string_view id,
                                                             std::optional<std::uint32_t> mask = std::nullopt);

}  // namespace photo_app::editor::listeners
