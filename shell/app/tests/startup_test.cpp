// The window application inside the test process: the start-up step runs
// once for the whole suite (what it installs is process-wide), then each test
// looks at one side of the window it opened. Quitting for real is tested
// with child processes (quit_test.cpp).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/file_commands.h"
#include "photo_app/editor/commands/import_commands.h"
#include "photo_app/editor/commands/slideshow_commands.h"
#include "photo_app/editor/dialogs/sheet_dialog.h"
#include "photo_app/editor/main_editor.h"
#include "photo_app/editor/print/print_sheet.h"
#include "photo_app/editor/sheets/export_sheet.h"
#include "photo_app/editor/sheets/import_sheet.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/switches.h"
#include "photo_app/editor/window/main_window.h"
#include "shell/app/about.h"
#include "shell/app/main_window.h"
#include "shell/app/photo_host.h"
#include "shell/app/run.h"
#include "shell/app/shell_actions.h"
#include "shell/app/tests/application.h"
#include "shell/app/themes.h"
#include "shell/host/app_host.h"
#include "shell/data_dir.h"
#include "shell/json_file.h"
#include "shell/language.h"
#include "shell/learn/view/learn_panel.h"
#include "shell/learn/samples.h"
#include "shell/learn/topics.h"
#include "shell/learned.h"
#include "shell/home/layout.h"
#include "shell/home/view/start_screen.h"
#include "photo_app/editor/open_library.h"
#include "ui/components/wrapped_text.h"
#include "ui/components/button.h"
#include "ui/tour/anchors.h"
#include <QScrollArea>
#include <QScrollBar>
#include "shell/ai/page/app_session.h"
#include "shell/log.h"
#include "shell/ml/manager.h"
#include "shell/quit.h"
#include "shell/settings/change.h"
#include "shell/settings/window/settings_window.h"
#include "shell/home/view/platform.h"
#include "shell/tests/support.h"
#include "ui/components/paint.h"
#include "ui/components/palette.h"
#include "ui/components/theme.h"

namespace shell::app {
namespace {

// Builds the inputs of run_startup with a small thread in place of the real loader. Given a state,
// the thread sends it with the preferences; given nullopt, it ends without sending and its sender
// goes with it, which is how a failed load looks to the start-up. The default open_files is a
// receiver whose sender is already gone, so no files arrive through it.
StartupInputs inputs_with(std::optional<StartupState> state, settings::Preferences preferences = {},
                          Receiver<PathList> open_files = make_channel<PathList>().receiver) {
  StartupInputs inputs;
  auto loaded = make_channel<LoadedState>(1);
  inputs.loader.thread =
      std::thread([sender = std::move(loaded.sender), state = std::move(state), preferences]() mutable {
        if (state) sender.send(LoadedState{std::move(*state), preferences});
      });
  inputs.loader.result = std::move(loaded.receiver);
  auto quit = make_channel<QuitRequest>();
  inputs.quit_sender = std::move(quit.sender);
  inputs.quit_requests = std::move(quit.receiver);
  inputs.open_files = std::move(open_files);
  return inputs;
}

// Has to run before the WindowApplication suite, as it does in the order of this file: that suite
// installs a main window and a quit sender for the rest of the process, and both are expected to
// be absent here.
TEST(Startup, ALoaderWithoutAResultOpensNoWindow) {
  testing::application();
  log::init_logging();
  ::testing::internal::CaptureStderr();
  run_startup(inputs_with(std::nullopt));
  const std::string logged = ::testing::internal::GetCapturedStderr();
  // Compares the whole of stderr, so one more logged line during the failed start-up fails the
  // test as well. Logging is set up before the capture begins.
  EXPECT_EQ(logged, "[ERROR shell::run] startup failed\n");
  EXPECT_EQ(main_window(), nullptr);
  EXPECT_FALSE(quit_request_sender()) << "nothing is installed";
}

// The tests share one window and run in the order written, each finding what the earlier ones
// left: the bar is German until ALanguageSwitchRelabelsTheBar makes it English, and
// BothLearnPanelsKeepTheTopicsTheOtherRead leaves it German again. A test that changes the
// appearance, the workspace or the learn column therefore sets it back at its end, and the test
// that quits stands last.
class WindowApplication : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::application();
    log::init_logging();
    auto channel = make_channel<PathList>();
    // Held by pointer for the whole process, so the channel's sending end stays open until
    // FilesSentLaterReachTheWindow uses it.
    open_files = new Sender<PathList>(std::move(channel.sender));
    StartupState state;
    // Differs on purpose from the 1440 by 900 the window opens at, so the first test can tell that
    // this frame was not applied.
    state.window = WindowState{40, 50, 800, 600, false};
    settings::Preferences preferences;
    // These values are what the first tests look for: German shows as language index 1 and in the
    // menu texts, Light in the theme and its menu check mark, and the filmstrip as an unchecked
    // item.
    preferences.language = settings::Language::De;
    preferences.thumb_size = 240;
    preferences.appearance = settings::Appearance::Light;
    preferences.filmstrip = false;
    run_startup(inputs_with(std::move(state), preferences, std::move(channel.receiver)));
    window = main_window();
  }

