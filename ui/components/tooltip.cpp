/*
 * Measures, paints and places tooltip cards. A TipView fixes its width in the constructor and
 * takes its height from layout_height, whose spacing has to match what paintEvent draws.
 * attach_tip puts an event filter on a control; the filter opens the card on a tooltip request and
 * closes it when the pointer leaves or the control is hidden or pressed. One weak pointer tracks
 * the open window, so opening a card first closes the one before.
 */
#include "ui/components/tooltip.h"

#include <cmath>

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include "ui/components/keystroke.h"
#include "ui/components/messages.h"
#include "ui/components/paint.h"
#include "ui/components/placeholders.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/components/wrapped_text.h"

namespace ui::components {

float measure_text_width(const QString& text, const QFont& base, float size, float weight, float padding) {
  // The size also fills the line height field, which font_for does not read.
  const QFontMetricsF metrics(font_for({size, size, weight}, base));
  // An advance of 40.2 px with a padding of 11 gives 41 + 1 + 22 = 64.
  return static_cast<float>(std::ceil(metrics.horizontalAdvance(text))) + 1 + 2 * padding;
}

namespace tooltip {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Wrapped height of a text at a width, with the line height of its style;
// an empty text keeps one line.
int wrapped_height(const QString& text, const QFont& font, float width, float line_height) {
  return static_cast<int>(std::max(1, wrapped_line_count(text, font, width)) * line_height);
}

}  // namespace

TipView* Tip::new_view(Tip tip, QWidget* parent) { return new TipView(std::move(tip), parent); }

// Order matters here: the alias line is built before it is measured, and the width is set before
// sizeHint() computes the height from both.
TipView::TipView(Tip tip, QWidget* parent) : QWidget(parent), tip_(std::move(tip)) {
  setObjectName(QStringLiteral("tooltip"));
  setAttribute(Qt::WA_TranslucentBackground);
  if (tip_.alias) alias_line_ = fill_placeholders(control_text(ControlText::AlsoCalled), {{"name", *tip_.alias}});
  float w = measure_text_width(q(tip_.title), font(), 13, 600, 0);
  // Room for the key caps: 60 px, or the cap and its gap where the Linux
  // modifier names make it wider.
  if (tip_.keys)
    w += std::max(60.0f, static_cast<float>(kbd_size(q(format_keystroke(*tip_.keys)), font()).width()) + 8);
  if (tip_.detail) w = std::max(w, measure_text_width(q(*tip_.detail), font(), 12, 400, 0));
  if (tip_.alias) w = std::max(w, measure_text_width(q(alias_line_), font(), 12, 400, 0));
  // The 22 px are the 11 px inset on each side. A widest line of 120 px gives a card of 142; from
  // 278 px on the card stays at 300 and the text wraps.
  card_width_ = static_cast<int>(std::min(w + 22, 300.0f));
  setFixedSize(sizeHint());
}

// Adds up the same steps as paintEvent, so a spacing changed in one must change in the other. A
// one-line title with a one-line detail and no keys gives 9 + 18 + 3 + 16 + 9 = 55.
int TipView::layout_height() const {
  const float inner = card_width_ - 22;
  const QFont title_font = font_for(TITLE, font());
  const QFont small_font = font_for(SMALL, font());
  float title_w = inner;
  // The title wraps in what the key caps and their 8 px gap leave over, while the detail and alias
  // use the full inner width.
  if (tip_.keys) title_w -= 8 + static_cast<float>(kbd_size(q(format_keystroke(*tip_.keys)), font()).width());
  int h = 9 + std::max(wrapped_height(q(tip_.title), title_font, std::max(title_w, 1.0f), TITLE.line_height),
                       tip_.keys ? 18 : 0);
  if (tip_.detail) h += 3 + wrapped_height(q(*tip_.detail), small_font, inner, SMALL.line_height);
  if (tip_.alias) h += 4 + wrapped_height(q(alias_line_), small_font, inner, SMALL.line_height);
  return h + 9;
}

QSize TipView::sizeHint() const { return {card_width_ + 2 * kMargin, layout_height() + 2 * kMargin}; }

void TipView::paintEvent(QPaintEvent*) {
  const Palette& pal = current_palette();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The card is inset by the margin so that its shadows fall inside the widget and are not cut
  // off.
  const QRectF card(kMargin, kMargin, card_width_, layout_height());
  paint_box_shadows(p, card, 8, popover_shadows(pal.dark));
  p.setPen(Qt::NoPen);
  p.setBrush(to_qcolor(pal.surface_raised));
  p.drawRoundedRect(card, 8, 8);

  const float inner = card_width_ - 22;
  float x = card.left() + 11, y = card.top() + 9;
  float title_w = inner;
  QString keys;
  if (tip_.keys) {
    keys = q(format_keystroke(*tip_.keys));
    const QSizeF cap = kbd_size(keys, font());
    title_w -= 8 + static_cast<float>(cap.width());
  }
  const QFont title_font = font_for(TITLE, font());
  const int title_h = wrapped_height(q(tip_.title), title_font, std::max(title_w, 1.0f), TITLE.line_height);
  const int row_h = std::max(title_h, tip_.keys ? 18 : 0);
  p.setPen(to_qcolor(pal.text));
  // Title and key caps are each centred in the row: beside a two-line title of 36 px the caps
  // start 9 px down.
  draw_wrapped_text(p, q(tip_.title), title_font, QRectF(x, y + (row_h - title_h) / 2.0f, title_w, title_h), TITLE.line_height);
  if (tip_.keys) paint_kbd(p, QPointF(x + title_w + 8, y + (row_h - 18) / 2.0f), keys, nullptr, pal, font());
  y += row_h;
  const QFont small_font = font_for(SMALL, font());
  if (tip_.detail) {
    y += 3;
    p.setPen(to_qcolor(pal.text_secondary));
    const int h = wrapped_height(q(*tip_.detail), small_font, inner, SMALL.line_height);
    draw_wrapped_text(p, q(*tip_.detail), small_font, QRectF(x, y, inner, h), SMALL.line_height);
    y += h;
  }
  if (tip_.alias) {
    y += 4;
    p.setPen(to_qcolor(pal.text_tertiary));
    const int h = wrapped_height(q(alias_line_), small_font, inner, SMALL.line_height);
    draw_wrapped_text(p, q(alias_line_), small_font, QRectF(x, y, inner, h), SMALL.line_height);
  }
}

}  // namespace tooltip

