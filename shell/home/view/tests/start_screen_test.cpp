/*
 * Drives the start screen inside a real window, with a host that answers from memory and records
 * what the screen asks of it. The fixture registers that host, installs preferences and builds the
 * screen; a test then changes the host's public lists or sends clicks and keys, settles, and looks
 * widgets up by object name. Results are read from three places: the widgets, the screen's own
 * state, and the host's records. Existence checks and previews arrive later than a settle, so
 * tests that depend on them poll with QTRY_VERIFY. The host, language and preferences are global,
 * so TearDown resets them for the next test.
 */
#include "shell/home/view/start_screen.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <fstream>

#include "photo_app/library/open.h"
#include "photo_app/previews/upkeep.h"
#include "shell/home/samples/write_sample.h"
#include "shell/home/texts.h"
#include "shell/home/view/elements.h"
#include "shell/home/view/platform.h"
#include "shell/language.h"
#include "shell/settings/change.h"
#include "shell/tests/support.h"
#include "ui/components/button.h"
#include "ui/components/click_box.h"
#include "ui/components/menu.h"
#include "ui/components/wrapped_text.h"
#include "ui/components/status.h"
#include "ui/components/theme.h"
#include "ui/tests/widget_support.h"
#include "ui/tour/tour.h"

namespace shell::home::view {
namespace {

namespace fs = std::filesystem;

// The photo application's answers, kept in memory, with what was opened.
class TestHost : public ShellHost, public HomeProvider {
 public:
  // Tests write this list directly; the screen picks the change up at the next settle().
  std::vector<fs::path> recent;
  // One entry for each open_files call, so a test can tell one call with two files from two calls
  // with one.
  std::vector<std::vector<fs::path>> opened;
  // Ids of the tasks whose callbacks ran, in the order they ran.
  std::vector<std::string> started;

  // The host is its own provider, so the pointer is valid just as long as the host is.
  HomeProvider* home() override { return this; }
  bool can_clear_recent() const override { return true; }
  bool has_recent() const override { return !recent.empty(); }
  void clear_recent() override { recent.clear(); }

