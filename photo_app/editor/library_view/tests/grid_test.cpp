// The Library grid in the real main window, as it is drawn: its columns
// follow the width of the grid area at the sizes people use, a library
// opened while the grid is off screen shows its first row whole, and long
// names are cut at their end.
#include <gtest/gtest.h>

#include <QPainter>
#include <QScrollBar>
#include <QStaticText>

#include <cmath>

#include "photo_app/editor/library_view/grid_view.h"
#include "photo_app/editor/library_view/workspace_body.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/window/tests/window_fixture.h"
#include "photo_app/library/add_photos.h"
#include "photo_app/library/open.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace photo_app::editor::library_view {
namespace {

namespace lib = photo_app::library;
namespace uc = ui::components;
using window::testing::save_picture;
using window::testing::settle;

// Forty photos in a library of their own, shown in the Library grid.
class GridTest : public window::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    many = add_photos(package("Many"), 40);
    window::WindowViews views;
    views.workspace = workspace_factory({}, {}, {});
    make_window({}, std::move(views));
    open(package("Many"));
  }
  GridView* grid() { return find<GridView>("grid-rows"); }
  void show_at(QSize size, std::uint32_t thumb_size) {
    prefs.thumb_size = thumb_size;
    window->resize(size);
    editor().notify();
    settle();
  }
  // The right edge of the rightmost tile drawn across the first row's
  // pictures: the last pixel that is not the window's background, plus one.
  int drawn_right_edge(const QImage& image, int y) {
    const QColor background = uc::to_qcolor(uc::current_palette().window_background);
    for (int x = image.width() - 1; x >= 0; --x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
              std::abs(c.blue() - background.blue()) > 12)
        return x + 1;
    }
    return 0;
  }
  std::vector<std::int64_t> many;
};

TEST_F(GridTest, TheColumnsFillTheWidthOfTheGridArea) {
  for (const QSize size : {QSize(1920, 1200), QSize(1440, 900)}) {
    for (const std::uint32_t thumb : {140u, 160u, 180u}) {
      show_at(size, thumb);
      SCOPED_TRACE(std::to_string(size.width()) + " px, thumbnails " + std::to_string(thumb));
      // A window made wide can be made narrow again.
      ASSERT_EQ(window->size(), size);
      const int area = find("grid")->width();
      const float pitch = static_cast<float>(thumb) + 12;
      const auto columns = static_cast<std::uint32_t>(std::floor((area - 12) / pitch));
      // The scrollbar lies over the rows' right padding: the rows have the
      // area's whole width.
      EXPECT_EQ(grid()->viewport()->width(), area);
      EXPECT_EQ(grid()->metrics().columns, columns);

      // What is drawn: the first row's tiles end where the rule puts them,
      // and what is left at the right has no room for another tile.
      const QImage image = grid()->viewport()->grab().toImage();
      const int right = drawn_right_edge(image, 12 + static_cast<int>(thumb) / 2);
      EXPECT_NEAR(right, static_cast<int>(columns * pitch), 1);
      const int band = (area - 12) - right;
      EXPECT_GE(band, 0);
      EXPECT_LT(band, pitch);
      if (auto* bar = find("grid-scrollbar"); bar && bar->isVisible())
        EXPECT_GE(bar->geometry().left(), area - 12) << "the scrollbar covers no tile";
    }
  }
}

// Opened while the grid is off screen (as at start-up), the library shows
// its first row from the top, pictures and names whole.
TEST_F(GridTest, ALibraryOpenedOffScreenShowsItsFirstRowWhole) {
  show_at(QSize(1440, 900), 180);
  grid()->verticalScrollBar()->setValue(grid()->verticalScrollBar()->maximum());
  window->hide();
  settle();
  open(package("Many"));
  window->show();
  settle();
  ASSERT_EQ(lib().current, lib().entries.front().id);
  EXPECT_EQ(grid()->verticalScrollBar()->value(), 0);
  const QRect first = grid()->tile_rect(0);
  EXPECT_GE(first.top(), 0);
  EXPECT_LE(first.bottom(), grid()->viewport()->height());

  // The first tile's name is drawn inside its footer.
  const QImage image = grid()->viewport()->grab().toImage();
  const QColor background = uc::to_qcolor(uc::current_palette().window_background);
  int inked = 0;
  for (int y = first.bottom() - 31; y <= first.bottom(); ++y)
    for (int x = first.left(); x < first.left() + 60; ++x)
      if (image.pixelColor(x, y) != background) ++inked;
  EXPECT_GT(inked, 20);
}

// A name too long for its footer is cut at the end with "…": the footer
// shows exactly that text, not a cut in the middle.
TEST_F(GridTest, ALongNameIsCutAtItsEnd) {
  show_at(QSize(1440, 900), 140);
  const std::string name = "a-very-long-name-of-a-photo-from-the-harbour-walk-0123456789.png";
  auto catalog = lib::open_catalog(package("Many"), lib::testing::kQuickOpen);
  ASSERT_TRUE(catalog.ok());
  lib::testing::exec(catalog->db(), "UPDATE photos SET file_name = '" + name + "' WHERE id = " +
                                        std::to_string(many[1]));
  update_editor(window->editor_handle(), [](Editor& e) { reload_library(*e.library); });
  settle();
  std::size_t index = 0;
  while (index < lib().entries.size() && lib().entries[index].id != many[1]) ++index;
  ASSERT_LT(index, lib().entries.size());
  ASSERT_NE(lib().current, many[1]);

  const QImage shown = grid()->viewport()->grab().toImage();
  const Box footer = footer_box(grid()->metrics(), index);
  const int scroll = grid()->verticalScrollBar()->value();
  const int width = static_cast<int>(footer.width - kStarRowWidth - 6);
  QFont font = grid()->font();
  font.setPixelSize(12);
  const QFontMetrics metrics(font);
  // The footer's name drawn as it would be with each kind of cut.
  auto drawn = [&](Qt::TextElideMode mode) {
    QImage image(shown.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(uc::to_qcolor(uc::current_palette().window_background));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font);
    p.setPen(uc::to_qcolor(uc::current_palette().text_secondary));
    QStaticText text(metrics.elidedText(QString::fromStdString(name), mode, width));
    text.setTextFormat(Qt::PlainText);
    p.drawStaticText(QPointF(footer.x, footer.y - scroll + (footer.height - metrics.height()) / 2), text);
    return image;
  };
  auto differing = [&](const QImage& a) {
    int count = 0;
    for (int y = static_cast<int>(footer.y) - scroll; y < static_cast<int>(footer.y + footer.height) - scroll; ++y)
      for (int x = static_cast<int>(footer.x); x < static_cast<int>(footer.x) + width; ++x)
        if (a.pixelColor(x, y) != shown.pixelColor(x, y)) ++count;
    return count;
  };
  EXPECT_EQ(differing(drawn(Qt::ElideRight)), 0);
  EXPECT_GT(differing(drawn(Qt::ElideMiddle)), 20);
}

}  // namespace
}  // namespace photo_app::editor::library_view