  // Asks the bar anew on each call, because a change of appearance or language builds it again and
  // a QMenu kept from before may be gone. The index is the place in the bar: 1 is File, 5 the menu
  // with the filmstrip and the appearance, 6 Window.
  static QMenu* menu(int index) { return window->menuBar()->actions().at(index)->menu(); }
  // Matches the start of the text, since an item can carry its key after a tab: "Quit" finds "Quit
  // Orvek Lumenfold\tCtrl+Q". Null when nothing matches, so a caller that goes straight on relies
  // on the item being there.
  static QAction* item(QMenu* in, const QString& prefix) {
    for (QAction* a : in->actions())
      if (a->text().startsWith(prefix)) return a;
    return nullptr;
  }
  // Shell actions and application keys go to the active window, so a test calls this before it
  // dispatches or types. Showing comes first, as a hidden window cannot become active, and the
  // events are processed so that the activation has taken effect on return.
  static void activate(QWidget* widget) {
    widget->show();
    QApplication::setActiveWindow(widget);
    widget->activateWindow();
    QCoreApplication::processEvents();
  }

  // The learn column's panel, and the start screen's embedded one.
  static learn::view::LearnPanel* side_learn_panel() {
    // Null until the learn column has been opened, so callers toggle the column and wait for a
    // result.
    for (auto* panel : window->findChildren<learn::view::LearnPanel*>())
      if (!panel->embedded()) return panel;
    return nullptr;
  }
  static home::view::StartScreen* start_screen() { return window->findChild<home::view::StartScreen*>(); }
  // Off the Learn page the screen holds it without being its parent.
  static learn::view::LearnPanel* embedded_learn_panel() {
    // Searches all widgets of the application, because a search below the window would miss the
    // panel while it has no parent there.
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* panel = qobject_cast<learn::view::LearnPanel*>(widget); panel && panel->embedded()) return panel;
    return nullptr;
  }

  static inline QMainWindow* window = nullptr;
  static inline Sender<PathList>* open_files = nullptr;
};

TEST_F(WindowApplication, InstallsTheLoadedStateAndOpensAtItsOwnFrame) {
  EXPECT_EQ(settings::current_preferences().thumb_size, 240u) << "the loaded preferences are installed";
  EXPECT_EQ(language_index(), 1);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->objectName(), "main-window");
  EXPECT_EQ(window->windowTitle(), "Orvek Lumenfold");
  EXPECT_TRUE(window->isVisible());
  // The frame window.json remembers changes nothing.
  EXPECT_EQ(window->size(), QSize(1440, 900));
  EXPECT_EQ(window->minimumSize(), QSize(1000, 640));
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // Compared by centre with the available area, so the check holds for any screen the test runs
    // on.
    EXPECT_EQ(window->geometry().center(), screen->availableGeometry().center());
  }
  EXPECT_NE(photo_app::editor::main_editor(), nullptr) << "the window holds the main Editor";
  ASSERT_NE(ml::installed_model_manager(), nullptr);
  EXPECT_EQ(ml::installed_model_manager()->state().on_device_ids, (std::vector<std::string>{"subject", "people"}));
  EXPECT_EQ(side_learn_panel(), nullptr) << "not made before the learn column opens";
  // Opens the learn column, which makes its panel; the same call further down closes it again for
  // the tests that follow.
  photo_app::editor::update_or_join(photo_app::editor::main_editor(),
                                    [](photo_app::editor::Editor& e) { photo_app::editor::commands::toggle_learn_panel(e); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return side_learn_panel() != nullptr; }, 3000))
      << "the learn column holds the learn panel";
  photo_app::editor::update_or_join(photo_app::editor::main_editor(),
                                    [](photo_app::editor::Editor& e) { photo_app::editor::commands::toggle_learn_panel(e); });
  EXPECT_NE(photo_app::editor::commands::command_host(*photo_app::editor::main_editor()).model_window(), nullptr)
      << "the commands' download prompts go to the main window";
  // The cast succeeds only if the installed host is the photo application's own, not merely some
  // AppHost.
  EXPECT_NE(dynamic_cast<PhotoAppHost*>(&host::app_host()), nullptr);
  EXPECT_EQ(host::app_host().settings_pages().size(), 2u);
}

