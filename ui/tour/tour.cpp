/*
 * Keeps the state of a guided tour and works out its geometry. Starting fills the step list and
 * sets the current index, moving on or back changes that index, and running past the last step
 * ends the tour. Each of these changes emits changed(), which the view answers by drawing. The
 * free functions at the end hold no state: they turn a target rectangle and a window size into a
 * card position and a backdrop, and a progress value into opacity and offset.
 */
#include "ui/tour/tour.h"

#include <algorithm>

#include <QApplication>
#include <QWidget>

#include "ui/components/easing.h"

namespace ui::components::tour {

Tour::Tour(QObject* parent) : QObject(parent) {}

// Climbs from the widget itself to its top ancestor, so a button inside the card counts through
// the marked card. Null gives false.
bool is_tour_element(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w->property("lf_tour").toBool()) return true;
  return false;
}

void mark_tour_element(QWidget* widget) { widget->setProperty("lf_tour", true); }

void Tour::start_tour(std::vector<TourStep> steps, QWidget* window) {
  if (steps.empty()) return;
  const bool was_running = running();
  steps_ = std::move(steps);
  current_ = 0;
  misses_ = 0;
  // The window's focus child holds its keyboard focus, also while another
  // window is active.
  QWidget* focused = window ? window->window()->focusWidget() : QApplication::focusWidget();
  // Restarting keeps the element the first start remembered: the focus is
  // the tour's own by now, and remembering it would lose the user's place.
  if (!(was_running && saved_focus_)) saved_focus_ = focused && !is_tour_element(focused) ? focused : nullptr;
  // Comes before the focus call because the view shows itself in its handler, and a hidden widget
  // cannot take the focus.
  emit changed();
  if (focus_target_) focus_target_->setFocus(Qt::OtherFocusReason);
}

void Tour::end_tour(bool skipped) {
  if (!current_) return;
  // Cleared before the focus moves and the signals go out, so a handler that calls end_tour again
  // stops at the check above.
  current_.reset();
  if (saved_focus_) {
    QPointer<QWidget> back = saved_focus_;
    saved_focus_ = nullptr;
    back->setFocus(Qt::OtherFocusReason);
  }
  emit ended(skipped);
  emit changed();
}

void Tour::next_step() {
  if (!running()) return;
  // With three steps, index 2 gives 2 + 1 >= 3 and the tour ends as completed.
  if (*current_ + 1 >= steps_.size()) return end_tour(false);
  ++*current_;
  misses_ = 0;
  emit changed();
}

void Tour::previous_step() {
  if (!running() || *current_ == 0) return;
  --*current_;
  misses_ = 0;
  emit changed();
}

bool Tour::note_missing_target() {
  ++misses_;
  if (misses_ <= 3) return true;
  misses_ = 0;
  return false;
}

QPointF card_position(const QRectF& t, const QSizeF& viewport) {
  const float vw = static_cast<float>(viewport.width()), vh = static_cast<float>(viewport.height());
  const float x = static_cast<float>(t.x()), y = static_cast<float>(t.y());
  const float w = static_cast<float>(t.width()), h = static_cast<float>(t.height());
  float cx, cy;
  // In a window 1000 wide, a target at x 100 and 200 wide needs 616 of the 992 available, so the
  // card goes to x 316.
  if (vw - kCardMargin >= x + w + kCardGap + kCardWidth) {
    cx = x + w + kCardGap;
    cy = y;
  } else if (x - kCardGap - kCardWidth >= kCardMargin) {
    cx = x - kCardGap - kCardWidth;
    cy = y;
  } else {
    cx = x + w / 2 - kCardWidth / 2;
    cy = vh >= y + h + kCardGap + kCardPlacementHeight ? y + h + kCardGap : y - kCardGap - kCardPlacementHeight;
  }
  // std::clamp needs its lower bound not above its upper one. In a window 200 wide the difference
  // is -108, so the bound becomes 8 and the card stays at the left margin.
  const float max_x = std::max(vw - kCardWidth - kCardMargin, kCardMargin);
  const float max_y = std::max(vh - kCardPlacementHeight - kCardMargin, kCardMargin);
  return {std::clamp(cx, kCardMargin, max_x), std::clamp(cy, kCardMargin, max_y)};
}

Backdrop backdrop_for(const QRectF& t, const QSizeF& viewport) {
  const qreal vw = viewport.width(), vh = viewport.height();
  Backdrop b;
  b.hole = t.adjusted(-kHoleGrow, -kHoleGrow, kHoleGrow, kHoleGrow);
  const qreal hl = b.hole.left(), ht = b.hole.top(), hw = b.hole.width(), hh = b.hole.height();
  // Top and bottom span the full width, left and right only the hole's height, so the shades do
  // not overlap.
  b.shades[0] = QRectF(0, 0, std::max(vw, 0.0), std::max(ht, 0.0));
  b.shades[1] = QRectF(0, ht + hh, std::max(vw, 0.0), std::max(vh - ht - hh, 0.0));
  b.shades[2] = QRectF(0, ht, std::max(hl, 0.0), std::max(hh, 0.0));
  b.shades[3] = QRectF(hl + hw, ht, std::max(vw - hl - hw, 0.0), std::max(hh, 0.0));
  return b;
}

Entrance entrance_at(float progress, bool reduce_motion) {
  if (reduce_motion) return {1, 0};
  const float p = ease_standard(progress);
  // An eased value of 0.25 gives opacity 0.25 and a rise of 6 px.
  return {p, (1 - p) * 8};
}

}  // namespace ui::components::tour
