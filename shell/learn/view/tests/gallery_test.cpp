// Pictures of the panel for people to look at (build/test-output/learn), and
// the checks that the pictures and texts are really drawn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QImage>

#include "shell/language.h"
#include "shell/learn/view/picture.h"
#include "support.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace shell::learn::view {
namespace {

using testing::PanelWindow;

// The image is filled first because a new QImage holds undefined pixels, and the panel's own
// background keeps unpainted areas looking as they do in the application.
QImage grab(QWidget* widget) {
  QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(ui::components::to_qcolor(current_learn_colors().panel_background));
  widget->render(&image);
  return image;
}

// Without the output folder in the environment nothing is written, and the pixel checks still run.
void save(const QImage& image, const std::string& name) {
  const char* root = std::getenv("LF_TEST_OUTPUT_DIR");
  if (!root) return;
  const auto folder = std::filesystem::path(root) / "learn";
  // QImage::save does not create folders, so the path has to exist beforehand.
  std::filesystem::create_directories(folder);
  image.save(QString::fromStdString((folder / (name + ".png")).string()));
}

// How many pixels of a box differ from its first pixel: a drawn picture or
// text has many.
int varied_pixels(const QImage& image, QRect box) {
  const QRgb first = image.pixel(box.topLeft());
  int varied = 0;
  // QRect's bottom and right name the last pixel inside the box, hence <=.
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) varied += image.pixel(x, y) != first;
  return varied;
}

TEST(Gallery, SideAndEmbeddedPanelsInBothPalettes) {
  shell::testing::TempHome home;
  set_language_index(0);
  for (bool dark : {false, true}) {
    // Set before the panels are built, so that their colours come from this palette.
    ui::components::theme().set_dark(dark);
    const std::string palette = dark ? "dark" : "light";
    {
      PanelWindow w(false, 360);
      const QImage list = grab(w.panel);
      save(list, "side-list-" + palette);
      auto* picture = w.find("learn-import")->findChild<TopicPicture*>();
      // Mapped to the panel, because the grabbed image has its origin at the panel's corner.
      const QRect box(picture->mapTo(w.panel, QPoint(0, 0)), picture->size());
      // A quarter of a 72 by 45 box is 810 pixels; a plain background would give none.
      EXPECT_GT(varied_pixels(list, box), box.width() * box.height() / 4) << "the topic's picture is drawn";
      w.panel->mark_topic_read("crop");
      w.settle();
      save(grab(w.panel), "side-article-" + palette);
    }
    {
      PanelWindow w(true, 900);
      save(grab(w.panel), "embedded-list-" + palette);
      w.panel->mark_topic_read("masks");
      w.settle();
      const QImage article = grab(w.panel);
      save(article, "embedded-article-" + palette);
      QWidget* blocks = w.find("learn-blocks");
      const QRect box(blocks->mapTo(w.panel, QPoint(0, 0)), blocks->size());
      // Text covers little of its box, so a fixed count is used here instead of a share.
      EXPECT_GT(varied_pixels(article, box), 500) << "the article's text is drawn";
    }
  }
  // The theme is shared by the whole process, so later tests get the light palette back.
  ui::components::theme().set_dark(false);
}

}  // namespace
}  // namespace shell::learn::view
