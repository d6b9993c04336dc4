// The sources sidebar in the real main window, as it is drawn: every row's
// icon by its kind, the section headers' icon buttons, the folder rows' fold
// buttons after their counts, and folder paths shown as they are.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "photo_app/editor/dialogs/sheet_dialog.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/library_view/panel_models.h"
#include "photo_app/editor/library_view/workspace_body.h"
#include "photo_app/editor/listeners/sheet_rows.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/window/tests/window_fixture.h"
#include "photo_app/library/add_photos.h"
#include "photo_app/library/albums.h"
#include "photo_app/library/open.h"
#include "ui/components/button.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"
#include "ui/components/tooltip.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor::library_view {
namespace {

namespace fs = std::filesystem;
namespace lib = photo_app::library;
namespace uc = ui::components;
using window::testing::settle;

// The three photos of the fixture in one folder, a fourth in a folder inside
// it whose name looks like markup, a plain and a smart album and a keyword.
class SidebarTest : public window::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    inner = dir.path() / "photos" / "<b>harbour</b>";
    fs::create_directories(inner);
    {
      auto catalog = lib::open_catalog(package(), lib::testing::kQuickOpen);
      ASSERT_TRUE(catalog.ok());
      lib::NewPhoto photo;
      photo.path = (inner / "boat.png").string();
      photo.width = 10;
      photo.height = 10;
      photo.meta.settings = settings::default_settings();
      ASSERT_TRUE(lib::insert_photo(*catalog, photo).ok());
      plain = *lib::create_album(*catalog, "Beach", false, {ids[0]});
      smart = *lib::create_album(*catalog, "Best", true, {});
    }
    window::MainWindowSetup sheets;
    listeners::prepare_main_window(sheets);
    window::WindowViews views;
    views.workspace = workspace_factory({}, {}, {});
    make_window({}, std::move(views));
    open(package());
    update_editor(window->editor_handle(), [](Editor& e) { set_keywords(e, "harbour"); });
    settle();
  }
  std::string folder_row(const fs::path& path) {
    for (const lib::Folder& f : lib().folders)
      if (fs::path(f.path) == path) return "folder-" + std::to_string(f.id);
    return {};
  }
  // How many pixels of a widget's rectangle in its window differ from the
  // colour at its top-left corner: what it drew on its background.
  int inked(QWidget* widget) {
    const QImage image = window->grab().toImage();
    const QRect box(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    const QColor ground = image.pixelColor(box.topLeft());
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.lightness() - ground.lightness()) > 40) ++count;
      }
    return count;
  }
  fs::path inner;
  std::int64_t plain = 0, smart = 0;
};

TEST_F(SidebarTest, EveryRowShowsTheIconOfItsKind) {
  const std::pair<std::string, const char*> rows[] = {
      {"all", "icons/images.svg"},
      {"last-import", "icons/import.svg"},
      {"picked", "icons/flag.svg"},
      {"edited", "icons/sliders-horizontal.svg"},
      {folder_row(dir.path() / "photos"), "icons/folder.svg"},
      {folder_row(inner), "icons/folder.svg"},
      {"album-" + std::to_string(plain), "icons/library.svg"},
      {"album-" + std::to_string(smart), "icons/funnel.svg"},
      {"keyword-harbour", "icons/tag.svg"},
  };
  for (bool dark : {false, true}) {
    uc::theme().set_dark(dark);
    settle();
    for (const auto& [id, icon] : rows) {
      SCOPED_TRACE(id + (dark ? " dark" : " light"));
      auto* row = find<QPushButton>(id.c_str());
      ASSERT_NE(row, nullptr);
      QWidget* shown = row->findChild<QWidget*>(QStringLiteral("icon"));
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->property("lf_icon").toString().toStdString(), icon);
      EXPECT_EQ(shown->size(), QSize(15, 15));
      // First in the row, before the text, and drawn.
      EXPECT_LT(shown->x(), row->findChild<QWidget*>(QStringLiteral("text"))->x());
      EXPECT_GT(inked(shown), 8);
    }
  }
}