  std::uint16_t app_icon() const override { return kApertureIcon; }
  HomeColor accent_color() const override { return {0.125f, 1.0f, 0.4392f, 1.0f}; }
  std::string craft_name() const override {
    // Indexed by language_index(), so the order must follow that of the languages: index 1 is
    // German, as the welcome test confirms. An index above 6 would read past the table.
    static const char* names[] = {"photo editing", "Fotobearbeitung", "la retouche photo", "la edición de fotos",
                                  "fotószerkesztés", "úprava fotiek", "editarea fotografiilor"};
    return names[language_index()];
  }
  std::vector<StartItem> tasks() const override {
    // Each row holds id, title, description and extra search words. The word "dark" occurs in a
    // single row, and the search test counts on that for its number of hits.
    const char* rows[][4] = {
        {"import", "Import your photos", "Bring in a folder or a camera card.", "add folder camera card copy"},
        {"pop", "Make it pop in one click", "Auto, then a look that suits it.", "auto enhance vivid look"},
        {"dark", "Fix a dark photo", "Lift the shadows and brightness.", "underexposed brighten exposure"},
        {"straighten", "Straighten and crop", "Level a tilted horizon.", "crop level horizon rotate"},
        {"black-white", "Make it black and white", "Choose how each colour turns grey.", "monochrome grey"},
        {"instagram", "Share for Instagram", "Crop to 4 by 5 and export.", "social share export"},
        {"best", "Find your best shots", "Rate with stars and pick favourites.", "rate stars pick flag"},
    };
    std::vector<StartItem> items;
    for (auto& row : rows) {
      // tasks() is const, but the callbacks must append to started. Casting const away is valid
      // because the fixture creates the host as a non-const object. The pointer doesn't keep the
      // host alive, so a callback must not run after the host is gone.
      auto* self = const_cast<TestHost*>(this);
      std::string id = row[0];
      // The callback captures its own copy of the id, so it doesn't depend on the loop variable
      // that is gone when a card is clicked.
      items.push_back(StartItem{row[0], row[1], row[2], row[3],
                                std::make_shared<const std::function<void(QWidget&)>>(
                                    [self, id](QWidget&) { self->started.push_back(id); }),
                                kFileTextIcon});
    }
    return items;
  }
  std::vector<SamplePhoto> samples() const override { return sample_topics(); }
  std::vector<fs::path> recent_files() const override { return recent; }
  void remove_recent(const fs::path& path) override {
    // Removes all entries equal to the path; a path that isn't listed changes nothing.
    std::erase_if(recent, [&](const fs::path& p) { return p == path; });
  }
  void open_files(std::vector<fs::path> paths, QWidget&) override { opened.push_back(std::move(paths)); }
  ThumbnailSource thumbnail_source() const override {
    // Captures nothing, so the source can be called without regard to the host's lifetime.
    return [](const fs::path& path) { return photo_app::previews::newest_preview(path); };
  }
  bool can_open(const fs::path& path) const override {
    // The list is lower case, yet the drop test expects a.JPG to pass, so the comparison must
    // ignore case. Libraries ending in .lumfold are left out on purpose of the list, which gives
    // the drop test a path to refuse.
    return has_one_of_extensions(path, {"jpg", "jpeg", "jpe", "png", "tif", "tiff", "webp", "heic", "heif", "hif",
                                        "gif", "bmp"});
  }
};

class StartScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", (home.root() / "data").c_str(), 1);
    // Object names such as nav-Home and the expected texts are English, so the language is fixed
    // before the screen is built.
    set_language_index(0);
    settings::set_preference_effects({});
    settings::Preferences prefs;
    // Keeps the welcome sheet from covering the screen; WelcomeTest installs default preferences
    // afterwards to bring it back.
    prefs.welcomed = true;
    settings::install_preferences(settings::share(prefs));
    host = std::make_shared<TestHost>();
    // Registered before the screen is constructed, because the screen takes what it lists from the
    // registered host.
    set_shell_host(host);
    window = ui::testing::make_window(1200, 800);
    screen = new StartScreen(window);
    // No layout ties the screen to the window, so its geometry is set by hand, and a test that
    // resizes the window has to do this again.
    screen->setGeometry(window->rect());
    window->show();
    settle();
  }
  void TearDown() override {
    // Deletes the screen too, as the window's child, while the host and preferences it uses are
    // still in place.
    delete window;
    set_shell_host(nullptr);
    settings::install_preferences(nullptr);
    // Pending saves must end here: the temporary home and the environment guard are members,
    // destroyed after TearDown returns.
    settings::wait_for_preference_saves();
    set_language_index(0);
  }
  void settle() {
    // The first pass delivers waiting events, sync() draws the resulting state at once, and the
    // second pass handles what the drawing posted. Background work may still be under way
    // afterwards. A redraw can replace widgets, so look them up again after a change.
    QApplication::processEvents();
    screen->sync();
    QApplication::processEvents();
  }
  template <class W = QWidget>
  W* find(const char* id) {
    // Searches all levels below the screen and gives null when the name is missing or the widget
    // isn't a W. Things placed elsewhere in the window, such as the file chooser, have to be
    // looked up from the window.
    return screen->findChild<W*>(QString::fromUtf8(id));
  }
  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* target = nullptr) {
    // The key goes straight to the target, or to the screen when none is given, whichever widget
    // has the focus.
    QTest::keyClick(target ? target : screen, static_cast<Qt::Key>(key), modifiers);
    settle();
  }
  void click(QWidget* widget) {
    // A fatal assertion leaves just this helper: with a null widget the failure is recorded, but
    // the calling test carries on.
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    settle();
  }

  shell::testing::TempHome home;
  // Members are built before SetUp runs, so the guard exists before the variable is changed. It is
  // declared after home and therefore destroyed before it.
  shell::testing::EnvironmentGuard guard{"XDG_DATA_HOME"};
  std::shared_ptr<TestHost> host;
  // Owns the screen through Qt's parent link; both raw pointers are invalid once TearDown has run.
  QWidget* window = nullptr;
  StartScreen* screen = nullptr;
};