TEST_F(WindowApplication, ThemesOfTheApplicationAndTheLoadedAppearance) {
  EXPECT_EQ(ui::components::current_theme(false).name, "Orvek Lumenfold");
  EXPECT_EQ(ui::components::current_theme(true).name, "Orvek Lumenfold");
  EXPECT_EQ(light_theme_overrides().size(), 12u);
  EXPECT_EQ(dark_theme_overrides().size(), 27u);
  // Each override is in the installed theme with its colour.
  for (bool dark : {false, true}) {
    const auto& theme = ui::components::current_theme(dark);
    for (const auto& [key, value] : dark ? dark_theme_overrides() : light_theme_overrides()) {
      // The installed colours are a list of key and value pairs, so each override is looked up by
      // its key. A missing key ends the test at the assert, before the iterator is read.
      auto found = std::find_if(theme.colors.begin(), theme.colors.end(), [&](const auto& c) { return c.first == key; });
      ASSERT_NE(found, theme.colors.end()) << key;
      EXPECT_EQ(found->second, value) << key;
    }
  }
  EXPECT_EQ(ui::components::dark_palette().accent, ui::components::hex_color(0xcf3236));
  EXPECT_EQ(ui::components::dark_palette().scrim, ui::components::hex_color_alpha(0x0000007a));
  EXPECT_FALSE(ui::components::theme().dark()) << "the loaded appearance is light";
  // 1 is the mode that goes with the loaded Light appearance.
  EXPECT_EQ(ui::components::appearance_mode(), 1);
}

TEST_F(WindowApplication, TheMenuBarInTheLoadedLanguage) {
  ASSERT_EQ(window->menuBar()->actions().size(), 7);
  EXPECT_EQ(window->menuBar()->actions().at(1)->text(), "Datei");
  QAction* filmstrip = item(menu(5), "Filmstreifen");
  ASSERT_NE(filmstrip, nullptr);
  // The check mark has to come from the loaded preferences, where filmstrip is false; no test has
  // touched it up to here.
  EXPECT_FALSE(filmstrip->isChecked()) << "the loaded preference";
  QMenu* appearance = item(menu(5), "Darstellung")->menu();
  ASSERT_NE(appearance, nullptr);
  EXPECT_TRUE(item(appearance, "Hell")->isChecked());
}

TEST_F(WindowApplication, AppearanceChosenFromTheMenu) {
  activate(window);
  QMenu* appearance = item(menu(5), "Darstellung")->menu();
  // Triggering the item changes the preference, the theme and the application palette, and builds
  // the menu bar again. The pointer in appearance belongs to the old bar from here on, so it is
  // fetched again before its next use.
  item(appearance, "Dunkel")->trigger();
  EXPECT_EQ(settings::current_preferences().appearance, settings::Appearance::Dark);
  EXPECT_TRUE(ui::components::theme().dark());
  EXPECT_EQ(QApplication::palette().color(QPalette::Window),
            ui::components::to_qcolor(ui::components::dark_palette().surface));
  appearance = item(menu(5), "Darstellung")->menu();  // the bar was built again
  EXPECT_TRUE(item(appearance, "Dunkel")->isChecked());
  EXPECT_FALSE(item(appearance, "Hell")->isChecked());
  // Back to Light, the appearance the suite was started with.
  item(appearance, "Hell")->trigger();
  EXPECT_FALSE(ui::components::theme().dark());
}

TEST_F(WindowApplication, ALanguageSwitchRelabelsTheBar) {
  // The switch goes through the preferences, as it does for a user, and the bar must follow
  // without a restart. The language stays English for the next tests, until the one with both
  // learn panels changes it.
  settings::change_shell_preferences([](settings::ShellPreferences& p) { p.language = settings::Language::En; });
  EXPECT_EQ(language_index(), 0);
  EXPECT_EQ(window->menuBar()->actions().at(1)->text(), "File");
  EXPECT_EQ(item(menu(0), "Quit")->text(), "Quit Orvek Lumenfold\tCtrl+Q");
  EXPECT_EQ(window->menuBar()->actions().at(6)->text(), "Window");
}

TEST_F(WindowApplication, TheAboutDialogOnlyInTheMainWindow) {
  // Another window in front: the main window's actions find no handler there.
  QWidget other;
  other.setWindowTitle("Settings");
  activate(&other);
  // dispatch returns false when the active window has no handler for the action. The main window
  // has one for About, but it is not asked while another window is in front.
  EXPECT_FALSE(ShellActions::instance().dispatch({ShellAction::About, 0}));
  EXPECT_EQ(window->findChild<QDialog*>("about-dialog"), nullptr);

  activate(window);
  EXPECT_TRUE(ShellActions::instance().dispatch({ShellAction::About, 0}));
  auto* about = window->findChild<QDialog*>("about-dialog");
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->width(), kAboutWidth);
  EXPECT_EQ(about->windowModality(), Qt::WindowModal);
  EXPECT_EQ(about->findChild<QLabel*>("about-name")->text(), "Orvek Lumenfold");
  EXPECT_EQ(about->findChild<QLabel*>("about-version")->text(), "Version 1.2.1");
  EXPECT_EQ(about->findChild<QLabel*>("about-name")->font().pixelSize(), 17);
  EXPECT_EQ(about->findChild<QLabel*>("about-version")->font().pixelSize(), 12);
  // Name and version differ in colour as well as in size; the test asks for a difference and not
  // for exact colours, which belong to the theme.
  EXPECT_NE(about->findChild<QLabel*>("about-name")->palette().color(QPalette::WindowText),
            about->findChild<QLabel*>("about-version")->palette().color(QPalette::WindowText));
  EXPECT_NE(about->findChild<QWidget*>("about-logo"), nullptr);
  // The dialog is window-modal: left open, it would block input to the main window in the tests
  // that follow.
  about->close();
  QCoreApplication::processEvents();
}

