/*
 * Measures and paints wrapped text at a given line height instead of the font's own. Counting and
 * drawing share one wrap option and the same minimum width, so a height computed from
 * wrapped_line_count matches what draw_wrapped_text fills. The widget builds its size hints and
 * vertical alignment on these functions and gets its line height through line_height_of, so a
 * style set on a parent reaches it too.
 */
#include "ui/components/wrapped_text.h"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include "ui/components/theme.h"

namespace ui::components {
namespace {

// A width no text of the controls reaches: the natural, unwrapped layout.
constexpr float kUnbounded = 1e6f;

QTextOption wrap_option(Qt::Alignment align) {
  QTextOption option;
  // Breaks between words where possible and inside a word only when it is too long for a line.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // Vertical flags are dropped because paintEvent places the text block itself.
  option.setAlignment(align & Qt::AlignHorizontal_Mask);
  return option;
}

}  // namespace

int wrapped_line_count(const QString& text, const QFont& font, float width) {
  if (text.isEmpty()) return 0;
  QTextLayout layout(text, font);
  layout.setTextOption(wrap_option(Qt::AlignLeft));
  layout.beginLayout();
  int lines = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // At least one pixel, so a zero or negative width, such as margins wider than the widget,
    // still gives a usable line count.
    line.setLineWidth(std::max(width, 1.0f));
    ++lines;
  }
  layout.endLayout();
  return lines;
}

void draw_wrapped_text(QPainter& painter, const QString& text, const QFont& font, const QRectF& box, float line_height,
                       Qt::Alignment align) {
  if (text.isEmpty()) return;
  QTextLayout layout(text, font);
  layout.setTextOption(wrap_option(align));
  layout.beginLayout();
  float y = static_cast<float>(box.top());
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max(static_cast<float>(box.width()), 1.0f));
    // The glyphs sit in the middle of their line box, the leading split
    // evenly above and below.
    line.setPosition(QPointF(0, y + (line_height - line.height()) / 2));
    y += line_height;
  }
  layout.endLayout();
  // The line positions already include the top of the box, so only its left edge is added here.
  layout.draw(&painter, QPointF(box.left(), 0));
}

WrappedTextWidget::WrappedTextWidget(QWidget* parent) : QWidget(parent) {
  // Takes the width it is given and wraps to it.
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Makes layouts ask heightForWidth, without which the row would not grow as the text wraps.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  set_accessible_role(this, QAccessible::StaticText);
}

void WrappedTextWidget::set_text(const QString& text) {
  // Line feeds of plain text break lines, as they would in a label.
  QString shown = text;
  // QTextLayout starts a new line at a line separator but not at a line feed.
  shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
  // Compared after the replacement because text_ holds the replaced form; the accessible name
  // keeps the original line feeds.
  if (shown == text_) return;
  text_ = shown;
  setAccessibleName(text);
  updateGeometry();
  update();
}

void WrappedTextWidget::set_text_style(const TextSpec& spec) {
  apply_text_style(this, spec);
  // A new line height is only a property and raises no font change event, so the layout is told
  // here.
  updateGeometry();
  update();
}

void WrappedTextWidget::set_alignment(Qt::Alignment align) {
  if (align_ == align) return;
  align_ = align;
  // Alignment moves the text without changing its size, so a repaint is enough.
  update();
}

int WrappedTextWidget::line_count() const {
  const QMargins m = contentsMargins();
  return wrapped_line_count(text_, font(), static_cast<float>(width() - m.left() - m.right()));
}

int WrappedTextWidget::text_height(int inner_width) const {
  const int lines = wrapped_line_count(text_, font(), static_cast<float>(inner_width));
  // Rounded up so that the last line is not cut: three lines of 17.5 px need 52.5 and get 53.
  return static_cast<int>(std::ceil(static_cast<float>(lines) * line_height_of(this)));
}

int WrappedTextWidget::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  return text_height(width - m.left() - m.right()) + m.top() + m.bottom();
}

QSize WrappedTextWidget::sizeHint() const {
  const QMargins m = contentsMargins();
  QTextLayout layout(text_, font());
  layout.setTextOption(wrap_option(Qt::AlignLeft));
  layout.beginLayout();
  qreal natural = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // At this width lines end only at line separators, so the result is the width of the longest
    // line as typed.
    line.setLineWidth(kUnbounded);
    natural = std::max(natural, line.naturalTextWidth());
  }
  layout.endLayout();
  const int w = static_cast<int>(std::ceil(natural)) + m.left() + m.right();
  return {w, heightForWidth(w)};
}

QSize WrappedTextWidget::minimumSizeHint() const {
  // Any width will do: the text wraps, down to a glyph a line.
  const QMargins m = contentsMargins();
  return {m.left() + m.right(), static_cast<int>(std::ceil(line_height_of(this))) + m.top() + m.bottom()};
}

void WrappedTextWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  const QRect inner = contentsRect();
  const int used = text_height(inner.width());
  int top = inner.top();
  // With 50 px of room and 36 used, centred text starts 7 px down. Text taller than the room gets
  // a negative offset and overflows equally at top and bottom.
  if (align_ & Qt::AlignVCenter) top += (inner.height() - used) / 2;
  else if (align_ & Qt::AlignBottom) top += inner.height() - used;
  draw_wrapped_text(p, text_, font(), QRectF(inner.left(), top, inner.width(), used), line_height_of(this), align_);
}

void WrappedTextWidget::changeEvent(QEvent* event) {
  // A font inherited from a parent also arrives as this event, and it can change where the text
  // wraps.
  if (event->type() == QEvent::FontChange) updateGeometry();
  QWidget::changeEvent(event);
}

}  // namespace ui::components
