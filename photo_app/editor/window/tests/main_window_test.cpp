// The real main window over real libraries: the title area as the Editor,
// the preferences and AI Connect change, the workspace switch, the overflow
// of a narrow window, drops from the file manager and the focus rule.
#include "photo_app/editor/window/main_window.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QTest>

#include "photo_app/editor/commands/action_registry.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/main_editor.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/window/ai_chip.h"
#include "photo_app/editor/window/tests/window_fixture.h"
#include "photo_app/editor/window/title_area.h"
#include "shell/settings/change.h"
#include "ui/chrome/doc_title.h"
#include "ui/chrome/title_bar.h"
#include "ui/components/button.h"
#include "ui/components/click_box.h"
#include "ui/components/menu.h"
#include "ui/components/segmented.h"
#include "ui/components/status.h"
#include "ui/components/theme.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor::window {
namespace {

namespace fs = std::filesystem;
using testing::WindowTest;
using namespace std::chrono_literals;
using ui::components::segmented::SegmentedWidget;
using ui::widgets::IconButtonWidget;

// A null point means the centre, and QPoint(0, 0) is null too, so the exact top-left corner cannot
// be asked for. The assertions leave only this helper, not the calling test. Settling afterwards
// lets the window catch up before the caller checks it.
void click(QWidget* widget, QPoint at = {}) {
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
  QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
  testing::settle();
}

// Segments are found by their index as object name, so index 2 looks for a child called "2".
void click_segment(SegmentedWidget* control, int index) {
  ASSERT_NE(control, nullptr);
  click(control->findChild<ui::components::ClickBox*>(QString::number(index)));
}

// A missing widget and a hidden one both count as not shown, so a false result does not tell
// whether the element exists. Visibility also depends on the ancestors: a visible child of a
// hidden panel is not shown.
bool shown(QWidget* widget) { return widget && widget->isVisible(); }

class MainWindowTest : public WindowTest {};

// Starts with no library, so the elements that need one must be absent or hidden. The help button
// is then clicked twice to check that the editor's flag, the column and the button's selected look
// change together in both directions.
TEST_F(MainWindowTest, TheStartScreenHasOnlyTheTrailingItemsAndTheLearnColumnBesideIt) {
  make_window();
  EXPECT_EQ(window->windowTitle(), "Orvek Lumenfold");
  EXPECT_EQ(main_editor(), &editor());
  EXPECT_EQ(main_window(), window.get());
  EXPECT_TRUE(shown(find("start-screen")));
  EXPECT_EQ(window->root()->objectName(), "photo");
  EXPECT_EQ(window->root()->property("lf_key_context").toString(), "PhotoWindow");
  for (const char* id : {"home", "doc-title", "undo", "redo", "workspace", "export"})
    EXPECT_FALSE(shown(find(id))) << id;
  EXPECT_TRUE(shown(find("mode-switch")));
  EXPECT_TRUE(shown(find("help")));
  EXPECT_FALSE(shown(find("learn-column")));

  click(find("help"));
  EXPECT_TRUE(editor().learn_open);
  QWidget* column = find("learn-column");
  ASSERT_TRUE(shown(column));
  EXPECT_EQ(column->width(), kLearnColumnWidth);
  EXPECT_TRUE(shown(find("learn-panel")));
  // Maps the column's right end into window coordinates; it equals the window's width only when
  // the column touches the right edge.
  EXPECT_EQ(column->mapTo(window.get(), QPoint(column->width(), 0)).x(), window->width()) << "at the right edge";
  EXPECT_GT(column->mapTo(window.get(), QPoint()).x(), find("start-screen")->mapTo(window.get(), QPoint()).x());
  EXPECT_TRUE(find<IconButtonWidget>("help")->record().selected_);
  click(find("help"));
  EXPECT_FALSE(editor().learn_open);
  EXPECT_FALSE(shown(find("learn-column")));
  EXPECT_FALSE(find<IconButtonWidget>("help")->record().selected_);
}

TEST_F(MainWindowTest, TheOpenLibraryTitlesTheWindowAndFeedsUndoAndRedo) {
  make_window();
  open(package());
  EXPECT_EQ(window->windowTitle(), "Trip");
  EXPECT_FALSE(shown(find("start-screen")));
  ASSERT_TRUE(shown(find("doc-title")));
  // The object name sits on a child, so the widget holding the title record is its parent.
  auto* doc = dynamic_cast<ui::chrome::DocTitleWidget*>(find("doc-title")->parentWidget());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->record().title, "Trip");
  EXPECT_EQ(doc->record().detail, "Photos: 3");
  for (const char* id : {"home", "undo", "redo", "workspace", "export", "mode-switch", "help"})
    EXPECT_TRUE(shown(find(id))) << id;
  auto* undo = find<IconButtonWidget>("undo");
  EXPECT_TRUE(undo->record().disabled_);
  EXPECT_EQ(undo->record().tooltip_, "Undo");