TEST_F(WindowApplication, CloseDocumentAndKeysOfTheApplication) {
  activate(window);
  // The main window has no handler for this action, so the dispatch comes back false and Ctrl+W
  // does not close it.
  EXPECT_FALSE(ShellActions::instance().dispatch({ShellAction::CloseDocument, 0})) << "Ctrl+W in the main window";
  QWidget settings_window;
  bool closed = false;
  // Registers the handler for this one window. The key press below has to travel from the window
  // through the application's key binding to the handler, which then sets closed.
  ShellActions::instance().set_window_handler(&settings_window, ShellAction::CloseDocument,
                                             [&](const ShellActionValue&) { closed = true; });
  activate(&settings_window);
  QTest::keyClick(&settings_window, Qt::Key_W, Qt::ControlModifier);
  EXPECT_TRUE(closed) << "the application key reaches the window that handles it";

  activate(window);
  QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier);
  EXPECT_TRUE(window->isMinimized());
  // ShowAll restores the window between the steps, so that each minimising is seen to start from a
  // window that is up.
  ShellActions::instance().dispatch({ShellAction::ShowAll, 0});
  EXPECT_FALSE(window->isMinimized());
  ShellActions::instance().dispatch({ShellAction::Hide, 0});
  EXPECT_TRUE(window->isMinimized());
  ShellActions::instance().dispatch({ShellAction::ShowAll, 0});
  EXPECT_FALSE(window->isMinimized());
  // Ctrl+H hides (minimises) our windows; Ctrl+Alt+H, which would hide other
  // programs', is bound to nothing.
  activate(window);
  // Tried while the window is up and before plain Ctrl+H: after that key the window would be
  // minimised anyway, and the check would say nothing.
  QTest::keyClick(window, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_FALSE(window->isMinimized());
  QTest::keyClick(window, Qt::Key_H, Qt::ControlModifier);
  EXPECT_TRUE(window->isMinimized());
  ShellActions::instance().dispatch({ShellAction::ShowAll, 0});
  EXPECT_FALSE(window->isMinimized());
  activate(window);
  // The action toggles: the first dispatch maximises, the second restores, and the window ends at
  // its normal size.
  ShellActions::instance().dispatch({ShellAction::ZoomWindow, 0});
  EXPECT_TRUE(window->isMaximized());
  ShellActions::instance().dispatch({ShellAction::ZoomWindow, 0});
  EXPECT_FALSE(window->isMaximized());
}

TEST_F(WindowApplication, EveryRoadToSettingsOpensTheOneWindowWithThePhotoPages) {
  activate(window);
  // The first road is the plain settings action, which opens the window at General. The later ones
  // must find this same window, so its pointer is kept and compared each time.
  EXPECT_TRUE(ShellActions::instance().dispatch({ShellAction::OpenSettings, 0}));
  settings::SettingsWindow* opened = settings::settings_window();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->page(), settings::SettingsPage::general());
  const std::vector<settings::SettingsPage> pages = opened->listed_pages();
  for (std::string_view id : {"Library", "Editing"})
    EXPECT_NE(std::find(pages.begin(), pages.end(), settings::SettingsPage::app(id)), pages.end()) << id;
  EXPECT_NE(std::find(pages.begin(), pages.end(), settings::SettingsPage::ai_connect()), pages.end())
      << "the application's AI Connect session lists its page";
  EXPECT_TRUE(ai::ai_connect_chip_status().has_value());
  // A value that holds false, which is not the same as no value: the AI Connect entry exists and
  // is off.
  EXPECT_EQ(ai::ai_connect_menu_state(), std::optional<bool>(false)) << "off at every start";

  ShellActions::instance().dispatch({ShellAction::AiConnectSettings, 0});
  EXPECT_EQ(settings::settings_window(), opened) << "one window";
  EXPECT_EQ(opened->page(), settings::SettingsPage::ai_connect());

  // Moves away from the page the last step chose, so that a road which also picked a page would
  // show.
  opened->select_page(settings::SettingsPage::about());
  home::view::open_settings_window(*window);
  EXPECT_EQ(settings::settings_window(), opened);
  EXPECT_EQ(opened->page(), settings::SettingsPage::about()) << "the start screen's link raises it as it is";
  delete opened;
  QCoreApplication::processEvents();
}

