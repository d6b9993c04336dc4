// The Library workspace in the real main window, over a real package with
// stored JPEG thumbnails: what shows, and what clicks and typing change.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "photo_app/editor/commands/action_registry.h"
#include "photo_app/editor/commands/slideshow_commands.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/library_view/grid_view.h"
#include "photo_app/editor/library_view/workspace_body.h"
#include "photo_app/editor/window/tests/window_fixture.h"
#include "photo_app/library/albums.h"
#include "photo_app/library/catalog.h"
#include "photo_app/library/photo.h"
#include "ui/components/theme.h"

namespace photo_app::editor::library_view {
namespace {

namespace lib = photo_app::library;
using window::testing::save_picture;
using window::testing::settle;
using window::testing::wait_until;

// Three photos with stored thumbnails of their own colour, two in an album.
class WorkspaceTest : public window::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    auto catalog = lib::open_or_create_catalog(package(), lib::testing::kQuickOpen);
    ASSERT_TRUE(catalog.ok());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const std::string token = "00000000000" + std::to_string(i);
      const auto file = lib::preview_path(package(), ids[i], token);
      ASSERT_TRUE(file);
      std::filesystem::create_directories(file->parent_path());
      QImage thumb(320, 240, QImage::Format_RGB32);
      thumb.fill(kColours[i]);
      ASSERT_TRUE(thumb.save(QString::fromStdString(file->string()), "JPG", 95));
      lib::testing::exec(catalog->db(), "UPDATE photos SET thumb = '" + token + "' WHERE id = " + std::to_string(ids[i]));
    }
    auto album = lib::create_album(*catalog, "Beach", false, {ids[0], ids[2]});
    ASSERT_TRUE(album.ok());
    album_id = *album;
    window::WindowViews views;
    views.workspace = workspace_factory({}, [](Editor&, window::MainWindow&, QWidget* parent) {
      auto* panel = new QWidget(parent);
      panel->setObjectName(QStringLiteral("edit-panel"));
      panel->setFixedWidth(320);
      return panel;
    });
    make_window({}, std::move(views));
    open(package());
    ASSERT_TRUE(wait_until([&] { return editor().thumbnails.thumbnails.size() == ids.size(); }));
    settle();
  }

  GridView* grid() { return find<GridView>("grid-rows"); }
  // The list entry of a photo id.
  std::size_t index_of(std::int64_t id) {
    const auto& entries = lib().entries;
    return static_cast<std::size_t>(
        std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == id; }) - entries.begin());
  }
  void click_tile(std::int64_t id, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, grid()->tile_rect(index_of(id)).center());
    settle();
  }
  void click(const char* id) {
    auto* button = find<QAbstractButton>(id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  QString count_of(const char* row) { return find<QWidget>(row)->findChild<QLabel*>(QStringLiteral("count"))->text(); }
  const lib::PhotoEntry& entry(std::int64_t id) { return lib().entries[index_of(id)]; }

  static constexpr QRgb kColours[] = {0xffd03020, 0xff20a040, 0xff2040d0};
  std::int64_t album_id = 0;
};

TEST_F(WorkspaceTest, TheGridSidebarAndInfoPanelShowTheLibraryWithItsThumbnails) {
  for (const char* id : {"workspace-body", "photos-area", "grid", "grid-rows", "sources", "sources-scroll",
                         "info-scroll", "search", "f-all", "status", "thumbs-smaller", "thumbs-larger", "import"})
    EXPECT_NE(find(id), nullptr) << id;
  EXPECT_EQ(count_of("all"), "3");
  EXPECT_EQ(count_of(("album-" + std::to_string(album_id)).c_str()), "2");
  // Opening makes the first photo current.
  EXPECT_EQ(find<QLabel>("status")->text(), "Photos: 3, selected: 1");

  // Each tile shows its own photo's thumbnail.
  const QImage shot = grid()->viewport()->grab().toImage();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const QRect tile = grid()->tile_rect(index_of(ids[i]));
    const QColor seen = shot.pixelColor(tile.center().x(), tile.top() + 12 + 40);
    const QColor want(kColours[i]);
    EXPECT_NEAR(seen.red(), want.red(), 12) << i;
    EXPECT_NEAR(seen.green(), want.green(), 12) << i;
    EXPECT_NEAR(seen.blue(), want.blue(), 12) << i;
  }
  for (bool dark : {false, true}) {
    ui::components::theme().set_dark(dark);
    settle();
    const QImage picture = window->grab().toImage();
    save_picture(picture, std::string("library-workspace-") + (dark ? "dark" : "light") + ".png");
    // Plain buttons take the body's button colour: in the light palette the
    // import button is light, not the black a translucent colour gave.
    if (!dark) {
      auto* import = find<QWidget>("import");
      const QPoint corner = import->mapTo(window.get(), QPoint(4, import->height() / 2)) * picture.devicePixelRatio();
      EXPECT_GT(picture.pixelColor(corner).lightness(), 200);
    }
  }
}