  // The rating needs photos to act on, so one is made both selected and current before the call.
  lib().selected = {ids[0]};
  lib().current = ids[0];
  set_rating(editor(), 4);
  testing::settle();
  EXPECT_FALSE(undo->record().disabled_);
  EXPECT_EQ(undo->record().tooltip_, "Undo Stars: 4");
  EXPECT_EQ(find<IconButtonWidget>("redo")->record().tooltip_, "Redo");

  click(undo);
  // Undoing empties the undo stack and moves the step's label over to redo, so "Stars: 4" now
  // appears in the other tooltip.
  EXPECT_TRUE(lib().undo.empty());
  EXPECT_EQ(find<IconButtonWidget>("redo")->record().tooltip_, "Redo Stars: 4");
  EXPECT_TRUE(find<IconButtonWidget>("undo")->record().disabled_);

  click(find("home"));
  EXPECT_FALSE(editor().library);
  EXPECT_EQ(window->windowTitle(), "Orvek Lumenfold");
  EXPECT_TRUE(shown(find("start-screen")));
  EXPECT_FALSE(shown(find("export")));
}

// Clicks on the title buttons must go through the registry's actions. The listeners count the
// triggers, and the library being closed at the end shows that the action also did its work.
TEST_F(MainWindowTest, ButtonsTriggerTheApplicationsPhotoActions) {
  commands::PhotoActionRegistry actions;
  MainWindowServices services;
  services.actions = &actions;
  make_window(std::move(services));
  // The editor handle exists only once the window does, so the registry is given to the window
  // first and bound to its editor afterwards.
  actions.set_editor(window->editor_handle());
  open(package());
  int exports = 0, starts = 0;
  QObject::connect(actions.action(commands::PhotoAction::Export), &QAction::triggered, [&] { ++exports; });
  QObject::connect(actions.action(commands::PhotoAction::ShowStart), &QAction::triggered, [&] { ++starts; });
  click(find("export"));
  EXPECT_EQ(exports, 1);
  click(find("home"));
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(editor().library) << "the action's body ran once";
}

// The segments stand for Library, Edit, Map and Slideshow at 0 to 3. The test visits 3 and 2, then
// an index without a segment, and finally 1.
TEST_F(MainWindowTest, TheWorkspaceSwitchSelectsWorkspacesAndOutOfRangeMeansLibrary) {
  make_window();
  open(package());
  auto* control = find<SegmentedWidget>("workspace");
  click_segment(control, 3);
  EXPECT_EQ(editor().workspace, Workspace::Slideshow);
  EXPECT_EQ(control->record().selected_, 3u);
  EXPECT_TRUE(shown(find("slideshow")));
  click_segment(control, 2);
  EXPECT_EQ(editor().workspace, Workspace::Map);
  EXPECT_TRUE(shown(find("map-area")));
  QWidget& any = *window;
  // No segment 7 exists to click, so the control's callback is called directly; the index must
  // fall back to Library, with segment 0 selected.
  control->record().on_change_(7, any);
  testing::settle();
  EXPECT_EQ(editor().workspace, Workspace::Library);
  EXPECT_EQ(control->record().selected_, 0u);
  // Several widgets may carry this name, so they are all collected and exactly one has to be
  // visible.
  const QList<QWidget*> areas = window->findChildren<QWidget*>("photos-area");
  EXPECT_EQ(std::count_if(areas.begin(), areas.end(), [](QWidget* w) { return w->isVisible(); }), 1);

  // A current photo is set first so that the Edit workspace has something to show.
  lib().current = ids[1];
  click_segment(control, 1);
  EXPECT_EQ(editor().workspace, Workspace::Edit);
  ASSERT_EQ(editor().workspace, Workspace::Edit);
  EXPECT_TRUE(shown(find("photo-canvas"))) << "the Edit workspace's stand-in holds the photo area";
}