// Drops on the window itself go to its file opening as they are, where a
// library package comes first (the start screen filters its own drops).
TEST_F(WindowApplication, DroppedPathsReachTheWindowsFileOpening) {
  shell::testing::TempHome files;
  const auto package = files.root() / "Dropped.lumfold";
  std::filesystem::create_directories(package);
  const auto text = files.root() / "notes.txt";
  shell::testing::write_file(text, "not a photo");
  photo_app::editor::window::MainWindow* main = photo_app::editor::window::main_window();
  ASSERT_NE(main, nullptr);
  // As the file manager drops: a drag enters the root, then the drop.
  auto drop = [&](const std::vector<std::filesystem::path>& paths) {
    // The events point at this data without owning it. sendEvent returns only when the event has
    // been handled, so a local object lives long enough.
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& path : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path.string())));
    data.setUrls(urls);
    const QPoint at = main->root()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main->root(), &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main->root(), &dropped);
    QCoreApplication::processEvents();
  };
  // The text file stands first in the list on purpose: the package has to be picked out although
  // it is not the first path.
  drop({text, package});
  // Polls for up to five seconds, and compares the package path, so that some other library being
  // open does not count.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        auto* editor = photo_app::editor::main_editor();
        return editor != nullptr && editor->library && editor->library->catalog.package == package;
      },
      5000));
}

// The sheet over the main window and its view of the given type.
template <class View>
View* open_sheet_view(QMainWindow* window) {
  // Looks with dynamic_cast through all the widgets of the sheet, which works for a View without
  // Qt's own type information, where findChild would need it. Null means that no sheet is open or
  // that the open one holds another view, so a caller's check covers both.
  QDialog* sheet = photo_app::editor::dialogs::open_sheet_of(window);
  if (sheet == nullptr) return nullptr;
  for (QWidget* child : sheet->findChildren<QWidget*>())
    if (auto* view = dynamic_cast<View*>(child)) return view;
  return nullptr;
}

// One library serves all the steps, and their order matters: the import brings in the photo that
// export and print then work on. Each sheet is closed before the next one opens, since
// open_sheet_of has to find the new one.
TEST_F(WindowApplication, TheImportExportAndPrintSheetsOpenOverTheWindowAndStartItsJobs) {
  namespace commands = photo_app::editor::commands;
  shell::testing::TempHome files;
  const auto package = files.root() / "Sheets.lumfold";
  std::filesystem::create_directories(package);
  const auto folder = files.root() / "card";
  std::filesystem::create_directories(folder);
  // A real picture, written as a JPEG, is the single file in the folder, hence the count of 1 that
  // the import sheet must report.
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(QString::fromStdString((folder / "a.jpg").string()), "JPG"));
  host::app_host().document_handler()->open_paths({package}, window);
  photo_app::editor::Editor* main = photo_app::editor::main_editor();
  // Stops here if the package is not open: the steps below use the library without asking again.
  ASSERT_TRUE(main->library && main->library->catalog.package == package);

  photo_app::editor::update_or_join(main, [&](photo_app::editor::Editor& e) {
    commands::import_sources_chosen(e, commands::ImportSelection{{folder}, 1, 0, false});
  });
  auto* import = open_sheet_view<photo_app::editor::sheets::ImportSheet>(window);
  ASSERT_NE(import, nullptr);
  EXPECT_EQ(import->state().found, 1u);
  import->start_import();
  // The sheet closes as the import begins, so the pointer import is not used from here on; the
  // result is read from the library, whose one entry is the imported picture.
  ASSERT_TRUE(QTest::qWaitFor([&] { return main->library && main->library->entries.size() == 1; }, 5000));
  EXPECT_EQ(photo_app::editor::dialogs::open_sheet_of(window), nullptr) << "the sheet closed as the import began";

  QTest::qWait(50);
  photo_app::editor::update_or_join(main, [](photo_app::editor::Editor& e) {
    // Selected and current are set by hand to the same photo, so that the export sheet has exactly
    // one id to take over.
    e.library->selected = {e.library->entries.front().id};
    e.library->current = e.library->entries.front().id;
    commands::command_host(e).open_export_sheet(e);
  });
  auto* exporting = open_sheet_view<photo_app::editor::sheets::ExportSheet>(window);
  ASSERT_NE(exporting, nullptr);
  EXPECT_EQ(exporting->state().ids, std::vector<std::int64_t>{main->library->entries.front().id});
  photo_app::editor::dialogs::close_sheet(window);

  photo_app::editor::update_or_join(main, [](photo_app::editor::Editor& e) { commands::print_action(e); });
  EXPECT_NE(open_sheet_view<photo_app::editor::print::PrintSheet>(window), nullptr);
  photo_app::editor::dialogs::close_sheet(window);
  QCoreApplication::processEvents();

  // The Edit workspace holds the develop panel.
  photo_app::editor::update_or_join(main, [](photo_app::editor::Editor& e) {
    photo_app::editor::switch_workspace(e, photo_app::editor::Workspace::Edit);
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->findChild<QWidget*>("develop-scroll") != nullptr; }, 3000));
  // Back to the Library workspace, where the later tests expect to begin.
  photo_app::editor::update_or_join(main, [](photo_app::editor::Editor& e) {
    photo_app::editor::switch_workspace(e, photo_app::editor::Workspace::Library);
  });
}

