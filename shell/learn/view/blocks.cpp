/*
 * Turns article blocks and topic figures into widgets. render_learn_blocks picks a builder by
 * block kind and stacks the results in block order, while render_topic_meta fills a FlowRow, a row
 * that wraps its items like words. FlowRow uses the same pass, place, for measuring and for
 * moving, so the height it reports to the parent layout agrees with where the items end up.
 */
#include "shell/learn/view/blocks.h"

#include <algorithm>

#include <QBoxLayout>

#include "shell/learn/texts.h"
#include "shell/learn/view/rich_text.h"

namespace shell::learn::view {

namespace {

constexpr TextSpec kMeta{12, 16, 400};
constexpr TextSpec kBody{14, 20, 400};
constexpr TextSpec kBadge{12, 16, 600};
constexpr TextSpec kTipTitle{13, 18, 600};
constexpr TextSpec kTipText{13, 18, 400};
constexpr TextSpec kHeading{15, 20, 600};

QWidget* stat_item(std::string_view icon, const QString& text, Hsla icon_color, Hsla text_color) {
  auto* item = new QWidget;
  auto* row = new QHBoxLayout(item);
  set_box(row, 4);
  row->addWidget(new IconView(std::string(icon), 14, icon_color), 0, Qt::AlignVCenter);
  row->addWidget(line_label(text, kMeta, text_color), 0, Qt::AlignVCenter);
  return item;
}

QWidget* paragraph(const std::string& text, const LearnColors& colors) {
  return new RichTextView(learn_rich_text(text, colors), kBody, 22, colors.text);
}

QWidget* steps(const std::vector<std::string>& texts, const LearnColors& colors) {
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("learn-steps"));
  auto* layout = new QVBoxLayout(column);
  set_box(layout, 12);
  // Numbers start at 1 and count the texts as they come, so an empty text would still take a
  // number.
  int counter = 0;
  for (const std::string& text : texts) {
    ++counter;
    auto* row = new QHBoxLayout;
    set_box(row, 12);
    auto* badge_holder = new QVBoxLayout;
    set_box(badge_holder, 0, 0, 1, 0, 0);
    badge_holder->addWidget(new Badge(22, QString::number(counter), colors.fill_pressed, colors.text, kBadge));
    // The stretch below the badge holds it beside the first line when the step's text wraps over
    // several.
    badge_holder->addStretch();
    row->addLayout(badge_holder);
    row->addWidget(new RichTextView(learn_rich_text(text, colors), kBody, 22, colors.text), 1);
    layout->addLayout(row);
  }
  return column;
}

QWidget* tip(const std::string& text, const LearnColors& colors) {
  auto* box = new PanelBox;
  box->setObjectName(QStringLiteral("learn-tip"));
  box->background = colors.tip_fill;
  box->radius = 8;
  auto* row = new QHBoxLayout(box);
  set_box(row, 10, 14, 12, 14, 12);
  auto* icon_holder = new QVBoxLayout;
  set_box(icon_holder, 0, 0, 2, 0, 0);
  icon_holder->addWidget(new IconView("icons/lightbulb.svg", 16, colors.tip_icon));
  icon_holder->addStretch();
  row->addLayout(icon_holder);
  auto* column = new QVBoxLayout;
  set_box(column, 2);
  column->addWidget(wrapped_text(qt(learn_text(LearnText::GoodToKnow)), kTipTitle, colors.text));
  column->addWidget(new RichTextView(learn_rich_text(text, colors), kTipText, 20, colors.text));
  row->addLayout(column, 1);
  return box;
}

QWidget* heading(const std::string& text, const LearnColors& colors) {
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  set_box(layout, 0, 0, 8, 0, 0);
  // A heading is a plain label, so its markup is reduced to text; paragraphs, steps and tips keep
  // theirs through RichTextView.
  layout->addWidget(wrapped_text(qt(render_learn_markup(text).text), kHeading, colors.text));
  return holder;
}

}  // namespace

