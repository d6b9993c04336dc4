// The Library workspace in the real main window, over a real package with
// stored JPEG thumbnails: what shows, and what clicks and typing change.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QRegularExpression>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "photo_app/editor/commands/action_registry.h"
#include "photo_app/editor/commands/slideshow_commands.h"
#include "photo_app/editor/listeners/sheet_rows.h"
#include "photo_app/editor/panels/edit_page.h"
#include "photo_app/editor/dialogs/sheet_dialog.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/library_view/filmstrip.h"
#include "photo_app/editor/library_view/grid_view.h"
#include "photo_app/editor/library_view/workspace_body.h"
#include "photo_app/editor/window/tests/window_fixture.h"
#include "photo_app/library/albums.h"
#include "photo_app/library/catalog.h"
#include "photo_app/library/photo.h"
#include "ui/components/button.h"
#include "ui/components/click_box.h"
#include "ui/components/menu.h"
#include "ui/components/paint.h"
#include "shell/language.h"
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
  // Order matters here: the base SetUp runs first because package() and ids are used right after
  // it. The catalog rows and preview files are then written before open(package()) loads them, and
  // host_services.start_import_job is replaced before the window exists. A derived fixture that
  // wants another Edit page must set edit_page before calling this.
  void SetUp() override {
    WindowTest::SetUp();
    auto catalog = lib::open_or_create_catalog(package(), lib::testing::kQuickOpen);
    ASSERT_TRUE(catalog.ok());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      // The same token goes into preview_path and into the photo's thumb column, which ties the
      // row to its file. Photo 2, for example, gets a token ending in 2. If the two differed, the
      // row would name a picture that was not written here.
      const std::string token = "00000000000" + std::to_string(i);
      const auto file = lib::preview_path(package(), ids[i], token);
      ASSERT_TRUE(file);
      std::filesystem::create_directories(file->parent_path());
      // A solid colour makes any pixel of the picture good for telling the photos apart. JPEG is
      // lossy even at quality 95, so the tests compare with a tolerance instead of exact values.
      QImage thumb(320, 240, QImage::Format_RGB32);
      thumb.fill(kColours[i]);
      ASSERT_TRUE(thumb.save(QString::fromStdString(file->string()), "JPG", 95));
      lib::testing::exec(catalog->db(), "UPDATE photos SET thumb = '" + token + "' WHERE id = " + std::to_string(ids[i]));
    }
    // The first photo was taken at a known place.
    lib::testing::exec(catalog->db(), "UPDATE photos SET lat = 48.8566, lon = 2.3522 WHERE id = " + std::to_string(ids[0]));
    // The album takes the first and third photo and leaves the second out, so a list of two
    // entries shows that the album is the source and a list of three that it is not.
    auto album = lib::create_album(*catalog, "Beach", false, {ids[0], ids[2]});
    ASSERT_TRUE(album.ok());
    album_id = *album;
    window::WindowViews views;
    // edit_page is read here, once. It is empty in this fixture, and the tests then use the 320 px
    // widget named "edit-panel" to see whether the panel shows.
    views.workspace = workspace_factory(edit_page, [](Editor&, window::MainWindow&, QWidget* parent) {
      auto* panel = new QWidget(parent);
      panel->setObjectName(QStringLiteral("edit-panel"));
      panel->setFixedWidth(320);
      return panel;
    });
    // Records the paths it is asked to import and returns an empty optional, so no import job runs
    // during a test. A menu command can then be checked by what it asked for.
    host_services.start_import_job = [this](Editor&, const commands::Paths& paths, const auto&) {
      imports.push_back(paths);
      return std::optional<std::uint64_t>();
    };
    window::MainWindowSetup sheets;
    listeners::prepare_main_window(sheets);
    make_window({}, std::move(views));
    open(package());
    // Thumbnails reach the editor after opening, so the fixture waits until there is one for each
    // photo. Without the wait a test that reads tile pixels could look at tiles that have no
    // picture yet.
    ASSERT_TRUE(wait_until([&] { return editor().thumbnails.thumbnails.size() == ids.size(); }));
    settle();
  }

  GridView* grid() { return find<GridView>("grid-rows"); }
  // The list entry of a photo id.
  std::size_t index_of(std::int64_t id) {
    // For an id that is not listed the search ends at entries.end() and the result is
    // entries.size(), one past the last entry. entry() and click_tile() use the index unchecked,
    // so the photo must be in the current source and pass the current filter.
    const auto& entries = lib().entries;
    return static_cast<std::size_t>(
        std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == id; }) - entries.begin());
  }
  void click_tile(std::int64_t id, Qt::KeyboardModifiers modifiers = {}) {
    // The centre of tile_rect is used directly as a viewport position and nothing is scrolled
    // first, so the tile has to be in view.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, grid()->tile_rect(index_of(id)).center());
    settle();
  }
  void click(const char* id) {
    auto* button = find<QAbstractButton>(id);
    // A failed ASSERT leaves only this helper, not the test that called it; the test carries on
    // and its later expectations fail too. The id in the message tells which click was the first
    // to miss.
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  // The row must exist and hold a label named "count": neither lookup is checked for null.
  QString count_of(const char* row) { return find<QWidget>(row)->findChild<QLabel*>(QStringLiteral("count"))->text(); }
  const lib::PhotoEntry& entry(std::int64_t id) { return lib().entries[index_of(id)]; }
  std::string album_row() const { return "album-" + std::to_string(album_id); }
  // A right click on the element, then its menu's item ids in order.
  QMenu* context_menu(const std::string& row) {
    // Null means either that the row is missing or that it opened no menu, and a test uses the
    // second case to show that a row has none. sendEvent delivers the event before it returns, so
    // a menu opened by it can be looked up at once among the row's children.
    QWidget* element = find(row.c_str());
    if (!element) return nullptr;
    const QPoint at = element->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, element->mapToGlobal(at));
    QApplication::sendEvent(element, &event);
    return element->findChild<QMenu*>(QString::fromStdString("context-menu-" + row));
  }
  static QStringList item_ids(QMenu* menu) {
    QStringList found;
    // Object names are compared instead of texts, so a check of the items and their order does not
    // depend on the language.
    for (QAction* action : menu->actions()) found << action->objectName();
    return found;
  }
  void choose(QMenu* menu, const char* item) {
    for (QAction* action : menu->actions())
      if (action->objectName() == item) {
        // The menu is closed before the action runs, as it would be for a user. The function
        // returns right after settle() because the action may remove the row together with its
        // menu, as deleting an album does, and the remaining action pointers could then be
        // dangling.
        menu->close();
        action->trigger();
        settle();
        return;
      }
    ADD_FAILURE() << "no menu item " << item;
  }
  std::optional<lib::Album> stored_album(std::int64_t id) {
    // Reads the album from the catalog, so a test sees what was stored and not what the window
    // shows. A failed read and an album that does not exist both give an empty optional.
    auto album = lib::load_album(lib().catalog, id);
    return album.ok() ? *album : std::nullopt;
  }
  std::vector<commands::Paths> imports;
  // The whole Edit page the body is given, when a test sets one.
  window::WindowViews::Factory edit_page;

  // Runs parallel to ids: colour i belongs to photo i, so a fourth photo needs a fourth colour.
  // Each has a different strongest channel. The first, 0xffd03020, is red 208, green 48, blue 32;
  // the second is strongest in green and the third in blue, far enough apart for tolerances of 12
  // to 16.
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
    // The sample is taken 52 px below the tile's top on its centre line, a point that has to lie
    // on the picture and not on the tile's border or the marks below it.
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
      // mapTo counts in logical pixels while the grabbed picture has device pixels, hence the
      // factor: at a ratio of 2 the point 4 px into the button is 8 pixels into it in the picture.
      // So near the left edge the sample hits the button's ground, not its icon or label.
      const QPoint corner = import->mapTo(window.get(), QPoint(4, import->height() / 2)) * picture.devicePixelRatio();
      EXPECT_GT(picture.pixelColor(corner).lightness(), 200);
    }
  }
}

