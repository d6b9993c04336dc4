#pragma once
// A topic's picture box: the decoded picture scaled to cover the box, or
// the book icon when there is none. Either a fixed size or the full width
// at an aspect ratio (width over height).

#include <cstdint>
#include <optional>
#include <span>

#include <QImage>
#include <QWidget>

#include "shell/learn/view/look.h"

namespace shell::learn::view {

class TopicPicture : public QWidget {
  Q_OBJECT
 public:
  TopicPicture(std::optional<QImage> image, float radius, QWidget* parent = nullptr);
  // Full width at this ratio; without one the caller fixes the size.
  void set_aspect_ratio(float ratio);
  // Only the top corners rounded, for a picture heading a card.
  void set_top_radius(float radius) { radius_ = radius; top_only_ = true; }
  bool has_image() const { return image_.has_value(); }
  bool hasHeightForWidth() const override { return ratio_ > 0; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::optional<QImage> image_;
  float radius_;
  float ratio_ = 0;
  bool top_only_ = false;
  mutable QPixmap scaled_;  // the picture at the last painted size
};

// Pictures larger than this are not decoded.
inline constexpr std::size_t kMaxPictureBytes = 16u * 1024 * 1024;
// The platform's decoding, the format recognised from the bytes; none when
// they are too many or do not decode.
std::optional<QImage> decode_topic_picture(std::span<const std::uint8_t> bytes);

}  // namespace shell::learn::view
