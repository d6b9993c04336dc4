// Pictures of every page, light and dark, wide and narrow, written under the
// build folder for people to look at; and the layout rules they show: every
// control inside its row, every row inside the page's column.

#include <QApplication>
#include <QScrollArea>

#include "shell/settings/change.h"
#include "shell/settings/window/pages.h"
#include "shell/settings/window/rows.h"
#include "shell/settings/window/tests/support.h"
#include "ui/components/theme.h"
#include "ui/tests/widget_support.h"

namespace shell::settings::testing {
namespace {

std::string library_label() { return "Library"; }

using GalleryTest = WindowTest;

// Four pages in two themes and two widths make 16 pictures. The rows hook gives the Library page
// one row with a long description, so that text has to wrap at 480 as well as at 760.
TEST_F(GalleryTest, EveryPageFitsItsRowsAndControls) {
  hooks_->tabs = {{"Library", &library_label, 932}};
  hooks_->rows = [](const SettingsPage& page) {
    std::vector<QWidget*> rows;
    if (page == SettingsPage::app("Library"))
      rows.push_back(setting_row("Keep an XMP file next to each photo",
                                 std::string("Writes ratings, keywords and edits into a small file beside the original, "
                                             "so other apps can read them. The photo itself is never changed."),
                                 nullptr));
    return rows;
  };
  const std::vector<SettingsPage> pages = {SettingsPage::general(), SettingsPage::appearance(),
                                           SettingsPage::app("Library"), SettingsPage::about()};
  for (bool dark : {false, true}) {
    // Declared outside the width and page loops, so a window is opened, measured and closed while
    // the same guard lives.
    ui::testing::ThemeGuard theme(dark);
    for (int width : {760, 480}) {
      for (const SettingsPage& page : pages) {
        // Serves as both failure label and file name: the Library page at 480 in dark gives
        // "Library-480-dark", saved under "settings-Library-480-dark".
        const std::string name = std::string(settings_page_id(page)) + "-" + std::to_string(width) + (dark ? "-dark" : "");
        SCOPED_TRACE(name);
        SettingsWindow* window = open_page(page);
        window->resize(width, 540);
        // The widgets are looked up after this, because a redraw can replace the ones from before
        // the resize.
        settle();
        QWidget* column = find("settings-page");
        ASSERT_TRUE(column);
        auto* body = find_as<QScrollArea>("settings-body");
        EXPECT_LE(column->width(), kPageMaxWidth);
        // QRect::right() is left + width - 1, so a column at 0 that is 480 wide ends at 479.
        EXPECT_LE(column->geometry().right(), body->viewport()->width());
        for (QWidget* child : column->findChildren<QWidget*>()) {
          auto* row = dynamic_cast<SettingRow*>(child);
          if (row == nullptr) continue;
          // Maps the row's right edge into the column's coordinates: a 600 wide row starting at 32
          // ends at 632, which must not pass the column's width.
          EXPECT_LE(row->mapTo(column, QPoint(row->width(), 0)).x(), column->width());
          for (QWidget* control : row->controls())
            EXPECT_TRUE(row->rect().contains(control->geometry())) << control->objectName().toStdString();
        }
        ui::testing::save_png(ui::testing::grab(window), "settings-" + name);
        // The next picture then starts from a newly opened window instead of one already resized.
        window->close();
        settle();
      }
    }
  }
}

}  // namespace
}  // namespace shell::settings::testing
