/*
 * Holds the process-wide status message and shows it as a toast near the bottom edge of a window.
 * show_status stores and numbers a message in the slot and emits changed; an overlay answers with
 * sync, which refills its widgets from the slot, and place, which computes the geometry. place
 * also runs on each animation step and window resize. A message without keep gets a delayed task
 * that clears it by its number, and clear_status empties the slot, which hides the toasts. A
 * window takes part only once status_toast has been called for it, since that call creates its
 * overlay.
 */
#include "ui/components/status.h"

#include <array>

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <cmath>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QVariantAnimation>

#include "base/check.h"
#include "shell/redraw.h"
#include "ui/components/click_box.h"
#include "ui/components/easing.h"
#include "ui/components/messages.h"
#include "ui/components/paint.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/components/wrapped_text.h"

namespace ui::components {
namespace {
// Null until the first get(), and not freed here afterwards, so overlays can stay connected to it.
StatusSlot* g_slot = nullptr;
DelayedTask g_scheduler;
}  // namespace

void set_status_scheduler(DelayedTask scheduler) { g_scheduler = std::move(scheduler); }

StatusSlot* StatusSlot::existing() { return g_slot; }

StatusSlot& StatusSlot::get() {
  if (!g_slot) g_slot = new StatusSlot;
  return *g_slot;
}

namespace {
void check_main_thread() {
  // Without an application object there is no main thread to compare with, so the check is
  // skipped.
  if (QCoreApplication* app = QCoreApplication::instance())
    base::check(QThread::currentThread() == app->thread(), "the status message is set on the main thread only");
}
}  // namespace

void show_status(StatusMessage message) {
  check_main_thread();
  StatusSlot& slot = StatusSlot::get();
  // Raised before changed is emitted, so listeners see the new number together with the new
  // message. The first message gets 1, which leaves 0 free to mean "nothing shown" in the
  // overlays.
  const std::uint64_t number = ++slot.sequence_;
  // Read now because the message is moved from on the next line.
  const bool keep = message.keep;
  slot.message_ = std::move(message);
  emit slot.changed();
  if (keep) return;
  // A newer message makes this expiry harmless through the number check.
  auto expire = [number] {
    StatusSlot* s = StatusSlot::existing();
    // Message 1 shown at 0 ms and message 2 at 5000 ms: the first task runs at 8000 ms, finds
    // number 2 and does nothing; message 2 goes at 13000 ms. Clearing keeps the number, so the
    // task of a message already dismissed gets as far as clear_status, which returns on the empty
    // slot.
    if (s && s->sequence() == number) clear_status();
  };
  if (g_scheduler)
    g_scheduler(kStatusLifetimeMs, std::move(expire));
  else
    QTimer::singleShot(kStatusLifetimeMs, Qt::PreciseTimer, &slot, std::move(expire));
}

void clear_status() {
  check_main_thread();
  StatusSlot* slot = StatusSlot::existing();
  // Clearing an empty slot emits nothing.
  if (!slot || !slot->message_) return;
  slot->message_.reset();
  emit slot->changed();
}

namespace {

// Used both to paint the shadows and to work out in place how far they reach, so a change here
// adjusts both.
std::array<BoxShadow, 2> toast_shadows(bool dark) {
  if (dark) return {{{Hsla{0, 0, 0, 0.6f}, 0, 20, 60, 0}, {Hsla{0, 0, 1, 0.08f}, 0, 0, 0, 1}}};
  return {{{Hsla{0, 0, 0, 0.18f}, 0, 16, 48, 0}, {Hsla{0, 0, 0, 0.06f}, 0, 0, 0, 1}}};
}

// Paints the toast box's shadows around it; the pointer passes through.
class ToastShadow : public QWidget {
 public:
  explicit ToastShadow(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("toast-shadow"));
  }
  // The toast's rectangle in window coordinates, written by place; painting subtracts this
  // widget's own position.
  QRect box;
  // Follows the fade by hand, because the opacity effect sits on the box and does not cover this
  // sibling.
  qreal opacity = 1;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setOpacity(opacity);
    const auto shadows = toast_shadows(current_palette().dark);
    paint_box_shadows(p, QRectF(box.translated(-pos())), 12, shadows);
  }
};

class ToastBox : public QWidget {
 public:
  explicit ToastBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("toast"));
    install_control_support();
  }
  bool kept = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    const Palette& pal = current_palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kept ? QPen(to_qcolor(pal.toast_alert), 1) : Qt::NoPen);
    p.setBrush(to_qcolor(pal.toast_background));
    // The half-pixel inset centres the 1 px border on whole pixels, and radius 11.5 is the
    // shadow's 12 less that inset.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
  }
  // The box blocks the pointer from the content beneath it.
  void mousePressEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}
};