// A name longer than the info panel is cut with "…" on its one line; the
// panel keeps its width, so no row is cut at the right.
TEST_F(WorkspaceTest, TheInfoPanelCutsALongNameAndKeepsItsWidth) {
  const std::string name = "an-evening-walk-along-the-old-harbour-wall-at-low-tide-0042.jpg";
  // The name is written straight to the catalog, behind the editor's back, so reload_library has
  // to bring it into the list before the panel can show it.
  lib::testing::exec(lib().catalog.db(), "UPDATE photos SET file_name = '" + name + "' WHERE id = " +
                                             std::to_string(ids[0]));
  ASSERT_TRUE(update_editor(window->editor_handle(), [](Editor& e) { reload_library(*e.library); }));
  // Opening has already made the first photo current. Going to another photo and back makes the
  // panel take up the first one again, now with its long name.
  click_tile(ids[1]);
  click_tile(ids[0]);
  auto* shown = find<QLabel>("info-name");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->text().endsWith(QStringLiteral("…"))) << shown->text().toStdString();
  // The "…" is one character, so chopped(1) leaves the part that was kept, which must be the
  // beginning of the name. The whole name stays available as the accessible name.
  EXPECT_TRUE(QString::fromStdString(name).startsWith(shown->text().chopped(1)));
  EXPECT_EQ(shown->accessibleName().toStdString(), name);
  auto* scroll = find<QScrollArea>("info-scroll");
  ASSERT_NE(scroll, nullptr);
  EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
}