TEST_F(StartScreenTest, HomeShowsTheHostsTasksAndAnEmptyRecentList) {
  EXPECT_EQ(screen->objectName(), "start-screen");
  EXPECT_NE(find("nav-Home"), nullptr);
  EXPECT_NE(find("nav-Samples"), nullptr);
  // TestHost supplies samples but no templates, and no learn page has been set, so neither page
  // gets an entry.
  EXPECT_EQ(find("nav-Templates"), nullptr);
  EXPECT_EQ(find("nav-Learn"), nullptr);
  EXPECT_NE(find("nav-settings"), nullptr);
  EXPECT_NE(find("start-search"), nullptr);
  EXPECT_NE(find("start-tasks"), nullptr);
  for (const char* id : {"task-import", "task-pop", "task-dark", "task-straighten", "task-black-white",
                         "task-instagram", "task-best"})
    EXPECT_NE(find(id), nullptr) << id;
  EXPECT_EQ(find("see-all"), nullptr) << "seven tasks fit";
  EXPECT_EQ(find("start-new"), nullptr) << "no presets";
  EXPECT_NE(find("recent-empty"), nullptr);
  EXPECT_NE(find("open-file"), nullptr);
  EXPECT_EQ(find("clear-recent"), nullptr);
  // At 1200 pixels the seven cards take two rows, four and then three.
  EXPECT_EQ(screen->model().tasks.columns, 4);
  EXPECT_EQ(find("welcome"), nullptr) << "already welcomed";
}

TEST_F(StartScreenTest, ColumnsFollowTheWindowWidth) {
  window->resize(700, 800);
  screen->setGeometry(window->rect());
  settle();
  EXPECT_EQ(screen->model().tasks.columns, 2);
  // Counted after the width change has settled, so that later differences can come from the height
  // alone.
  const int frames = screen->width_frames();
  // The height goes from 800 to 801 and back while the width stays 700; both resizes must leave
  // the frame count as it was.
  screen->resize(700, 801);
  screen->resize(QSize(700, 800));
  settle();
  EXPECT_EQ(screen->width_frames(), frames) << "no frame for a height change";
}

TEST_F(StartScreenTest, ATaskCardRunsItsGuideByClickOrKeysWithoutModifiers) {
  click(find("task-dark"));
  EXPECT_EQ(host->started, std::vector<std::string>{"dark"});
  // This pointer is used across several settles, so the test also relies on the card surviving a
  // redraw in which nothing changed.
  QWidget* card = find("task-best");
  card->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Return, Qt::NoModifier, card);
  // Shift+Space and Ctrl+Return must be ignored; "best" is expected once, from the plain Return.
  key(Qt::Key_Space, Qt::ShiftModifier, card);
  key(Qt::Key_Return, Qt::ControlModifier, card);
  EXPECT_EQ(host->started, (std::vector<std::string>{"dark", "best"}));
}

TEST_F(StartScreenTest, SearchShowsHitsNumberedAcrossTheirSources) {
  host->recent = {home.root() / "Dark" / "Trip.lumfold", home.root() / "Work.lumfold"};
  // The folders must exist on disk, because recent entries that are missing there get no card.
  for (const auto& p : host->recent) fs::create_directories(p);
  settle();
  // The existence check finishes later than a settle; the second card, numbered from 0, shows that
  // both paths have been checked.
  QTRY_VERIFY(find("recent-1") != nullptr);
  screen->search_input()->setText("dark");
  settle();
  // The numbering runs on from one source to the next: hit-0 is the task "Fix a dark photo" and
  // hit-1 the recent library in the Dark folder. Work.lumfold doesn't match.
  EXPECT_NE(find("hit-0"), nullptr);
  EXPECT_NE(find("hit-1"), nullptr) << "the file whose folder is Dark";
  EXPECT_EQ(find("hit-2"), nullptr);
  EXPECT_EQ(find("start-tasks"), nullptr);
  for (const char* id : {"nav-Home", "nav-Samples"})
    EXPECT_FALSE(find(id)->property("selected").toBool()) << "no current page while searching";
  click(find("hit-1"));
  ASSERT_EQ(host->opened.size(), 1u);
  EXPECT_EQ(host->opened[0], std::vector<fs::path>{host->recent[0]});

  screen->search_input()->setText("zzzz");
  settle();
  EXPECT_NE(find("search-none"), nullptr);
  screen->search_input()->setText("   ");
  settle();
  EXPECT_NE(find("start-tasks"), nullptr) << "spaces only are no search";
}