TEST_F(WindowApplication, FilesSentLaterReachTheWindow) {
  shell::testing::TempHome files;
  const auto package = files.root() / "Sent.lumfold";
  std::filesystem::create_directories(package);
  // From another thread, as the handover server and the file-open events do.
  std::thread([path = package] { open_files->send({path}); }).join();
  // The join above proves only that the list was sent. The window takes it up when the event loop
  // of this thread runs, which qWaitFor does between its looks.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        auto* editor = photo_app::editor::main_editor();
        return editor != nullptr && editor->library && editor->library->catalog.package == package;
      },
      5000));
}

TEST_F(WindowApplication, RecentLibrariesThroughTheHost) {
  shell::testing::TempHome files;
  const auto package = files.root() / "Recent.lumfold";
  std::filesystem::create_directories(package);
  host::AppHost& host = host::app_host();
  host.document_handler()->open_paths({package}, window);
  // Makes sure that opening the package was recorded; without an entry the clearing below would
  // prove nothing.
  ASSERT_TRUE(host.has_recent());
  host.clear_recent();
  EXPECT_FALSE(host.has_recent());
  EXPECT_TRUE(photo_app::editor::main_editor()->recent.empty());
  // Reads the file back, since an empty list in memory would not show that the clearing was saved.
  // The text searched for below includes the writer's spacing, so a change of the JSON layout
  // breaks this check too.
  auto saved = shell::read_text_file(*photo_app::editor::main_editor()->data_dir() / "recent.json");
  ASSERT_TRUE(saved);
  EXPECT_NE(saved->find("\"paths\": []"), std::string::npos) << *saved;
}

TEST_F(WindowApplication, SingleKeysOnlyInsideThePhotosAndNeverWhileTyping) {
  shell::testing::TempHome files;
  const auto package = files.root() / "Keys.lumfold";
  std::filesystem::create_directories(package);
  host::app_host().document_handler()->open_paths({package}, window);
  auto* editor = photo_app::editor::main_editor();
  ASSERT_TRUE(editor->library);
  QCoreApplication::processEvents();
  QWidget* photos = nullptr;
  // More than one widget can carry this name, so the visible one is taken: a key sent to a hidden
  // area would not test what a user sees.
  for (QWidget* area : window->findChildren<QWidget*>("photos-area"))
    if (area->isVisible()) photos = area;
  ASSERT_NE(photos, nullptr) << "the workspace body shows its photos area";
  // Placed inside the photos area on purpose. Typing in it happens within the context of the
  // single keys, and the letter must still go to the field.
  auto* field = new QLineEdit(photos);
  field->setObjectName("typing");
  field->show();
  activate(window);
  // The later checks compare with this first value. If it is false, the first "f" makes it true; a
  // second one that got through would make it false again and fail them. So "not equal" means
  // turned over exactly once.
  const bool filmstrip = settings::current_preferences().filmstrip;

  // "f" in the photos area turns the filmstrip over.
  photos->setFocusPolicy(Qt::StrongFocus);
  photos->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(photos, Qt::Key_F);
  EXPECT_NE(settings::current_preferences().filmstrip, filmstrip);

  // Typed into a text field, it is a letter.
  field->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(field, Qt::Key_F);
  EXPECT_EQ(field->text(), "f");
  EXPECT_NE(settings::current_preferences().filmstrip, filmstrip) << "unchanged by the typing";

  // Outside the photos area, the window's keys still work and the single keys do not.
  QWidget* root = qobject_cast<photo_app::editor::window::MainWindow*>(window)->root();
  root->setFocus(Qt::OtherFocusReason);
  // Sent to the widget that has the focus, as a real key press would be.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F);
  EXPECT_NE(settings::current_preferences().filmstrip, filmstrip) << "not in the Photos context";
  // Set directly and not through a switch, so that the key press below is what brings the Library
  // workspace back.
  editor->workspace = photo_app::editor::Workspace::Edit;
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(editor->workspace, photo_app::editor::Workspace::Library) << "Ctrl+Alt+1 anywhere in the window";
  delete field;
}

