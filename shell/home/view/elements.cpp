/*
 * Supplies the painted pieces the start screen is put together from: single-line and wrapped
 * texts, icons with or without a tile, shadow sets and the clickable card. Texts and icons keep
 * the colours they were created with, so a palette change needs new widgets. A card's picture
 * follows from its look, its pressed flag and the mouse position; the event handlers change these
 * or ask for a repaint, and paintEvent does the drawing. A left press and release on the card, or
 * an activation key, ends in activate(), whose callback may take the card itself off the screen.
 */
#include "shell/home/view/elements.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLayoutItem>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/components/helpers.h"
#include "ui/components/theme.h"
#include "ui/components/wrapped_text.h"

namespace shell::home::view {
namespace {

using ui::components::BoxShadow;
using ui::components::to_qcolor;

// Works on a copy of the widget's palette, so the roles other than WindowText stay as they were.
void set_text_color(QWidget* widget, Hsla color) {
  QPalette p = widget->palette();
  p.setColor(QPalette::WindowText, to_qcolor(color));
  widget->setPalette(p);
}

// One line, cut with "…" at the width it gets; the whole text as its tooltip
// when cut.
class OneLine : public QWidget {
 public:
  // The Ignored width policy lets a layout make the line narrower than its text. With a policy
  // that respects the size hint, a long file name would widen its whole column instead of being
  // cut.
  OneLine(QString text, const TextSpec& style, Hsla color, QWidget* parent)
      : QWidget(parent), text_(std::move(text)), color_(color), line_height_(style.line_height) {
    setFont(ui::components::font_for(style, font()));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(0);
    setFixedHeight(static_cast<int>(line_height_));
  }
  // The extra pixel is slack for callers that fix the width to this hint, as the badge of the side
  // column does.
  QSize sizeHint() const override {
    return {QFontMetrics(font()).horizontalAdvance(text_) + 1, static_cast<int>(line_height_)};
  }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(to_qcolor(color_));
    painter.setFont(font());
    const QString shown = ui::components::truncate_text(text_, font(), static_cast<float>(width()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    // Whether the text is cut depends on the current width, so the tooltip is decided at paint
    // time; an empty string takes it away again once the text fits.
    setToolTip(shown == text_ ? QString() : text_);
  }

 private:
  QString text_;
  Hsla color_;
  float line_height_;
};

class IconWidget : public QWidget {
 public:
  // `size` is the icon's edge and `tile` the widget's; without a fill the icon stands alone. Mouse
  // events pass through to the card behind.
  IconWidget(std::string icon, Hsla color, int size, std::optional<Hsla> fill, int tile, QWidget* parent)
      : QWidget(parent), icon_(std::move(icon)), color_(color), size_(size), fill_(fill) {
    setFixedSize(tile, tile);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill_) {
      // Tiles from 40 pixels up get the rounder corner: the 48-pixel task tile has radius 12, the
      // 32-pixel preset tile 8.
      const qreal radius = width() >= 40 ? 12 : 8;
      painter.setPen(Qt::NoPen);
      painter.setBrush(to_qcolor(*fill_));
      painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    // Centres the icon in the tile: a 24-pixel icon in a 48-pixel tile starts at 12, 12.
    const QRectF icon((width() - size_) / 2.0, (height() - size_) / 2.0, size_, size_);
    ui::components::paint_icon(painter, icon, icon_, to_qcolor(color_));
  }