TEST_F(WorkspaceTest, ClicksSelectRateFlagAndLabel) {
  click_tile(ids[0]);
  EXPECT_EQ(lib().current, ids[0]);
  // Ctrl adds to the selection where a plain click replaces it. The expected vector also fixes the
  // order: the photo chosen first comes first.
  click_tile(ids[1], Qt::ControlModifier);
  EXPECT_EQ(lib().selected, (std::vector<std::int64_t>{ids[0], ids[1]}));
  EXPECT_EQ(find<QLabel>("status")->text(), "Photos: 3, selected: 2");

  // The third star of a selected tile rates the whole selection.
  const GridMetrics& m = grid()->metrics();
  // star_box answers in the coordinates of the whole grid content, unlike tile_rect, so the scroll
  // position is taken off its y before the click. The pointer is moved onto the tile first, so
  // that the tile is hovered when its star is pressed.
  const Box star = star_box(m, index_of(ids[1]), 3);
  QTest::mouseMove(grid()->viewport(), grid()->tile_rect(index_of(ids[1])).center());
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                    QPoint(int(star.x + star.width / 2), int(star.y + star.height / 2) - grid()->verticalScrollBar()->value()));
  settle();
  EXPECT_EQ(entry(ids[0]).rating, 3);
  EXPECT_EQ(entry(ids[1]).rating, 3);
  // The third photo is not selected; its rating of 0 shows that the star reached the selection and
  // not the whole list.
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
  // More than one widget can carry this name, since the Edit workspace has a photo area too. Each
  // of them is registered, so the Photos keys work in whichever has the focus.
  for (QWidget* area : window->findChildren<QWidget*>(QStringLiteral("photos-area"))) actions.add_photos_area(area);
  actions.bind_key("4", cmd::ActionValue::rate(4), cmd::KeyContext::Photos);
  actions.bind_key("p", cmd::ActionValue::plain(cmd::PhotoAction::Pick), cmd::KeyContext::Photos);
  actions.bind_key("right", cmd::ActionValue::plain(cmd::PhotoAction::NextPhoto), cmd::KeyContext::Photos);

  click_tile(ids[1]);
  // The click on the tile has to give the grid the focus, because the keys are bound to the Photos
  // context. Checking it here separates a lost focus from a key that does nothing.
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
  // Typing alone is not enough: Return commits the keyword. The sidebar then gains a row for it,
  // named "keyword-" and the word, with a count of 1.
  QTest::keyClicks(keywords, "harbour");
  QTest::keyClick(keywords, Qt::Key_Return);
  settle();
  ASSERT_NE(find("keyword-harbour"), nullptr);
  EXPECT_EQ(count_of("keyword-harbour"), "1");
  EXPECT_NE(find("kw-remove-0"), nullptr);

  auto* search = find<QLineEdit>("search");
  // Part of the word is enough: "harb" finds the photo whose keyword is "harbour". The selection
  // moves along with the list, so no photo stays selected that the grid does not show.
  QTest::keyClicks(search, "harb");
  settle();
  ASSERT_EQ(lib().entries.size(), 1u);
  EXPECT_EQ(lib().entries[0].id, ids[1]);
  EXPECT_EQ(lib().selected, std::vector<std::int64_t>{ids[1]});
  // The field is emptied first, so that the next search is "zzz" alone and not "harbzzz".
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
  // With a single photo selected the view needs a second one and takes the entry after it. The
  // test reads that entry at index_of + 1, so the first photo must not be the last of the list.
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
  // Writing to selected directly tells nobody; notify() is what makes the survey build its cells
  // anew.
  lib().selected = ids;
  editor().notify();
  settle();
  for (std::int64_t id : ids) EXPECT_NE(find(QStringLiteral("large-%1").arg(id).toUtf8().constData()), nullptr) << id;
  // Three photos sit in rows of two: the third starts the second row.
  QWidget* third = find(QStringLiteral("large-%1").arg(ids[2]).toUtf8().constData());
  QWidget* first_cell = find(first.toUtf8().constData());
  // Both positions are mapped to the window, since the cells need not share a parent and their own
  // y values could then not be compared.
  EXPECT_GT(third->mapTo(window.get(), QPoint()).y(), first_cell->mapTo(window.get(), QPoint()).y());
  // Removing a photo from the survey takes it out of the selection and leaves the library alone.
  // Its cell has to be gone after settle(), not just hidden, as the lookup by name must find
  // nothing.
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
  // The button's text names what the next click does, not the present state: "Pause" while the
  // show is playing, "Play" while it stands still.
  click("slide-play");
  EXPECT_TRUE(editor().slideshow_playing);
  EXPECT_EQ(find<QPushButton>("slide-play")->text(), "Pause");
  click("slide-captions");
  EXPECT_FALSE(editor().slide_show_text);
  EXPECT_FALSE(find("slide-text")->isVisible());
  auto* seconds = find<QSlider>("slide-seconds");
  ASSERT_NE(seconds, nullptr);
  // The slider counts half seconds, because a QSlider holds whole numbers: 13 steps are 6.5
  // seconds.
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
  // The column may need longer than one settle() to appear, so the test waits for it before it
  // looks at the panel.
  ASSERT_TRUE(wait_until([&] { return window->learn_column()->isVisible(); }));
  EXPECT_TRUE(editor().learn_open);
  EXPECT_FALSE(find("edit-panel")->isVisible());
  EXPECT_TRUE(window->learn_column()->isVisible());
  // The window hands out the column, but while it is open here it is a child of the workspace
  // body, taking the room the hidden edit panel had.
  EXPECT_EQ(window->learn_column()->parentWidget(), find("workspace-body"));
}

// The header made in one language at the default window width.
class HeaderTextTest : public WorkspaceTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    // The language is set before the window is made, so the header is laid out with these texts
    // from the start.
    shell::set_language_index(GetParam());
    WorkspaceTest::SetUp();
  }
  void TearDown() override {
    WorkspaceTest::TearDown();
    // The language belongs to the whole process, not to the window. Other tests compare English
    // texts, so index 0 is restored after each run.
    shell::set_language_index(0);
  }
};