TEST_F(WorkspaceTest, ClicksSelectRateFlagAndLabel) {
  click_tile(ids[0]);
  EXPECT_EQ(lib().current, ids[0]);
  click_tile(ids[1], Qt::ControlModifier);
  EXPECT_EQ(lib().selected, (std::vector<std::int64_t>{ids[0], ids[1]}));
  EXPECT_EQ(find<QLabel>("status")->text(), "Photos: 3, selected: 2");

  // The third star of a selected tile rates the whole selection.
  const GridMetrics& m = grid()->metrics();
  const Box star = star_box(m, index_of(ids[1]), 3);
  QTest::mouseMove(grid()->viewport(), grid()->tile_rect(index_of(ids[1])).center());
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                    QPoint(int(star.x + star.width / 2), int(star.y + star.height / 2) - grid()->verticalScrollBar()->value()));
  settle();
  EXPECT_EQ(entry(ids[0]).rating, 3);
  EXPECT_EQ(entry(ids[1]).rating, 3);
  EXPECT_EQ(entry(ids[2]).rating, 0);

  // The info panel's marks act on the selection too.
  click("flag-1");
  EXPECT_EQ(entry(ids[0]).flag, lib::Flag::Pick);
  EXPECT_EQ(entry(ids[1]).flag, lib::Flag::Pick);
  EXPECT_TRUE(find<QToolButton>("flag-1")->isChecked());
  click("label-2");
  EXPECT_EQ(entry(ids[1]).label, lib::Label::Yellow);
  click("info-stars-5");
  EXPECT_EQ(entry(ids[0]).rating, 5);

  // A plain click selects the photo alone.
  click_tile(ids[2]);
  EXPECT_EQ(lib().selected, std::vector<std::int64_t>{ids[2]});
}

// The application's keys reach the grid through the photo area, as the
// program binds them.
TEST_F(WorkspaceTest, PhotoKeysRateAndFlagWhileTheGridHasTheFocus) {
  namespace cmd = photo_app::editor::commands;
  cmd::PhotoActionRegistry actions;
  actions.set_editor(window->editor_handle());
  actions.set_photo_window(window->root());
  for (QWidget* area : window->findChildren<QWidget*>(QStringLiteral("photos-area"))) actions.add_photos_area(area);
  actions.bind_key("4", cmd::ActionValue::rate(4), cmd::KeyContext::Photos);
  actions.bind_key("p", cmd::ActionValue::plain(cmd::PhotoAction::Pick), cmd::KeyContext::Photos);
  actions.bind_key("right", cmd::ActionValue::plain(cmd::PhotoAction::NextPhoto), cmd::KeyContext::Photos);

  click_tile(ids[1]);
  ASSERT_EQ(QApplication::focusWidget(), grid());
  QTest::keyClick(grid(), Qt::Key_4);
  settle();
  EXPECT_EQ(entry(ids[1]).rating, 4);
  QTest::keyClick(grid(), Qt::Key_P);
  settle();
  EXPECT_EQ(entry(ids[1]).flag, library::Flag::Pick);
  QTest::keyClick(grid(), Qt::Key_Right);
  settle();
  EXPECT_EQ(lib().current, ids[2]);
  // The info panel follows the current photo.
  EXPECT_EQ(find<QLabel>("info-name")->text(), "Trip-p2.png");
}

