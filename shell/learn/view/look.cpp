/*
 * Supplies what the learn views are drawn with: colors taken from the palette, small widgets for
 * text, icons and badges, and the raised shadows. A shadow falls outside its widget's rectangle,
 * where the widget can't paint, so set_raised() stores the state and the radius as properties on
 * the child, and the ShadowHost around it reads them when it paints. Text, icon and badge widgets
 * keep the color they were built with, while the shadows are chosen from the current palette at
 * each paint.
 */
#include "shell/learn/view/look.h"

#include <cmath>

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariant>

#include "ui/components/theme.h"
#include "ui/components/wrapped_text.h"

namespace shell::learn::view {

namespace uc = ui::components;

LearnColors learn_colors(const uc::Palette& p) {
  LearnColors c;
  c.text = p.text;
  c.text_muted = p.text_secondary;
  c.border = p.border;
  c.fill_hover = p.hover;
  c.fill_pressed = p.pressed;
  c.surface_raised = p.surface_raised;
  c.thumbnail_background = p.fill;
  c.tip_fill = p.warning_tint;
  c.tip_icon = p.warning;
  c.icon_muted = p.text_tertiary;
  c.mark_done = p.success;
  c.panel_background = p.sidebar_background;
  c.focus_ring = p.focus_ring;
  c.is_dark = p.dark;
  return c;
}

LearnColors current_learn_colors() { return learn_colors(uc::current_palette()); }

// On dark the color is white (lightness 1) at 6 percent, since black would hardly show there; on
// light two faint black shadows are laid over each other.
std::vector<BoxShadow> raised_shadow(bool dark) {
  if (dark) return {{Hsla{0, 0, 1, 0.06f}, 0, 0, 0, 1}};
  return {{Hsla{0, 0, 0, 0.06f}, 0, 1, 2, 0}, {Hsla{0, 0, 0, 0.05f}, 0, 0, 0, 1}};
}

std::vector<BoxShadow> raised_hover_shadow(bool dark) {
  if (dark) return {{Hsla{0, 0, 0, 0.50f}, 0, 6, 20, 0}, {Hsla{0, 0, 1, 0.08f}, 0, 0, 0, 1}};
  return {{Hsla{0, 0, 0, 0.10f}, 0, 4, 16, 0}, {Hsla{0, 0, 0, 0.06f}, 0, 0, 0, 1}};
}

// Passes the length along, so the view needs no terminating zero.
QString qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

namespace {
// Sets both text roles, so the color holds whichever of the two the widget draws with; the rest of
// its palette stays.
void set_text_color(QWidget* widget, Hsla color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, uc::to_qcolor(color));
  palette.setColor(QPalette::Text, uc::to_qcolor(color));
  widget->setPalette(palette);
}
}  // namespace

LineText::LineText(QString text, const TextSpec& spec, Hsla color, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), line_height_(spec.line_height), color_(color) {
  setFont(uc::font_for(spec, font()));
  // Mouse events go to what lies beneath, such as the link box that holds the text.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Rounds up so that the last glyph isn't cut: an advance of 40.2 gives a width of 41. The policy
// is Fixed, so the label neither wraps nor shrinks.
QSize LineText::sizeHint() const {
  return {static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text_))),
          static_cast<int>(std::ceil(line_height_))};
}

void LineText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(uc::to_qcolor(color_));
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

LineText* line_label(const QString& text, const TextSpec& spec, Hsla color, QWidget* parent) {
  return new LineText(text, spec, color, parent);
}

QWidget* wrapped_text(const QString& text, const TextSpec& spec, Hsla color, QWidget* parent, Qt::Alignment align) {
  auto* widget = new uc::WrappedTextWidget(parent);
  widget->set_text_style(spec);
  widget->set_text(text);
  widget->set_alignment(align | Qt::AlignTop);
  set_text_color(widget, color);
  // Ignored across, so a long text can't widen the panel: the layout decides the width and the
  // text wraps to it.
  widget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return widget;
}

IconView::IconView(std::string path, int size, Hsla color, QWidget* parent)
    : QWidget(parent), path_(std::move(path)), color_(color) {
  setFixedSize(size, size);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  uc::paint_icon(painter, rect(), path_, uc::to_qcolor(color_));
}

Badge::Badge(int size, QString text, Hsla fill, Hsla text_color, const TextSpec& spec, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), fill_(fill), color_(text_color) {
  setFixedSize(size, size);
  setFont(uc::font_for(spec, font()));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

Badge::Badge(int size, std::string icon, int icon_size, Hsla color, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), icon_size_(icon_size), color_(color) {
  setFixedSize(size, size);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Badge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (fill_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(uc::to_qcolor(*fill_));
    painter.drawEllipse(QRectF(rect()));
  }
  // An icon takes precedence and ends the painting; the text is drawn only when the icon path is
  // empty.
  if (!icon_.empty()) {
    // Centres the icon: 18 in a badge of 20 leaves (20 - 18) / 2 = 1 px on each side.
    const QRectF box((width() - icon_size_) / 2.0, (height() - icon_size_) / 2.0, icon_size_, icon_size_);
    uc::paint_icon(painter, box, icon_, uc::to_qcolor(color_));
    return;
  }
  painter.setPen(uc::to_qcolor(color_));
  painter.drawText(rect(), Qt::AlignCenter, text_);
}

void PanelBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (background) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(uc::to_qcolor(*background));
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
  }
  // Drawn after the fill so that it stays visible, and straight across the full width, whatever
  // the radius.
  if (top_border) painter.fillRect(QRectF(0, 0, width(), 1), uc::to_qcolor(*top_border));
}

// Does nothing when state and radius are unchanged, which saves repaints as the pointer comes and
// goes. Otherwise the parent is updated, not the child, because the parent paints the shadow. A
// child without a parent yet, like a link box in its constructor, just keeps the properties until
// a host paints.
void set_raised(QWidget* child, Raised raised, float radius) {
  if (child->property("lf_learn_raised").toInt() == static_cast<int>(raised) &&
      child->property("lf_learn_radius").toFloat() == radius)
    return;
  child->setProperty("lf_learn_raised", static_cast<int>(raised));
  child->setProperty("lf_learn_radius", radius);
  if (child->parentWidget()) child->parentWidget()->update();
}

// A parent paints before its children, so the shadows end up beneath the cells. Hidden children
// are skipped, or their shadows would be left standing alone.
void ShadowHost::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  for (QObject* object : children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (!child || !child->isVisible()) continue;
    const auto raised = static_cast<Raised>(child->property("lf_learn_raised").toInt());
    if (raised == Raised::None) continue;
    const bool dark = uc::current_palette().dark;
    const auto list = raised == Raised::Hover ? raised_hover_shadow(dark) : raised_shadow(dark);
    uc::paint_box_shadows(painter, QRectF(child->geometry()), child->property("lf_learn_radius").toFloat(), list);
  }
}

// The spacing comes first, then the margins in Qt's order: 12, 0, 28, 0, 12 means 12 between
// items, 28 above and 12 below. Setting them all keeps the style's own default margins and spacing
// out of the views.
void set_box(QBoxLayout* layout, int spacing, int left, int top, int right, int bottom) {
  layout->setSpacing(spacing);
  layout->setContentsMargins(left, top, right, bottom);
}

}  // namespace shell::learn::view