// The ignored width lets the row shrink and wrap instead of forcing its parent wider. Qt layouts
// ask for heightForWidth only when the policy carries this flag.
FlowRow::FlowRow(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// The row becomes the item's parent and so its owner. Items should be added before the row is
// shown, because setParent leaves a widget hidden until it or its parent is shown.
void FlowRow::add(QWidget* item) {
  item->setParent(this);
  items_.push_back(item);
  updateGeometry();
}

// Breaks the items into lines and returns the total height, moving them only if asked. At width
// 150, items 60, 70 and 50 wide and 16 high start at x 0 and 72; the third would end at 204, so it
// wraps to y 18 and the height is 34.
int FlowRow::place(int width, bool move) const {
  int x = 0, y = 0, line_height = 0;
  std::vector<QWidget*> line;
  // Centres a finished line: an item 14 high in a line of 20 moves down by 3. It reads y and
  // line_height by reference, so it must run before they change for the next line.
  auto finish_line = [&] {
    if (move)
      for (QWidget* item : line) {
        const QSize hint = item->sizeHint();
        item->setGeometry(item->x(), y + (line_height - hint.height()) / 2, hint.width(), hint.height());
      }
    line.clear();
  };
  for (QWidget* item : items_) {
    const QSize hint = item->sizeHint();
    // The first item of a line is placed even if it is wider than the row, which avoids empty
    // lines.
    if (!line.empty() && x + hint.width() > width) {
      finish_line();
      y += line_height + 2;
      x = 0;
      line_height = 0;
    }
    if (move) item->move(x, y);
    line.push_back(item);
    x += hint.width() + 12;
    line_height = std::max(line_height, hint.height());
  }
  finish_line();
  return items_.empty() ? 0 : y + line_height;
}

int FlowRow::heightForWidth(int width) const { return place(width, false); }
QSize FlowRow::sizeHint() const {
  int width = 0;
  for (QWidget* item : items_) width += item->sizeHint().width() + 12;
  // Drops the gap after the last item, and the maximum turns the -12 of an empty row into 0. A
  // width of 1 << 20, over a million pixels, is meant to keep the items on one line, so the height
  // is that of the tallest.
  return {std::max(0, width - 12), place(1 << 20, false)};
}
QSize FlowRow::minimumSizeHint() const { return {0, place(1 << 20, false)}; }
void FlowRow::resizeEvent(QResizeEvent*) {
  place(width(), true);
  // Asks the parent layout for a new height only when wrapping has changed it, so the requests
  // stop once both agree.
  if (heightForWidth(width()) != height()) updateGeometry();
}

QWidget* render_topic_meta(const std::vector<TopicStat>& stats, bool show_read, const LearnColors& colors) {
  auto* row = new FlowRow;
  row->setObjectName(QStringLiteral("learn-meta"));
  for (const TopicStat& stat : stats) row->add(stat_item(stat.icon, qt(stat.text), colors.icon_muted, colors.text_muted));
  if (show_read) {
    QWidget* read = stat_item("icons/circle-check.svg", qt(learn_text(LearnText::Read)), colors.mark_done,
                              colors.mark_done);
    read->setObjectName(QStringLiteral("learn-read"));
    row->add(read);
  }
  return row;
}

QWidget* render_learn_blocks(std::span<const LearnBlock> blocks, const LearnColors& colors) {
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("learn-blocks"));
  auto* layout = new QVBoxLayout(column);
  set_box(layout, 16);
  for (const LearnBlock& block : blocks) {
    const std::string empty;
    // Falls back to an empty string because front() on an empty vector is undefined. Both choices
    // are lvalues of the same type, so the reference binds without a copy. Steps blocks bypass it
    // and pass on their full list.
    const std::string& text = block.texts.empty() ? empty : block.texts.front();
    switch (block.kind) {
      case LearnBlock::Kind::Paragraph: layout->addWidget(paragraph(text, colors)); break;
      case LearnBlock::Kind::Steps: layout->addWidget(steps(block.texts, colors)); break;
      case LearnBlock::Kind::Tip: layout->addWidget(tip(text, colors)); break;
      case LearnBlock::Kind::Heading: layout->addWidget(heading(text, colors)); break;
    }
  }
  return column;
}

}  // namespace shell::learn::view