TEST_F(WindowApplication, TheStartScreensLearnPageShowsTheEmbeddedPanelAndItsSearch) {
  activate(window);
  photo_app::editor::update_or_join(photo_app::editor::main_editor(),
                                    [](photo_app::editor::Editor& e) { photo_app::editor::show_start_screen(e); });
  home::view::StartScreen* screen = start_screen();
  ASSERT_NE(screen, nullptr);
  // The embedded panel exists before its page is chosen, which is why it is looked up here and
  // then checked to be hidden.
  learn::view::LearnPanel* panel = embedded_learn_panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->embedded());
  EXPECT_FALSE(panel->isVisible()) << "not on the Home page";
  screen->select_page(home::HomePage::Learn);
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); }, 3000)) << "the Learn page shows the embedded panel";
  EXPECT_TRUE(screen->main_column()->isAncestorOf(panel));
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel->search()->isVisible(); }, 3000))
      << "the page's header holds the panel's search box";
  EXPECT_TRUE(screen->isAncestorOf(panel->search()));
  // The box outlives the header of another page.
  QPointer<QLineEdit> search(panel->search());
  screen->select_page(home::HomePage::Home);
  QTest::qWait(50);
  ASSERT_FALSE(search.isNull()) << "the Home page's header is not the box's owner";
  EXPECT_FALSE(search->isVisible());
  screen->select_page(home::HomePage::Learn);
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel->search()->isVisible(); }, 3000));
  // One search box, with the start screen's icon and placeholder only.
  auto placeholder = [&] {
    // The placeholder is drawn beside the box and not inside it, so the search climbs from the
    // box's parent until an ancestor contains it. The cast on the last line gives both returns of
    // the lambda the same type.
    for (QWidget* p = panel->search()->parentWidget(); p; p = p->parentWidget())
      if (auto* shown = p->findChild<QWidget*>("search-placeholder")) return shown;
    return static_cast<QWidget*>(nullptr);
  };
  ASSERT_NE(placeholder(), nullptr);
  EXPECT_TRUE(placeholder()->isVisible());
  EXPECT_TRUE(panel->search()->placeholderText().isEmpty());
  for (const QAction* action : panel->search()->actions())
    EXPECT_EQ(action->objectName(), "_q_qlineeditclearaction") << "no second search icon";
  // The query keeps the topic "crop" and drops "export", so one must stay and the other must go:
  // an empty panel would fail as well.
  panel->search()->setText("crop");
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel->findChild<QWidget*>("learn-export") == nullptr; }, 3000))
      << "typing in the page's header filters the panel";
  EXPECT_NE(panel->findChild<QWidget*>("learn-crop"), nullptr);
  EXPECT_FALSE(placeholder()->isVisible()) << "the placeholder goes while there is a query";
  panel->search()->clear();
  EXPECT_TRUE(placeholder()->isVisible());
  EXPECT_FLOAT_EQ(panel->panel_width(), home::content_width(screen->screen_width())) << "the page sets its measure";

  // An opened topic scrolls the page up and takes the search box away.
  screen->main_column()->verticalScrollBar()->setValue(screen->main_column()->verticalScrollBar()->maximum());
  // Marking the topic read also opens its article, which is what takes the search box away;
  // close_article brings it back.
  panel->mark_topic_read("crop");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->search()->isVisible(); }, 3000)) << "the article has no search";
  EXPECT_EQ(screen->main_column()->verticalScrollBar()->value(), 0);
  panel->close_article();
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel->search()->isVisible(); }, 3000));
}

TEST_F(WindowApplication, BothLearnPanelsKeepTheTopicsTheOtherRead) {
  learn::view::LearnPanel* embedded = embedded_learn_panel();
  ASSERT_NE(embedded, nullptr);
  photo_app::editor::update_or_join(photo_app::editor::main_editor(),
                                    [](photo_app::editor::Editor& e) { photo_app::editor::commands::toggle_learn_panel(e); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return side_learn_panel() != nullptr; }, 3000));
  learn::view::LearnPanel* side = side_learn_panel();
  // The marks alternate between the panels for a reason. If each kept a set of its own, embedded
  // would save "import" and "looks" last and drop the "export" that side had written. All three
  // ids in the file show that the set is shared.
  embedded->mark_topic_read("import");
  side->mark_topic_read("export");
  embedded->mark_topic_read("looks");
  const LearnedSet saved = read_learned_file(*app_data_dir() / "learned.json");
  for (const char* id : {"import", "export", "looks"}) EXPECT_TRUE(is_learned(saved, id)) << id;
  EXPECT_TRUE(is_learned(side->learned(), "looks")) << "one set behind both panels";

  // A new language builds both panels again in it. The embedded panel's
  // search box is drawn by the start screen, placeholder and all.
  auto texts = [](QWidget* panel) {
    QStringList all;
    for (auto* block : panel->findChildren<ui::components::WrappedTextWidget*>()) all << block->text();
    return all;
  };
  // Goes to German first to have known texts to compare with, then to English, where they must
  // differ, and back, where they must be the same again. The last step also shows that building
  // the panels twice loses nothing.
  settings::change_shell_preferences([](settings::ShellPreferences& p) { p.language = settings::Language::De; });
  const QString before = side->search()->placeholderText();
  const QStringList embedded_before = texts(embedded);
  settings::change_shell_preferences([](settings::ShellPreferences& p) { p.language = settings::Language::En; });
  EXPECT_NE(side->search()->placeholderText(), before);
  EXPECT_NE(texts(embedded), embedded_before);
  EXPECT_TRUE(embedded->search()->placeholderText().isEmpty());
  settings::change_shell_preferences([](settings::ShellPreferences& p) { p.language = settings::Language::De; });
  EXPECT_EQ(side->search()->placeholderText(), before);
  EXPECT_EQ(texts(embedded), embedded_before);
  side->close_article();
  embedded->close_article();
  // Closes the learn column that this test opened. The language stays German.
  photo_app::editor::update_or_join(photo_app::editor::main_editor(),
                                    [](photo_app::editor::Editor& e) { photo_app::editor::commands::toggle_learn_panel(e); });
}

