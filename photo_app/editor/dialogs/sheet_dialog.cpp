/*
 * Keeps one view maker per kind of sheet and shows the made view in a dialog over the window.
 * open_sheet looks up the maker by the record's index in the variant, and open_sheet_dialog closes
 * the sheet in place before it builds the next. Sheets are recognised by a property set on the
 * dialog, so other dialogs of the window are left alone.
 */
#include "photo_app/editor/dialogs/sheet_dialog.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <array>
#include <cmath>

namespace photo_app::editor::dialogs {

namespace {

constexpr const char* kSheetProperty = "lf_sheet";

// A static inside the function exists from its first use, so makers can be registered during
// start-up in whatever order.
std::array<SheetViewMaker, std::variant_size_v<commands::Sheet>>& makers() {
  static std::array<SheetViewMaker, std::variant_size_v<commands::Sheet>> registered;
  return registered;
}

}  // namespace

void register_sheet_view(std::size_t kind, SheetViewMaker maker) {
  if (kind < makers().size()) makers()[kind] = std::move(maker);
}

QDialog* open_sheet_of(QWidget* window) {
  if (!window) return nullptr;
  // A closed dialog stays a child of the window until its deferred deletion runs; the visibility
  // test passes over it.
  for (auto* dialog : window->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
    if (dialog->property(kSheetProperty).toBool() && dialog->isVisible()) return dialog;
  return nullptr;
}

void close_sheet(QWidget* window) {
  if (QDialog* open = open_sheet_of(window)) open->close();
}

QDialog* open_sheet_dialog(QWidget* window, QWidget* view, float width) {
  close_sheet(window);
  auto* dialog = new QDialog(window);
  dialog->setObjectName("sheet");
  dialog->setProperty(kSheetProperty, true);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setFixedWidth(static_cast<int>(std::lround(width)));
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  if (view) layout->addWidget(view);
  dialog->open();
  return dialog;
}

QDialog* open_sheet(QWidget* window, Editor& editor, const commands::SheetRequest& request) {
  const SheetViewMaker& maker = makers()[request.sheet.index()];
  if (!maker) return nullptr;
  return open_sheet_dialog(window, maker(request.sheet, editor), request.width);
}

}  // namespace photo_app::editor::dialogs
