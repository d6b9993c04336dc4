/*
 * Lays items out in one line and moves those that do not fit behind a "More" button. apply()
 * stores the record and reparents its elements; relayout() then measures their size hints, asks
 * decide_overflow() what to hide and places the group, the button and the optional tail. Resizes,
 * theme changes and, when a right edge is set, moves run relayout() again. The drop-down is a menu
 * of the hidden items' entries, or a WrapPanel of rebuilt elements when the record carries a
 * builder.
 */
#include "ui/components/overflow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QLayout>
#include <QMouseEvent>

#include "ui/components/messages.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"
#include "ui/widgets/icon_button.h"

namespace ui::components::overflow {
namespace {
constexpr float kMoreWidth = 28;

// Blocks the pointer for what lies behind the visible items when asked to.
class Group : public QWidget {
 public:
  using QWidget::QWidget;
  bool occlude = false;

 protected:
  // Qt passes an ignored mouse event on to the parent widget and ends an accepted one here. Press,
  // release and double click follow the same flag, so one click is not split between the two.
  void mousePressEvent(QMouseEvent* e) override { occlude ? e->accept() : e->ignore(); }
  void mouseReleaseEvent(QMouseEvent* e) override { occlude ? e->accept() : e->ignore(); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { occlude ? e->accept() : e->ignore(); }
};

// A flow panel for the rebuilt items of the drop-down.
class WrapPanel : public QWidget {
 public:
  // Reparenting hands the children to the panel, which destroys them with itself. The size is
  // fixed once, from the size hints at this moment.
  WrapPanel(std::vector<QWidget*> children, int max_width) : children_(std::move(children)), max_width_(max_width) {
    for (QWidget* c : children_) c->setParent(this);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, to_qcolor(current_palette().text));
    setPalette(p);
    const QSize size = arrange(max_width_);
    setFixedSize(size);
  }

 private:
  // Wrapping rows with 8 px padding and gaps; each row is centred across the
  // panel and its items on the row's middle.
  QSize arrange(int width) {
    constexpr int kPad = 8, kGap = 8;
    struct Line {
      std::vector<QWidget*> items;
      int width = 0, height = 0;
    };
    std::vector<Line> lines(1);
    for (QWidget* c : children_) {
      const QSize s = c->sizeHint();
      Line* line = &lines.back();
      // A line takes at least one item, so an item wider than the panel gets its own line instead
      // of leaving an empty one. With width 200 and items of 80, two need 8+80+8+80+8 = 184 and
      // fit; a third would need 272 and starts a new line.
      if (!line->items.empty() && kPad + line->width + kGap + s.width() + kPad > width) line = &lines.emplace_back();
      line->width += (line->items.empty() ? 0 : kGap) + s.width();
      line->height = std::max(line->height, s.height());
      line->items.push_back(c);
    }
    int inner = 0;
    for (const Line& line : lines) inner = std::max(inner, line.width);
    // Keeps the panel within the given width even when a single item is wider; such an item starts
    // at the padding and runs past it.
    inner = std::min(inner, std::max(0, width - 2 * kPad));
    int y = kPad;
    for (const Line& line : lines) {
      int x = kPad + std::max(0, (inner - line.width) / 2);
      for (QWidget* c : line.items) {
        const QSize s = c->sizeHint();
        c->setGeometry(x, y + (line.height - s.height()) / 2, s.width(), s.height());
        x += s.width() + kGap;
      }
      y += line.height + kGap;
    }
    // The loop leaves y one gap below the last row, so that gap is taken off before the bottom
    // padding is added.
    return {inner + 2 * kPad, y - kGap + kPad};
  }
  std::vector<QWidget*> children_;
  int max_width_;
};
}  // namespace

bool OverflowDecision::any_hidden() const {
  for (bool h : hidden)
    if (h) return true;
  return false;
}

OverflowDecision decide_overflow(const Measure& measure, const std::vector<bool>& may_hide, float gap,
                                 bool hide_from_end) {
  const std::size_t n = may_hide.size();
  OverflowDecision d{std::vector<bool>(n, false), false};
  // Without an available width nothing is hidden and the row counts as fitting.
  if (!measure.available) return d;
  const float threshold = *measure.available + 0.5f;
  auto needed = [&] {
    float sum = 0;
    std::size_t shown = 0;
    bool marked = false;
    for (std::size_t i = 0; i < n; ++i) {
      if (d.hidden[i]) {
        marked = true;
        continue;
      }
      ++shown;
      // An item without a measured width adds nothing here but has already been counted for a gap.
      if (i < measure.widths.size() && measure.widths[i]) sum += *measure.widths[i];
    }
    sum += gap * static_cast<float>(shown > 0 ? shown - 1 : 0);
    if (marked) sum += gap + kMoreWidth;
    return sum;
  };
  // Hides one item at a time and measures again before the next. Three items of 100 with gap 8
  // need 316; at 250 available, hiding one leaves 200 + 8 + (8 + 28) = 244, which fits.
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = hide_from_end ? n - 1 - k : k;
    if (needed() <= threshold) break;
    if (may_hide[i]) d.hidden[i] = true;
  }
  // The loop tests before it hides, so the effect of the last hide is measured here.
  d.still_too_wide = needed() > threshold;
  return d;
}