TEST_F(MainWindowTest, TheModeSwitchChangesThePreferences) {
  host_services.preferences = {};  // the installed preferences
  // Installs default preferences first, so the switch starts at simple whatever an earlier test
  // left behind.
  shell::settings::install_preferences(shell::settings::share(shell::settings::Preferences{}));
  make_window();
  auto* mode = find<SegmentedWidget>("mode-switch");
  EXPECT_EQ(mode->record().selected_, 0u) << "simple";
  click_segment(mode, 1);
  EXPECT_TRUE(shell::settings::current_shell_preferences().advanced);
  // The control is looked up again after each change rather than trusting the earlier pointer to
  // be still valid.
  EXPECT_EQ(find<SegmentedWidget>("mode-switch")->record().selected_, 1u);
  click_segment(find<SegmentedWidget>("mode-switch"), 0);
  EXPECT_FALSE(shell::settings::current_shell_preferences().advanced);
  // Waits for saves still under way, so none runs on into the next test.
  shell::settings::wait_for_preference_saves();
}

// Goes from wide to 720 pixels and back to 1440. The mode switch and help must move into the
// overflow menu and return, while the chip and export stay visible at the narrow width.
TEST_F(MainWindowTest, ANarrowWindowFoldsTheModeSwitchAndHelpButNeverTheChipOrExport) {
  AiConnectStatus ai{true, {"Claude"}, false};
  MainWindowServices services;
  services.ai_connect_status = [&] { return std::optional<AiConnectStatus>(ai); };
  make_window(std::move(services));
  open(package());
  for (const char* id : {"ai-connect-chip", "mode-switch", "help", "export"}) EXPECT_TRUE(shown(find(id))) << id;
  EXPECT_FALSE(shown(find("title-bar-trailing-more-button")));

  window->resize(720, 600);
  testing::settle();
  EXPECT_FALSE(shown(find("mode-switch")));
  EXPECT_FALSE(shown(find("help")));
  EXPECT_TRUE(shown(find("ai-connect-chip")));
  EXPECT_TRUE(shown(find("export")));
  click(find("title-bar-trailing-more-button"));
  // The popover is registered under the id without "-button"; the button that opens it carries the
  // longer name.
  ui::components::menu::Popover* menu = ui::components::menu::open_popover_of("title-bar-trailing-more");
  ASSERT_NE(menu, nullptr);
  auto* mode_entry = dynamic_cast<ui::components::ClickBox*>(menu->findChild<QWidget*>("mode-switch-menu"));
  ASSERT_NE(mode_entry, nullptr);
  EXPECT_EQ(mode_entry->spec().label, "Advanced");
  ASSERT_NE(menu->findChild<QWidget*>("help-menu"), nullptr);
  // The menu entry has to do the same as the hidden button, so the learn column opens at the
  // narrow width too.
  click(menu->findChild<QWidget*>("help-menu"));
  EXPECT_TRUE(editor().learn_open);
  EXPECT_TRUE(shown(find("learn-column")));

  window->resize(1440, 900);
  testing::settle();
  EXPECT_TRUE(shown(find("mode-switch")));
  EXPECT_TRUE(shown(find("help")));
}

