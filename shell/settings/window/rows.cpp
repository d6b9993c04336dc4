/*
 * Lays out setting rows and wrapping groups by hand, and paints the cards that hold the rows. A
 * row sets its controls to the right of its text as long as the text keeps a minimum width, and
 * otherwise on a line below. The height a row reports and the places it gives its children come
 * from separate methods, which share wraps_at and the size helpers and must keep to the same sums,
 * or content is cut off. A wrapping group measures and places with a single function instead.
 * Child widgets belong to their parents; the vectors only refer to them.
 */
#include "shell/settings/window/rows.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "shell/settings/window/look.h"
#include "ui/components/paint.h"

namespace shell::settings {
namespace {

namespace uc = ui::components;

// Measuring and placing both count these gaps, so a change here affects the two alike.
constexpr int kPadX = 16;
constexpr int kPadY = 12;
constexpr int kColumnGap = 20;
// Separates neighbouring controls, and also the text from controls that have moved below it.
constexpr int kLineGap = 8;

// Draws the rounded card and a divider under every row but the last.
class Card : public QWidget {
 public:
  explicit Card(const std::vector<QWidget*>& rows) {
    setObjectName(QStringLiteral("settings-card"));
    auto* column = new QVBoxLayout(this);
    // One pixel on each side keeps the rows off the border that paintEvent draws.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    for (QWidget* row : rows) {
      column->addWidget(row);
      rows_.push_back(row);
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const uc::Palette& pal = colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(uc::to_qcolor(pal.border), 1));
    p.setBrush(uc::to_qcolor(pal.surface_raised));
    // A pen one pixel wide is centred on its path. Moving the path in by half a pixel puts the
    // line on whole pixels: in a card 100 wide it runs from 0.5 to 99.5 and covers 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Written as i + 1 < size so that an empty card draws nothing, where size() - 1 would wrap
    // round. Three rows give two dividers.
    for (std::size_t i = 0; i + 1 < rows_.size(); ++i) {
      // QRect::bottom() is the last pixel line inside the row, so the divider lies on the row's
      // own lower edge: a row at y 1 with height 50 has it at y 50. The rows need no spacing for
      // it.
      const QRect box = rows_[i]->geometry();
      p.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), uc::to_qcolor(pal.border));
    }
  }

 private:
  std::vector<QWidget*> rows_;
};

}  // namespace

