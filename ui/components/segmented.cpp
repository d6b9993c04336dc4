/*
 * Lays out and runs a row of exclusive segments, each a child ClickBox, over a rounded track that
 * the widget paints itself. restyle matches the boxes to the record's choices, fills in their
 * specs and positions them with place, the one routine behind the geometry, the size hints and the
 * height for a width. Presses and keys do not move the selection: they pass the wanted index to
 * the owner's handler, and the pill moves when the owner applies a new record.
 */
#include "ui/components/segmented.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include "ui/components/button.h"
#include "ui/components/click_box.h"
#include "ui/components/helpers.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"

namespace ui::components::segmented {

// The least width a segment is squeezed to: padding on both sides, 16 for an icon, 24 for a label
// however long, and 6 between the two. A regular segment with both needs 24 + 16 + 6 + 24 = 70, a
// small one with just a label 18 + 24 = 42.
float segment_min_width(const Segment& s, bool small) {
  const float pad = small ? 9 : 12;
  float w = 2 * pad;
  if (s.icon) w += 16;
  if (s.icon && s.label) w += 6;
  if (s.label) w += 24;
  return w;
}

// Equal segments can wrap to one per line, so the widest alone sets the minimum; otherwise all
// must fit side by side with gaps of 2. Three regular label-only segments need 4 + 48 = 52 when
// equal, else 4 + 144 + 4 = 152. The leading 4 is the track's 2 px edge on both sides.
float control_min_width(const SegmentedControl& c) {
  float w = 0;
  if (c.equal_) {
    for (const Segment& s : c.choices) w = std::max(w, segment_min_width(s, c.small_));
  } else {
    for (const Segment& s : c.choices) w += segment_min_width(s, c.small_);
    if (!c.choices.empty()) w += 2.0f * static_cast<float>(c.choices.size() - 1);
  }
  return 4 + w;
}

SegmentedWidget::SegmentedWidget(QWidget* parent) : QWidget(parent) {
  install_control_support();
  setFocusPolicy(Qt::TabFocus);
  enable_focus_ring(this, 8);
  set_accessible_role(this, QAccessible::Grouping);
  connect(&theme(), &Theme::changed, this, [this] { restyle(); });
}

void SegmentedWidget::apply(SegmentedControl record) {
  record_ = std::move(record);
  restyle();
}

// Keeps existing boxes and adds or deletes at the end, so segments_ and record_.choices have equal
// length before place indexes both.
void SegmentedWidget::restyle() {
  const Palette& pal = current_palette();
  setObjectName(QString::fromStdString(record_.id));
  while (segments_.size() > record_.choices.size()) {
    delete segments_.back();
    segments_.pop_back();
  }
  while (segments_.size() < record_.choices.size()) {
    auto* box = new ClickBox(this);
    set_accessible_role(box, QAccessible::RadioButton);
    box->show();
    segments_.push_back(box);
  }
  const float pad = record_.small_ ? 9 : 12;
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    const Segment& seg = record_.choices[i];
    const bool selected = i == record_.selected_;
    ClickBoxSpec spec;
    spec.text_color = selected ? pal.text : pal.text_secondary;
    spec.hover_text_color = pal.text;
    if (selected) {
      spec.background = pal.segment_selected;
      // The pill's soft drop and ring, those of a light Secondary button, in
      // the light palette only.
      if (!pal.dark) spec.shadows = button::secondary_shadows(false);
    }
    spec.radius = 6;
    if (seg.icon) spec.icon = *seg.icon;
    spec.label = seg.label ? QString::fromStdString(*seg.label) : QString();
    if (seg.label && !seg.tip) spec.label_id = "segment-label";
    spec.font = font_for({record_.small_ ? 12.0f : 13.0f, record_.small_ ? 16.0f : 18.0f, 500}, font());
    spec.padding_left = spec.padding_right = pad;
    spec.height = record_.small_ ? 24 : 28;
    spec.min_width = static_cast<int>(segment_min_width(seg, record_.small_));
    spec.align = Qt::AlignCenter;
    // The control itself is the tab stop, and keyPressEvent moves between segments.
    spec.activate_by_keys = false;
    spec.tip = seg.tip;
    QPointer<SegmentedWidget> self(this);
    // Compares with the selection at the time of the press, so pressing the selected segment just
    // takes the focus. The handler is copied because it may apply a new record while it runs.
    spec.on_press = [self, i] {
      if (!self) return;
      self->setFocus(Qt::MouseFocusReason);
      if (i != self->record_.selected_ && self->record_.on_change_) {
        auto handler = self->record_.on_change_;
        handler(i, *self->window());
      }
    };
    segments_[i]->setObjectName(QString::number(i));
    // A segment showing just an icon is announced by its tip's title.
    segments_[i]->setAccessibleName(seg.label   ? QString::fromStdString(*seg.label)
                                    : seg.tip   ? QString::fromStdString(seg.tip->title)
                                                : QString());
    segments_[i]->setProperty("lf_checked", selected);
    segments_[i]->apply(std::move(spec));
    // Qt clamps setGeometry to a widget's size limits, so these are lifted after apply to let the
    // box take exactly the rectangle that place computes.
    segments_[i]->setMinimumSize(0, 0);
    segments_[i]->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  setMinimumWidth(static_cast<int>(control_min_width(record_)));
  setSizePolicy(record_.full_width_ ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
  updateGeometry();
  std::vector<QRect> rects;
  // The height depends on the width through wrapping, so it is fixed first. The boxes are then
  // placed directly, because a new record can leave the widget's size unchanged and no resize
  // event would follow.
  setFixedHeight(place(width() > 0 ? width() : sizeHint().width(), nullptr));
  place(width(), &rects);
  for (std::size_t i = 0; i < rects.size(); ++i) segments_[i]->setGeometry(rects[i]);
  update();
}

// Needs segments_ and record_.choices in step. With no segments it returns the bare track edge and
// leaves out untouched, so callers pass an empty vector; a null out asks for the height alone.
int SegmentedWidget::place(int width, std::vector<QRect>* out) const {
  const int h = record_.small_ ? 24 : 28;
  const int n = static_cast<int>(segments_.size());
  if (n == 0) return 4;
  std::vector<float> natural(n), minimum(n);
  for (int i = 0; i < n; ++i) {
    natural[i] = static_cast<float>(segments_[i]->sizeHint().width());
    minimum[i] = segment_min_width(record_.choices[i], record_.small_);
    natural[i] = std::max(natural[i], minimum[i]);
  }
  const float inner = static_cast<float>(width) - 4;
  std::vector<QRectF> rects(n);
  int lines = 1;
  if (record_.equal_) {
    // Grow, never shrink: wrap onto further lines, share each line's room.
    // The lines are as few as a greedy fill needs and hold the segments
    // evenly (four on two lines: two and two, not three and one) when that
    // fits.
    auto line_end = [&](int start, int most) {
      // Takes the first segment whatever its width, so every line holds at least one and the loops
      // below always advance.
      float used = natural[start];
      int end = start + 1;
      while (end < n && end - start < most && used + 2 + natural[end] <= inner) used += 2 + natural[end++];
      return end;
    };
    int needed = 0;
    for (int start = 0; start < n; start = line_end(start, n)) ++needed;
    // Rounds up. Four segments of 60 in an inner width of 200 fit three to a line (184), so two
    // lines are needed and each gets two.
    int per_line = (n + needed - 1) / needed;
    for (int start = 0; start < n; start += per_line)
      if (line_end(start, per_line) != std::min(n, start + per_line)) {
        per_line = n;
        break;
      }
    int start = 0;
    float y = 2;
    while (start < n) {
      const int end = line_end(start, per_line);
      // Starting at -2 cancels the gap counted before the line's first segment. Two segments of 60
      // use 122 of 200, so each grows by 39 to 99.
      float used = -2;
      for (int i = start; i < end; ++i) used += 2 + natural[i];
      const float extra = std::max(0.0f, inner - used) / static_cast<float>(end - start);
      float x = 2;
      for (int i = start; i < end; ++i) {
        rects[i] = QRectF(x, y, natural[i] + extra, h);
        x += natural[i] + extra + 2;
      }
      start = end;
      if (start < n) {
        y += h + 2;
        ++lines;
      }
    }
  } else {
    std::vector<float> w = natural;
    float total = 2.0f * (n - 1);
    if (record_.full_width_) {
      // Full width starts from equal shares and ignores the natural widths, but no segment starts
      // below its minimum.
      const float share = (inner - total) / n;
      for (int i = 0; i < n; ++i) w[i] = std::max(minimum[i], share);
    }
    for (float v : w) total += v;
    if (total > inner) {
      // Shrink toward the minimum widths in proportion to each basis.
      float over = total - inner;
      for (int pass = 0; pass < 4 && over > 0.01f; ++pass) {
        float shrinkable = 0;
        for (int i = 0; i < n; ++i) shrinkable += std::max(0.0f, w[i] - minimum[i]);
        if (shrinkable <= 0) break;
        const float take = std::min(over, shrinkable);
        // Each segment gives up width in proportion to its room above the minimum. Widths 100 and
        // 60 with minimums of 48, 22 over, have 52 and 12 to give and end at about 82.1 and 55.9.
        // When the minimums themselves do not fit, the loop stops and the row overruns.
        for (int i = 0; i < n; ++i) w[i] -= take * std::max(0.0f, w[i] - minimum[i]) / shrinkable;
        over -= take;
      }
    }
    float x = 2;
    for (int i = 0; i < n; ++i) {
      rects[i] = QRectF(x, 2, w[i], h);
      x += w[i] + 2;
    }
  }
  if (out) {
    out->clear();
    for (const QRectF& r : rects) out->push_back(r.toRect());
  }
  // Two regular lines give 4 + 56 + 2 = 62, a single one 32.
  return 4 + lines * h + (lines - 1) * 2;
}

QSize SegmentedWidget::sizeHint() const {
  float w = 4;
  for (std::size_t i = 0; i < segments_.size(); ++i)
    w += std::max(static_cast<float>(segments_[i]->sizeHint().width()),
                  segment_min_width(record_.choices[i], record_.small_)) + (i ? 2 : 0);
  return {static_cast<int>(std::ceil(w)), place(static_cast<int>(std::ceil(w)), nullptr)};
}

QSize SegmentedWidget::minimumSizeHint() const {
  const int w = static_cast<int>(control_min_width(record_));
  return {w, place(w, nullptr)};
}

int SegmentedWidget::heightForWidth(int width) const { return place(width, nullptr); }

void SegmentedWidget::resizeEvent(QResizeEvent*) {
  std::vector<QRect> rects;
  const int h = place(width(), &rects);
  for (std::size_t i = 0; i < rects.size(); ++i) segments_[i]->setGeometry(rects[i]);
  // Changing the height brings another resize event, but at the same width place returns the same
  // height, so it ends there.
  if (h != height()) setFixedHeight(h);
}

void SegmentedWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(to_qcolor(current_palette().fill));
  p.drawRoundedRect(QRectF(rect()), 8, 8);
}

// Keys that move nothing, or come without a handler to tell, are ignored so that a parent widget
// can use them.
void SegmentedWidget::keyPressEvent(QKeyEvent* event) {
  if (has_modifiers(event)) return event->ignore();
  const IndexStep step = step_index_by_key(key_name(event), record_.selected_, record_.choices.size());
  if (!step.changed || !record_.on_change_) return event->ignore();
  event->accept();
  auto handler = record_.on_change_;
  handler(step.index, *window());
}

SegmentedWidget* into_widget(SegmentedControl record, QWidget* parent) {
  auto* w = new SegmentedWidget(parent);
  w->apply(std::move(record));
  return w;
}

}  // namespace ui::components::segmented
