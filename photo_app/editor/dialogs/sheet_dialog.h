#pragma once
// The sheets of the main window as window-modal dialogs, one at a time: each
// dialog has the width its opener chose and shows the sheet's view as its
// content. The views come from the libraries that build the sheets, which
// register one maker per kind of sheet record at start-up; a sheet whose
// view is not registered opens nothing.

#include <QDialog>

#include <cstddef>
#include <functional>
#include <type_traits>
#include <variant>

#include "photo_app/editor/commands/sheets.h"
#include "photo_app/editor/editor.h"

class QWidget;

namespace photo_app::editor::dialogs {

// Makes the view of a sheet record for the given Editor.
using SheetViewMaker = std::function<QWidget*(const commands::Sheet& sheet, Editor& editor)>;

// The maker of one kind, by its index in commands::Sheet.
void register_sheet_view(std::size_t kind, SheetViewMaker maker);
// The index of a sheet record's kind in commands::Sheet.
template <class Record, std::size_t I = 0>
constexpr std::size_t sheet_kind() {
  if constexpr (I == std::variant_size_v<commands::Sheet>)
    return I;
  else if constexpr (std::is_same_v<Record, std::variant_alternative_t<I, commands::Sheet>>)
    return I;
  else
    return sheet_kind<Record, I + 1>();
}

template <class Record>
void register_sheet_view(SheetViewMaker maker) {
  static_assert(sheet_kind<Record>() < std::variant_size_v<commands::Sheet>, "not a kind of sheet");
  register_sheet_view(sheet_kind<Record>(), std::move(maker));
}

// A window-modal dialog over `window`, `width` logical pixels wide, holding
// `view` (which it takes over). Any sheet already open over the window is
// closed first.
QDialog* open_sheet_dialog(QWidget* window, QWidget* view, float width);

// The request's sheet over the window; nullptr when its kind has no view.
QDialog* open_sheet(QWidget* window, Editor& editor, const commands::SheetRequest& request);

// The sheet open over the window, if any.
QDialog* open_sheet_of(QWidget* window);
void close_sheet(QWidget* window);

}  // namespace photo_app::editor::dialogs