// Drives the chip through a fake session: `ai` is what the window reads when it asks for the
// status, and `changed` is the callback it registered. Each case replaces the status and then
// checks the chip's text, state or visibility.
TEST_F(MainWindowTest, TheChipTellsWhoIsConnectedAndWorking) {
  std::optional<AiConnectStatus> ai;
  std::function<void()> changed;
  int menu_builds = 0;
  host_services.rebuild_menus = [&] { ++menu_builds; };
  MainWindowServices services;
  services.ai_connect_status = [&] { return ai; };
  services.observe_ai_connect = [&](QObject*, std::function<void()> on_change) {
    // Keeps the window's callback so the test can report changes itself; the empty connection
    // returned stands for no real signal.
    changed = std::move(on_change);
    return QMetaObject::Connection();
  };
  // Set before the window is built, because the callback checked below is registered during
  // construction.
  ai = AiConnectStatus{true, {}, false};
  make_window(std::move(services));
  ASSERT_TRUE(changed) << "a session that exists is observed";
  // Looks the chip up on each use, so no pointer is kept across an update.
  auto chip = [&] { return find<AiConnectChip>("ai-connect-chip"); };
  auto update = [&](std::optional<AiConnectStatus> next) {
    // The status is replaced before the callback runs, because the callback carries no data and
    // the window has to ask for the new value.
    ai = std::move(next);
    changed();
    testing::settle();
  };
  ASSERT_TRUE(shown(chip()));
  EXPECT_EQ(chip()->chip().text, "AI Connect on");
  EXPECT_EQ(chip()->chip().state, ChipState::On);

  // The same name twice is told once: the text is "Claude connected", with no count.
  update(AiConnectStatus{true, {"Claude", "Claude"}, false});
  EXPECT_EQ(chip()->chip().text, "Claude connected");
  EXPECT_EQ(chip()->chip().state, ChipState::Connected);
  EXPECT_GE(menu_builds, 1) << "a session change builds the menus again";
  // With two names connected and work going on, the text names the first one.
  update(AiConnectStatus{true, {"Claude", "Codex"}, true});
  EXPECT_EQ(chip()->chip().text, "Claude is working");
  EXPECT_EQ(chip()->chip().state, ChipState::Working);
  update(AiConnectStatus{true, {}, true});
  EXPECT_EQ(chip()->chip().state, ChipState::Working) << "working even without a name";
  update(AiConnectStatus{true, {"Claude"}, false});
  EXPECT_EQ(chip()->chip().text, "Claude connected");

  // An assistant's name is drawn as it is, never as markup, and cut to fit.
  update(AiConnectStatus{true, {"<b>" + std::string(300, 'x') + "</b>"}, false});
  // The name is 307 characters long with its tags, yet the chip may be at most 254 pixels wide,
  // the sum on the right.
  EXPECT_LE(chip()->sizeHint().width(), 4 + 2 * 10 + 6 + 6 + 12 + 6 + 200);

  int opened = 0;
  // The settings hook is fixed at construction; the click path is checked
  // on a window that has one below.
  update(AiConnectStatus{false, {"Claude"}, false});
  // The first field decides: a name is still listed, but with the field false the chip is hidden.
  EXPECT_FALSE(shown(chip())) << "no chip while AI Connect is off";
  update(std::nullopt);
  EXPECT_FALSE(shown(chip()));
  (void)opened;
}

// The chip lies inside the title bar, where a press could begin a window move. The click must
// reach the settings hook once, and a press on the chip must leave the bar unarmed.
TEST_F(MainWindowTest, AChipClickOpensAiConnectsSettingsAndNeverMovesTheWindow) {
  int opened = 0;
  MainWindowServices services;
  services.ai_connect_status = [] { return std::optional<AiConnectStatus>(AiConnectStatus{true, {"Claude"}, false}); };
  services.open_ai_connect_settings = [&] { ++opened; };
  make_window(std::move(services));
  auto* chip = find<AiConnectChip>("ai-connect-chip");
  click(chip);
  EXPECT_EQ(opened, 1);
  auto* bar = find<ui::chrome::TitleBarWidget>("title-bar");
  // Press and release are sent apart because the bar's state matters while the button is still
  // down.
  QTest::mousePress(chip, Qt::LeftButton, {}, chip->rect().center());
  EXPECT_FALSE(bar->pointer().armed()) << "the press stays with the chip";
  QTest::mouseRelease(chip, Qt::LeftButton, {}, chip->rect().center());
}

// Local paths come first and the other links after them. The caller owns the result; drop_on
// deletes it.
QMimeData* files(const std::vector<fs::path>& paths, std::vector<QUrl> others = {}) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const fs::path& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p.string())));
  for (QUrl& u : others) urls.push_back(std::move(u));
  data->setUrls(urls);
  return data;
}

// A drop as the file manager makes it: enter, then drop, on the root.
bool drop_on(QWidget* target, QMimeData* data) {
  // The drop follows only when the enter event was accepted, as in a real drag. The return value
  // is that acceptance, so false means the target refused the data and no drop was sent.
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  const bool accepted = enter.isAccepted();
  if (accepted) {
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
  }
  // sendEvent delivers at once, so both handlers have finished with the data by now.
  delete data;
  testing::settle();
  return accepted;
}