TEST_P(HeaderTextTest, EveryChipAndViewButtonShowsItsWholeText) {
  // Whether the texts fit depends on the window's width, so the result holds for this width; a
  // changed default should fail here and not as a puzzling cut label.
  ASSERT_EQ(window->width(), 1440);
  auto* header = find<QWidget>("library-header");
  ASSERT_NE(header, nullptr);
  // This collects the filter chips that are push buttons. The label swatches are tool buttons
  // without a place in this list, and the four view buttons are added by name.
  QList<QPushButton*> buttons = find<QWidget>("filters")->findChildren<QPushButton*>();
  ASSERT_FALSE(buttons.empty());
  for (int i = 0; i < 4; ++i) buttons.push_back(find<QPushButton>(("library-view-" + std::to_string(i)).c_str()));
  for (QPushButton* button : buttons) {
    ASSERT_NE(button, nullptr);
    // horizontalAdvance is the width of the text alone, without padding, so this is the least a
    // button needs. The second check maps the button into the header: a button of full width could
    // still be pushed past the header's right edge.
    const int text = button->fontMetrics().horizontalAdvance(button->text());
    EXPECT_GE(button->width(), text) << button->objectName().toStdString();
    const QRect inside(button->mapTo(header, QPoint(0, 0)), button->size());
    EXPECT_TRUE(header->rect().contains(inside)) << button->objectName().toStdString();
  }
}

// The end of Range is exclusive, so this runs the indexes 0 to 6. The 7 has to grow when a
// language is added, or the new one goes unchecked.
INSTANTIATE_TEST_SUITE_P(EveryLanguage, HeaderTextTest, ::testing::Range(0, 7));

TEST_F(WorkspaceTest, TheHeaderSwitchesTheViewAndTheOrder) {
  click("library-view-3");
  EXPECT_EQ(editor().library_view, LibraryView::Survey);
  click("library-view-0");
  EXPECT_EQ(editor().library_view, LibraryView::Grid);
  // The sort drop-down opens under "sort"; its items are named after the
  // orders, and the chosen one names the trigger.
  auto* sort = find<ui::components::button::ButtonWidget>("sort");
  ASSERT_NE(sort, nullptr);
  EXPECT_EQ(sort->record().label, "File name");  // the fixture lists by name
  QTest::mouseClick(sort, Qt::LeftButton);
  settle();
  // The popover is looked up by its name among the open ones, and the same lookup gives null once
  // it has closed. That is how the test sees below that choosing an item closes the menu.
  ui::components::menu::Popover* menu = ui::components::menu::open_popover_of("sort-menu");
  ASSERT_NE(menu, nullptr);
  QStringList items;
  for (QWidget* item : menu->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^sort-"))))
    items << item->objectName();
  EXPECT_EQ(items, (QStringList{"sort-TakenNewest", "sort-TakenOldest", "sort-Name", "sort-Edited", "sort-Rating",
                                "sort-Label"}));
  QTest::mouseClick(menu->findChild<QWidget*>(QStringLiteral("sort-TakenOldest")), Qt::LeftButton);
  settle();
  EXPECT_FALSE(ui::components::menu::open_popover_of("sort-menu"));
  EXPECT_EQ(lib().sort, library::SortOrder::taken_oldest);
  EXPECT_EQ(sort->record().label, "Oldest first");
  EXPECT_EQ(lib().entries.front().id, ids[0]);

  // After a switch to German the trigger and a menu opened now read German;
  // the ids stay.
  shell::set_language_index(1);
  // Setting the language does not by itself refresh the header; notify() makes the trigger read
  // its label again. The sort pointer from above is used on, so the trigger must be updated in
  // place and not replaced.
  editor().notify();
  settle();
  EXPECT_EQ(sort->record().label, "Älteste zuerst");
  QTest::mouseClick(sort, Qt::LeftButton);
  settle();
  // The first popover closed with the choice, so its pointer must not be used again; the second
  // opening is looked up anew.
  menu = ui::components::menu::open_popover_of("sort-menu");
  ASSERT_NE(menu, nullptr);
  auto* newest = menu->findChild<ui::components::ClickBox*>(QStringLiteral("sort-TakenNewest"));
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->spec().label.toStdString(), "Neueste zuerst");
  // The menu is closed and English restored before the test ends, since both would otherwise reach
  // into the tests that follow.
  ui::components::menu::close_popover("sort-menu");
  shell::set_language_index(0);
}

