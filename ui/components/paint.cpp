/*
 * Draws box shadows, the focus ring, icons and key caps through a caller's QPainter, turning
 * palette colours into Qt colours on the way. Shadows go from a cached alpha mask through tinting
 * to the painter, and the focus ring is two such shadows without blur. Icons are rendered from SVG
 * into cached pixmaps at the painter's device scale. Both caches are static and unlocked, so the
 * drawing has to stay on one thread.
 */
#include "ui/components/paint.h"

#include <array>
#include <cmath>
#include <unordered_map>

#include <QByteArray>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include "ui/components/text_style.h"
#include "ui/icons/icon_assets.h"

namespace ui::components {

// Rounding in the HSL conversion can land slightly outside 0..1, which fromRgbF would not take as
// a plain RGB colour, so the channels are clamped.
QColor to_qcolor(Hsla c) {
  const Rgba rgb = rgba_from_hsla(c);
  return QColor::fromRgbF(std::clamp(rgb.r, 0.0f, 1.0f), std::clamp(rgb.g, 0.0f, 1.0f), std::clamp(rgb.b, 0.0f, 1.0f),
                          std::clamp(rgb.a, 0.0f, 1.0f));
}

namespace {

// Three box blurs approximate a Gaussian of the CSS blur radius (sigma = blur / 2).
void blur_alpha(QImage& image, float blur) {
  // A blur of 16 gives 7.52, rounded to a radius of 8 and so a window of 17 pixels. The minimum of
  // 1 keeps a tiny blur from doing nothing.
  const int radius = std::max(1, static_cast<int>(std::lround(blur / 2 * 0.94)));
  const int w = image.width(), h = image.height();
  std::vector<float> line(static_cast<std::size_t>(std::max(w, h)));
  std::vector<float> out(line.size());
  // Blurs one row or column with a running sum: a step adds the pixel entering the window and
  // drops the one leaving it, so the cost does not grow with the radius. Pixels past the ends
  // count as 0 while the divisor stays whole, which fades the edges.
  auto pass = [&](auto get, auto set, int n) {
    for (int rep = 0; rep < 3; ++rep) {
      for (int i = 0; i < n; ++i) line[static_cast<std::size_t>(i)] = get(i);
      float sum = 0;
      const float norm = 1.0f / (2 * radius + 1);
      for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < n) ? line[static_cast<std::size_t>(i)] : 0;
      for (int i = 0; i < n; ++i) {
        out[static_cast<std::size_t>(i)] = sum * norm;
        const int add = i + radius + 1, drop = i - radius;
        if (add < n) sum += line[static_cast<std::size_t>(add)];
        if (drop >= 0) sum -= line[static_cast<std::size_t>(drop)];
      }
      // Written back inside the repetition because the next one reads its input through get.
      for (int i = 0; i < n; ++i) set(i, out[static_cast<std::size_t>(i)]);
    }
  };
  for (int y = 0; y < h; ++y) {
    uchar* row = image.scanLine(y);
    pass([&](int x) { return float(row[x]); }, [&](int x, float v) { row[x] = static_cast<uchar>(std::lround(std::clamp(v, 0.0f, 255.0f))); }, w);
  }
  // A box blur separates into rows and columns, so blurring the columns of the row result gives
  // the two-dimensional blur.
  for (int x = 0; x < w; ++x)
    pass([&](int y) { return float(image.scanLine(y)[x]); },
         [&](int y, float v) { image.scanLine(y)[x] = static_cast<uchar>(std::lround(std::clamp(v, 0.0f, 255.0f))); }, h);
}

// A blurred rounded rectangle's alpha mask, cached by its geometry.
const QImage& blurred_mask(int w, int h, float radius, float blur) {
  static QHash<QString, QImage> cache;
  const QString key = QStringLiteral("%1:%2:%3:%4").arg(w).arg(h).arg(radius).arg(blur);
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  // Clear pixels on each side for the blur to spread into: a blur of 16 gives 18, making a box 100
  // wide into a mask of 136.
  const int pad = static_cast<int>(std::ceil(blur)) + 2;
  QImage mask(w + 2 * pad, h + 2 * pad, QImage::Format_Alpha8);
  mask.fill(0);
  {
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(pad, pad, w, h), radius, radius);
  }
  blur_alpha(mask, blur);
  // Clearing comes before the insert so that the returned reference points at a live entry. It
  // holds until a later call changes the cache, so use it before asking for another mask.
  if (cache.size() > 256) cache.clear();
  return *cache.insert(key, mask);
}

}  // namespace