TEST_F(WindowApplication, ShowMeImportsTheSampleOnceAndEndsInEditWithTheCardAtItsAnchor) {
  namespace editor = photo_app::editor;
  auto* main = static_cast<editor::window::MainWindow*>(window);
  editor::Editor* e = editor::main_editor();
  activate(window);
  editor::update_or_join(e, [](editor::Editor& ed) { editor::show_start_screen(ed); });
  home::view::StartScreen* screen = start_screen();
  learn::view::LearnPanel* panel = embedded_learn_panel();
  ASSERT_TRUE(screen && panel);
  screen->select_page(home::HomePage::Learn);
  // Opens the article on cropping, which holds the button that starts the demonstration.
  panel->mark_topic_read("crop");
  ui::components::button::ButtonWidget* button = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Looked up afresh at each poll, as the article may still be being built; the click below
        // uses the last one found, which was visible.
        button = panel->findChild<ui::components::button::ButtonWidget*>("learn-show-me");
        return button != nullptr && button->isVisible();
      },
      3000));

  const auto samples = *app_data_dir() / "samples";
  // Counts the files below the samples folder at any depth. A folder that does not exist sets ec
  // and gives 0 instead of throwing, so the helper can be called before anything was copied.
  auto copies = [&] {
    std::size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(samples, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); ++it)
      n += it->is_regular_file();
    return n;
  };
  // True for a running tour of a single step on this anchor, so a tour left over from another
  // topic is not taken for the card.
  auto card_on = [&](const char* anchor) {
    const auto& tour = main->tour();
    return tour.running() && tour.steps().size() == 1 && tour.steps()[0].target == anchor;
  };
  QTest::mouseClick(button, Qt::LeftButton);
  // The card comes last, after the copying, the import and the change to the Edit workspace, so
  // once it is up the checks below need no waiting of their own. Hence also the long limit of 20
  // seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return card_on("tool: crop"); }, 20000)) << "the card follows the import";
  EXPECT_EQ(copies(), learn::kSampleCount) << "the sample is copied into the samples folder with its trip";
  ASSERT_TRUE(e->library);
  EXPECT_EQ(e->workspace, editor::Workspace::Edit);
  EXPECT_EQ(e->tool, editor::EditTool::Crop);
  ASSERT_EQ(e->library->selected.size(), 1u) << "the sample is the selected photo";
  EXPECT_EQ(e->library->current, *e->library->selected.begin());
  EXPECT_TRUE(ui::components::tour::anchor_bounds("tool: crop", ui::components::tour::window_id(window)))
      << "the card's anchor is on the window";
  // Remembered for the second demonstration, which must leave the number of photos as it is.
  const std::size_t photos = e->library->entries.size();

  // Another demonstration finds its sample among the earlier copies by its
  // bytes: nothing new is written or imported.
  main->tour().end_tour(true);
  editor::update_or_join(e, [](editor::Editor& ed) {
    editor::switch_workspace(ed, editor::Workspace::Library);
  });
  // Runs the topic's demonstration directly, without its article and button. Should no topic have
  // this id, nothing starts and the wait below runs out.
  for (const learn::LearnTopic& topic : learn::learn_topics())
    if (topic.id == "import") panel->run_show_me(*topic.show_me);  // the sources in the grid
  ASSERT_TRUE(QTest::qWaitFor([&] { return card_on("sources"); }, 20000));
  EXPECT_EQ(copies(), learn::kSampleCount);
  // Both counts are unchanged: the files show that nothing was copied again, the entries that
  // nothing was imported a second time.
  EXPECT_EQ(e->library->entries.size(), photos);
  EXPECT_EQ(e->workspace, editor::Workspace::Library);
  EXPECT_EQ(e->library_view, editor::LibraryView::Grid);
  EXPECT_TRUE(ui::components::tour::anchor_bounds("sources", ui::components::tour::window_id(window)))
      << "the sources sidebar is the card's anchor";
  main->tour().end_tour(true);
}

// Stays the last test of the suite, because the quit it starts remains in progress for the rest of
// the process.
TEST_F(WindowApplication, AQuitRequestQuitsThroughTheHostOnTheUiThread) {
  EXPECT_FALSE(quit_in_progress());
  // The join makes sure that the request has been sent before the next check. That no quit is in
  // progress even then shows that the sending thread did not run it; it waits until processEvents
  // below lets the UI thread take it up.
  std::thread([] { quit_request_sender().send(QuitRequest{}); }).join();
  EXPECT_FALSE(quit_in_progress()) << "runs on the UI thread, not the sender's";
  QCoreApplication::processEvents();
  EXPECT_TRUE(quit_in_progress());
}

}  // namespace
}  // namespace shell::app