TEST_F(WorkspaceTest, SourcesAndSearchChooseWhatTheGridLists) {
  click(("album-" + std::to_string(album_id)).c_str());
  EXPECT_EQ(lib().entries.size(), 2u);
  EXPECT_TRUE(find<QPushButton>(("album-" + std::to_string(album_id)).c_str())->isChecked());
  click("all");
  ASSERT_EQ(lib().entries.size(), 3u);

  // A keyword typed into the info panel, then found by the search field.
  click_tile(ids[1]);
  auto* keywords = find<QLineEdit>("keywords-input");
  ASSERT_NE(keywords, nullptr);
  QTest::keyClicks(keywords, "harbour");
  QTest::keyClick(keywords, Qt::Key_Return);
  settle();
  ASSERT_NE(find("keyword-harbour"), nullptr);
  EXPECT_EQ(count_of("keyword-harbour"), "1");
  EXPECT_NE(find("kw-remove-0"), nullptr);

  auto* search = find<QLineEdit>("search");
  QTest::keyClicks(search, "harb");
  settle();
  ASSERT_EQ(lib().entries.size(), 1u);
  EXPECT_EQ(lib().entries[0].id, ids[1]);
  EXPECT_EQ(lib().selected, std::vector<std::int64_t>{ids[1]});
  search->clear();
  QTest::keyClick(search, Qt::Key_Backspace);
  QTest::keyClicks(search, "zzz");
  settle();
  EXPECT_TRUE(lib().entries.empty());
  EXPECT_TRUE(find("empty-library")->isVisible());
  EXPECT_EQ(find("empty-library")->findChild<QLabel*>(QStringLiteral("empty-title"))->text(), "No photos here");
}

TEST_F(WorkspaceTest, CompareAndSurveyShowTheChosenPhotosInLargeCells) {
  click_tile(ids[0]);
  window->dispatch(commands::PhotoAction::CompareView);
  settle();
  // One photo chosen: it is compared with the next one of the list.
  const QString first = QStringLiteral("large-%1").arg(ids[0]);
  const QString next = QStringLiteral("large-%1").arg(lib().entries[index_of(ids[0]) + 1].id);
  ASSERT_NE(find(first.toUtf8().constData()), nullptr);
  EXPECT_TRUE(find(first.toUtf8().constData())->isVisible());
  EXPECT_NE(find(next.toUtf8().constData()), nullptr);

  window->dispatch(commands::PhotoAction::SurveyView);
  settle();
  EXPECT_EQ(find<QLabel>("cells-message")->text(),
            "Select several photos in the grid (Ctrl-click) to see them together.");
  lib().selected = ids;
  editor().notify();
  settle();
  for (std::int64_t id : ids) EXPECT_NE(find(QStringLiteral("large-%1").arg(id).toUtf8().constData()), nullptr) << id;
  // Three photos sit in rows of two: the third starts the second row.
  QWidget* third = find(QStringLiteral("large-%1").arg(ids[2]).toUtf8().constData());
  QWidget* first_cell = find(first.toUtf8().constData());
  EXPECT_GT(third->mapTo(window.get(), QPoint()).y(), first_cell->mapTo(window.get(), QPoint()).y());
  click(QStringLiteral("survey-remove-%1").arg(ids[1]).toUtf8().constData());
  EXPECT_EQ(lib().selected, (std::vector<std::int64_t>{ids[0], ids[2]}));
  EXPECT_EQ(find(QStringLiteral("large-%1").arg(ids[1]).toUtf8().constData()), nullptr);
}

TEST_F(WorkspaceTest, TheSlideshowWalksTheListFromItsControls) {
  click_tile(lib().entries[0].id);
  window->dispatch(commands::PhotoAction::ShowSlideshow);
  settle();
  ASSERT_EQ(editor().workspace, Workspace::Slideshow);
  EXPECT_TRUE(find("slide-play")->isVisible());
  EXPECT_EQ(find<QLabel>("slide-position")->text(), "1 / 3");
  EXPECT_EQ(find<QPushButton>("slide-play")->text(), "Play");
  click("slide-next");
  EXPECT_EQ(lib().current, lib().entries[1].id);
  EXPECT_EQ(find<QLabel>("slide-position")->text(), "2 / 3");
  click("slide-play");
  EXPECT_TRUE(editor().slideshow_playing);
  EXPECT_EQ(find<QPushButton>("slide-play")->text(), "Pause");
  click("slide-captions");
  EXPECT_FALSE(editor().slide_show_text);
  EXPECT_FALSE(find("slide-text")->isVisible());
  auto* seconds = find<QSlider>("slide-seconds");
  ASSERT_NE(seconds, nullptr);
  seconds->setValue(13);
  settle();
  EXPECT_FLOAT_EQ(editor().slide_seconds, 6.5f);
}

