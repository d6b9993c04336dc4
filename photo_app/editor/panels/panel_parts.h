#pragma once
// Small pieces the Edit workspace's side panels share: a muted wrapping
// hint, a block with padding around one child, titles, the tool options'
// column, lit chips, the panels' scrollers and clicks that reach the Editor.

#include <functional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "photo_app/editor/editor.h"
#include "photo_app/editor/update.h"
#include "ui/components/click_box.h"

namespace ui::components::segmented {
class SegmentedWidget;
}

class QScrollArea;
class QVBoxLayout;

namespace ui::components {
class WrappedTextWidget;
}

namespace photo_app::editor::panels {

// A wrapping 12/16 text in the muted colour, which follows the palette.
ui::components::WrappedTextWidget* muted_text(const std::string& text, QWidget* parent = nullptr);
// A 13/18 line in the body colour.
ui::components::WrappedTextWidget* title_text(const std::string& text, QWidget* parent = nullptr);
// `child` inside a block with the given padding.
QWidget* padded(QWidget* child, int left, int top, int right, int bottom, QWidget* parent = nullptr);

// A click that runs `body` on the Editor while it exists.
template <class Body>
std::function<void()> editor_action(const QPointer<Editor>& editor, Body body) {
  return [editor, body = std::move(body)] { update_editor(editor, [&](Editor& e) { body(e); }); };
}

// A pill chip, in the accent colours while it is on.
ui::components::ClickBoxSpec lit_chip_spec(const std::string& label, bool on, std::function<void()> on_click);

// The column of a tool's options inside `owner`: 16 px padding, children
// `spacing` apart, the room below left empty. Returns the column's body
// (hidden while no photo is shown) through `body`.
QVBoxLayout* options_column(QWidget* owner, int spacing, QWidget** body);
// The tool's title with its hint below.
QWidget* options_header(ui::components::WrappedTextWidget* title, ui::components::WrappedTextWidget* hint);

// A small full-width choice of two texts; `chosen` gets whether the second
// was chosen. `show_choice` lights a segment without a new record when it is lit.
ui::components::segmented::SegmentedWidget* two_way_choice(std::string id, std::string first, std::string second,
                                                           const QPointer<Editor>& editor,
                                                           std::function<void(Editor&, bool second)> chosen);
void show_choice(ui::components::segmented::SegmentedWidget* choice, std::size_t selected);

// The side panels' vertical scroller of `content`: no frame, no horizontal
// bar, the panel's own background.
QScrollArea* panel_scroller(const char* id, QWidget* content, QWidget* parent);

}  // namespace photo_app::editor::panels
