/*
 * Lays out, paints and handles the clicks of one fixed-height row. apply stores a new spec,
 * creates or hides the delete button and repaints if something painted has changed. paintEvent
 * works from the right edge inwards, so the button and the detail take their room before the name
 * gets the rest. The mouse handlers read the callbacks from the stored spec at the moment of the
 * click.
 */
#include "photo_app/editor/panels/list_row.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/components/paint.h"
#include "ui/components/palette.h"
#include "ui/components/theme.h"
#include "ui/components/text_style.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor::panels {

namespace uc = ui::components;

ListRow::ListRow(QWidget* parent) : QWidget(parent) {
  setFixedHeight(32);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

void ListRow::apply(ListRowSpec spec) {
  // The callbacks and the tooltip are left out because paintEvent does not use them; they are
  // still replaced below.
  const bool same_look = spec.id == spec_.id && spec.name == spec_.name && spec.detail == spec_.detail &&
                         spec.current == spec_.current && spec.delete_id == spec_.delete_id;
  spec_ = std::move(spec);
  setObjectName(QString::fromStdString(spec_.id));
  if (!spec_.delete_id.empty()) {
    // The button is made on first need and then hidden or reused. As a child of the row, it is
    // deleted with it.
    if (!delete_) delete_ = new ui::widgets::IconButtonWidget(this);
    delete_->apply(ui::widgets::IconButton::make(spec_.delete_id, "icons/x.svg")
                       .tooltip(spec_.delete_tip)
                       .on_click([this](QWidget&) {
                         // Looks up spec_ when clicked, so it runs the callback of the latest
                         // apply.
                         if (spec_.on_delete) spec_.on_delete();
                       }));
    delete_->show();
    // The row's own size may not have changed, so Qt need not send a resize; the handler ignores
    // its argument, which makes nullptr fine here.
    resizeEvent(nullptr);
  } else if (delete_) {
    delete_->hide();
  }
  if (!same_look) update();
}

void ListRow::resizeEvent(QResizeEvent*) {
  if (!delete_) return;
  const QSize size = delete_->sizeHint();
  // The button's right edge lies 12 px from the row's. In a 248 px row a 24 px button gets x = 212
  // and y = 4.
  delete_->setGeometry(width() - 16 - size.width() + 4, (height() - size.height()) / 2, size.width(), size.height());
}

void ListRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const uc::Palette& palette = uc::current_palette();
  if (spec_.current) p.fillRect(rect(), uc::to_qcolor(palette.accent_tint));
  if (hovered_) p.fillRect(rect(), uc::to_qcolor(palette.hover));
  int right = width() - 16;
  // With the button at x = 212, text must end at 204. A 30 px detail then starts at 174 and moves
  // the limit for the name to 166, leaving the name 150 px from x = 16.
  if (delete_ && delete_->isVisible()) right = delete_->x() - 8;
  if (!spec_.detail.empty()) {
    const QFont small = uc::font_for(uc::SMALL, font());
    const QString detail = QString::fromStdString(spec_.detail);
    const int w = QFontMetrics(small).horizontalAdvance(detail);
    p.setFont(small);
    p.setPen(uc::to_qcolor(palette.text_tertiary));
    p.drawText(QRect(right - w, 0, w, height()), Qt::AlignVCenter | Qt::AlignRight, detail);
    right -= w + 8;
  }
  const QFont body = uc::font_for(uc::BODY, font());
  p.setFont(body);
  p.setPen(uc::to_qcolor(palette.text));
  const QString name = uc::truncate_text(QString::fromStdString(spec_.name), body, float(std::max(0, right - 16)));
  p.drawText(QRect(16, 0, std::max(0, right - 16), height()), Qt::AlignVCenter | Qt::AlignLeft, name);
}

void ListRow::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
}

void ListRow::mouseReleaseEvent(QMouseEvent* event) {
  // A click needs both press and release of the left button, with the release inside the row;
  // dragging off the row cancels it.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click && spec_.on_click) spec_.on_click();
}

void ListRow::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void ListRow::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

}  // namespace photo_app::editor::panels
