#pragma once
// The application's logo at any size: a square widget that draws the cached
// image for its device-pixel size, or stays empty where that size failed.

#include <QPixmap>
#include <QWidget>

namespace ui::logo {

struct BrandLogo {
  float size = 0;  // side in logical pixels
};

class BrandLogoWidget : public QWidget {
 public:
  explicit BrandLogoWidget(QWidget* parent = nullptr);
  void apply(BrandLogo record);
  const BrandLogo& record() const { return record_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  BrandLogo record_;
};

BrandLogoWidget* into_widget(BrandLogo record, QWidget* parent = nullptr);

// The logo as a pixmap of size x size logical pixels at a scale (the About
// dialog, window icons); an empty transparent pixmap where that size failed.
QPixmap brand_logo_pixmap(float size, qreal scale);

}  // namespace ui::logo