TEST_F(MainWindowTest, DroppedFilesOpenAPackageFirstAndImportTheRest) {
  std::vector<std::vector<fs::path>> imports;
  // Reports only whether a library is open and never opens one, so the library in this test can
  // only come from the dropped package.
  host_services.ensure_library_open = [](Editor& e) { return e.library.has_value(); };
  // Records the paths instead of importing them and returns a made-up job id, so the window sees a
  // started job.
  host_services.start_import_job = [&](Editor&, const commands::Paths& paths, const std::optional<fs::path>&) {
    imports.push_back(paths);
    return std::optional<std::uint64_t>(1);
  };
  make_window();
  add_photos(package("Holiday"), 2);
  const fs::path photo = dir.path() / "photos" / "Trip-p0.png";

  // The photo is listed before the package, yet the package is opened and the photo is not
  // imported: the kind of file decides, not the order.
  EXPECT_TRUE(drop_on(window->root(), files({photo, package("Holiday")})));
  ASSERT_TRUE(editor().library);
  EXPECT_EQ(lib().catalog.package, package("Holiday"));
  EXPECT_EQ(window->windowTitle(), "Holiday");
  EXPECT_TRUE(imports.empty()) << "with a package nothing is imported";

  EXPECT_TRUE(drop_on(window->root(), files({photo}, {QUrl("https://example.invalid/x.jpg")})));
  ASSERT_EQ(imports.size(), 1u);
  EXPECT_EQ(imports[0], std::vector<fs::path>{photo}) << "only local files count";
  // With only a web link there is nothing local to take, so the drag is refused on entering and
  // the import count stays at 1.
  EXPECT_FALSE(drop_on(window->root(), files({}, {QUrl("https://example.invalid/x.jpg")})));
  EXPECT_EQ(imports.size(), 1u);
}

TEST_F(MainWindowTest, TheStartUpStepImportsTheArgumentsAndShowsTheNotice) {
  std::vector<commands::Paths> imports;
  // Unlike in the drop test, this hook opens the package when no library is open, so the start-up
  // import has somewhere to go.
  host_services.ensure_library_open = [this](Editor& e) { return e.library || open_library(e, package()); };
  host_services.start_import_job = [&](Editor&, const commands::Paths& paths, const std::optional<fs::path>&) {
    imports.push_back(paths);
    return std::optional<std::uint64_t>(1);
  };
  const fs::path first = dir.path() / "photos" / "Trip-p1.png";
  const fs::path second = dir.path() / "photos" / "Trip-p2.png";
  MainWindowSetup setup;
  // The setup is filled in by hand because the window comes from show_main_window, the function
  // under test, and not from the fixture's make_window.
  setup.editor.data_dir = data_dir;
  setup.editor.start_tick = false;
  setup.host = host_services;
  commands::WindowStart start;
  // Mixes two existing photos, a path that does not exist, two notices and a last "--import"
  // without a value. Only the two photos may be imported, in a single job, and only the second
  // notice may be shown.
  start.arguments = {"--import", first.string(),
                     "--notice", "Hello\nthere",
                     "--import", "/no/such/photo.jpg",
                     "--import", second.string(),
                     "--notice", "  <b>Welcome</b>\tback  ",
                     "--import"};
  window.reset(show_main_window(std::move(setup), start));
  // The fixture's smart pointer owns the window, so closing must not delete it as well.
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  testing::settle();
  ASSERT_EQ(imports.size(), 1u);
  EXPECT_EQ(imports[0], (commands::Paths{first, second})) << "in argument order; missing and trailing ones skipped";
  const auto& message = ui::components::StatusSlot::get().message();
  ASSERT_TRUE(message);
  // The spaces at both ends are gone and the tab has become one space, while the tags stay as
  // plain characters.
  EXPECT_EQ(message->text, "<b>Welcome</b> back") << "the last notice wins, cleaned, shown as it is";
}