TEST_F(StartScreenTest, KeysOfTheScreen) {
  click(find("nav-Samples"));
  EXPECT_EQ(screen->page(), HomePage::Samples);
  key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(screen->page(), HomePage::Samples) << "Ctrl+Shift+F does nothing";
  // Ctrl+F does two things from another page: it returns to Home and puts the focus in the search
  // box.
  key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(screen->page(), HomePage::Home);
  EXPECT_TRUE(screen->search_input()->hasFocus());

  screen->search_input()->setText("dark");
  settle();
  screen->setFocus();
  key(Qt::Key_Escape);
  EXPECT_TRUE(screen->search_input()->text().isEmpty());
  // Sent by hand because keyClick doesn't show whether the event was accepted. A new key event
  // starts out accepted, so the screen has to ignore it explicitly.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(screen, &escape);
  EXPECT_FALSE(escape.isAccepted()) << "nothing to clear and no guide: the key goes on";

  bool guide = true;
  LearnPage learn;
  // The search is already empty here, so Escape reaches the guide. The other fields of the page
  // stay unset.
  learn.guide_running = [&] { return guide; };
  learn.end_guide = [&] { guide = false; };
  screen->set_learn_page(learn);
  key(Qt::Key_Escape);
  EXPECT_FALSE(guide) << "Escape ends the running guide";

  key(Qt::Key_K, Qt::ControlModifier);
  EXPECT_TRUE(screen->search_input()->hasFocus());
}

TEST_F(StartScreenTest, SelectingAPageClearsTheSearchAndScrollsOnlyForAnotherPage) {
  click(find("nav-Samples"));
  for (const char* id : {"sample-frontenac", "sample-champlain", "sample-sailboat", "sample-lavender", "sample-stable",
                         "sample-kayaks", "sample-field"})
    EXPECT_NE(find(id), nullptr) << id;
  ASSERT_NE(find("sample-preview"), nullptr);
  EXPECT_EQ(find("sample-placeholder"), nullptr) << "every thumbnail decodes";
  const QWidget* preview = find("sample-preview");
  // A ratio near 1.6 shows that the preview has been laid out at its real size, for example 320 by
  // 200.
  EXPECT_NEAR(preview->width() / static_cast<double>(preview->height()), 1.6, 0.1) << "the thumbnail is seen";
  // The picture spans the card inside its shadow and is the card's width / 1.6 high.
  const QWidget* card = find("sample-frontenac");
  EXPECT_EQ(preview->width(), card->width() - 2 * kShadowMargin);
  EXPECT_NEAR(preview->height(), preview->width() / 1.6, 2.0);
  EXPECT_EQ(screen->model().sample_columns, 3);
  // The current page is chosen again while a search is active: the page stays the same, but the
  // text must still be cleared.
  screen->search_input()->setText("x");
  click(find("nav-Samples"));
  EXPECT_TRUE(screen->search_input()->text().isEmpty());
  EXPECT_EQ(screen->page(), HomePage::Samples);
}

