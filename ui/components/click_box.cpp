/*
 * Draws and runs a box described entirely by a ClickBoxSpec. apply() swaps the spec, then brings
 * the cursor, focus, size, label child and shadow layer into line with it; place() computes the
 * content row that both painting and the label child use. Shadows are painted by a sibling widget
 * that has to follow the box's position, stacking and visibility. Handlers are copied before they
 * are called, because a handler may replace the spec or delete the box.
 */
#include "ui/components/click_box.h"

#include <cmath>

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "ui/components/helpers.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/fit/fit_label.h"

namespace ui::components {

ClickBoxSpec icon_box_spec(std::string icon, int icon_size, int side, Hsla color) {
  ClickBoxSpec spec;
  spec.text_color = color;
  spec.icon = std::move(icon);
  spec.icon_size = icon_size;
  // The gap counts even beside an empty label, so it must be 0 for the icon to be centred: a 16 px
  // icon in a 28 px box starts at 6, but with a gap of 6 it would start at 3.
  spec.gap = 0;
  spec.width = side;
  spec.height = side;
  // Key presses are ignored by the box and so pass on to its parent.
  spec.activate_by_keys = false;
  return spec;
}

void make_tab_stop(QWidget* widget, float ring_radius, int role) {
  widget->setFocusPolicy(Qt::TabFocus);
  widget->setCursor(Qt::PointingHandCursor);
  enable_focus_ring(widget, ring_radius);
  set_accessible_role(widget, role);
}

// Paints a box's outer shadows from beneath it, as a sibling in the box's
// parent that reaches as far as the shadows do.
class ClickBox::ShadowLayer : public QWidget {
 public:
  ShadowLayer(ClickBox* box, QWidget* parent) : QWidget(parent), box_(box) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!box_->revealed()) return;
    QPainter p(this);
    p.setOpacity(box_->spec_.opacity);
    // Moves the box's rectangle into the layer's coordinates: a box at (100, 50) under a layer at
    // (96, 46) is drawn at (4, 4).
    paint_box_shadows(p, QRectF(box_->geometry().translated(-pos())), box_->spec_.radius, box_->spec_.shadows);
  }

 private:
  ClickBox* box_;
};

ClickBox::ClickBox(QWidget* parent) : QWidget(parent) {
  install_control_support();
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::NoFocus);
}

// The layer is a child of the box's parent, so it does not go with the box by itself. If the
// parent deleted it first, the QPointer is null and the delete does nothing.
ClickBox::~ClickBox() { delete shadow_layer_.data(); }

void ClickBox::sync_shadow_layer() {
  QWidget* parent = parentWidget();
  if (spec_.shadows.empty() || !parent) {
    delete shadow_layer_.data();
    return;
  }
  if (!shadow_layer_) shadow_layer_ = new ShadowLayer(this, parent);
  else if (shadow_layer_->parentWidget() != parent) shadow_layer_->setParent(parent);
  // Rounds up and adds a pixel for soft edges: an extent of 2.5 gives a reach of 4 on each side.
  const int reach = static_cast<int>(std::ceil(shadow_extent(spec_.shadows))) + 1;
  shadow_layer_->setGeometry(geometry().adjusted(-reach, -reach, reach, reach));
  shadow_layer_->stackUnder(this);
  // Uses isHidden and not isVisible, so that a box whose parent is not shown yet still gets a
  // layer that appears along with it.
  shadow_layer_->setVisible(!isHidden());
  shadow_layer_->update();
}