tooltip::TipView* tip_tooltip(const Tip& tip, QWidget* parent) { return Tip::new_view(tip, parent); }

namespace {

// Turns null by itself when the window is destroyed, so a card deleted elsewhere leaves no
// dangling pointer.
QPointer<tooltip::TipView> g_shown;

// Lives as a child of the control it watches, so it is destroyed with it, and host_of finds it by
// object name without a separate registry.
class TipHost : public QObject {
 public:
  TipHost(QWidget* owner, Tip tip) : QObject(owner), tip_(std::move(tip)) {
    setObjectName(QStringLiteral("lf-tip-host"));
    owner->installEventFilter(this);
  }
  Tip tip_;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ToolTip:
        show_tip(tip_, static_cast<QHelpEvent*>(event)->globalPos());
        // Consuming the request keeps the control's own tooltip handling from running as well. The
        // closing events below are passed on, since the control still needs them.
        return true;
      case QEvent::Leave:
      case QEvent::Hide:
      case QEvent::MouseButtonPress:
        hide_tip();
        break;
      default:
        break;
    }
    return false;
  }
};

TipHost* host_of(const QWidget* w) {
  return w->findChild<TipHost*>(QStringLiteral("lf-tip-host"), Qt::FindDirectChildrenOnly);
}

}  // namespace

// Reuses an existing host, so repeated calls leave one filter on the widget. A card already open
// holds its own copy of the tip and keeps showing the old text.
void attach_tip(QWidget* widget, std::optional<Tip> tip) {
  TipHost* host = host_of(widget);
  if (!tip) {
    if (host) {
      widget->removeEventFilter(host);
      delete host;
    }
    return;
  }
  if (host)
    host->tip_ = std::move(*tip);
  else
    new TipHost(widget, std::move(*tip));
}

std::optional<Tip> attached_tip(const QWidget* widget) {
  if (const TipHost* host = host_of(widget)) return host->tip_;
  return std::nullopt;
}

// Works with the window's corner but aligns the card inside it. For a pointer at (100, 100) the
// window goes to (76, 90), which puts the card at (104, 118).
QPoint tip_window_position(const QSize& window_size, const QPoint& pointer) {
  constexpr int kMargin = tooltip::TipView::kMargin;
  // The card's top left: 4 px right of the pointer and 18 px below it.
  QPoint top_left = pointer + QPoint(-kMargin + 4, -kMargin + 18);
  const QScreen* screen = QGuiApplication::screenAt(pointer);
  // A pointer outside every screen gives no area to fit into, so the plain offset stands.
  if (!screen) return top_left;
  const QRect area = screen->availableGeometry();
  // Sideways the whole window including its margin stays left of the screen's right edge;
  // vertically only the card is counted and the shadow may run over.
  top_left.setX(std::min(top_left.x(), area.right() - window_size.width()));
  const int card_height = window_size.height() - 2 * kMargin;
  // QRect::bottom() is the last row inside the area, one less than the edge itself, hence the + 1.
  if (top_left.y() + kMargin + card_height > area.bottom() + 1) {
    // No room below: above the pointer, its lower edge 6 px over it, rather
    // than pushed up under the pointer.
    top_left.setY(std::max(area.top() - kMargin, pointer.y() - 6 - card_height - kMargin));
  }
  return top_left;
}

void show_tip(const Tip& tip, const QPoint& global_pos) {
  hide_tip();
  auto* view = Tip::new_view(tip);
  // The window reaches past the card by its shadow margin and may lie under
  // the pointer: it never takes the pointer, so the control keeps it.
  view->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
  view->setAttribute(Qt::WA_TransparentForMouseEvents);
  view->setAttribute(Qt::WA_ShowWithoutActivating);
  view->setAttribute(Qt::WA_DeleteOnClose);
  // The constructor has already fixed the size, so the window can be placed before it is first
  // shown.
  view->move(tip_window_position(view->size(), global_pos));
  view->show();
  g_shown = view;
}

void hide_tip() {
  if (g_shown) g_shown->close();
  // The closed view is deleted later from the event loop, so the pointer is cleared here to stop
  // shown_tip from returning a closed card.
  g_shown = nullptr;
}

tooltip::TipView* shown_tip() { return g_shown.data(); }

}  // namespace ui::components
