#pragma once
// The button row at the foot of a sheet: Cancel, then the sheet's primary
// button, at the row's right end.

#include <string>

#include <QWidget>

namespace ui::components::button {
class ButtonWidget;
}

namespace ui::components {

// Cancel closes the topmost dialog layer: the sheet's dialog, or the
// window's topmost in-window layer (a widget with property "lf_dialog_layer").
QWidget* sheet_footer(button::ButtonWidget* primary, const std::string& cancel_label, QWidget* parent = nullptr);
// Closes the topmost dialog layer that holds or covers `from`.
void close_topmost_dialog_layer(QWidget& from);

}  // namespace ui::components
