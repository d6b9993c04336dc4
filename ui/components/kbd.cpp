/*
 * Draws one key cap whose widget size is fixed to its text. A new record resizes and repaints the
 * widget, while a theme change only repaints it with the current palette.
 */
#include "ui/components/kbd.h"

#include <QPainter>

#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace ui::components::kbd {

KbdWidget::KbdWidget(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(&theme(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void KbdWidget::apply(Kbd record) {
  record_ = std::move(record);
  // The record must be stored first, because sizeHint measures its text.
  setFixedSize(sizeHint());
  update();
}

QSize KbdWidget::sizeHint() const {
  return kbd_size(QString::fromStdString(record_.text), font()).toSize();
}

void KbdWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint_kbd(p, QPointF(0, 0), QString::fromStdString(record_.text), record_.color ? &*record_.color : nullptr,
            current_palette(), font());
}

}  // namespace ui::components::kbd
