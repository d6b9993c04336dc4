/*
 * Decodes the bytes of a topic picture and paints the box that shows it. A failed decode gives an
 * empty optional, which TopicPicture takes as it is and answers with an icon, so callers need no
 * error path. The scaled pixmap is kept between paints and made again only when the box's size in
 * device pixels changes.
 */
#include "shell/learn/view/picture.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "ui/components/paint.h"

namespace shell::learn::view {

namespace uc = ui::components;

std::optional<QImage> decode_topic_picture(std::span<const std::uint8_t> bytes) {
  // Checked before decoding, which also keeps the cast to int below within range.
  if (bytes.size() > kMaxPictureBytes) return std::nullopt;
  QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  if (image.isNull()) return std::nullopt;
  return image;
}

TopicPicture::TopicPicture(std::optional<QImage> image, float radius, QWidget* parent)
    : QWidget(parent), image_(std::move(image)), radius_(radius) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TopicPicture::set_aspect_ratio(float ratio) {
  ratio_ = ratio;
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  updateGeometry();
}

// At a ratio of 1.6 a width of 320 gives 200.
int TopicPicture::heightForWidth(int width) const {
  return ratio_ > 0 ? static_cast<int>(std::lround(width / ratio_)) : height();
}

QSize TopicPicture::sizeHint() const {
  if (ratio_ > 0) return {320, heightForWidth(320)};
  return size();
}

QSize TopicPicture::minimumSizeHint() const { return ratio_ > 0 ? QSize(0, 0) : minimumSize(); }

void TopicPicture::paintEvent(QPaintEvent*) {
  const LearnColors colors = current_learn_colors();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  // With only the top rounded, the path reaches radius_ below the widget, so its lower corners
  // fall outside and the bottom edge stays square.
  clip.addRoundedRect(QRectF(0, 0, width(), height() + (top_only_ ? radius_ : 0)), radius_, radius_);
  painter.setClipPath(clip);
  painter.fillRect(rect(), uc::to_qcolor(colors.thumbnail_background));
  if (!image_) {
    const QRectF icon((width() - 20) / 2.0, (height() - 20) / 2.0, 20, 20);
    uc::paint_icon(painter, icon, "icons/book-open.svg", uc::to_qcolor(colors.icon_muted));
    return;
  }
  const qreal ratio = devicePixelRatioF();
  // Device pixels keep the picture sharp: a 72 by 45 box at ratio 2 needs 144 by 90.
  const QSize target = (QSizeF(size()) * ratio).toSize();
  if (scaled_.size() != target) {
    // Cover: scale to fill, keep the proportions, crop what overflows.
    const QImage cover = image_->scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Centres the crop: a 300 by 100 picture covering 144 by 90 becomes 270 by 90 and loses 63
    // columns on each side.
    const QRect crop((cover.width() - target.width()) / 2, (cover.height() - target.height()) / 2, target.width(),
                     target.height());
    scaled_ = QPixmap::fromImage(cover.copy(crop));
    scaled_.setDevicePixelRatio(ratio);
  }
  painter.drawPixmap(0, 0, scaled_);
}

}  // namespace shell::learn::view
