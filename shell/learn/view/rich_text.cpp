/*
 * Turns marked-up text into a string with format ranges and draws it at a fixed line height.
 * Measuring and painting both go through lay_out with the same font, formats and wrapping, so the
 * lines painted at a width are those its height was computed for.
 */
#include "shell/learn/view/rich_text.h"

#include <cmath>

#include <QPainter>
#include <QTextOption>

#include "ui/components/paint.h"

namespace shell::learn::view {

namespace uc = ui::components;

RichText learn_rich_text(std::string_view marked_up, const LearnColors& colors) {
  const MarkedText marked = render_learn_markup(marked_up);
  RichText out;
  out.text = QString::fromUtf8(marked.text.data(), static_cast<qsizetype>(marked.text.size()));
  // Mark offsets count UTF-8 bytes, while QTextLayout counts UTF-16 units. After a leading "Ö",
  // byte 2 is unit 1, so the prefix is converted and measured.
  auto utf16_at = [&](std::size_t byte) {
    return static_cast<int>(QString::fromUtf8(marked.text.data(), static_cast<qsizetype>(byte)).size());
  };
  for (const MarkSpan& span : marked.spans) {
    QTextLayout::FormatRange range;
    range.start = utf16_at(span.start);
    range.length = utf16_at(span.end) - range.start;
    if (span.kind == MarkSpan::Kind::Label) {
      range.format.setFontWeight(600);
    } else {
      range.format.setFontWeight(500);
      range.format.setBackground(uc::to_qcolor(colors.fill_pressed));
    }
    out.formats.push_back(range);
  }
  return out;
}

RichTextView::RichTextView(RichText text, const TextSpec& spec, float line_height, Hsla color, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), line_height_(line_height), color_(color) {
  setFont(uc::font_for(spec, font()));
  // Ignored lets the layout choose the width freely; the height then follows from it.
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

int RichTextView::lay_out(QTextLayout& layout, int width) const {
  layout.setText(text_.text);
  layout.setFont(font());
  layout.setFormats(text_.formats);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  int lines = 0;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // Keeps the line width positive when the widget has no width yet.
    line.setLineWidth(std::max(width, 1));
    // Centres each line in its slot: with a line height of 20 and a natural height of 16, the
    // third line starts at 2 * 20 + 2 = 42.
    line.setPosition(QPointF(0, lines * line_height_ + (line_height_ - line.height()) / 2));
    ++lines;
  }
  layout.endLayout();
  // At least one line is counted, so the result never drops below one line height.
  return static_cast<int>(std::ceil(std::max(lines, 1) * line_height_));
}

int RichTextView::heightForWidth(int width) const {
  QTextLayout layout;
  return lay_out(layout, width);
}

QSize RichTextView::sizeHint() const { return {320, heightForWidth(320)}; }
QSize RichTextView::minimumSizeHint() const { return {0, static_cast<int>(std::ceil(line_height_))}; }

void RichTextView::resizeEvent(QResizeEvent*) {
  // A new width can change the number of lines, so the parent layout is asked to measure again.
  if (height() != heightForWidth(width())) updateGeometry();
}

void RichTextView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(uc::to_qcolor(color_));
  QTextLayout layout;
  lay_out(layout, width());
  layout.draw(&painter, QPointF(0, 0));
}

}  // namespace shell::learn::view