class AlertIcon : public QWidget {
 public:
  explicit AlertIcon(QWidget* parent) : QWidget(parent) { setFixedSize(16, 16); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paint_icon(p, QRectF(0, 0, 16, 16), "icons/circle-alert.svg", to_qcolor(current_palette().toast_alert));
  }
};

}  // namespace

// One window's toast, owned by the window. The class has no Q_OBJECT, so its object name is what
// lets status_toast find it again; the two must match.
class ToastOverlay : public QObject {
 public:
  explicit ToastOverlay(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("lf-toast-overlay"));
    // A sibling of the box rather than its child, since a child would be clipped to the box and
    // the shadow lies outside it.
    shadow_ = new ToastShadow(window);
    box_ = new ToastBox(window);
    auto* row = new QHBoxLayout(box_);
    row->setSpacing(12);
    icon_ = new AlertIcon(box_);
    text_ = new WrappedTextWidget(box_);
    text_->set_alignment(Qt::AlignLeft | Qt::AlignVCenter);
    text_->setContentsMargins(0, 4, 0, 4);
    action_ = new ClickBox(box_);
    action_->setObjectName(QStringLiteral("toast-action"));
    set_accessible_role(action_, QAccessible::Button);
    close_ = new ClickBox(box_);
    close_->setObjectName(QStringLiteral("toast-close"));
    set_accessible_role(close_, QAccessible::Button);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addWidget(text_, 1);
    row->addWidget(action_, 0, Qt::AlignVCenter);
    row->addWidget(close_, 0, Qt::AlignVCenter);
    effect_ = new QGraphicsOpacityEffect(box_);
    box_->setGraphicsEffect(effect_);
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    // The animation runs evenly from 0 to 1; easing is applied here, and place turns the result
    // into opacity and offset.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      progress_ = ease_out_emphasized(v.toFloat());
      place();
    });
    window->installEventFilter(this);
    connect(&StatusSlot::get(), &StatusSlot::changed, this, &ToastOverlay::sync);
    connect(&theme(), &Theme::changed, this, &ToastOverlay::sync);
    // A language switch redraws every window: the close button's name and tip follow.
    redraws_ = shell::observe_window_redraws([this] { sync(); });
    shadow_->hide();
    box_->hide();
    // Picks up a message that was already in the slot before this window had an overlay.
    sync();
  }

  bool showing() const { return box_->isVisible(); }
  QWidget* box() const { return box_; }

  // Runs for a new or cleared message, a theme change and a window redraw. Contents are refilled
  // each time, but the entrance restarts only when the sequence number differs from the one shown.
  void sync() {
    StatusSlot& slot = StatusSlot::get();
    if (!slot.message()) {
      box_->hide();
      shadow_->hide();
      shown_sequence_ = 0;
      return;
    }
    const StatusMessage& m = *slot.message();
    const Palette& pal = current_palette();
    auto* box = static_cast<ToastBox*>(box_);
    box->kept = m.keep;
    box_->layout()->setContentsMargins(m.keep ? 12 : 14, 8, 8, 8);
    icon_->setVisible(m.keep);
    text_->set_text(QString::fromStdString(m.text));
    text_->setAccessibleName(text_->text());  // what a screen reader reads out
    text_->set_text_style(BODY);
    QPalette text_palette = text_->palette();
    text_palette.setColor(QPalette::WindowText, to_qcolor(pal.toast_text));
    text_->setPalette(text_palette);

    QPointer<QWidget> window(window_);
    action_->setVisible(m.action.has_value());
    if (m.action) {
      ClickBoxSpec spec;
      spec.text_color = pal.toast_text;
      spec.background = pal.toast_button;
      spec.hover_background = pal.toast_hover;
      spec.pressed_background = pal.toast_hover;
      spec.radius = 6;
      spec.label = QString::fromStdString(m.action->label);
      spec.font = font_for(LABEL, box_->font());
      spec.padding_left = spec.padding_right = 10;
      spec.height = 28;
      spec.focusable = true;
      // Copies the shared pointer: clear_status destroys the message, and the handler must outlive
      // it.
      auto handler = m.action->handler;
      spec.on_click = [window, handler] {
        // Cleared first, so a message the handler shows stays.
        clear_status();
        if (window && handler && *handler) (*handler)(*window);
      };
      action_->setAccessibleName(spec.label);
      action_->apply(std::move(spec));
    }
    const std::string dismiss(control_text(ControlText::Dismiss));
    ClickBoxSpec close = icon_box_spec("icons/x.svg", 14, 28, pal.toast_text);
    close.hover_background = pal.toast_hover;
    close.pressed_background = pal.toast_hover;
    close.radius = 6;
    close.focusable = true;
    close.activate_by_keys = true;
    close.tip = Tip::titled(dismiss);
    close.on_click = [] { clear_status(); };
    close_->setAccessibleName(QString::fromStdString(dismiss));
    close_->apply(std::move(close));

    if (shown_sequence_ != slot.sequence()) {
      // Every new message, even with the same text, enters afresh.
      shown_sequence_ = slot.sequence();
      // Kept for the whole life of this message, so place does not switch between sliding and
      // fading in place halfway.
      reduce_motion_ = theme().reduce_motion();
      animation_->stop();
      animation_->setDuration(reduce_motion_ ? 80 : 160);
      progress_ = 0;
      animation_->start();
    }
    shadow_->show();
    box_->show();
    place();
  }

  // Needs the visibility of the icon and the action, the margins and the text to be set already,
  // which is why sync calls it last.
  void place() {
    if (!box_->isVisible() && !StatusSlot::get().message()) return;
    // Leaves 16 px free on either side, and stays at 0 in a window narrower than 32 px.
    const int avail = std::max(0, window_->width() - 32);
    // The natural width puts the text on one line; a wrapped label's own hint
    // would wrap it early.
    const QMargins m = box_->layout()->contentsMargins();
    int natural = m.left() + m.right() + static_cast<int>(std::ceil(QFontMetricsF(text_->font()).horizontalAdvance(text_->text()))) + 2;
    // isHidden looks at the icon's own flag; isVisible would be false while the box itself is
    // still hidden and the width would come out short.
    if (!icon_->isHidden()) natural += 16 + 12;
    if (!action_->isHidden()) natural += action_->sizeHint().width() + 12;
    // The close button and the gap before it. A 200 px text with no icon or action gives 14 + 8 +
    // 200 + 2 + 40 = 264 px.
    natural += 12 + 28;
    const int w = std::min({560, avail, std::max(natural, 0)});
    // Text wider than the box wraps, so the height is asked for at the final width.
    const int h = box_->layout()->hasHeightForWidth() ? box_->layout()->heightForWidth(w) : box_->sizeHint().height();
    // The toast rises 12 px into its resting place 20 px above the bottom: progress 0 gives 12,
    // 0.5 gives 6, 1 gives 0.
    const int offset = reduce_motion_ ? 0 : static_cast<int>(std::lround((1 - progress_) * 12));
    const QRect rect((window_->width() - w) / 2, window_->height() - 20 - h + offset, w, h);
    box_->setGeometry(rect);
    effect_->setOpacity(progress_);
    auto* shadow = static_cast<ToastShadow*>(shadow_);
    // Room for the whole shadow around the box, with 2 px to spare.
    const int reach = static_cast<int>(std::ceil(shadow_extent(toast_shadows(current_palette().dark)))) + 2;
    shadow->setGeometry(rect.adjusted(-reach, -reach, reach, reach));
    shadow->box = rect;
    shadow->opacity = progress_;
    // A step may change only the opacity and not the geometry, so the repaint is requested
    // explicitly.
    shadow->update();
    // Shadow first, then box, so the shadow stays beneath it.
    shadow_->raise();
    box_->raise();
    // Over the content, but under the ring of its own focused buttons.
    raise_focus_ring(window_);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Resize) place();
    // The window still handles its own resize.
    return false;
  }

 private:
  QWidget* window_;
  QWidget* shadow_;
  QWidget* box_;
  QWidget* icon_;
  WrappedTextWidget* text_;
  ClickBox* action_;
  ClickBox* close_;
  QGraphicsOpacityEffect* effect_;
  QVariantAnimation* animation_;
  shell::Subscription redraws_;
  // Number of the message on screen, 0 when there is none.
  std::uint64_t shown_sequence_ = 0;
  float progress_ = 1;
  bool reduce_motion_ = false;
};

// The overlay is created even when no message is shown and nullptr is returned, so the window will
// react to later messages. The returned box belongs to the window.
QWidget* status_toast(QWidget* window) {
  if (!window) return nullptr;
  auto* overlay = window->findChild<ToastOverlay*>(QStringLiteral("lf-toast-overlay"), Qt::FindDirectChildrenOnly);
  if (!overlay) overlay = new ToastOverlay(window);
  StatusSlot* slot = StatusSlot::existing();
  if (!slot || !slot->message()) return nullptr;
  return overlay->box();
}

}  // namespace ui::components
