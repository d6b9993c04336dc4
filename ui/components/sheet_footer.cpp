/*
 * Builds a sheet's button row and finds which dialog its Cancel button has to close, starting from
 * the row's own place in the widget tree.
 */
#include "ui/components/sheet_footer.h"

#include <QDialog>
#include <QHBoxLayout>

#include "ui/components/button.h"

namespace ui::components {

// The nearest enclosing QDialog, counting the starting widget itself, wins and is rejected.
// Otherwise the window's direct children are searched, hidden layers are passed over, and nothing
// happens if none is found.
void close_topmost_dialog_layer(QWidget& from) {
  for (QWidget* w = &from; w; w = w->parentWidget())
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
      dialog->reject();
      return;
    }
  QWidget* window = from.window();
  QWidget* topmost = nullptr;
  for (QObject* child : window->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w && w->isVisible() && w->property("lf_dialog_layer").toBool()) topmost = w;  // later children are above
  }
  if (topmost) topmost->close();
}

QWidget* sheet_footer(button::ButtonWidget* primary, const std::string& cancel_label, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 4, 0, 0);
  layout->setSpacing(8);
  layout->addStretch(1);
  auto* cancel = new button::ButtonWidget(row);
  QWidget* anchor = row;
  cancel->apply(button::Button::make("cancel", cancel_label)
                    .variant(button::ButtonVariant::Secondary)
                    .size(button::ButtonSize::Medium)
                    .on_click([anchor](QWidget&) { close_topmost_dialog_layer(*anchor); }));
  layout->addWidget(cancel);
  if (primary) {
    // The row takes ownership of the primary button; a null one leaves Cancel alone.
    primary->setParent(row);
    layout->addWidget(primary);
  }
  return row;
}

}  // namespace ui::components