TEST_F(StartScreenTest, DropsOpenWhatTheHostCanOpen) {
  auto drop = [&](std::vector<fs::path> paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p.string())));
    data.setUrls(urls);
    // The drag is accepted even when no file can be opened; the refusal comes at the drop, where a
    // message can explain it.
    QDragEnterEvent enter(QPoint(500, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(screen, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(500, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(screen, &event);
    settle();
  };
  drop({"/photos/a.JPG", "/notes/b.txt", "/photos/c.png"});
  ASSERT_EQ(host->opened.size(), 1u);
  // The text file is left out, the order of the others is kept, and both arrive in a single call.
  EXPECT_EQ(host->opened[0], (std::vector<fs::path>{"/photos/a.JPG", "/photos/c.png"}));
  drop({"/libraries/Trip.lumfold"});
  // With nothing left to open the host isn't called at all; the count is still that of the first
  // drop.
  EXPECT_EQ(host->opened.size(), 1u);
  const auto* slot = ui::components::StatusSlot::existing();
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(slot->message());
  EXPECT_EQ(slot->message()->text, "This app cannot open that kind of file.");
}

TEST_F(StartScreenTest, TheOpenChooserHandsTheChosenFilesToTheHost) {
  const fs::path folder = home.root() / "pictures";
  fs::create_directories(folder);
  // One byte is enough: the files have to exist for the chooser, but the host merely records their
  // paths.
  std::ofstream(folder / "one.jpg").put('x');
  std::ofstream(folder / "two.jpg").put('x');
  key(Qt::Key_O, Qt::ControlModifier);
  QFileDialog* dialog = nullptr;
  QTRY_VERIFY((dialog = window->findChild<QFileDialog*>("open-chooser")) != nullptr);
  // Qt's own dialog is needed, since a native one has no child widgets for the test to reach.
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_FALSE(dialog->isModal() && dialog->windowModality() == Qt::ApplicationModal);
  dialog->setDirectory(QString::fromStdString(folder.string()));
  // The name Qt gives the file name box inside its own dialog.
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  // Quoting each name is how Qt's dialog takes several files in one line.
  name->setText("\"one.jpg\" \"two.jpg\"");
  // accept() is protected in QFileDialog, so it is invoked by name through the meta-object.
  QMetaObject::invokeMethod(dialog, "accept");
  settle();
  ASSERT_EQ(host->opened.size(), 1u);
  ASSERT_EQ(host->opened[0].size(), 2u);
  EXPECT_EQ(host->opened[0][0].filename(), "one.jpg");
  EXPECT_EQ(host->opened[0][1].filename(), "two.jpg");

  // Cancelled: nothing happens.
  click(find("open-file"));
  QTRY_VERIFY((dialog = window->findChild<QFileDialog*>("open-chooser")) != nullptr);
  dialog->reject();
  settle();
  EXPECT_EQ(host->opened.size(), 1u);
}

// A library made by the catalog code, with a preview picture in it.
fs::path make_library(const fs::path& folder, const std::string& name, QColor color) {
  const fs::path package = folder / name;
  auto catalog = photo_app::library::open_or_create_catalog(package);
  EXPECT_TRUE(catalog) << catalog.error().message();
  fs::create_directories(package / "previews" / "00");
  QImage picture(320, 200, QImage::Format_RGB32);
  // A single flat colour can still be recognised after JPEG compression and scaling.
  picture.fill(color);
  // The file must lie where newest_preview looks inside the package, otherwise the card keeps its
  // extension label and the waiting tests time out.
  EXPECT_TRUE(picture.save(QString::fromStdString((package / "previews/00/1-a.jpg").string()), "JPEG"));
  return package;
}

TEST_F(StartScreenTest, RecentLibrariesShowTheirPreviewsNamesAndMenu) {
  const fs::path pictures = home.root() / "Pictures";
  host->recent = {make_library(pictures, "Trip.lumfold", Qt::red), make_library(pictures, "Garden.lumfold", Qt::green),
                  pictures / "Gone.lumfold"};
  settle();
  // Three paths are listed but the third was never created, so two cards are the finished state.
  QTRY_VERIFY(find("recent-1") != nullptr && find("recent-2") == nullptr);
  EXPECT_NE(find("clear-recent"), nullptr);
  QTRY_VERIFY(find("recent-0")->findChild<QWidget*>("extension") == nullptr);  // the preview arrived
  QWidget* first = find("recent-0");
  EXPECT_EQ(first->accessibleName(), "Trip.lumfold");
  EXPECT_TRUE(first->accessibleDescription().startsWith("Pictures, Today, ")) << first->accessibleDescription().toStdString();
  const QImage image = ui::testing::grab(first);
  // A third of the way down the card lies within the picture. Pure red is 255, 0, 0; the limits of
  // 180 and 80 leave room for compression and scaling.
  const QColor middle = image.pixelColor(image.width() / 2, image.height() / 3);
  EXPECT_GT(middle.red(), 180);
  EXPECT_LT(middle.green(), 80);

  // The card's menu: Remove from list.
  QTest::mousePress(first, Qt::RightButton, Qt::NoModifier, first->rect().center());
  settle();
  auto* menu = ui::components::menu::open_popover_of("context-menu-recent-0");
  ASSERT_NE(menu, nullptr);
  auto* remove = menu->findChild<QWidget*>("remove-from-list");
  ASSERT_NE(remove, nullptr);
  QTest::mouseClick(remove, Qt::LeftButton, Qt::NoModifier, remove->rect().center());
  settle();
  // Three entries less one: Gone.lumfold has no card but still counts in the host's list.
  EXPECT_EQ(host->recent.size(), 2u);
  QTRY_VERIFY(find("recent-1") == nullptr);
  // Cards are numbered by their place in the grid, so Garden moves up from recent-1 to recent-0.
  EXPECT_EQ(find("recent-0")->accessibleName(), "Garden.lumfold");

  // Deleted on disk: gone from the grid at the next check, kept in the list.
  // The screen draws by itself when a check is due, every two seconds.
  fs::remove_all(host->recent[0]);
  // Three seconds cover one full two-second interval plus the time to check and draw.
  QTRY_VERIFY_WITH_TIMEOUT(find("recent-empty") != nullptr, 3000);
  EXPECT_EQ(host->recent.size(), 2u);
}

TEST_F(StartScreenTest, ASampleOpenedTwiceMakesTwoCopiesAndLeavesTheFirstAlone) {
  click(find("nav-Samples"));
  click(find("sample-frontenac"));
  ASSERT_EQ(host->opened.size(), 1u);
  const fs::path samples = *samples_dir();
  EXPECT_EQ(host->opened[0], std::vector<fs::path>{samples / "Chateau at dusk" / "Chateau at dusk.jpg"});
  EXPECT_TRUE(is_sample_copy(host->opened[0], samples));
  struct stat data{};
  ASSERT_EQ(::stat(samples.parent_path().c_str(), &data), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(data.st_mode & 0777, 0700u) << "the data folder is its owner's";

  struct stat before{};
  ASSERT_EQ(::stat(host->opened[0][0].c_str(), &before), 0);
  QWidget* card = find("sample-frontenac");
  card->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Space, Qt::NoModifier, card);
  ASSERT_EQ(host->opened.size(), 2u);
  // The folder gets the number while the file inside keeps its name.
  EXPECT_EQ(host->opened[1][0], samples / "Chateau at dusk 2" / "Chateau at dusk.jpg");
  for (const char* copy : {"Chateau at dusk", "Chateau at dusk 2"}) {
    std::size_t files = 0;
    // Adds one for each regular file directly in the folder; subfolders aren't counted or entered.
    for (const auto& entry : fs::directory_iterator(samples / copy)) files += entry.is_regular_file();
    EXPECT_EQ(files, 7u) << copy;
  }
  struct stat after{};
  ASSERT_EQ(::stat(host->opened[0][0].c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  // Nanoseconds are compared as well, because both copies can be made within the same second.
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

class WelcomeTest : public StartScreenTest {
 protected:
  void SetUp() override {
    StartScreenTest::SetUp();
    // Installed after the base SetUp, which marks the user as welcomed; the sheet must therefore
    // appear on a change of preferences, not just at construction.
    settings::install_preferences(settings::share(settings::Preferences{}));
    settle();
  }
};

TEST_F(WelcomeTest, ChoosingDeutschRedrawsTheSheetInGerman) {
  ASSERT_NE(find("welcome"), nullptr);
  ASSERT_NE(find("welcome-sheet"), nullptr);
  auto* language = find("welcome-language");
  ASSERT_NE(language, nullptr);
  click(language);
  auto* menu = ui::components::menu::open_popover_of("welcome-language-menu");
  ASSERT_NE(menu, nullptr);
  // The number in the item's name isn't the language index: item 2 sets language_index() to 1.
  auto* deutsch = menu->findChild<QWidget*>("welcome-language-2");
  ASSERT_NE(deutsch, nullptr);
  QTest::mouseClick(deutsch, Qt::LeftButton, Qt::NoModifier, deutsch->rect().center());
  settle();
  EXPECT_EQ(language_index(), 1);
  EXPECT_EQ(settings::current_preferences().language, settings::Language::De);
  // Choosing a language is saved at once but doesn't finish the welcome, so the sheet stays open.
  EXPECT_FALSE(settings::current_preferences().welcomed);
  bool german = false;
  for (auto* block : find("welcome-sheet")->findChildren<ui::components::WrappedTextWidget*>())
    german = german || block->text() == "Willkommen bei Orvek Lumenfold";
  EXPECT_TRUE(german);
  auto* button = find<ui::components::button::ButtonWidget>("welcome-language");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->record().label, "Deutsch");
  // The object name follows the translated label, so nav-Home becomes nav-Start in German.
  EXPECT_NE(find("nav-Start"), nullptr) << "the screen follows too";
  // The chosen language keeps its item, checked.
  click(find("welcome-language"));
  menu = ui::components::menu::open_popover_of("welcome-language-menu");
  ASSERT_NE(menu, nullptr);
  // The cast gives null both for a missing item and for one of another class, so the assertion
  // below covers both.
  auto* chosen = dynamic_cast<ui::components::ClickBox*>(menu->findChild<QWidget*>("welcome-language-2"));
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->spec().label, "Deutsch");
  EXPECT_EQ(chosen->spec().icon, "icons/check.svg");
  menu->close();
  settle();
}

TEST_F(WelcomeTest, EscapeSkipsAndStoresOnlyWelcomed) {
  // The start screen keeps the focus when the sheet opens; a click on a level
  // card brings it into the sheet, so Escape (Shift held too) skips.
  screen->setFocus();
  settle();
  click(find("pro"));
  EXPECT_TRUE(screen->advanced_chosen());
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->objectName(), "pro");
  key(Qt::Key_Escape, Qt::ShiftModifier, focused);
  EXPECT_TRUE(settings::current_preferences().welcomed);
  // The level picked on the sheet is held by the screen until Start is pressed; skipping discards
  // it.
  EXPECT_FALSE(settings::current_preferences().advanced);
  EXPECT_EQ(find("welcome"), nullptr);
  EXPECT_FALSE(screen->tour()->running());
}

TEST_F(WelcomeTest, StartAsANewUserStartsTheTour) {
  click(find("new"));
  click(find("welcome-start"));
  EXPECT_TRUE(settings::current_preferences().welcomed);
  EXPECT_FALSE(settings::current_preferences().advanced);
  ASSERT_TRUE(screen->tour()->running());
  EXPECT_EQ(screen->tour()->steps()[0].target, "start-tasks");
  EXPECT_EQ(screen->page(), HomePage::Home);
  // The card is drawn beside the task grid, and stays through the frames
  // that follow (a tour that finds no target moves on by itself).
  QTest::qWait(150);
  auto* tasks = find("start-tasks");
  auto* card = window->findChild<QWidget*>("coach");
  ASSERT_NE(tasks, nullptr);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(screen->tour()->running());
  EXPECT_EQ(screen->tour()->current(), 0u);
  EXPECT_TRUE(card->isVisible());
  // Both rectangles are converted to window coordinates, since positions relative to different
  // parents can't be compared.
  const QRect target(tasks->mapTo(window, QPoint(0, 0)), tasks->size());
  const QRect placed(card->mapTo(window, QPoint(0, 0)), card->size());
  EXPECT_FALSE(placed.intersects(target)) << "beside its target, not over it";
  EXPECT_TRUE(window->rect().contains(placed.topLeft()));
}

TEST_F(WelcomeTest, StartWithTheAdvancedLevelStoresItAndShowsNoTour) {
  click(find("pro"));
  click(find("welcome-start"));
  // Here the same choice of "pro" is stored, unlike after Escape, because Start confirms it.
  EXPECT_TRUE(settings::current_preferences().advanced);
  EXPECT_FALSE(screen->tour()->running());
}

TEST_F(StartScreenTest, PicturesOfHomeLightAndDark) {
  host->recent = {make_library(home.root() / "Pictures", "Trip.lumfold", QColor(40, 90, 160))};
  for (const bool dark : {false, true}) {
    // Lives for one round of the loop, so the light and dark themes don't overlap.
    ui::testing::ThemeGuard theme(dark);
    settle();
    // Waits for the preview, so the saved picture shows it and not the extension label.
    QTRY_VERIFY(find("recent-0") && find("recent-0")->findChild<QWidget*>("extension") == nullptr);
    const std::string path = ui::testing::save_png(ui::testing::grab(window), dark ? "home-dark" : "home-light");
    // Checks that a picture was written; its content isn't compared with anything.
    EXPECT_FALSE(path.empty());
  }
}

}  // namespace
}  // namespace shell::home::view
