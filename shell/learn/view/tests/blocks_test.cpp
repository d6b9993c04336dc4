/*
 * Checks how learn texts and blocks become widgets, without a panel around them. The rich text
 * cases compare ranges in the converted string, and the block cases render a column and read its
 * badges, headings and tips back through the child widgets. The light palette is passed in
 * explicitly, so the results do not depend on the current theme.
 */
#include "shell/learn/view/blocks.h"

#include <gtest/gtest.h>

#include <QFont>

#include "shell/learn/view/rich_text.h"
#include "support.h"
#include "ui/components/paint.h"
#include "ui/components/wrapped_text.h"

namespace shell::learn::view {
namespace {

TEST(RichText, LabelsBoldKeysOnThePressedFill) {
  const LearnColors colors = learn_colors(ui::components::light_palette());
  const RichText rich =
      learn_rich_text("Press {key:secondary-shift-i} or click [Import photos], then choose photos or whole folders.",
                      colors);
  EXPECT_EQ(rich.text, QString::fromUtf8("Press \u202FCtrl+Shift+I\u202F or click Import photos, then choose photos "
                                         "or whole folders."));
  ASSERT_EQ(rich.formats.size(), 2);
  // "Press " is six characters long, so the key begins at index 6.
  EXPECT_EQ(rich.formats[0].start, 6);
  // "Ctrl+Shift+I" has 12 characters, and the narrow space on either side makes 14.
  EXPECT_EQ(rich.formats[0].length, 14);
  EXPECT_EQ(rich.formats[0].format.fontWeight(), 500);
  EXPECT_EQ(rich.formats[0].format.background().color(), ui::components::to_qcolor(colors.fill_pressed));
  EXPECT_FALSE(rich.formats[0].format.hasProperty(QTextFormat::ForegroundBrush)) << "the text keeps its colour";
  EXPECT_EQ(rich.text.mid(rich.formats[1].start, rich.formats[1].length), "Import photos");
  EXPECT_EQ(rich.formats[1].format.fontWeight(), 600);
  EXPECT_FALSE(rich.formats[1].format.hasProperty(QTextFormat::BackgroundBrush));

  // Text beyond ASCII tells byte offsets from UTF-16 ones: "Öffnen Sie " is 12 bytes but 11 units,
  // and after the dash, three bytes for one unit, the key's start differs by three.
  const RichText accents = learn_rich_text("Öffnen Sie [Zuschneiden] – {key:r}", colors);
  EXPECT_EQ(accents.text.mid(accents.formats[0].start, accents.formats[0].length), "Zuschneiden");
  EXPECT_EQ(accents.text.mid(accents.formats[1].start, accents.formats[1].length), QString::fromUtf8("\u202FR\u202F"));
}

TEST(Blocks, StepsNumberedPerListTipsAndHeadings) {
  const LearnColors colors = learn_colors(ui::components::light_palette());
  std::vector<std::string> many;
  for (int i = 0; i < 11; ++i) many.push_back("step " + std::to_string(i + 1));
  // The heading between the two lists shows whether numbering restarts, and eleven steps bring in
  // numbers of two digits.
  const std::vector<LearnBlock> blocks = {LearnBlock::steps({"a", "b"}), LearnBlock::heading("About [Crop]"),
                                          LearnBlock::steps(many), LearnBlock::tip("Use [Auto]."),
                                          LearnBlock::paragraph("")};
  // The rendered column has no parent, so the unique_ptr owns it and its children.
  std::unique_ptr<QWidget> column(render_learn_blocks(blocks, colors));
  column->resize(400, 2000);
  column->show();
  QApplication::processEvents();

  std::vector<QString> numbers;
  for (auto* badge : column->findChildren<Badge*>()) numbers.push_back(badge->text());
  // Two steps and eleven steps give 13 badges; index 2 is the first of the second list and index
  // 12 its last.
  ASSERT_EQ(numbers.size(), 13u);
  EXPECT_EQ(numbers[0], "1");
  EXPECT_EQ(numbers[1], "2");
  EXPECT_EQ(numbers[2], "1") << "each list counts from 1";
  EXPECT_EQ(numbers[12], "11");
  // Two digits must not widen a badge, or the step texts would no longer line up.
  for (auto* badge : column->findChildren<Badge*>()) EXPECT_EQ(badge->size(), QSize(22, 22));

  // The tip's title is a WrappedTextWidget as well, so front() relies on the heading coming
  // earlier among the children.
  auto* heading = column->findChildren<ui::components::WrappedTextWidget*>().front();
  EXPECT_EQ(heading->text(), "About Crop") << "plain text, brackets gone";
  auto* tip = column->findChild<QWidget*>("learn-tip");
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->findChild<ui::components::WrappedTextWidget*>()->text(), "Good to know");
  EXPECT_EQ(tip->findChild<RichTextView*>()->text(), "Use Auto.");

  // No blocks still give a widget, only one without children, so callers need no null check for an
  // empty article.
  std::unique_ptr<QWidget> empty(render_learn_blocks({}, colors));
  EXPECT_EQ(empty->findChildren<QWidget*>().size(), 0);
}

TEST(Blocks, MetaLineWithTheReadMarkWraps) {
  const LearnColors colors = learn_colors(ui::components::light_palette());
  const std::vector<TopicStat> stats = {{"icons/clock.svg", "1 min read"}, {"icons/list-ordered.svg", "4 steps"}};
  std::unique_ptr<QWidget> meta(render_topic_meta(stats, true, colors));
  ASSERT_NE(meta->findChild<QWidget*>("learn-read"), nullptr);
  // The height at a generous width serves as the measure, which avoids a pixel value that would
  // depend on the font.
  const int one_line = meta->heightForWidth(1000);
  EXPECT_GT(meta->heightForWidth(60), one_line) << "narrow: the items wrap onto more lines";
  std::unique_ptr<QWidget> without(render_topic_meta(stats, false, colors));
  EXPECT_EQ(without->findChild<QWidget*>("learn-read"), nullptr);
}

}  // namespace
}  // namespace shell::learn::view
