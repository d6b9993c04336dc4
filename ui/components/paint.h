#pragma once
// Drawing shared by the controls: palette colours as Qt colours, box shadows,
// the focus ring, icons from the icon set and key caps.

#include <span>
#include <string>
#include <string_view>

#include <QColor>
#include <QPixmap>
#include <QRectF>

#include "ui/components/palette.h"

class QPainter;
class QFont;

namespace ui::components {

QColor to_qcolor(Hsla c);

struct BoxShadow {
  Hsla color;
  float dx = 0, dy = 0, blur = 0, spread = 0;
  friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

// Outer shadows of a rounded box, the first drawn on top, as CSS does.
void paint_box_shadows(QPainter& painter, const QRectF& box, float radius, std::span<const BoxShadow> shadows);
// How far the shadows reach outside the box, for windows that hold them.
float shadow_extent(std::span<const BoxShadow> shadows);
// The shadow pair of tooltips, drop-down panels and the checklist card.
std::span<const BoxShadow> popover_shadows(bool dark);

// The two-ring focus ring: `surface` 2 px, then `focus_ring` 4 px around box.
void paint_focus_ring(QPainter& painter, const QRectF& box, float radius, const Palette& palette);

// Device pixels per logical pixel where the painter draws now: the screen's
// scale, or the target's when a widget is rendered into an image.
qreal device_scale(const QPainter& painter);

// An icon of the icon set ("icons/x.svg" or a bare name) drawn at size x size
// logical pixels in a colour; cached.
QPixmap icon_pixmap(std::string_view path, QColor color, int size, qreal device_ratio);
void paint_icon(QPainter& painter, const QRectF& rect, std::string_view path, QColor color);

// Key caps: the cap of a text, 18 px high with 5 px padding; with a colour c
// the background is c at a fifth of its alpha and the text c.
QSizeF kbd_size(const QString& text, const QFont& base);
void paint_kbd(QPainter& painter, const QPointF& top_left, const QString& text, const Hsla* color,
               const Palette& palette, const QFont& base);

}  // namespace ui::components