SettingRow::SettingRow(std::string_view title, const std::optional<std::string>& description,
                       std::vector<QWidget*> controls, const std::optional<std::string>& note, QWidget* parent)
    : QWidget(parent) {
  const uc::Palette& pal = colors();
  text_ = new QWidget(this);
  auto* column = new QVBoxLayout(text_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(text_block(title, kRowTitleStyle, pal.text));
  if (description) column->addWidget(text_block(*description, kDescriptionStyle, pal.text_secondary));
  if (note) {
    auto* line = text_block(*note, kRowTitleStyle, pal.text);
    line->setObjectName(QStringLiteral("setting-note"));
    column->addWidget(line);
  }
  // The controls are the row's own children, so their shadows, which lie
  // outside them, are drawn by the row.
  for (QWidget* control : controls)
    if (control != nullptr) {
      control->setParent(this);
      controls_.push_back(control);
    }
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // The row has no layout of its own, so Qt learns from this flag that it must ask
  // heightForWidth().
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

QSize SettingRow::controls_size() const {
  QSize size(0, 0);
  for (QWidget* control : controls_) {
    // place_controls works out each control's size in the same way; the two must agree for the
    // controls to fit their box.
    const QSize own = control->sizeHint().expandedTo(control->minimumSizeHint());
    // Widths add up with a gap before each control but the first, and the tallest sets the height.
    // Controls of 120 by 32 and 80 by 28 give 208 by 32.
    size = {size.width() + (size.width() > 0 ? kLineGap : 0) + own.width(), std::max(size.height(), own.height())};
  }
  return size;
}

// On a line of their own the controls keep their width, at most the line's;
// a single control that grows takes the whole line, at the height it needs
// for it.
QSize SettingRow::wrapped_controls_size(int inner) const {
  const QSize natural = controls_size();
  if (controls_.size() == 1) {
    QWidget* control = controls_.front();
    // A WrappingGroup is such a control: it gets the full line and then says how high its broken
    // lines are at that width.
    const bool grows = control->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    const int width = grows ? inner : std::min(natural.width(), inner);
    return {width, control->hasHeightForWidth() ? control->heightForWidth(width) : natural.height()};
  }
  return {std::min(natural.width(), inner), natural.height()};
}

// Tests whether the text would get less than kRowTextMinWidth beside the controls. In a row 500
// wide with controls 208 wide, 500 - 32 - 208 - 20 leaves 240 for the text.
bool SettingRow::wraps_at(int width) const {
  if (controls_.empty()) return false;
  return width - 2 * kPadX - controls_size().width() - kColumnGap < kRowTextMinWidth;
}

// Mirrors the two arrangements of place(). For text 36 high and controls 32 high, the row needs 24
// + 36 = 60 side by side, and 24 + 36 + 8 + 32 = 100 when the controls wrap.
int SettingRow::heightForWidth(int width) const {
  // A row narrower than its padding would give a negative width, so it is held at 0.
  const int inner = std::max(0, width - 2 * kPadX);
  if (wraps_at(width))
    return 2 * kPadY + text_->heightForWidth(inner) + kLineGap + wrapped_controls_size(inner).height();
  const QSize controls = controls_size();
  const int text_width = controls_.empty() ? inner : inner - controls.width() - kColumnGap;
  return 2 * kPadY + std::max(text_->heightForWidth(text_width), controls.height());
}

QSize SettingRow::sizeHint() const {
  const int controls = controls_.empty() ? 0 : kColumnGap + controls_size().width();
  // The extra 120 goes to the text, so at the preferred width the row is clear of the point where
  // it wraps.
  const int width = 2 * kPadX + kRowTextMinWidth + controls + 120;
  return {width, heightForWidth(width)};
}

// The least width, with the height of the row side by side: a scroll area
// sums these heights, and the rows that wrap report their own height for
// the width they get.
QSize SettingRow::minimumSizeHint() const {
  // At the least width the controls have their own line, so the wider of text and controls counts
  // and not their sum.
  int controls = 0;
  for (QWidget* control : controls_) controls += control->minimumSizeHint().width() + (controls > 0 ? kLineGap : 0);
  return {2 * kPadX + std::max(kRowTextMinWidth, controls), heightForWidth(sizeHint().width())};
}

void SettingRow::resizeEvent(QResizeEvent*) { place(); }

// Left to right in the box, each centred on the box's height.
void SettingRow::place_controls(const QRect& box) {
  // A single control fills the box, which was already sized for it. This is how a growing control
  // gets the whole line.
  if (controls_.size() == 1) {
    controls_.front()->setGeometry(box);
    return;
  }
  int x = box.left();
  for (QWidget* control : controls_) {
    const QSize own = control->sizeHint().expandedTo(control->minimumSizeHint());
    // A control 20 high in a box 32 high starts 6 below the box's top.
    control->setGeometry(x, box.top() + (box.height() - own.height()) / 2, own.width(), own.height());
    x += own.width() + kLineGap;
  }
}

void SettingRow::place() {
  const int inner = std::max(0, width() - 2 * kPadX);
  // The wrapped arrangement starts at the top padding and is not centred in a row that is higher
  // than it needs.
  if (wraps_at(width())) {
    const int text_height = text_->heightForWidth(inner);
    text_->setGeometry(kPadX, kPadY, inner, text_height);
    place_controls(QRect(QPoint(kPadX, kPadY + text_height + kLineGap), wrapped_controls_size(inner)));
    return;
  }
  const QSize controls = controls_size();
  const int text_width = controls_.empty() ? inner : inner - controls.width() - kColumnGap;
  const int text_height = text_->heightForWidth(text_width);
  const int content = std::max(text_height, controls.height());
  // The taller of text and controls is centred in the row, and the other is centred against it. In
  // a row 80 high with text of 36 and controls of 32, the text starts at 22 and the controls at
  // 24.
  const int top = (height() - content) / 2;
  text_->setGeometry(kPadX, top + (content - text_height) / 2, text_width, text_height);
  // The controls end at the right padding, whatever width the text uses.
  if (!controls_.empty())
    place_controls(QRect(QPoint(kPadX + inner - controls.width(), top + (content - controls.height()) / 2), controls));
}

// The control may be null: the constructor leaves out null entries, and the text then gets the
// full inner width.
SettingRow* setting_row(std::string_view title, const std::optional<std::string>& description, QWidget* control,
                        const std::optional<std::string>& note) {
  return new SettingRow(title, description, std::vector<QWidget*>{control}, note);
}

SettingRow* setting_row(std::string_view title, const std::optional<std::string>& description,
                        std::vector<QWidget*> controls, const std::optional<std::string>& note) {
  return new SettingRow(title, description, std::move(controls), note);
}

QWidget* settings_card(const std::vector<QWidget*>& rows) { return new Card(rows); }

namespace {

// Controls side by side that go on to further lines where the width ends.
class WrappingGroup : public QWidget {
 public:
  explicit WrappingGroup(const std::vector<QWidget*>& controls) {
    for (QWidget* control : controls) {
      control->setParent(this);
      controls_.push_back(control);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Lets the row around the group ask for its height at a given width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return place(width, false); }
  QSize sizeHint() const override {
    int width = 0;
    for (QWidget* control : controls_) width += control->sizeHint().width() + (width ? kLineGap : 0);
    // Only measures, since move is false. At this width the controls fit on one line.
    return {width, place(width, false)};
  }
  QSize minimumSizeHint() const override {
    int width = 0;
    // The widest control sets the least width, so that each one still fits on a line by itself.
    for (QWidget* control : controls_) width = std::max(width, control->sizeHint().width());
    return {width, place(width, false)};
  }

 protected:
  void resizeEvent(QResizeEvent*) override { place(width(), true); }

 private:
  // The height the controls take at the width; moves them there when asked.
  int place(int width, bool move) const {
    int x = 0, y = 0, line = 0;
    for (QWidget* control : controls_) {
      const QSize size = control->sizeHint();
      // The test for x > 0 keeps a control that is wider than the group on its line, where it
      // would otherwise leave an empty one above. For controls 90, 90 and 60 wide and 32 high in a
      // width of 200, the second ends at 188; the third would end at 256, so it goes to y 40 and
      // the height is 72.
      if (x > 0 && x + size.width() > width) {
        x = 0;
        y += line + kLineGap;
        line = 0;
      }
      if (move) control->setGeometry(x, y, size.width(), size.height());
      x += size.width() + kLineGap;
      line = std::max(line, size.height());
    }
    // The last line's height is added without a gap after it, and a group without controls gives
    // 0.
    return y + line;
  }
  std::vector<QWidget*> controls_;
};

}  // namespace

QWidget* wrapping_group(const std::vector<QWidget*>& controls) { return new WrappingGroup(controls); }


}  // namespace shell::settings