TEST_F(SidebarTest, TheSectionHeadersAddWithIconButtons) {
  const std::pair<const char*, const char*> buttons[] = {
      {"add-folder", "icons/folder-plus.svg"}, {"add-album", "icons/plus.svg"}, {"add-smart", "icons/plus.svg"}};
  for (const auto& [id, icon] : buttons) {
    auto* button = find<ui::widgets::IconButtonWidget>(id);
    ASSERT_NE(button, nullptr) << id;
    EXPECT_EQ(button->record().icon, icon) << id;
    EXPECT_GT(inked(button), 8) << id;
  }
  EXPECT_EQ(uc::attached_tip(find("add-album"))->title, "New album");
  EXPECT_EQ(uc::attached_tip(find("add-smart"))->title, "New smart album");
  EXPECT_EQ(uc::attached_tip(find("add-folder"))->title, "Import photos");
  QTest::mouseClick(find("add-album"), Qt::LeftButton);
  settle();
  QDialog* sheet = dialogs::open_sheet_of(window.get());
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("name-sheet")));
}

// The footer's import button: the kit's button across the sidebar's width
// with its icon, label and key caps, and a tip that says what importing does.
TEST_F(SidebarTest, TheFooterImportsWithTheKitsButton) {
  auto* button = find<uc::button::ButtonWidget>("import");
  ASSERT_NE(button, nullptr);
  const uc::button::Button& record = button->record();
  EXPECT_EQ(record.label, "Import photos");
  EXPECT_EQ(record.icon_, "icons/image-plus.svg");
  EXPECT_EQ(record.key_binding_, "secondary-shift-i");
  EXPECT_EQ(record.size_, uc::button::ButtonSize::Medium);
  EXPECT_TRUE(record.full_width_);
  ASSERT_TRUE(record.tip_);
  EXPECT_EQ(record.tip_->title, "Import photos");
  EXPECT_EQ(record.tip_->detail,
            "Brings photos or whole folders into your library. Your originals stay where they are and are never changed.");
  QWidget* sidebar = find("sources");
  EXPECT_EQ(button->height(), 32);
  EXPECT_EQ(button->width(), sidebar->width() - 24);
  EXPECT_EQ(button->mapTo(sidebar, QPoint(0, 0)).y() + 32 + 12, sidebar->height());

  // Drawn: something at the icon's place before the label, and the key caps
  // after it, in both palettes.
  for (const bool dark : {false, true}) {
    uc::theme().set_dark(dark);
    settle();
    const QImage image = button->grab().toImage();
    window::testing::save_picture(image, std::string("sidebar-import-") + (dark ? "dark" : "light") + ".png");
    const QColor ground = image.pixelColor(6, 16);
    auto inked_columns = [&](int from, int to) {
      int columns = 0;
      for (int x = from; x < to; ++x)
        for (int y = 4; y < 28; ++y) {
          const QColor c = image.pixelColor(x, y);
          if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue()) > 60) {
            ++columns;
            break;
          }
        }
      return columns;
    };
    std::vector<int> runs;  // the widths of the drawn runs of columns, left to right
    bool in_run = false;
    for (int x = 0; x < image.width(); ++x) {
      const bool inked = inked_columns(x, x + 1) > 0;
      if (inked && !in_run) runs.push_back(0);
      if (inked) ++runs.back();
      in_run = inked;
    }
    ASSERT_GE(runs.size(), 3u) << "an icon, words and key caps";
    EXPECT_GE(runs.front(), 10) << "the 16 px icon comes first";
    EXPECT_LE(runs.front(), 17);
  }
  uc::theme().set_dark(false);
  settle();

  QTest::mouseClick(button, Qt::LeftButton);
  settle();
  auto* chooser = window->findChild<QWidget*>(QStringLiteral("import-chooser"));
  ASSERT_NE(chooser, nullptr);
  chooser->close();
}

TEST_F(SidebarTest, AFolderWithFoldersInsideEndsWithItsFoldButton) {
  const std::string outer = folder_row(dir.path() / "photos");
  const std::string fold = "fold-" + outer.substr(std::string("folder-").size());
  auto* row = find<QPushButton>(outer.c_str());
  ASSERT_NE(row, nullptr);
  auto* layout = qobject_cast<QHBoxLayout*>(row->layout());
  ASSERT_NE(layout, nullptr);
  QStringList order;
  for (int i = 0; i < layout->count(); ++i)
    if (QWidget* w = layout->itemAt(i)->widget()) order << w->objectName();
  EXPECT_EQ(order, (QStringList{"icon", "text", "count", QString::fromStdString(fold)}));

  auto* button = find<ui::widgets::IconButtonWidget>(fold.c_str());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->record().icon, "icons/chevron-down.svg");
  EXPECT_EQ(*button->record().tooltip_, "Hide the folders inside");
  EXPECT_GT(inked(button), 8);
  QTest::mouseClick(button, Qt::LeftButton);
  settle();
  EXPECT_EQ(find(folder_row(inner).c_str()), nullptr) << "the folder inside is hidden";
  EXPECT_TRUE(std::holds_alternative<lib::Source::AllPhotos>(lib().source.kind)) << "the row itself was not chosen";
  button = find<ui::widgets::IconButtonWidget>(fold.c_str());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->record().icon, "icons/chevron-right.svg");
  EXPECT_EQ(*button->record().tooltip_, "Show the folders inside");
}

