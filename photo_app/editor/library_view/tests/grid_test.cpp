// The Library grid in the real main window, as it is drawn: its columns
// follow the width of the grid area at the sizes people use, a library
// opened while the grid is off screen shows its first row whole, long
// names are cut at their end, and a tile's marks sit where they belong.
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
#include "ui/components/looks.h"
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
      if (auto* bar = find("grid-scrollbar"); bar && bar->isVisible()) {
        EXPECT_GE(bar->geometry().left(), area - 12) << "the scrollbar covers no tile";
      }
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
  const Box footer = name_box(grid()->metrics(), index, false);
  const int scroll = grid()->verticalScrollBar()->value();
  const int width = static_cast<int>(footer.width);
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

// Colours equal within antialiasing's rounding.
bool near(const QColor& a, const QColor& b, int tolerance = 3) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

int count_near(const QImage& image, const QRect& area, const QColor& color, int tolerance = 24) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (near(image.pixelColor(x, y), color, tolerance)) ++count;
  return count;
}

// A picked, a rejected and edited, and a missing photo with a colour label,
// drawn in both palettes: the 22 px round flag badge with its icon at the
// picture's top right, the edited badge at its bottom right, "File missing"
// at its top left, the label's dot leading the footer with the name after it.
TEST_F(GridTest, ATilesMarksAreDrawnWhereTheyBelong) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    uc::theme().set_dark(dark);
    show_at(QSize(1440, 900), 160);
    const std::int64_t picked = lib().entries[0].id, rejected = lib().entries[1].id, missing = lib().entries[2].id;
    auto catalog = lib::open_catalog(package("Many"), lib::testing::kQuickOpen);
    ASSERT_TRUE(catalog.ok());
    lib::testing::exec(catalog->db(), "UPDATE photos SET flag = 1, label = 1 WHERE id = " + std::to_string(picked));
    lib::testing::exec(catalog->db(), "UPDATE photos SET flag = -1, edited = 1 WHERE id = " + std::to_string(rejected));
    update_editor(window->editor_handle(), [missing](Editor& e) {
      reload_library(*e.library);
      e.library->missing = {missing};
      for (lib::PhotoEntry& entry : e.library->entries) entry.missing = entry.id == missing;
    });
    grid()->verticalScrollBar()->setValue(0);
    settle();
    ASSERT_EQ(lib().entries[0].id, picked);
    ASSERT_EQ(lib().entries[1].id, rejected);

    const QImage shown = grid()->viewport()->grab().toImage();
    save_picture(shown, std::string("grid-marks-") + (dark ? "dark" : "light") + ".png");
    const uc::Palette& palette = uc::current_palette();
    const GridMetrics& m = grid()->metrics();
    auto rect = [](const Box& b) { return QRectF(b.x, b.y, b.width, b.height).toAlignedRect(); };

    // Each flag badge is a disc 22 px across, 6 px in from the top right,
    // in its fill, with its icon at the centre.
    struct Badge {
      std::size_t index;
      QColor fill, icon;
    };
    for (const Badge& badge : {Badge{0, uc::to_qcolor(palette.accent), uc::to_qcolor(palette.on_accent)},
                               Badge{1, uc::to_qcolor(palette.neutral), uc::to_qcolor(palette.text_secondary)}}) {
      SCOPED_TRACE("flag badge of tile " + std::to_string(badge.index));
      const QRect box = rect(flag_badge_box(m, badge.index));
      ASSERT_EQ(box.size(), QSize(22, 22));
      ASSERT_EQ(box.right() + 1 + 6, rect(thumb_box(m, badge.index)).right() + 1);
      const int cy = box.center().y();
      EXPECT_TRUE(near(shown.pixelColor(box.left() + 1, cy), badge.fill));
      EXPECT_TRUE(near(shown.pixelColor(box.right() - 1, cy), badge.fill));
      EXPECT_TRUE(near(shown.pixelColor(box.center().x(), box.top() + 1), badge.fill));
      EXPECT_FALSE(near(shown.pixelColor(box.left() - 2, cy), badge.fill));
      EXPECT_FALSE(near(shown.pixelColor(box.right() + 3, cy), badge.fill));
      const QRect icon = box.adjusted(4, 4, -4, -4);
      EXPECT_GT(count_near(shown, icon, badge.icon, 40), 6) << "the icon is drawn";
      EXPECT_GT(icon.width() * icon.height() - count_near(shown, icon, badge.fill, 12), 20);
    }

    // The edited badge darkens the box under it by 45 %, with a white icon.
    {
      const QRect box = rect(edited_badge_box(m, 1));
      ASSERT_EQ(box.size(), QSize(20, 20));
      const int cy = box.center().y();
      const QColor under = shown.pixelColor(box.left() - 3, cy);
      const QColor dimmed(int(under.red() * 0.55), int(under.green() * 0.55), int(under.blue() * 0.55));
      EXPECT_TRUE(near(shown.pixelColor(box.left() + 1, cy), dimmed, 4));
      EXPECT_TRUE(near(shown.pixelColor(box.center().x(), box.bottom() - 1), dimmed, 4));
      EXPECT_GT(count_near(shown, box.adjusted(4, 4, -4, -4), Qt::white, 40), 6) << "the icon is drawn";
      const QRect unedited = rect(edited_badge_box(m, 0));
      EXPECT_TRUE(near(shown.pixelColor(unedited.center()), shown.pixelColor(unedited.left() - 3, unedited.center().y())));
    }

    // "File missing" in white on the danger colour, 6 px in from the top left.
    {
      const QRect thumb = rect(thumb_box(m, 2));
      const QColor danger = uc::to_qcolor(palette.danger);
      EXPECT_TRUE(near(shown.pixelColor(thumb.left() + 6 + 2, thumb.top() + 6 + 10), danger));
      EXPECT_FALSE(near(shown.pixelColor(thumb.left() + 4, thumb.top() + 6 + 10), danger, 12));
      EXPECT_GT(count_near(shown, QRect(thumb.left() + 12, thumb.top() + 8, 60, 16), Qt::white, 40), 20);
      EXPECT_FALSE(near(shown.pixelColor(rect(thumb_box(m, 1)).left() + 8, thumb.top() + 16), danger, 12));
    }

    // The label's dot leads the footer, centred on it; the name starts
    // 6 px after it, where an unlabelled name starts at the footer's left.
    {
      const QColor red = uc::to_qcolor(uc::label_color(1));
      const QRect dot = rect(label_dot_box(m, 0));
      EXPECT_EQ(dot.left(), rect(footer_box(m, 0)).left());
      EXPECT_TRUE(near(shown.pixelColor(dot.center()), red));
      EXPECT_FALSE(near(shown.pixelColor(rect(label_dot_box(m, 1)).center()), red, 12));
      const QColor background = uc::to_qcolor(palette.window_background);
      auto first_inked_column = [&](std::size_t index) {
        const QRect footer = rect(footer_box(m, index));
        for (int x = footer.left(); x < footer.right(); ++x)
          for (int y = footer.top(); y <= footer.bottom(); ++y)
            if (!near(shown.pixelColor(x, y), background, 12)) return x - footer.left();
        return -1;
      };
      EXPECT_GE(first_inked_column(0), 0);
      const int named = [&] {
        const QRect footer = rect(footer_box(m, 0));
        for (int x = dot.right() + 1; x < footer.right(); ++x)
          for (int y = footer.top(); y <= footer.bottom(); ++y)
            if (!near(shown.pixelColor(x, y), background, 12)) return x - footer.left();
        return -1;
      }();
      EXPECT_GE(named, 16);
      EXPECT_LE(named, 18);
      EXPECT_LE(first_inked_column(1), 2);
    }
  }
}

}  // namespace
}  // namespace photo_app::editor::library_view
