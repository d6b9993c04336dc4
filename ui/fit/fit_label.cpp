/*
 * Decides whether a one-line text fits its widget and paints it whole, elided or not at all. A
 * record enters through apply, which takes the font, the height and the width limit from it.
 * measure then compares the text's advance with the width on offer and keeps the answer in state_,
 * which paintEvent reads. The callback registered in the constructor feeds measure as well.
 */
#include "ui/fit/fit_label.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "ui/components/measure.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"
#include "ui/components/tooltip.h"

namespace ui::fit {

using namespace ui::components;

FitState fit_state(float text_width, float available, std::optional<float> hide_below) {
  FitState s;
  s.cut = text_width > available + 0.5f;
  // A text that fits is never hidden: with hide_below 60 and 40 px available, a 30 px text is
  // shown and a 50 px one is hidden.
  s.hidden = s.cut && hide_below && available < *hide_below;
  return s;
}

FitLabelWidget::FitLabelWidget(QWidget* parent) : QWidget(parent) {
  setMinimumWidth(20);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  measure_canvas_into_any_element(this, [this](const QRectF& bounds) { measure(static_cast<float>(bounds.width())); });
  connect(&theme(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void FitLabelWidget::apply(FitLabel record) {
  const bool text_changed = record.text != record_.text || record.style.size != record_.style.size ||
                            record.style.weight != record_.style.weight;
  record_ = std::move(record);
  setObjectName(QString::fromStdString(record_.id));
  text_font_ = font_for(record_.style, font());
  setFixedHeight(static_cast<int>(record_.style.line_height));
  setMaximumWidth(record_.max_width ? static_cast<int>(*record_.max_width) : QWIDGETSIZE_MAX);
  if (text_changed) {
    updateGeometry();
    measure(static_cast<float>(width()));
  }
  update();
}

QSize FitLabelWidget::sizeHint() const {
  const float w = static_cast<float>(QFontMetricsF(text_font_).horizontalAdvance(QString::fromStdString(record_.text)));
  // Rounded up, because a 57.8 px text given 57 would exceed the half-pixel tolerance and be cut
  // at its own hint.
  return {std::max(20, static_cast<int>(std::ceil(w))), static_cast<int>(record_.style.line_height)};
}

QSize FitLabelWidget::minimumSizeHint() const { return {20, static_cast<int>(record_.style.line_height)}; }

void FitLabelWidget::measure(float available) {
  const float w = static_cast<float>(QFontMetricsF(text_font_).horizontalAdvance(QString::fromStdString(record_.text)));
  const FitState next = fit_state(w, available, record_.hide_below);
  if (next == state_ && attached_tip(this).has_value() == (next.cut && !next.hidden)) return;
  state_ = next;
  // A hidden label takes no tooltip although its text is cut.
  if (state_.cut && !state_.hidden)
    attach_tip(this, Tip::titled(record_.text));
  else
    attach_tip(this, std::nullopt);
  update();
}

void FitLabelWidget::paintEvent(QPaintEvent*) {
  if (state_.hidden) return;
  QPainter p(this);
  p.setFont(text_font_);
  p.setPen(to_qcolor(record_.color ? *record_.color : current_palette().text));
  const QString text = QString::fromStdString(record_.text);
  // Elided with the font that measure used, so the decision and the drawing rest on the same
  // widths.
  const QString shown = state_.cut ? QFontMetricsF(text_font_).elidedText(text, Qt::ElideRight, width()) : text;
  p.drawText(QRectF(rect()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

FitLabelWidget* into_widget(FitLabel record, QWidget* parent) {
  auto* w = new FitLabelWidget(parent);
  w->apply(std::move(record));
  return w;
}

}  // namespace ui::fit
