/*
 * Gives the widget tests their one QApplication and the helpers that build windows, grab them and
 * judge the pixels. The application is created once, before the first test, with a fixed font and
 * pixel size so that text layout doesn't hang on the desktop's settings. Pictures are brought to
 * one pixel format, and colours are compared channel by channel.
 */
#include "widget_support.h"

#include <filesystem>

#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace ui::testing {
namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // QApplication keeps referring to argc and argv for its whole life, so they must outlast this
    // call.
    static int argc = 1;
    static char name[] = "ui_widget_tests";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
  }

 private:
  QApplication* app_ = nullptr;
};

// Registration happens before main, but SetUp runs only when the tests start. The framework owns
// the environment and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

QWidget* make_window(int width, int height) {
  auto* w = new QWidget;
  // Closing the window also deletes it, so a caller must not delete it as well after close().
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->resize(width, height);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, components::to_qcolor(components::current_palette().surface));
  w->setPalette(p);
  w->setAutoFillBackground(true);
  return w;
}

QImage grab(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

QColor pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

QColor over(components::Hsla color, QColor background) {
  const QColor c = components::to_qcolor(color);
  // Plain alpha blending with an opaque result: black at alpha 0.25 over white gives 0.75 in each
  // channel.
  const double a = c.alphaF();
  return QColor::fromRgbF(c.redF() * a + background.redF() * (1 - a), c.greenF() * a + background.greenF() * (1 - a),
                          c.blueF() * a + background.blueF() * (1 - a));
}

bool near(QColor a, QColor b, int tolerance) {
  // Alpha is not compared, and a difference equal to the tolerance still counts as near.
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

std::vector<int> ink_band_tops(const QImage& image, QColor background, int threshold) {
  std::vector<int> tops;
  bool inked_above = false;
  for (int y = 0; y < image.height(); ++y) {
    bool inked = false;
    for (int x = 0; x < image.width() && !inked; ++x) inked = !near(image.pixelColor(x, y), background, threshold);
    // Only the step from a clear row to an inked one counts: ink in rows 3, 4 and 9 gives 3 and 9.
    if (inked && !inked_above) tops.push_back(y);
    inked_above = inked;
  }
  return tops;
}

std::string describe(QColor c) { return c.name(QColor::HexArgb).toStdString(); }

std::string save_png(const QImage& image, const std::string& name) {
  const char* dir = std::getenv("LF_TEST_OUTPUT_DIR");
  std::filesystem::path folder = std::filesystem::path(dir ? dir : "test-output") / "ui";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / (name + ".png")).string();
  image.save(QString::fromStdString(path));
  return path;
}

// The theme is shared by the whole program, so the old setting is read before it is replaced.
ThemeGuard::ThemeGuard(bool dark) : saved_(components::theme().dark()) { components::theme().set_dark(dark); }
ThemeGuard::~ThemeGuard() { components::theme().set_dark(saved_); }

}  // namespace ui::testing
