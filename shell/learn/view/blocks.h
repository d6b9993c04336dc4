#pragma once
// The pieces the list and the article share: a topic's meta line (reading
// time, steps, the read mark) and the article's content blocks (paragraphs,
// numbered steps, "Good to know" tips and headings).

#include <span>
#include <vector>

#include <QWidget>

#include "shell/learn/stats.h"
#include "shell/learn/topic.h"
#include "shell/learn/view/look.h"

namespace shell::learn::view {

// Items on one line each, wrapping onto further lines when the width ends:
// gaps 12 across and 2 between lines, items centred on their line.
class FlowRow : public QWidget {
  Q_OBJECT
 public:
  explicit FlowRow(QWidget* parent = nullptr);
  void add(QWidget* item);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  int place(int width, bool move) const;
  std::vector<QWidget*> items_;
};

QWidget* render_topic_meta(const std::vector<TopicStat>& stats, bool show_read, const LearnColors& colors);

// One column of the blocks in their order, 16 px apart.
QWidget* render_learn_blocks(std::span<const LearnBlock> blocks, const LearnColors& colors);

}  // namespace shell::learn::view