// Takes the larger offset for all four sides. The light popover pair gives max(0 + 16 + 4, 1) =
// 20; no shadows give 0.
float shadow_extent(std::span<const BoxShadow> shadows) {
  float extent = 0;
  for (const BoxShadow& s : shadows)
    extent = std::max(extent, s.spread + s.blur + std::max(std::abs(s.dx), std::abs(s.dy)));
  return extent;
}

void paint_box_shadows(QPainter& painter, const QRectF& box, float radius, std::span<const BoxShadow> shadows) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // Outside the box only: the box itself is drawn by the caller.
  QPainterPath outside;
  // The clip reaches 200 px beyond the box, and shadows farther out are cut off there. Leaving the
  // box itself out keeps a translucent box from showing its shadow through.
  outside.addRect(box.adjusted(-200, -200, 200, 200));
  QPainterPath inner;
  inner.addRoundedRect(box, radius, radius);
  // Within any clip the caller set (the focus ring's viewport).
  painter.setClipPath(outside.subtracted(inner), Qt::IntersectClip);
  // Painted from last to first, so the first shadow ends up on top.
  for (auto it = shadows.rbegin(); it != shadows.rend(); ++it) {
    const BoxShadow& s = *it;
    const QRectF r = box.adjusted(-s.spread, -s.spread, s.spread, s.spread).translated(s.dx, s.dy);
    const float rr = std::max(0.0f, radius + s.spread);
    const QColor color = to_qcolor(s.color);
    if (s.blur <= 0) {
      painter.setBrush(color);
      painter.drawRoundedRect(r, rr, rr);
      continue;
    }
    const QImage& mask = blurred_mask(static_cast<int>(std::lround(r.width())), static_cast<int>(std::lround(r.height())), rr, s.blur);
    // The mask holds coverage only. SourceIn then replaces its colour with the shadow's and
    // multiplies the two alphas, which lets one cached mask serve different colours.
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
      QPainter t(&tinted);
      t.drawImage(0, 0, mask);
      t.setCompositionMode(QPainter::CompositionMode_SourceIn);
      t.fillRect(tinted.rect(), color);
    }
    // Recovers the mask's padding from its width, (136 - 100) / 2 = 18, so that the shape inside
    // lands on r.
    const int pad = (mask.width() - static_cast<int>(std::lround(r.width()))) / 2;
    painter.drawImage(QPointF(r.left() - pad, r.top() - pad), tinted);
  }
  painter.restore();
}

// The arrays are static because the returned span only points at them. The second entry of each
// pair, with spread 1 and no blur, is a hairline around the box.
std::span<const BoxShadow> popover_shadows(bool dark) {
  static const std::array<BoxShadow, 2> light{{{with_alpha(hex_color(0), 0.10f), 0, 4, 16, 0},
                                               {with_alpha(hex_color(0), 0.06f), 0, 0, 0, 1}}};
  static const std::array<BoxShadow, 2> dark_set{{{with_alpha(hex_color(0), 0.50f), 0, 6, 20, 0},
                                                  {with_alpha(hex_color(0xffffff), 0.08f), 0, 0, 0, 1}}};
  return dark ? std::span<const BoxShadow>(dark_set) : std::span<const BoxShadow>(light);
}