TEST_F(WorkspaceTest, TheEditWorkspaceHoldsItsPanelUntilTheLearnColumnTakesItsPlace) {
  window->dispatch(commands::PhotoAction::ShowEdit);
  settle();
  ASSERT_EQ(editor().workspace, Workspace::Edit);
  ASSERT_NE(find("edit-panel"), nullptr);
  EXPECT_TRUE(find("edit-panel")->isVisible());
  ASSERT_TRUE(update_editor(window->editor_handle(), [](Editor& e) { commands::toggle_learn_panel(e); }));
  ASSERT_TRUE(wait_until([&] { return window->learn_column()->isVisible(); }));
  EXPECT_TRUE(editor().learn_open);
  EXPECT_FALSE(find("edit-panel")->isVisible());
  EXPECT_TRUE(window->learn_column()->isVisible());
  EXPECT_EQ(window->learn_column()->parentWidget(), find("workspace-body"));
}

TEST_F(WorkspaceTest, TheHeaderSwitchesTheViewAndTheOrder) {
  click("library-view-3");
  EXPECT_EQ(editor().library_view, LibraryView::Survey);
  click("library-view-0");
  EXPECT_EQ(editor().library_view, LibraryView::Grid);
  auto* sort = find<QToolButton>("sort-menu");
  ASSERT_NE(sort, nullptr);
  const QList<QAction*> entries = sort->menu()->actions();
  ASSERT_EQ(entries.size(), 6);
  EXPECT_EQ(entries[2]->objectName(), "sort-2");
  entries[1]->trigger();  // oldest first
  settle();
  EXPECT_EQ(lib().sort, library::SortOrder::taken_oldest);
  EXPECT_EQ(sort->text(), entries[1]->text());
  EXPECT_EQ(lib().entries.front().id, ids[0]);
}

TEST_F(WorkspaceTest, TheTitleIsStoredFromWhatTheUserTyped) {
  click_tile(ids[0]);
  auto* title = find<QLineEdit>("title-input");
  ASSERT_NE(title, nullptr);
  // Leaving the input untouched stores nothing.
  title->setFocus();
  QTest::keyClick(title, Qt::Key_Return);
  settle();
  auto meta = lib::load_photo_meta(lib().catalog, ids[0]);
  ASSERT_TRUE(meta.ok());
  EXPECT_EQ(meta->title, "");
  EXPECT_TRUE(lib().undo.empty());

  title = find<QLineEdit>("title-input");
  title->setFocus();
  QTest::keyClicks(title, "Sunset");
  QTest::keyClick(title, Qt::Key_Return);
  settle();
  meta = lib::load_photo_meta(lib().catalog, ids[0]);
  ASSERT_TRUE(meta.ok());
  EXPECT_EQ(meta->title, "Sunset");
}

TEST_F(WorkspaceTest, TheSizeButtonsStepTheStoredSizeAndTheGridFollows) {
  prefs.thumb_size = 160;
  editor().notify();
  settle();
  const std::uint32_t columns = grid()->metrics().columns;
  EXPECT_EQ(grid()->metrics().tile_size, 160.0f);
  EXPECT_EQ(grid()->metrics().columns, std::max<std::uint32_t>(1, (grid()->viewport()->width() - 12) / 172));
  prefs.thumb_size = 320;
  editor().notify();
  settle();
  EXPECT_LT(grid()->metrics().columns, columns);
  EXPECT_EQ(grid()->metrics().row_height, 364.0f);
}

}  // namespace
}  // namespace photo_app::editor::library_view