TEST_F(WorkspaceTest, TheTitleIsStoredFromWhatTheUserTyped) {
  click_tile(ids[0]);
  auto* title = find<QLineEdit>("title-input");
  ASSERT_NE(title, nullptr);
  // Leaving the input untouched stores nothing.
  title->setFocus();
  // Return commits the field, but a text that was not changed must cause no write. The empty undo
  // list shows it: even storing the same empty title would have left a step there.
  QTest::keyClick(title, Qt::Key_Return);
  settle();
  auto meta = lib::load_photo_meta(lib().catalog, ids[0]);
  ASSERT_TRUE(meta.ok());
  EXPECT_EQ(meta->title, "");
  EXPECT_TRUE(lib().undo.empty());

  // The input is looked up again because the info panel may have been rebuilt since the last
  // Return.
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
  // Each tile takes its size plus a 12 px gap, 160 + 12 = 172, after 12 px of margin are taken off
  // the viewport. A viewport of 900 px gives 888 / 172 = 5 columns, as the division drops the
  // rest. The max keeps one column when the viewport is narrower than a tile.
  EXPECT_EQ(grid()->metrics().columns, std::max<std::uint32_t>(1, (grid()->viewport()->width() - 12) / 172));
  prefs.thumb_size = 320;
  editor().notify();
  settle();
  EXPECT_LT(grid()->metrics().columns, columns);
  // The row is the tile size plus 44 px: 320 + 44 = 364.
  EXPECT_EQ(grid()->metrics().row_height, 364.0f);
}