// Covers three cases: focus inside the content after opening, focus on the root handed back to the
// content at the next editor change, and focus on another element left alone.
TEST_F(MainWindowTest, TheFocusReturnsToTheContentWhenItIsNowhereOrOnTheRoot) {
  make_window();
  open(package());
  QWidget* content = window->workspace_body();
  EXPECT_TRUE(content->hasFocus() || content->isAncestorOf(QApplication::focusWidget()));
  window->root()->setFocus();
  // Moving the focus is not enough for the rule to act here; the editor's notification makes the
  // window look at it again.
  editor().notify();
  testing::settle();
  EXPECT_EQ(window->focusWidget(), content);
  // An element of its own keeps the focus.
  find("undo")->setFocusPolicy(Qt::StrongFocus);
  find("undo")->setFocus();
  editor().notify();
  testing::settle();
  EXPECT_EQ(window->focusWidget(), find("undo"));
}

TEST_F(MainWindowTest, ViewsOfOtherPartsTakeTheirSlots) {
  WindowViews views;
  // Uses the same object name as the built-in start screen, so the extra property is what shows
  // that this view took the slot.
  views.start_screen = [](Editor&, MainWindow&, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName("start-screen");
    w->setProperty("lf_own", true);
    return w;
  };
  views.workspace = [](Editor&, MainWindow& window, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName("my-workspace");
    auto* row = new QHBoxLayout(w);
    // The view is the context object, so the connection ends with it. The learn column is moved in
    // only when it is not there yet, because this runs at each editor change.
    QObject::connect(&window.editor(), &Editor::changed, w, [w, &window] {
      if (window.learn_column()->parentWidget() != w) w->layout()->addWidget(window.learn_column());
    });
    (void)row;
    return w;
  };
  make_window({}, std::move(views));
  EXPECT_TRUE(find("start-screen")->property("lf_own").toBool());
  open(package());
  EXPECT_TRUE(shown(find("my-workspace")));
  editor().learn_open = true;
  editor().notify();
  testing::settle();
  // The column now belongs to the custom workspace: adding it to that layout changed its parent,
  // and the window must not take it back.
  EXPECT_EQ(find("learn-column")->parentWidget(), find("my-workspace"));
  EXPECT_TRUE(shown(find("learn-column")));
}

// Saves pictures of the start screen, the library, the Edit workspace and a narrow window, light
// first and then dark. Each pass ends at full size on the start screen, so the second begins like
// the first and the last check sees the dark one.
TEST_F(MainWindowTest, PicturesInBothAppearances) {
  MainWindowServices services;
  services.ai_connect_status = [] { return std::optional<AiConnectStatus>(AiConnectStatus{true, {"Claude"}, true}); };
  make_window(std::move(services));
  for (bool dark : {false, true}) {
    ui::components::theme().set_dark(dark);
    const char* look = dark ? "dark" : "light";
    editor().learn_open = true;
    editor().notify();
    testing::settle();
    testing::save_picture(window->grab().toImage(), std::string("main-window-start-") + look + ".png");
    editor().learn_open = false;
    open(package());
    testing::save_picture(window->grab().toImage(), std::string("main-window-library-") + look + ".png");
    lib().current = ids[1];
    update_editor(window->editor_handle(), [](Editor& e) { switch_workspace(e, Workspace::Edit); });
    // Rendering goes on after the workspace switch, so the picture waits until a photo is shown,
    // rendered and no longer rendering.
    ASSERT_TRUE(
        testing::wait_until([&] { return editor().shown && editor().shown->rendered && !editor().shown->rendering; }));
    // The condition is never true, so this simply lets 300 ms of events pass; the result is
    // ignored on purpose.
    testing::wait_until([] { return false; }, 300ms);  // the tiles of the fitted view
    testing::save_picture(window->grab().toImage(), std::string("main-window-edit-") + look + ".png");
    window->resize(1000, 640);
    testing::settle();
    click(find("title-bar-trailing-more-button"));
    testing::save_picture(window->grab().toImage(), std::string("main-window-narrow-") + look + ".png");
    // The open menu is closed before resizing, so it does not stay over the window in the pictures
    // that follow.
    ui::components::menu::close_popover("title-bar-trailing-more");
    window->resize(1440, 900);
    update_editor(window->editor_handle(), show_start_screen);
    testing::settle();
  }
  const QImage dark = window->grab().toImage();
  // Samples the middle of the window 4 pixels from the top. Lightness runs from 0 to 255, so below
  // 80 is clearly dark.
  EXPECT_LT(dark.pixelColor(dark.width() / 2, 4).lightness(), 80) << "the dark title strip";
}

}  // namespace
}  // namespace photo_app::editor::window