// The surface ring comes first and is therefore painted over the inner 2 px of the wider one,
// which leaves a gap between the box and the visible ring.
void paint_focus_ring(QPainter& painter, const QRectF& box, float radius, const Palette& palette) {
  const std::array<BoxShadow, 2> ring{{{palette.surface, 0, 0, 0, 2}, {palette.focus_ring, 0, 0, 0, 4}}};
  paint_box_shadows(painter, box, radius, ring);
}

QPixmap icon_pixmap(std::string_view name_or_path, QColor color, int size, qreal device_ratio) {
  static QHash<QString, QPixmap> cache;
  const std::string path = ui::icons::icon_path(name_or_path);
  const QString key = QStringLiteral("%1|%2|%3|%4")
                          .arg(QString::fromStdString(path))
                          .arg(color.rgba(), 0, 16)
                          .arg(size)
                          .arg(device_ratio);
  if (auto it = cache.find(key); it != cache.end()) return *it;

  // Allocated in device pixels and then marked with the ratio, so drawing below uses logical
  // units: size 16 at ratio 2 is 32 x 32 pixels, drawn as 0..16.
  QPixmap pixmap(QSize(size, size) * device_ratio);
  pixmap.fill(Qt::transparent);
  pixmap.setDevicePixelRatio(device_ratio);
  auto loaded = ui::icons::IconAssets::load(path);
  // If loading fails the pixmap stays transparent and is cached like the others, so the load is
  // not repeated while the entry lasts.
  if (loaded.ok()) {
    if (const auto* asset = std::get_if<ui::icons::Asset>(&loaded.value())) {
      QByteArray svg(asset->bytes.data(), static_cast<qsizetype>(asset->bytes.size()));
      // The icons draw in currentColor: the element that shows them decides.
      svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
      QSvgRenderer renderer(svg);
      QPainter p(&pixmap);
      p.setRenderHint(QPainter::Antialiasing);
      // The colour put into the SVG is #rrggbb without alpha, so the alpha is applied as the
      // painter's opacity.
      p.setOpacity(color.alphaF());
      renderer.render(&p, QRectF(0, 0, size, size));
    }
  }
  if (cache.size() > 2048) cache.clear();
  cache.insert(key, pixmap);
  return pixmap;
}

qreal device_scale(const QPainter& painter) {
  const QTransform t = painter.deviceTransform();
  // The length of the transformed x unit vector, which stays right under rotation: a quarter turn
  // at scale 2 has m11 = 0 and m12 = 2. A collapsed transform falls back to 1.
  const qreal scale = std::hypot(t.m11(), t.m12());
  return scale > 0 ? scale : 1.0;
}

// Fits a square to the shorter side and puts it at the top left, not centred: a 20 x 16 rectangle
// gets a 16 px icon in its corner.
void paint_icon(QPainter& painter, const QRectF& rect, std::string_view path, QColor color) {
  const int size = static_cast<int>(std::lround(std::min(rect.width(), rect.height())));
  painter.drawPixmap(rect.topLeft(), icon_pixmap(path, color, size, device_scale(painter)));
}

namespace {
// Shared by measuring and painting, so that the text fits the cap sized for it.
QFont kbd_font(const QFont& base) { return font_for({SMALL.size, 18, 500}, base); }
}  // namespace

QSizeF kbd_size(const QString& text, const QFont& base) {
  const QFontMetricsF metrics(kbd_font(base));
  return {std::ceil(metrics.horizontalAdvance(text)) + 10, 18};
}

// A null colour selects the palette's fill and secondary text instead.
void paint_kbd(QPainter& painter, const QPointF& top_left, const QString& text, const Hsla* color,
               const Palette& palette, const QFont& base) {
  const QSizeF size = kbd_size(text, base);
  const QRectF rect(top_left, size);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(to_qcolor(color ? scale_alpha(*color, 0.2f) : palette.fill));
  painter.drawRoundedRect(rect, 4, 4);
  painter.setFont(kbd_font(base));
  painter.setPen(to_qcolor(color ? *color : palette.text_secondary));
  painter.drawText(rect, Qt::AlignCenter, text);
  painter.restore();
}

}  // namespace ui::components
