#pragma once
// Text that wraps onto further lines, every line box as high as its text
// style's line height (not the font's own line spacing).

#include <QString>
#include <QWidget>

#include "ui/components/text_style.h"

class QPainter;

namespace ui::components {

// Lines of a text wrapped at word boundaries (inside a word only where one
// word is wider than the line), at a width.
int wrapped_line_count(const QString& text, const QFont& font, float width);
// Draws the wrapped text from the top of `box`, each line centred in a box of
// `line_height` and aligned across the width by `align`.
void draw_wrapped_text(QPainter& painter, const QString& text, const QFont& font, const QRectF& box, float line_height,
                       Qt::Alignment align = Qt::AlignLeft);

// A plain-text block drawn with the line height of its text style (set with
// apply_text_style, read through line_height_of); its height follows its
// width. The colour is the palette's WindowText.
class WrappedTextWidget : public QWidget {
  Q_OBJECT
 public:
  explicit WrappedTextWidget(QWidget* parent = nullptr);
  void set_text(const QString& text);
  const QString& text() const { return text_; }
  void set_text_style(const TextSpec& spec);
  // Across the width and, when the widget is taller than the text, down it.
  void set_alignment(Qt::Alignment align);
  // Lines at the current width.
  int line_count() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* event) override;

 private:
  int text_height(int inner_width) const;
  QString text_;
  Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignTop;
};

}  // namespace ui::components
