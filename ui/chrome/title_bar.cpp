/*
 * Lays out and paints the strip across a window's top, and turns presses on its empty parts into
 * window moves and title-bar double clicks. apply() swaps in a record's elements and calls
 * relayout(), which measures them, lets title_bar_layout() divide the width and places the
 * children; resizes and layout requests lead back to relayout(). Child widgets that accept a
 * pointer event keep it, while ignored ones rise through the plain wrappers to the strip. There
 * the pointer state decides about dragging, the click counter about series, and window_ops()
 * carries out the result.
 */
#include "ui/chrome/title_bar.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

#include "ui/chrome/menu_strip.h"
#include "ui/chrome/window_ops.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace ui::chrome {

using namespace ui::components;

namespace {

constexpr int kContentHeight = kTitleBarHeight - 1;  // above the bottom border

// The leading area: presses and moves over it, its gaps included, never
// reach the strip behind it.
class BlockingRow : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // QWidget's own handlers ignore mouse events, which would hand them to the parent; accepting
  // them ends the journey here.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
  void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
};

// Empty parts of the strip: they pass every pointer event on to the strip,
// moves without a button too.
QWidget* pass_through(QWidget* parent) {
  auto* w = new QWidget(parent);
  // Without tracking Qt sends moves only while a button is down, and the strip would miss the
  // hover moves that make it forget a stale press.
  w->setMouseTracking(true);
  return w;
}

// What a child asks for: its size hint, or for a widget without one (no
// layout) its own size, within its minimum and maximum.
QSize natural_size(const QWidget* w) {
  QSize hint = w->sizeHint();
  // A centre with setFixedSize(240, 28) and no layout has an invalid hint, so its real size, 240
  // by 28, is used.
  if (!hint.isValid()) hint = w->size();
  return hint.expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
}

}  // namespace

Hsla title_bar_background(bool dark) { return hex_color(dark ? 0x171717 : 0xf8f8f8); }
Hsla title_bar_border(bool dark) { return hex_color(dark ? 0x262626 : 0xe5e5e5); }

// Splits the width inside the padding so that the centre stays in the middle while there is room.
// With 900 px and a 240 px centre: 882 available, 264 for the centre with its padding, 618 free,
// so 309 on each side and the centre starting at x = 317, provided the leading minimum is not
// above 309.
TitleBarGeometry title_bar_layout(const TitleBarSizes& s, float height) {
  const float avail = std::max(0.0f, s.width - kTitleBarPaddingLeft - kTitleBarPaddingRight);
  const float center_basis = s.center_natural + 2 * kCenterPadding;
  const float free = avail - center_basis;
  // A leading minimum above half the free room wins, which pushes the centre right and takes the
  // difference from the trailing side.
  float leading = std::max(s.leading_min, std::max(free, 0.0f) / 2);
  float center = center_basis;
  float trailing = avail - leading - center;
  // The trailing side gives up its room first. With 282 px available, a centre of 324 and no
  // leading minimum it would get -42, so it becomes 0; then a flexible centre shrinks to 282,
  // while a fixed one keeps 324 and runs past the end.
  if (trailing < 0) {
    trailing = 0;
    if (!s.fixed_center) center = std::max(0.0f, avail - leading);
  }
  TitleBarGeometry g;
  float x = kTitleBarPaddingLeft;
  g.leading_wrapper = QRectF(x, 0, leading, height);
  // The leading row takes no more than its natural width; the rest of the wrapper stays empty and
  // can be used to drag the window.
  g.leading = QRectF(x, 0, std::min(s.leading_natural, leading), height);
  x += leading;
  g.center = QRectF(x, 0, center, height);
  x += center;
  g.trailing = QRectF(x, 0, trailing, height);
  return g;
}

// A claimed press also wipes what an earlier press left behind, so neither a drag nor a click can
// follow from it.
void TitleBarPointer::press(QPointF at, bool claimed) {
  if (claimed) {
    armed_.reset();
    empty_press_ = false;
  } else {
    armed_ = at;
    empty_press_ = true;
  }
}

// Returns true at most once per press: the start point is dropped before returning, so further
// moves find nothing armed. A move without the left button means the release was not seen here,
// and drops it too.
bool TitleBarPointer::move(QPointF at, bool left_held) {
  if (!left_held) {
    armed_.reset();
    return false;
  }
  if (!armed_) return false;
  const QPointF d = at - *armed_;
  if (std::sqrt(d.x() * d.x() + d.y() * d.y()) < kDragThreshold) return false;
  armed_.reset();
  return true;
}

// Compares with the press just before, not with the first of the series, so a series goes on as
// long as each gap is short enough. Presses 40 ms apart on one spot count 1, 2, 3; one after a
// longer pause starts again at 1.
int ClickCounter::press(QPointF at, unsigned long timestamp_ms, int interval_ms, float distance) {
  const QPointF d = at - last_at_;
  // The order matters: the times are unsigned, so subtracting a later one from an earlier one
  // would wrap to a huge value. Distance is checked per axis, unlike the drag threshold.
  const bool continues = count_ > 0 && timestamp_ms >= last_ms_ &&
                         timestamp_ms - last_ms_ <= static_cast<unsigned long>(interval_ms) &&
                         std::abs(d.x()) <= distance && std::abs(d.y()) <= distance;
  count_ = continues ? count_ + 1 : 1;
  last_at_ = at;
  last_ms_ = timestamp_ms;
  return count_;
}

