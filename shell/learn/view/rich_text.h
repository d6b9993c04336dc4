#pragma once
// Learn texts drawn with their markup: labels in weight 600 and keys in
// weight 500 on the pressed fill, the rest in the surrounding style. The
// text wraps like ordinary text, every line as high as the line height.

#include <QList>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include "shell/learn/markup.h"
#include "shell/learn/view/look.h"

namespace shell::learn::view {

struct RichText {
  QString text;
  QList<QTextLayout::FormatRange> formats;
};

// The byte ranges of the marks become ranges of the UTF-16 text.
RichText learn_rich_text(std::string_view marked_up, const LearnColors& colors);

class RichTextView : public QWidget {
  Q_OBJECT
 public:
  RichTextView(RichText text, const TextSpec& spec, float line_height, Hsla color, QWidget* parent = nullptr);
  const QString& text() const { return text_.text; }
  const QList<QTextLayout::FormatRange>& formats() const { return text_.formats; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  int lay_out(QTextLayout& layout, int width) const;
  RichText text_;
  float line_height_;
  Hsla color_;
};

}  // namespace shell::learn::view