TEST_F(WorkspaceTest, AlbumRowsRenameAndDeleteFromTheirMenu) {
  QMenu* menu = context_menu(album_row());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(item_ids(menu), (QStringList{"menu-rename", "menu-delete-album"}));
  EXPECT_EQ(menu->actions()[0]->text(), "Rename");
  EXPECT_EQ(menu->actions()[1]->text(), "Delete album");
  choose(menu, "menu-rename");
  QDialog* sheet = dialogs::open_sheet_of(window.get());
  ASSERT_NE(sheet, nullptr);
  auto* name = sheet->findChild<QLineEdit*>(QStringLiteral("name-input"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "Beach");
  name->setText("Beach 2024");
  QWidget* ok = sheet->findChild<QWidget*>(QStringLiteral("name-ok"));
  ASSERT_NE(ok, nullptr);
  // The button is looked up as a plain QWidget within the sheet, so click(), which looks for a
  // QAbstractButton in the window, is not used. Clicking it commits the name; setText alone stores
  // nothing.
  QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
  settle();
  ASSERT_TRUE(stored_album(album_id));
  EXPECT_EQ(stored_album(album_id)->name, "Beach 2024");
  EXPECT_EQ(find(album_row().c_str())->findChild<QLabel*>(QStringLiteral("text"))->text(), "Beach 2024");

  // Deleting the shown album shows every photo again.
  click(album_row().c_str());
  // The album has to be the shown source before it is deleted, otherwise the return to all photos
  // below would prove nothing.
  ASSERT_EQ(lib().entries.size(), 2u);
  choose(context_menu(album_row()), "menu-delete-album");
  EXPECT_FALSE(stored_album(album_id));
  EXPECT_EQ(find(album_row().c_str()), nullptr);
  EXPECT_EQ(lib().entries.size(), 3u);
  EXPECT_TRUE(find<QPushButton>("all")->isChecked());
}

TEST_F(WorkspaceTest, FolderRowsLookForNewPhotosFromTheirMenu) {
  ASSERT_FALSE(lib().folders.empty());
  const auto& folder = lib().folders.front();
  QMenu* menu = context_menu("folder-" + std::to_string(folder.id));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(item_ids(menu), (QStringList{"menu-look-for-new", "menu-show-in-folder"}));
  choose(menu, "menu-look-for-new");
  // The fixture's import function noted the request. Exactly one call with the folder's own path
  // is expected, so the command looks through this folder and not the whole library.
  ASSERT_EQ(imports.size(), 1u);
  EXPECT_EQ(imports[0], commands::Paths{std::filesystem::path(folder.path)});
  // Library rows carry no menu.
  EXPECT_EQ(context_menu("all"), nullptr);
}

TEST_F(WorkspaceTest, TheSmartAlbumRulesChooseItsPhotosAndItsCount) {
  click_tile(ids[1]);
  click("info-stars-4");
  // The album is created in the catalog directly, so the sidebar has no row for it until
  // reload_library has run. Its rules are empty, and an empty set of rules matches all three
  // photos.
  auto smart = lib::create_album(lib().catalog, "Best", true, {});
  ASSERT_TRUE(smart.ok());
  ASSERT_TRUE(update_editor(window->editor_handle(), [](Editor& e) { reload_library(*e.library); }));
  settle();
  const std::string row = "album-" + std::to_string(*smart);
  EXPECT_EQ(find("smart-rules"), nullptr) << "shown only for a smart album";
  click(album_row().c_str());
  EXPECT_EQ(find("smart-rules"), nullptr) << "a plain album has no rules";

  click(row.c_str());
  ASSERT_NE(find("smart-rules"), nullptr);
  EXPECT_EQ(lib().entries.size(), 3u) << "no rules: every photo";
  // In each group of rules the button ending in 0 sets no limit, so a new album has all of these
  // checked.
  for (const char* any : {"rule-stars-0", "rule-flag-0", "rule-label-0", "rule-edited-0", "rule-days-0"})
    EXPECT_TRUE(find<QPushButton>(any)->isChecked()) << any;
  EXPECT_EQ(find<QPushButton>("rule-stars-3")->text(), "3+");

  // The rule is a minimum: the photo with 4 stars passes "3+", the two with 0 do not. The click
  // stores the rule, narrows the list and corrects the count in the sidebar in one go.
  click("rule-stars-3");
  EXPECT_EQ(stored_album(*smart)->rules.min_rating, 3);
  ASSERT_EQ(lib().entries.size(), 1u);
  EXPECT_EQ(lib().entries[0].id, ids[1]);
  EXPECT_EQ(count_of(row.c_str()), "1");
  EXPECT_TRUE(find<QPushButton>("rule-stars-3")->isChecked());
  EXPECT_FALSE(find<QPushButton>("rule-stars-0")->isChecked());

  // Rules add up, a photo must meet all of them. The one with 4 stars has no flag, so the album is
  // now empty, while the star rule stays in force.
  click("rule-flag-1");
  EXPECT_EQ(stored_album(*smart)->rules.flag, lib::FlagRule::picked);
  EXPECT_TRUE(lib().entries.empty());
  EXPECT_EQ(count_of(row.c_str()), "0");
  // The section stays while the album shows nothing.
  click("rule-flag-0");
  // If the section went away with the last photo, the user could not loosen the rule that emptied
  // the album. Taking the flag rule back brings the one photo with enough stars into view again.
  EXPECT_EQ(lib().entries.size(), 1u);

  // The camera rule is stored on Return, trimmed.
  auto* camera = find<QLineEdit>("rule-camera-input");
  ASSERT_NE(camera, nullptr);
  camera->setFocus();
  QTest::keyClicks(camera, " zzz ");
  QTest::keyClick(camera, Qt::Key_Return);
  settle();
  // The spaces typed around the word must not be stored, and the field shows the trimmed text
  // afterwards. No photo has such a camera, so the list is empty again.
  EXPECT_EQ(stored_album(*smart)->rules.camera, "zzz");
  EXPECT_TRUE(lib().entries.empty());
  EXPECT_EQ(find<QLineEdit>("rule-camera-input")->text(), "zzz");
  for (bool dark : {false, true}) {
    ui::components::theme().set_dark(dark);
    settle();
    save_picture(window->grab().toImage(), std::string("smart-album-rules-") + (dark ? "dark" : "light") + ".png");
  }

  click("all");
  EXPECT_EQ(find("smart-rules"), nullptr);
}

TEST_F(WorkspaceTest, TheLabelSwatchesShowOneColourOrEveryPhoto) {
  click_tile(ids[1]);
  // "label-2" in the info panel is yellow, so one photo is yellow and two have no label. The
  // numbers below follow from that: 1 for yellow, 2 for none, 0 for red, 3 without a filter.
  click("label-2");
  click("f-label-yellow");
  ASSERT_EQ(lib().entries.size(), 1u);
  EXPECT_EQ(lib().entries[0].id, ids[1]);
  EXPECT_TRUE(find<QToolButton>("f-label-yellow")->isChecked());
  EXPECT_FALSE(find<QPushButton>("f-all")->isChecked());
  // The swatches exclude each other: choosing another one drops the yellow filter instead of
  // adding to it.
  click("f-label-none");
  EXPECT_EQ(lib().entries.size(), 2u) << "photos without a label";
  EXPECT_FALSE(find<QToolButton>("f-label-yellow")->isChecked());
  click("f-label-none");
  EXPECT_EQ(lib().entries.size(), 3u) << "the shown label again: every photo";
  click("f-label-red");
  EXPECT_TRUE(lib().entries.empty());
  click("f-all");
  EXPECT_EQ(lib().entries.size(), 3u);
}

TEST_F(WorkspaceTest, ADoubleClickZoomsBothComparedPhotosAndTheWheelMovesThem) {
  click_tile(ids[0]);
  window->dispatch(commands::PhotoAction::CompareView);
  settle();
  QWidget* cell = find(QStringLiteral("large-%1").arg(ids[0]).toUtf8().constData());
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->toolTip().startsWith("Zoom both"));
  // A point just inside the frame's corner: the fitted photo leaves it empty,
  // the enlarged one covers it.
  const QPoint corner(8 + 4, 8 + 22 + 4);
  // Compares the corner with the cell's centre. The photo has one colour, so the two match when it
  // covers both points and differ when the corner shows the empty frame. No colour has to be
  // known, so it works for whichever photo the cell holds.
  const auto shows_photo = [&] {
    const QImage shot = cell->grab().toImage();
    const QColor seen = shot.pixelColor(corner), photo = shot.pixelColor(cell->width() / 2, cell->height() / 2);
    return std::abs(seen.red() - photo.red()) < 16 && std::abs(seen.green() - photo.green()) < 16 &&
           std::abs(seen.blue() - photo.blue()) < 16;
  };
  EXPECT_FALSE(shows_photo());

  // The frame starts below the caption: its centre is (w/2, h/2) of the frame.
  const QPoint middle(cell->width() / 2, 8 + 22 + (cell->height() - 16 - 22) / 2);
  QTest::mouseDClick(cell, Qt::LeftButton, {}, middle);
  settle();
  ASSERT_TRUE(editor().cell_zoomed);
  // The focus is stored as a fraction of the frame, 0 to 1 on each axis, and not in pixels. A
  // double click in the middle therefore gives 0.5 on both.
  EXPECT_NEAR(editor().cell_zoom_focus[0], 0.5, 0.01);
  EXPECT_NEAR(editor().cell_zoom_focus[1], 0.5, 0.01);
  EXPECT_TRUE(shows_photo());

  // One wheel step down moves the centre down by 3 lines of 20 px over three frames.
  QWheelEvent wheel(QPointF(middle), cell->mapToGlobal(QPointF(middle)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(cell, &wheel);
  settle();
  // The frame is the cell without its 8 px margins above and below and the 22 px caption.
  const double frame_height = cell->height() - 16 - 22;
  // The photo is three frames high when enlarged, so a distance in pixels is divided by three
  // frame heights. With 3 wheel lines and a frame of 400 px the centre moves by 60 / 1200 = 0.05,
  // from 0.5 to 0.55. The number of lines is asked from Qt because it is a desktop setting.
  EXPECT_NEAR(editor().cell_zoom_focus[1], 0.5 + QApplication::wheelScrollLines() * 20.0 / (3 * frame_height), 0.002);
  EXPECT_NEAR(editor().cell_zoom_focus[0], 0.5, 0.001);

  QTest::mouseDClick(cell, Qt::LeftButton, {}, middle);
  settle();
  EXPECT_FALSE(editor().cell_zoomed);
  EXPECT_FALSE(shows_photo());

  // The survey's cells do not zoom.
  lib().selected = {ids[0], ids[1]};
  window->dispatch(commands::PhotoAction::SurveyView);
  settle();
  QWidget* survey_cell = find(QStringLiteral("large-%1").arg(ids[1]).toUtf8().constData());
  ASSERT_NE(survey_cell, nullptr);
  // In the survey the same double click makes the photo current and leaves cell_zoomed alone.
  QTest::mouseDClick(survey_cell, Qt::LeftButton, {}, survey_cell->rect().center());
  settle();
  EXPECT_FALSE(editor().cell_zoomed);
  EXPECT_EQ(lib().current, ids[1]);
}

TEST_F(WorkspaceTest, TheEditBarHintsTheToolAndTheFilmstripChoosesThePhoto) {
  window->dispatch(commands::PhotoAction::ShowEdit);
  settle();
  ASSERT_EQ(editor().workspace, Workspace::Edit);
  ASSERT_NE(find("edit-bar"), nullptr);
  EXPECT_NE(find("edit-bar")->findChild<QWidget*>(QStringLiteral("edit-toolbar")), nullptr);
  auto* hint = find<QLabel>("edit-hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text(), "Double-click any slider to reset it.");
  // The tool is set straight in the editor, so notify() is needed before the hint can follow it.
  editor().tool = EditTool::Crop;
  editor().notify();
  settle();
  EXPECT_EQ(find<QLabel>("edit-hint")->text(), "Drag the corners or move the frame. Press Return when done.");

  auto* strip = find<Filmstrip>("filmstrip");
  ASSERT_NE(strip, nullptr);
  ASSERT_TRUE(strip->isVisible());
  EXPECT_EQ(strip->height(), 96);
  ASSERT_EQ(strip->tiles(), 3u);
  const std::int64_t third = lib().entries[2].id;
  QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->tile_rect(2).center());
  settle();
  EXPECT_EQ(lib().current, third);
  QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::ControlModifier, strip->tile_rect(0).center());
  settle();
  // The Ctrl click adds the first entry behind the third, so the order of the selection is that of
  // the clicks and not that of the list.
  EXPECT_EQ(lib().selected, (std::vector<std::int64_t>{third, lib().entries[0].id}));

  // Each tile shows its own photo; the current one is framed in the accent.
  ASSERT_TRUE(wait_until([&] {
    // The strip may get its pictures after it is first shown, so the tiles are painted and
    // compared again until they all match or the wait runs out.
    strip->viewport()->repaint();
    const QImage shot = strip->viewport()->grab().toImage();
    for (std::size_t i = 0; i < strip->tiles(); ++i) {
      const QColor seen = shot.pixelColor(strip->tile_rect(i).center());
      // Entries follow the list's sort order and colours follow ids, so the photo's place in ids
      // is looked up first. Red and blue are enough to tell the three colours apart.
      const QColor want(kColours[std::find(ids.begin(), ids.end(), lib().entries[i].id) - ids.begin()]);
      if (std::abs(seen.red() - want.red()) > 16 || std::abs(seen.blue() - want.blue()) > 16) return false;
    }
    return true;
  }));
  const QImage shot = strip->viewport()->grab().toImage();
  const QColor accent = ui::components::to_qcolor(ui::components::current_palette().accent);
  const auto framed = [&](std::size_t i) {
    const QRect tile = strip->tile_rect(i);
    const QColor edge = shot.pixelColor(tile.center().x(), tile.top() + 1);
    return std::abs(edge.red() - accent.red()) < 24 && std::abs(edge.green() - accent.green()) < 24 &&
           std::abs(edge.blue() - accent.blue()) < 24;
  };
  // Two photos are selected at this point but one is current. Comparing for equality checks both
  // ways: the current tile has the frame, and the other selected one does not.
  for (std::size_t i = 0; i < strip->tiles(); ++i) EXPECT_EQ(framed(i), lib().entries[i].id == lib().current) << i;

  save_picture(window->grab().toImage(), "edit-workspace-filmstrip.png");

  // Without the preference the strip gives its height to the photo.
  QWidget* photo = strip->parentWidget()->findChild<QWidget*>(QStringLiteral("photos-area"));
  ASSERT_NE(photo, nullptr);
  // The height is taken while the strip is still shown, so that the 96 px it gives up can be found
  // again in the photo area.
  const int photo_height = photo->height();
  prefs.filmstrip = false;
  editor().notify();
  settle();
  EXPECT_FALSE(strip->isVisible());
  EXPECT_EQ(photo->height(), photo_height + 96);
}

// The program's Edit page: the hint joins its edit bar, the filmstrip its
// photo column.
class WorkspaceEditPageTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    // Must come before the base SetUp, which passes edit_page to the workspace factory; set later,
    // it would have no effect on this window.
    edit_page = [](Editor& e, window::MainWindow& w, QWidget* parent) { return panels::make_edit_page(e, w, parent); };
    WorkspaceTest::SetUp();
  }
};

