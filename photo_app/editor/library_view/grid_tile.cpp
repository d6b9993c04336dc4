/*
 * Paints one grid tile from its entry, its look and a shared set of colours, icons and prepared
 * text. The ink is built first and then only read, so many tiles can share it without loading an
 * icon or measuring text again. Painting goes from back to front: backdrop, picture, selection
 * border, label and badges, then the footer. Positions are in content coordinates, so the caller
 * must have shifted the painter by the scroll offset.
 */
#include "photo_app/editor/library_view/grid_tile.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "photo_app/editor/library_view/texts.h"
#include "ui/components/looks.h"
#include "ui/components/paint.h"

namespace photo_app::editor::library_view {

namespace uc = ui::components;

namespace {

constexpr int kFlagIcon = 13, kEditedIcon = 11;

QRectF to_rect(const Box& b) { return QRectF(b.x, b.y, b.width, b.height); }

// A round badge with its icon centred.
void paint_badge(QPainter& p, const QRectF& box, const QColor& fill, const QPixmap& icon) {
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawEllipse(box);
  // The size in logical pixels keeps the icon centred at any screen scale; the raw pixel size
  // would shift it on a high-density screen.
  const QSizeF size = icon.deviceIndependentSize();
  p.drawPixmap(QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2), icon);
}

}  // namespace

// Members are initialised in the order they are declared, so accent must stay declared before
// pick_fill, which copies it. Icons are requested at the given device ratio, so an ink made for
// one screen scale should not be reused at another.
TileInk::TileInk(const uc::Palette& palette, const QFont& base, qreal ratio)
    : accent(uc::to_qcolor(palette.accent)),
      pick_fill(accent),
      reject_fill(uc::to_qcolor(palette.neutral)),
      edited_fill(0, 0, 0, 115),
      missing_fill(uc::to_qcolor(palette.danger)),
      missing_text(Qt::white),
      name(uc::to_qcolor(palette.text_secondary)),
      current_name(uc::to_qcolor(palette.text)),
      pick(uc::icon_pixmap("icons/flag.svg", uc::to_qcolor(palette.on_accent), kFlagIcon, ratio)),
      reject(uc::icon_pixmap("icons/x.svg", uc::to_qcolor(palette.text_secondary), kFlagIcon, ratio)),
      edited(uc::icon_pixmap("icons/sliders-horizontal.svg", Qt::white, kEditedIcon, ratio)),
      lit_star(uc::icon_pixmap("icons/star.svg", uc::to_qcolor(kStarGold), static_cast<int>(kStarSize), ratio)),
      unlit_star(uc::icon_pixmap("icons/star.svg", uc::to_qcolor(palette.text_tertiary), static_cast<int>(kStarSize),
                                 ratio)),
      missing_font(base) {
  missing_font.setPixelSize(12);
  const QString text = QString::fromUtf8(text_of(LibraryText::FileMissing));
  missing = QStaticText(text);
  // Plain text is set so that Qt doesn't examine the words for rich-text markup.
  missing.setTextFormat(Qt::PlainText);
  missing.prepare(QTransform(), missing_font);
  // Measured with the font it is drawn in, because paint_tile sizes the label's box from this
  // width.
  missing_width = QFontMetricsF(missing_font).horizontalAdvance(text);
}

void paint_tile(QPainter& p, const GridMetrics& metrics, std::size_t index, const library::PhotoEntry& entry,
                TileLook look, const TileInk& ink, const QPixmap& backdrop, const QImage& picture,
                const QStaticText& name, qreal name_height) {
  const QRectF thumb = to_rect(thumb_box(metrics, index));
  p.drawPixmap(thumb.topLeft(), backdrop);
  if (!picture.isNull()) {
    // Inside the border's place, fitted, on whole pixels so that a picture
    // of the drawn size is copied, not resampled.
    const QRectF well = thumb.adjusted(kThumbBorder, kThumbBorder, -kThumbBorder, -kThumbBorder);
    // Fitting keeps the proportions: in a 176 px well, a 300 × 200 picture becomes about 176 × 117
    // and leaves the backdrop visible above and below.
    const QSizeF size = QSizeF(picture.size()).scaled(well.size(), Qt::KeepAspectRatio);
    const QRect target(QPointF(well.center() - QPointF(size.width() / 2, size.height() / 2)).toPoint(), size.toSize());
    // Only a picture that reaches a corner of the box needs the box's round clip.
    const qreal corner = kThumbRadius - kThumbBorder;
    // With a 176 px well and a 6 px corner, both sides must exceed 164. A 176 × 117 picture stays
    // clear of the corners and skips the clip; a 176 × 176 one needs it.
    const bool rounds = target.width() > well.width() - 2 * corner && target.height() > well.height() - 2 * corner;
    if (rounds) {
      QPainterPath clip;
      clip.addRoundedRect(well, corner, corner);
      p.save();
      p.setClipPath(clip, Qt::IntersectClip);
    }
    p.drawImage(target, picture);
    if (rounds) p.restore();
  }
  if (look.selected) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink.accent, kThumbBorder));
    // A pen is centred on its path, so the path moves in by half the border. The stroke then ends
    // exactly at the box's edge and covers the 2 px the picture leaves free.
    const qreal half = kThumbBorder / 2;
    p.drawRoundedRect(thumb.adjusted(half, half, -half, -half), kThumbRadius - half, kThumbRadius - half);
  }
  if (entry.missing) {
    const QRectF label(thumb.left() + kBadgeInset, thumb.top() + kBadgeInset, ink.missing_width + 12, 16 + 4);
    // The saved state brings back the caller's font, which the footer's name is drawn with further
    // down.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(ink.missing_fill);
    p.drawRoundedRect(label, 4, 4);
    p.setPen(ink.missing_text);
    p.setFont(ink.missing_font);
    // The box is 20 px high; the line is centred in the 16 px left between 2 px margins, whatever
    // the font's real height.
    const qreal line = QFontMetricsF(ink.missing_font).height();
    p.drawStaticText(QPointF(label.left() + 6, label.top() + 2 + (16 - line) / 2), ink.missing);
    p.restore();
  }
  if (entry.flag != library::Flag::None) {
    const bool picked = entry.flag == library::Flag::Pick;
    paint_badge(p, to_rect(flag_badge_box(metrics, index)), picked ? ink.pick_fill : ink.reject_fill,
                picked ? ink.pick : ink.reject);
  }
  if (entry.edited) paint_badge(p, to_rect(edited_badge_box(metrics, index)), ink.edited_fill, ink.edited);

  // The footer: the label dot, the name, the stars at its right end.
  const bool labelled = entry.label != library::Label::None;
  if (labelled) {
    p.setPen(Qt::NoPen);
    p.setBrush(uc::to_qcolor(uc::label_color(static_cast<int>(entry.label))));
    p.drawEllipse(to_rect(label_dot_box(metrics, index)));
  }
  const QRectF text = to_rect(name_box(metrics, index, labelled));
  p.setPen(look.current ? ink.current_name : ink.name);
  // name_height must be the height of the laid-out name, since it centres the text in the footer.
  p.drawStaticText(QPointF(text.left(), text.top() + (text.height() - name_height) / 2), name);
  if (look.stars)
    for (int star = 1; star <= 5; ++star)
      p.drawPixmap(to_rect(star_box(metrics, index, star)).topLeft(), star <= entry.rating ? ink.lit_star : ink.unlit_star);
}

}  // namespace photo_app::editor::library_view