OverflowRowWidget::OverflowRowWidget(QWidget* parent) : QWidget(parent) {
  install_control_support();
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  group_ = new Group(this);
  more_ = new widgets::IconButtonWidget(this);
  more_->hide();
  connect(&theme(), &Theme::changed, this, [this] { relayout(); });
}

// The popover belongs to an id, not to this widget, so it is closed by the id relayout() attached
// it under.
OverflowRowWidget::~OverflowRowWidget() { menu::close_popover(record_.id + "-more"); }

void OverflowRowWidget::apply(OverflowRow record) {
  record_ = std::move(record);
  setObjectName(QString::fromStdString(record_.id));
  group_->setObjectName(QString::fromStdString(record_.id + "-group"));
  static_cast<Group*>(group_)->occlude = record_.occlude_;
  for (OverflowItem& item : record_.items_)
    if (item.element && item.element->parentWidget() != group_) {
      // Changing the parent hides a widget, so show() has to follow; relayout() hides it again if
      // it does not fit.
      item.element->setParent(group_);
      item.element->show();
    }
  if (record_.tail_ && record_.tail_->parentWidget() != this) {
    record_.tail_->setParent(this);
    record_.tail_->show();
  }
  updateGeometry();
  relayout();
}

QSize OverflowRowWidget::sizeHint() const {
  int w = 0, h = 0, shown = 0;
  for (const OverflowItem& item : record_.items_)
    if (item.element) {
      const QSize s = item.element->sizeHint();
      w += s.width();
      h = std::max(h, s.height());
      ++shown;
    }
  w += static_cast<int>(record_.gap_ * static_cast<float>(std::max(0, shown - 1)));
  if (record_.tail_) w += record_.tail_->sizeHint().width();
  return {w, std::max(h, 28)};
}

// A minimum below the content's width lets a layout squeeze the row, which is what makes items
// overflow. Once something is hidden, room for the button is kept unless a right edge governs the
// width.
QSize OverflowRowWidget::minimumSizeHint() const {
  if (record_.right_edge_) return {0, sizeHint().height()};
  return {decision_.any_hidden() ? static_cast<int>(kMoreWidth) : 0, sizeHint().height()};
}

void OverflowRowWidget::resizeEvent(QResizeEvent*) { relayout(); }
// The right edge is a window coordinate, so a move changes the available width even when the size
// stays the same.
void OverflowRowWidget::moveEvent(QMoveEvent*) {
  if (record_.right_edge_) relayout();
}