TEST_F(WorkspaceEditPageTest, TheEditPageHoldsTheHintAndTheFilmstrip) {
  window->dispatch(commands::PhotoAction::ShowEdit);
  settle();
  QWidget* bar = find("edit-bar");
  ASSERT_NE(bar, nullptr);
  auto* hint = bar->findChild<QLabel*>(QStringLiteral("edit-hint"));
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->text(), "Double-click any slider to reset it.");
  // The page brings a toolbar of its own, so the workspace body must not add a second one beside
  // it.
  EXPECT_EQ(window->findChildren<QWidget*>(QStringLiteral("edit-toolbar")).size(), 1) << "one toolbar";
  auto* strip = find<Filmstrip>("filmstrip");
  ASSERT_NE(strip, nullptr);
  // Here the strip sits inside the photo area, whereas without an Edit page it stands beside it
  // under a common parent.
  EXPECT_EQ(strip->parentWidget()->objectName(), "photos-area");
  EXPECT_TRUE(strip->isVisible());
  QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->tile_rect(1).center());
  settle();
  EXPECT_EQ(lib().current, lib().entries[1].id);
}

// Catches the address the map button hands to the desktop.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> opened;
 public slots:
  // QDesktopServices calls this by the name given to setUrlHandler, so it has to be a slot of a
  // class with Q_OBJECT. That is also why the file includes its own moc output at the end.
  void open(const QUrl& url) { opened.push_back(url); }
};