// Each of these events can leave the shadow layer in the wrong place, parent, order or visibility,
// so it is synced again before normal handling goes on.
bool ClickBox::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
      if (shadow_layer_ || !spec_.shadows.empty()) sync_shadow_layer();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void ClickBox::apply(ClickBoxSpec spec) {
  // Must be worked out before spec_ is overwritten, as it compares the old spec with the new one.
  const bool geometry_changed = spec.label != spec_.label || spec.font != spec_.font || spec.icon.empty() != spec_.icon.empty() ||
                                spec.kbd != spec_.kbd || spec.height != spec_.height || spec.width != spec_.width ||
                                spec.padding_left != spec_.padding_left || spec.padding_right != spec_.padding_right;
  spec_ = std::move(spec);
  if (watched_group_ != spec_.reveal_group) {
    if (watched_group_) watched_group_->removeEventFilter(this);
    watched_group_ = spec_.reveal_group;
    if (watched_group_) {
      // Makes Qt send the group hover events, which eventFilter turns into repaints of this box.
      watched_group_->setAttribute(Qt::WA_Hover);
      watched_group_->installEventFilter(this);
    }
  }
  setCursor(spec_.interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setFocusPolicy(spec_.focusable ? Qt::TabFocus : Qt::NoFocus);
  if (spec_.focusable) enable_focus_ring(this, spec_.radius);
  // Drops a press in progress, so its release does not count as a click.
  if (!spec_.interactive) pressed_ = false;
  attach_tip(this, spec_.tip);
  if (spec_.width) setFixedWidth(*spec_.width);
  setFixedHeight(spec_.height);
  if (geometry_changed) updateGeometry();
  // Follows the size changes above, because the label child is placed from the box's current width
  // and height.
  sync_label_child();
  sync_shadow_layer();
  update();
}

// Gaps lie only between parts that are present: paddings of 12, a 16 px icon, a 40 px label and a
// gap of 6 give 24 + 16 + 40 + 6 = 86, and without the icon 24 + 40 = 64.
QSize ClickBox::sizeHint() const {
  if (spec_.width) return {*spec_.width, spec_.height};
  float w = spec_.padding_left + spec_.padding_right;
  int parts = 0;
  if (!spec_.icon.empty() || spec_.icon_slot) {
    w += spec_.icon.empty() ? spec_.icon_slot : spec_.icon_size;
    ++parts;
  }
  // A label is always a child, also an empty one.
  w += static_cast<float>(std::ceil(QFontMetricsF(spec_.font).horizontalAdvance(spec_.label)));
  ++parts;
  if (spec_.kbd) {
    w += static_cast<float>(kbd_size(*spec_.kbd, spec_.font).width());
    ++parts;
  }
  w += spec_.gap * static_cast<float>(std::max(0, parts - 1));
  return {std::max(spec_.min_width, static_cast<int>(std::ceil(w))), spec_.height};
}

// A growing label may be cut, so such a box can shrink to min_width; other boxes keep their full
// hint.
QSize ClickBox::minimumSizeHint() const {
  if (!spec_.label_grows) return sizeHint();
  QSize s = sizeHint();
  s.setWidth(spec_.min_width);
  return s;
}

// Affects painting only: an unrevealed box keeps its room in the layout.
bool ClickBox::revealed() const { return !spec_.reveal_group || spec_.reveal_group->underMouse(); }

Hsla ClickBox::current_text_color() const {
  if (spec_.interactive && hovered_ && spec_.hover_text_color) return *spec_.hover_text_color;
  return spec_.text_color;
}

// Splits the width into fixed parts (icon and key caps, each with a gap) and the label. For a
// centred 100 px box with paddings of 12, a 16 px icon, a gap of 6 and a 40 px label, 76 - 22 - 40
// = 14 px are free, so the icon starts at 12 + 7 = 19 and the label at 41.
ClickBox::Placement ClickBox::place() const {
  Placement out;
  const QFontMetricsF metrics(spec_.font);
  const float label_natural = static_cast<float>(std::ceil(metrics.horizontalAdvance(spec_.label)));
  const float kbd_w = spec_.kbd ? static_cast<float>(kbd_size(*spec_.kbd, spec_.font).width()) : 0;
  const bool has_icon = !spec_.icon.empty() || spec_.icon_slot;
  const float icon_w = spec_.icon.empty() ? static_cast<float>(spec_.icon_slot) : static_cast<float>(spec_.icon_size);
  const float fixed = (has_icon ? icon_w + spec_.gap : 0) + (spec_.kbd ? kbd_w + spec_.gap : 0);
  const float avail = static_cast<float>(width()) - spec_.padding_left - spec_.padding_right;
  float label_w = label_natural;
  float x = spec_.padding_left;
  // The half pixel of tolerance keeps rounding from cutting a label that really fits.
  if (fixed + label_natural > avail + 0.5f || spec_.label_grows) {
    // Too narrow, or a label that takes the free width: it gets what is left.
    label_w = std::max(0.0f, avail - fixed);
    // A growing label with room to spare keeps its natural width when centred; with other
    // alignments it fills the room and pushes the key caps to the far edge.
    if (!(fixed + label_natural > avail + 0.5f)) {
      if (spec_.align & Qt::AlignHCenter) {
        label_w = label_natural;
        x += (avail - fixed - label_natural) / 2;
      }
    }
  } else if (spec_.align & Qt::AlignHCenter) {
    x += (avail - fixed - label_natural) / 2;
  } else if (spec_.align & Qt::AlignRight) {
    x += avail - fixed - label_natural;
  }
  const float cy = height() / 2.0f;
  if (has_icon && !spec_.icon_after_label) {
    out.icon = QRectF(x, cy - spec_.icon_size / 2.0f, spec_.icon_size, spec_.icon_size);
    // Advances by icon_w, which is the reserved slot when there is no icon, so labels line up with
    // those of rows that have one.
    x += icon_w + spec_.gap;
  }
  out.label = QRectF(x, 0, label_w, height());
  x += label_w + spec_.gap;
  if (has_icon && spec_.icon_after_label) {
    out.icon = QRectF(x, cy - spec_.icon_size / 2.0f, spec_.icon_size, spec_.icon_size);
    x += icon_w + spec_.gap;
  }
  if (spec_.kbd) out.kbd = QRectF(x, cy - 9, kbd_w, 18);
  return out;
}

void ClickBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  sync_label_child();
}

