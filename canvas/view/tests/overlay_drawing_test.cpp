// The overlays drawn with Qt into pictures written for a look, in both
// appearances, and a few pixels checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QImage>
#include <QPainter>

#include "canvas/view/qt_overlay_painter.h"

namespace canvas::view {
namespace {

std::string output_path(const std::string& name) {
  const char* root = std::getenv("LF_TEST_OUTPUT_DIR");
  std::filesystem::path dir = (root ? std::filesystem::path(root) : std::filesystem::temp_directory_path()) / "canvas";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

Overlays sample_overlays() {
  Overlays o;
  o.frame = Size{600, 400};
  o.split = 300;
  o.crop_box = Rect{120, 80, 480, 320};
  o.spot_marks = {{Point{200, 250}, Point{260, 200}, 18, true}, {std::nullopt, Point{420, 140}, 12, false}};
  std::vector<Point> ellipse;
  for (int i = 0; i <= 48; ++i) ellipse.push_back({300 + 90 * std::cos(i * 3.14159265 / 24), 200 + 60 * std::sin(i * 3.14159265 / 24)});
  o.outlines = {ellipse};
  o.handles = {{300, 200}, {390, 200}, {300, 140}};
  return o;
}

QImage draw(bool dark) {
  QImage image(640, 440, QImage::Format_RGB32);
  image.fill(QColor(120, 120, 120));
  QPainter p(&image);
  QtOverlayPainter painter(p);
  paint_overlays(sample_overlays(), {20, 20, 1, 0}, {0, 0}, dark, 1.0f, painter);
  p.end();
  return image;
}

TEST(OverlayDrawing, CropShadeGripsAndCircles) {
  for (bool dark : {false, true}) {
    const QImage image = draw(dark);
    EXPECT_TRUE(image.save(QString::fromStdString(output_path(dark ? "overlays-dark.png" : "overlays-light.png"))));
    EXPECT_EQ(image.pixelColor(60, 60), QColor(60, 60, 60));      // shaded: half black over grey
    EXPECT_EQ(image.pixelColor(10, 10), QColor(120, 120, 120));   // outside the frame: untouched
    EXPECT_EQ(image.pixelColor(200, 150), QColor(120, 120, 120)); // inside the box: clear
    EXPECT_EQ(image.pixelColor(140, 100), QColor(255, 255, 255)); // the top-left grip's white
    const QColor border = image.pixelColor(136, 100);             // its accent border
    EXPECT_GT(border.blue(), border.red() + 60);
  }
}

}  // namespace
}  // namespace canvas::view