// The tip of a folder row is its path as it is: the tip card draws it as
// text, and no Qt tooltip reads it as markup.
TEST_F(SidebarTest, AFolderRowsTipIsItsPathAsText) {
  QWidget* row = find(folder_row(inner).c_str());
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->toolTip().isEmpty());
  const std::optional<uc::Tip> tip = uc::attached_tip(row);
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->title, inner.string());
}

// A library of many folders: every row is there when scrolled to, the rows
// following one another in the list's order, 32 px apart. A row far down,
// chosen, becomes the current source and is drawn tinted where it was, the
// sidebar scrolled as before; the row that was current is drawn plain.
TEST_F(SidebarTest, ManyFolderRowsStackInOrderAndAFarOneIsChosenInPlace) {
  for (int i = 0; i < 700; ++i) {
    lib::NewPhoto photo;
    photo.path = (dir.path() / "many" / ("f" + std::to_string(1000 + i)) / "p.png").string();
    photo.width = 10;
    photo.height = 10;
    photo.meta.settings = settings::default_settings();
    ASSERT_TRUE(lib::insert_photo(lib().catalog, photo).ok());
  }
  update_editor(window->editor_handle(), [](Editor& e) {
    reload_library(*e.library);
    e.notify();
  });
  settle();
  const SidebarModel model = sidebar_model(lib(), editor().folder_toggles, false);
  ASSERT_GT(model.folder_rows.size(), 700u);
  auto* scroll = find<QScrollArea>("sources-scroll");
  ASSERT_NE(scroll, nullptr);
  QScrollBar* bar = scroll->verticalScrollBar();
  QWidget* first = find(model.folder_rows.front().id.c_str());
  ASSERT_NE(first, nullptr);
  const int top = first->mapTo(scroll->widget(), QPoint(0, 0)).y();
  for (std::size_t i = 0; i < model.folder_rows.size(); ++i) {
    const SourceRow& row = model.folder_rows[i];
    SCOPED_TRACE(row.id);
    const int y = top + 32 * static_cast<int>(i);
    if (y < bar->value() || y + 32 > bar->value() + scroll->viewport()->height()) {
      bar->setValue(y);
      settle();
    }
    QWidget* button = find(row.id.c_str());
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisibleTo(window.get()));
    EXPECT_EQ(button->mapTo(scroll->widget(), QPoint(0, 0)).y(), y);
  }
  bar->setValue(0);
  settle();

  const SourceRow& far = model.folder_rows[680];
  const std::int64_t folder = std::get<lib::Source::Folder>(far.source.kind).id;
  bar->setValue(top + 32 * 680 - 100);
  settle();
  const int scrolled = bar->value();
  ASSERT_GT(scrolled, 0);
  QTest::mouseClick(find<QPushButton>(far.id.c_str()), Qt::LeftButton);
  settle();
  ASSERT_TRUE(std::holds_alternative<lib::Source::Folder>(lib().source.kind));
  EXPECT_EQ(std::get<lib::Source::Folder>(lib().source.kind).id, folder);
  EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);

  // Right of the count, inside the row's 6 px margin its tint, outside it
  // the sidebar.
  auto tinted = [&](const char* id) {
    QWidget* row = find(id);
    const QImage image = window->grab().toImage();
    const QPoint at = row->mapTo(window.get(), QPoint(row->width(), 16));
    return image.pixelColor(at - QPoint(9, 0)) != image.pixelColor(at - QPoint(3, 0));
  };
  auto* chosen = find<QPushButton>(far.id.c_str());
  ASSERT_NE(chosen, nullptr);
  EXPECT_TRUE(chosen->isChecked());
  EXPECT_TRUE(tinted(far.id.c_str()));
  scroll->verticalScrollBar()->setValue(0);
  settle();
  EXPECT_FALSE(find<QPushButton>("all")->isChecked());
  EXPECT_FALSE(tinted("all"));
}

}  // namespace
}  // namespace photo_app::editor::library_view