void ClickBox::sync_label_child() {
  if (!spec_.label_id) {
    // Without a child, paintEvent draws the label itself.
    delete label_child_;
    label_child_ = nullptr;
    return;
  }
  auto* child = static_cast<ui::fit::FitLabelWidget*>(label_child_);
  if (!child) {
    child = new ui::fit::FitLabelWidget(this);
    label_child_ = child;
    // A child added to a parent that is already visible stays hidden until shown.
    child->show();
  }
  ui::fit::FitLabel record;
  record.id = *spec_.label_id;
  record.text = spec_.label.toStdString();
  // The font must be sized in pixels, since pixelSize() returns -1 for one sized in points.
  record.style = {static_cast<float>(spec_.font.pixelSize()), static_cast<float>(std::min(height(), 18)),
                  static_cast<float>(spec_.font.weight())};
  // The child is drawn by itself: it takes the box's opacity in its colour.
  record.color = scale_alpha(current_text_color(), spec_.opacity);
  child->apply(std::move(record));
  const Placement at = place();
  child->setGeometry(QRectF(at.label.left(), (height() - child->height()) / 2.0, at.label.width(), child->height())
                         .toAlignedRect());
}

void ClickBox::paintEvent(QPaintEvent*) {
  if (!revealed()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(spec_.opacity);
  const QRectF box = rect();
  std::optional<Hsla> bg = spec_.background;
  // Pressed wins over hover, and a state without a colour of its own falls back to the next:
  // pressed, hover, then the plain background.
  if (spec_.interactive && pressed_ && hovered_ && spec_.pressed_background)
    bg = spec_.pressed_background;
  else if (spec_.interactive && hovered_ && spec_.hover_background)
    bg = spec_.hover_background;
  if (bg && bg->a > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(to_qcolor(*bg));
    p.drawRoundedRect(box, spec_.radius, spec_.radius);
  }

  const QColor fg = to_qcolor(current_text_color());
  const Placement at = place();
  if (!spec_.icon.empty()) paint_icon(p, at.icon, spec_.icon, spec_.icon_color ? to_qcolor(*spec_.icon_color) : fg);
  if (!label_child_) {
    p.setFont(spec_.font);
    p.setPen(fg);
    const QString shown = truncate_text(spec_.label, spec_.font, static_cast<float>(at.label.width()));
    // The extra pixel on the right keeps rounding from clipping the last glyph.
    p.drawText(at.label.adjusted(0, 0, 1, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
  }
  if (spec_.kbd) {
    const Hsla* color = spec_.kbd_color ? &*spec_.kbd_color : nullptr;
    paint_kbd(p, at.kbd.topLeft(), *spec_.kbd, color, current_palette(), spec_.font);
  }
}

void ClickBox::enterEvent(QEnterEvent*) {
  hovered_ = true;
  // The child's colour is fixed when its record is applied, so a repaint alone would leave it with
  // the old one.
  if (spec_.hover_text_color && label_child_) sync_label_child();
  update();
}

void ClickBox::leaveEvent(QEvent*) {
  hovered_ = false;
  if (spec_.hover_text_color && label_child_) sync_label_child();
  update();
}

void ClickBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // Runs even when the box is not interactive. The handler may delete the box, hence the check
  // before any member is touched again.
  if (spec_.on_press) {
    QPointer<ClickBox> self(this);
    auto on_press = spec_.on_press;
    on_press();
    if (!self) return;
  }
  // Without listeners the press belongs to what lies beneath (a drag area,
  // a section header); hover and the tooltip stay the box's own.
  if (!spec_.interactive) return event->ignore();
  pressed_ = true;
  update();
}

void ClickBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
  // Cleared before the handler runs, since the box may be gone afterwards.
  pressed_ = false;
  update();
  // Releasing outside the box cancels the click.
  if (rect().contains(event->position().toPoint()) && spec_.interactive && spec_.on_click) {
    auto on_click = spec_.on_click;  // the handler may rebuild or delete this box
    on_click();
  }
}

void ClickBox::keyPressEvent(QKeyEvent* event) {
  if (spec_.interactive && spec_.activate_by_keys && spec_.on_click && is_activation_key(event)) {
    event->accept();
    auto on_click = spec_.on_click;
    on_click();
    return;
  }
  event->ignore();
}

bool ClickBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watched_group_ &&
      (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave || event->type() == QEvent::Enter ||
       event->type() == QEvent::Leave))
    update();
  // Only watches: the group still handles its own events, and revealed() reads the pointer state
  // when painting.
  return false;
}

}  // namespace ui::components
