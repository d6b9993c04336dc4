#pragma once
// Shared pieces of the widget tests: the application, finding elements by id,
// reading pixels and writing pictures under the build folder.

#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QWidget>

#include "ui/components/palette.h"

namespace ui::testing {

// A top-level window of a given size holding one child at a position.
QWidget* make_window(int width, int height);
template <class W>
W* find(QWidget* root, const char* id) {
  return root->findChild<W*>(QString::fromUtf8(id));
}
QImage grab(QWidget* widget);
QColor pixel(const QImage& image, int x, int y);
// The colour a palette colour gives over a background.
QColor over(components::Hsla color, QColor background);
// Channel-wise distance allowed for antialiasing and rounding.
bool near(QColor a, QColor b, int tolerance = 3);
std::string describe(QColor c);
// The first row of every band of rows that hold ink: a pixel further than
// `threshold` in some channel from the background.
std::vector<int> ink_band_tops(const QImage& image, QColor background, int threshold = 60);
// Writes under the build folder's test-output/ui; returns the path.
std::string save_png(const QImage& image, const std::string& name);
// Light or dark theme for the life of the guard.
class ThemeGuard {
 public:
  explicit ThemeGuard(bool dark);
  ~ThemeGuard();

 private:
  bool saved_;
};

}  // namespace ui::testing