 private:
  std::string icon_;
  Hsla color_;
  int size_;
  std::optional<Hsla> fill_;
};

}  // namespace

const ui::components::Palette& colors() { return ui::components::current_palette(); }

// The block lets mouse events through, so a click on a card's text reaches the card.
ui::components::WrappedTextWidget* text_block(const std::string& text, const TextSpec& style, Hsla color,
                                              QWidget* parent) {
  auto* block = new ui::components::WrappedTextWidget(parent);
  block->set_text_style(style);
  block->set_text(QString::fromStdString(text));
  set_text_color(block, color);
  block->setAttribute(Qt::WA_TransparentForMouseEvents);
  return block;
}

QWidget* one_line(const std::string& text, const TextSpec& style, Hsla color, QWidget* parent) {
  return new OneLine(QString::fromStdString(text), style, color, parent);
}

// IconWidget takes the icon size before the tile size, the reverse of the order here; both are
// plain ints, so a swap would still compile.
QWidget* icon_tile(Hsla fill, const std::string& icon, Hsla icon_color, int size, int icon_size, QWidget* parent) {
  return new IconWidget(icon, icon_color, icon_size, fill, size, parent);
}

QWidget* icon_widget(const std::string& icon, Hsla color, int size, QWidget* parent) {
  return new IconWidget(icon, color, size, std::nullopt, size, parent);
}

// A dark palette gets one white entry at 6% opacity, a light one two black entries. The palette is
// read at the call and the card stores the result, so cards must be rebuilt when the palette
// changes.
std::vector<BoxShadow> raised_shadow() {
  if (colors().dark) return {BoxShadow{{0, 0, 1, 0.06f}, 0, 0, 0, 1}};
  return {BoxShadow{{0, 0, 0, 0.06f}, 0, 1, 2, 0}, BoxShadow{{0, 0, 0, 0.05f}, 0, 0, 0, 1}};
}

std::vector<BoxShadow> lifted_shadow() {
  if (colors().dark) return {BoxShadow{{0, 0, 0, 0.5f}, 0, 6, 20, 0}, BoxShadow{{0, 0, 1, 0.08f}, 0, 0, 0, 1}};
  return {BoxShadow{{0, 0, 0, 0.1f}, 0, 4, 16, 0}, BoxShadow{{0, 0, 0, 0.06f}, 0, 0, 0, 1}};
}

// The id becomes the object name, by which the start screen finds a card again to restore the
// focus after a rebuild. Callers that replace the content margins must add kShadowMargin
// themselves, or the content moves into the shadow area.
Card::Card(std::string id, CardLook look, std::function<void()> activate, QWidget* parent, bool vertical)
    : QWidget(parent), look_(std::move(look)), activate_(std::move(activate)) {
  ui::components::install_control_support();
  setObjectName(QString::fromStdString(id));
  setAttribute(Qt::WA_Hover);
  // Reached by Tab; a click does not take the focus.
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setMinimumWidth(0);
  content_ = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(this)) : new QHBoxLayout(this);
  content_->setSpacing(0);
  content_->setContentsMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin);
  // Records the box without its shadow margin; event() renews it on resize because box() follows
  // the widget's size.
  setProperty("lf_ring_rect", QRectF(box()));
  ui::components::enable_focus_ring(this, look_.radius);
}

void Card::set_look(CardLook look) {
  look_ = std::move(look);
  update();
}

void Card::set_accessible(const std::string& name, const std::string& description, int role) {
  setAccessibleName(QString::fromStdString(name));
  setAccessibleDescription(QString::fromStdString(description));
  ui::components::set_accessible_role(this, role);
}

void Card::activate() const {
  if (activate_) activate_();
}

// A 200 by 100 card has a box of 192 by 92 at 4, 4.
QRect Card::box() const { return rect().adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin); }

void Card::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(this->box());
  const bool hovered = underMouse();
  const auto& shadows = hovered && !look_.hover_shadows.empty() ? look_.hover_shadows : look_.shadows;
  if (!shadows.empty()) ui::components::paint_box_shadows(painter, box, look_.radius, shadows);
  std::optional<Hsla> fill = look_.fill;
  // Pressed wins over hover. A hover fill is blended over the normal fill when there is one and
  // otherwise used alone; a look without a hover fill, like the task cards', changes only its
  // shadows.
  if (pressed_ && look_.pressed_fill)
    fill = look_.pressed_fill;
  else if (hovered && look_.hover_fill)
    fill = fill ? ui::components::blend(*fill, *look_.hover_fill) : *look_.hover_fill;
  QPainterPath path;
  // The half-pixel inset centres the one-pixel border on whole pixels; on the box edge itself it
  // would be smeared over two.
  path.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), look_.radius, look_.radius);
  if (fill) painter.fillPath(path, to_qcolor(*fill));
  if (look_.border) {
    painter.setPen(QPen(to_qcolor(*look_.border), 1));
    painter.drawPath(path);
  }
}

void Card::mousePressEvent(QMouseEvent* event) {
  // Other buttons go to QWidget's handler, which leaves the event to the parent; the pressed look
  // is for the left button.
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressed_ = true;
  update();
  event->accept();
}

void Card::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
  pressed_ = false;
  update();
  event->accept();
  // Letting go outside cancels the click. The shadow margin counts as inside, since rect() is
  // tested and not box(). The callback comes last because it may rebuild the screen and take this
  // card out of it.
  if (rect().contains(event->position().toPoint())) activate();
}

void Card::keyPressEvent(QKeyEvent* event) {
  if (ui::components::is_activation_key(event)) {
    event->accept();
    activate();
    return;
  }
  // Ignored keys travel up to the start screen, where Ctrl+F, Ctrl+O and Escape are handled.
  event->ignore();
}

bool Card::event(QEvent* event) {
  if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
  if (event->type() == QEvent::Resize) setProperty("lf_ring_rect", QRectF(box()));
  return QWidget::event(event);
}

// Widgets that must outlive the layout have to be given another parent first, as build_header and
// build_body do with the search field and the learn panel. Nested box layouts are emptied in the
// same way; a widget made by holder() takes its inner layout with it.
void clear_layout(QBoxLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // Out of the tree at once, so lookups by id find only what is shown;
      // deleted later, since an event of its own may still be running.
      widget->hide();
      widget->setParent(nullptr);
      widget->deleteLater();
    }
    if (QLayout* inner = item->layout()) {
      if (auto* box = qobject_cast<QBoxLayout*>(inner)) clear_layout(box);
    }
    delete item;
  }
}

}  // namespace shell::home::view