TEST_F(WorkspaceTest, QuickFixesLooksAndTheMapActOnTheChosenPhotos) {
  click_tile(ids[0]);
  click_tile(ids[2], Qt::ControlModifier);
  for (const char* id : {"qf-auto", "qf-brighter", "qf-darker", "qf-warmer", "qf-cooler", "qf-contrast", "qf-bw"})
    EXPECT_NE(find(id), nullptr) << id;
  // The two selected photos are both changed by 0.33 from an exposure of 0, and the one between
  // them, not selected, keeps 0.
  click("qf-brighter");
  for (std::int64_t id : {ids[0], ids[2]}) {
    auto meta = lib::load_photo_meta(lib().catalog, id);
    ASSERT_TRUE(meta.ok());
    EXPECT_FLOAT_EQ(meta->settings.exposure, 0.33f) << id;
  }
  EXPECT_FLOAT_EQ(lib::load_photo_meta(lib().catalog, ids[1])->settings.exposure, 0.0f);

  editor().store.looks.push_back({});
  editor().store.looks.back().name = "Mine";
  auto* looks = find<QToolButton>("qf-looks");
  ASSERT_NE(looks, nullptr);
  QMenu* menu = looks->menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), "qf-looks-menu");
  // The menu fills itself when it is about to show. Emitting the signal by hand builds the items,
  // including the look just added, without opening a popup.
  emit menu->aboutToShow();
  const QStringList items = item_ids(menu);
  ASSERT_GE(items.size(), 2);
  EXPECT_EQ(items.back(), "qf-look-user:0");
  EXPECT_EQ(menu->actions().back()->text(), "Mine");
  EXPECT_TRUE(items.front().startsWith("qf-look-"));
  // One choice is one undo step although it changes two photos, so a single undo takes the look
  // off both.
  const std::size_t steps = lib().undo.size();
  choose(menu, items.front().toUtf8().constData());
  EXPECT_EQ(lib().undo.size(), steps + 1);

  // Only a photo with a place has the map button.
  click_tile(ids[1]);
  EXPECT_EQ(find("open-map"), nullptr);
  click_tile(ids[0]);
  ASSERT_NE(find("open-map"), nullptr);
  UrlCatcher catcher;
  // From here to unsetUrlHandler, https addresses go to the catcher and no browser opens. The
  // handler is removed before the catcher goes out of scope, as Qt would otherwise keep pointing
  // at a destroyed object.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
  click("open-map");
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  ASSERT_EQ(catcher.opened.size(), 1u);
  const QString query = catcher.opened[0].query();
  // Latitude comes before longitude, each with five decimals: the stored 48.8566 becomes 48.85660
  // and 2.3522 becomes 2.35220.
  EXPECT_EQ(query, "ll=48.85660,2.35220&q=48.85660,2.35220");
}

}  // namespace
}  // namespace photo_app::editor::library_view

#include "workspace_test.moc"