TitleBarWidget::TitleBarWidget(QWidget* parent) : QWidget(parent) {
  install_control_support();
  setObjectName(QStringLiteral("title-bar"));
  setFixedHeight(kTitleBarHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMouseTracking(true);
  drag_ = pass_through(this);
  drag_->setObjectName(QStringLiteral("title-bar-drag"));
  wrapper_ = pass_through(drag_);
  leading_ = new BlockingRow(wrapper_);
  leading_->setObjectName(QStringLiteral("title-bar-leading"));
  // A leading element that grows (a title in another language) gets its room.
  leading_->installEventFilter(this);
  auto* row = new QHBoxLayout(leading_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  center_box_ = pass_through(drag_);
  trailing_ = new overflow::OverflowRowWidget(drag_);
  connect(&theme(), &Theme::changed, this, qOverload<>(&QWidget::update));
  // Runs the normal path once with an empty record, so the geometry is consistent before the
  // caller's record arrives.
  apply(TitleBar{});
}

// The bar takes over the elements in the record: those a later record no longer names are deleted,
// and those it names again are kept as they are. deleteLater() lets this run even from a handler
// of an element being dropped.
void TitleBarWidget::apply(TitleBar record) {
  // Elements of the last record that this one does not hold are released.
  auto kept = [&record](QWidget* w) {
    for (const auto& l : record.leading)
      if (l == w) return true;
    for (const auto& t : record.trailing)
      if (t.element == w) return true;
    return record.center == w;
  };
  for (const auto& l : record_.leading)
    if (l && !kept(l)) l->deleteLater();
  for (const auto& t : record_.trailing)
    if (t.element && !kept(t.element)) t.element->deleteLater();
  if (record_.center && !kept(record_.center)) record_.center->deleteLater();
  // Must come after the comparisons above, because kept() reads the new record by reference and
  // would find it emptied.
  record_ = std::move(record);

  // Removing the layout items leaves the widgets alive, so kept elements can be added again in the
  // new record's order.
  auto* row = static_cast<QHBoxLayout*>(leading_->layout());
  while (row->count() > 0) delete row->takeAt(0);
  if (record_.show_menu) {
    // An existing strip is reused and only given the new settings; it is deleted when a record no
    // longer wants a menu.
    if (!menu_strip_) menu_strip_ = new MenuStripWidget(leading_);
    menu_strip_->apply(MenuStrip{record_.compact_menu});
    row->addWidget(menu_strip_, 0, Qt::AlignVCenter);
    menu_strip_->show();
  } else if (menu_strip_) {
    delete menu_strip_;
    menu_strip_ = nullptr;
  }
  for (const auto& w : record_.leading) {
    if (!w) continue;
    row->addWidget(w, 0, Qt::AlignVCenter);
    w->show();
  }
  if (record_.center) {
    // setParent() hides a widget that it moves, so the show() after it is needed.
    record_.center->setParent(center_box_);
    record_.center->show();
  }
  update();
  relayout();
}

void TitleBarWidget::relayout() {
  // Brings the row's layout up to date first, so that the hints read below belong to the current
  // elements.
  leading_->layout()->activate();
  TitleBarSizes s;
  s.width = static_cast<float>(width());
  s.leading_natural = static_cast<float>(leading_->sizeHint().width());
  s.leading_min = static_cast<float>(leading_->minimumSizeHint().width());
  if (record_.center) {
    s.has_center = true;
    s.center_natural = static_cast<float>(natural_size(record_.center).width());
  }
  s.fixed_center = record_.fixed_center;
  const TitleBarGeometry g = title_bar_layout(s, kContentHeight);

  drag_->setGeometry(0, 0, width(), kContentHeight);
  // toAlignedRect() rounds outwards, so at half pixels neighbouring areas may share a column but
  // leave no gap between them.
  wrapper_->setGeometry(g.leading_wrapper.toAlignedRect());
  // At least 28 px high and at most the content height: a title 18 px high gets a 28 px row,
  // placed at (47 - 28) / 2 = 9.
  const int lead_h = std::min(kContentHeight, std::max(leading_->sizeHint().height(), 28));
  leading_->setGeometry(0, (kContentHeight - lead_h) / 2, static_cast<int>(g.leading.width()), lead_h);
  center_box_->setGeometry(g.center.toAlignedRect());
  if (record_.center) {
    const QSize hint = natural_size(record_.center);
    // Keeps the padding on both sides free and centres the widget in the rest. In a box of 264 px
    // the inner width is 240, so a 240 px widget starts at 12; in a box of 282 px a 300 px widget
    // is cut to 258.
    const int inner = std::max(0, center_box_->width() - static_cast<int>(2 * kCenterPadding));
    const int w = std::min(hint.width(), inner);
    const int h = std::min(hint.height(), kContentHeight);
    record_.center->setGeometry(static_cast<int>(kCenterPadding) + (inner - w) / 2, (kContentHeight - h) / 2, w, h);
  }
  trailing_->setGeometry(g.trailing.toAlignedRect());
  // The right edge is measured from the window, not from the strip, which is why the window's own
  // resizes have to be watched.
  const float viewport = window() ? static_cast<float>(window()->width()) : s.width;
  trailing_->apply(overflow::OverflowRow::make("title-bar-trailing")
                       .items(record_.trailing)
                       .gap(4)
                       .reserved(0)
                       .align_start(false)
                       .occlude(true)
                       .right_edge(viewport - kTitleBarPaddingRight));
}

QSize TitleBarWidget::sizeHint() const {
  int w = static_cast<int>(kTitleBarPaddingLeft + kTitleBarPaddingRight) + leading_->sizeHint().width();
  if (record_.center) w += natural_size(record_.center).width() + static_cast<int>(2 * kCenterPadding);
  w += trailing_->sizeHint().width();
  return {w, kTitleBarHeight};
}

// A zero minimum width lets the window become narrower than the elements would like;
// title_bar_layout() then decides what gives way.
QSize TitleBarWidget::minimumSizeHint() const { return {0, kTitleBarHeight}; }

void TitleBarWidget::paintEvent(QPaintEvent*) {
  const bool dark = theme().dark();
  QPainter p(this);
  // Only the fill depends on transparency; the border line is painted either way.
  if (!record_.transparent) p.fillRect(QRect(0, 0, width(), kContentHeight), to_qcolor(title_bar_background(dark)));
  p.fillRect(QRect(0, kContentHeight, width(), 1), to_qcolor(title_bar_border(dark)));
}

void TitleBarWidget::resizeEvent(QResizeEvent*) { relayout(); }

void TitleBarWidget::left_press(QMouseEvent* event, bool double_press) {
  // Presses that an element inside claimed never come this far: they are
  // accepted on the way (the leading area, trailing items, buttons). Qt
  // pairs presses into double clicks across the whole window, so a series
  // whose other press fell on a control does not pair; the strip's own count
  // keeps a fourth press from acting again.
  double_press_ = double_press;
  // Scene positions refer to the window, so they stay comparable whichever child the event came
  // through.
  const QPointF at = event->scenePosition();
  clicks_.press(at, event->timestamp(), QGuiApplication::styleHints()->mouseDoubleClickInterval(),
                static_cast<float>(QGuiApplication::styleHints()->mouseDoubleClickDistance()));
  pointer_.press(at, false);
  pressed_here_ = true;
  event->accept();
}

void TitleBarWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  left_press(event, false);
}

// Qt sends this in place of the second press, so it has to arm the pointer as well, or a drag
// begun on that press would not move the window.
void TitleBarWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  left_press(event, true);
}

void TitleBarWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!pointer_.move(event->scenePosition(), event->buttons() & Qt::LeftButton)) return;
  // The release that ends a drag must not count as a click.
  pressed_here_ = false;
  WindowOps& ops = window_ops();
  ops.cancel_drag();
  ops.start_system_move(window());
}

void TitleBarWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  pointer_.release();
  // Both halves have to belong to the strip: the press was taken here and the release is inside
  // its bounds.
  const bool click = pressed_here_ && rect().contains(event->position().toPoint());
  pressed_here_ = false;
  // The series count is used only when Qt has paired the press too. Four quick presses therefore
  // give 1, 2, 1 and 4.
  const int count = double_press_ ? clicks_.count() : 1;
  double_press_ = false;
  if (click && pointer_.click(count)) window_ops().perform_title_bar_double_click(window());
}

bool TitleBarWidget::event(QEvent* event) {
  // ParentChange is sent only to the widget that was moved. When an ancestor moves to another
  // window, the next Show catches it.
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) watch_window();
  return QWidget::event(event);
}

void TitleBarWidget::watch_window() {
  QWidget* w = window();
  // A bar without a parent is its own window and already hears of its size through resizeEvent().
  if (w == watched_window_ || w == this) return;
  // Otherwise resizes of the former window would go on causing layouts here.
  if (watched_window_) watched_window_->removeEventFilter(this);
  watched_window_ = w;
  w->installEventFilter(this);
}

bool TitleBarWidget::eventFilter(QObject* watched, QEvent* event) {
  // The trailing row reaches to 10 px before the window's right edge.
  if (watched == watched_window_ && event->type() == QEvent::Resize) relayout();
  if (watched == leading_ && event->type() == QEvent::LayoutRequest) relayout();
  // The bar only listens; returning false lets the window and the leading row handle their events
  // as usual.
  return false;
}

TitleBarWidget* into_widget(TitleBar record, QWidget* parent) {
  auto* w = new TitleBarWidget(parent);
  w->apply(std::move(record));
  return w;
}

}  // namespace ui::chrome