void OverflowRowWidget::relayout() {
  // Calls that come back while a layout is running are dropped. The flag is cleared at the very
  // end, so an early return added below would block later layouts.
  if (laying_out_) return;
  laying_out_ = true;
  const std::size_t n = record_.items_.size();
  measure_.widths.resize(n);
  std::vector<bool> may_hide(n);
  for (std::size_t i = 0; i < n; ++i) {
    const OverflowItem& item = record_.items_[i];
    // Hidden items keep being measured by their natural width.
    if (item.element) measure_.widths[i] = static_cast<float>(item.element->sizeHint().width());
    // An item may hide only if the drop-down can stand in for it: through the builder, or through
    // its own menu entry.
    may_hide[i] = record_.overflow_children_ ? true : item.menu_item.has_value();
  }
  // Both ends are taken in window coordinates. A right edge of 800 with the row at 300 and 40
  // reserved leaves 460.
  const float left_x = static_cast<float>(mapTo(window(), QPoint(0, 0)).x());
  measure_.available = (record_.right_edge_ ? *record_.right_edge_ - left_x : static_cast<float>(width())) -
                       record_.reserved_;
  decision_ = decide_overflow(measure_, may_hide, record_.gap_,
                              static_cast<bool>(record_.overflow_children_) || record_.align_start_);

  // The group: visible items in order, then "More".
  const int h = height();
  int x = 0;
  std::vector<std::size_t> visible;
  std::vector<menu::MenuItem> hidden_items;
  std::vector<std::size_t> hidden_indices;
  for (std::size_t i = 0; i < n; ++i) {
    QWidget* e = record_.items_[i].element;
    if (!e) continue;
    if (decision_.hidden[i]) {
      e->hide();
      hidden_indices.push_back(i);
      if (record_.items_[i].menu_item) hidden_items.push_back(*record_.items_[i].menu_item);
    } else {
      e->show();
      visible.push_back(i);
    }
  }
  const bool show_more = record_.overflow_children_ ? !hidden_indices.empty() : !hidden_items.empty();
  float total = 0;
  for (std::size_t i : visible) total += *measure_.widths[i];
  const float gaps = record_.gap_ * static_cast<float>(visible.empty() ? 0 : visible.size() - 1);
  float group_w = total + gaps + (show_more ? record_.gap_ + kMoreWidth : 0);
  // Still too wide: the visible items shrink in proportion.
  float scale = 1;
  // Shrinking is judged by the row's own width, which can differ from the available width through
  // the right edge and the reserve. With 300 of items and 240 of room the scale is 0.8, so an item
  // of 100 becomes 80; rounding down keeps the sum within the room.
  const float room = std::max(0.0f, static_cast<float>(width()) - (show_more ? record_.gap_ + kMoreWidth : 0) - gaps);
  if (decision_.still_too_wide && total > room && total > 0) scale = room / total;
  for (std::size_t i : visible) {
    QWidget* e = record_.items_[i].element;
    const int w = static_cast<int>(std::floor(*measure_.widths[i] * scale));
    const int eh = std::min(h, e->sizeHint().height());
    e->setGeometry(x, (h - eh) / 2, w, eh);
    x += w + static_cast<int>(record_.gap_);
  }
  more_->setVisible(show_more);
  if (show_more) {
    more_->setParent(group_);
    more_->show();
    more_->apply(widgets::IconButton::make(record_.id + "-more-button", "icons/ellipsis.svg")
                     .tip(Tip::titled(std::string(control_text(ControlText::More)))));
    more_->setGeometry(x, (h - 28) / 2, 28, 28);
    const std::string popover_id = record_.id + "-more";
    if (record_.overflow_children_) {
      auto builder = record_.overflow_children_;
      const std::vector<bool> marks = decision_.hidden;
      QPointer<OverflowRowWidget> self(this);
      // Runs when the popover opens, perhaps after this row is gone, hence the copies and the
      // guarded pointer. The builder makes the full set again; elements hidden in this layout are
      // kept by index and the others deleted, so its order must match the items.
      menu::attach_popover({more_, false}, popover_id, [builder, marks, self](std::function<void()>) -> QWidget* {
        std::vector<QWidget*> all = self ? builder(*self->window()) : std::vector<QWidget*>{};
        std::vector<QWidget*> kept;
        for (std::size_t i = 0; i < all.size(); ++i) {
          if (i < marks.size() && marks[i]) kept.push_back(all[i]);
          else delete all[i];
        }
        const int max_w = self ? std::min(self->window()->width() - 32, 560) : 560;
        return new WrapPanel(std::move(kept), max_w);
      });
    } else {
      menu::attach_menu({more_, false}, popover_id, [hidden_items] { return menu::Menu{{hidden_items.begin(), hidden_items.end()}}; });
    }
  }
  // x stands one gap past the last visible item, where the button starts. Two items of 50 with gap
  // 8 leave x at 116: the group is 108 wide without the button and 144 with it. With nothing to
  // show the result is negative and is raised to 0.
  group_w = static_cast<float>(x) + (show_more ? kMoreWidth : -record_.gap_);
  group_w = std::max(0.0f, group_w);
  const int gw = static_cast<int>(std::ceil(group_w));
  // The gap is the group's own: the tail follows the group directly.
  const int tail_w = record_.tail_ ? std::max(0, width() - gw) : 0;
  // A tail fills what the group leaves, so the group then starts at 0. Without one it is pushed
  // right unless aligned to the start: width 400 and a group of 144 give 256.
  const int gx = record_.align_start_ ? 0 : std::max(0, width() - gw - tail_w);
  group_->setGeometry(gx, 0, gw, h);
  if (record_.tail_) record_.tail_->setGeometry(record_.align_start_ ? gx + gw : width() - tail_w, 0, tail_w, h);
  laying_out_ = false;
}

// The parent owns the new widget; with a null parent the caller does.
OverflowRowWidget* into_widget(OverflowRow record, QWidget* parent) {
  auto* w = new OverflowRowWidget(parent);
  w->apply(std::move(record));
  return w;
}

}  // namespace ui::components::overflow
