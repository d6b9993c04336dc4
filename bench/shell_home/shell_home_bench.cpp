// The start screen's costs as a user meets them, in a 1200 × 800 window:
// - a warm start with twenty recent libraries (catalogs made by the catalog
//   code, each with a 512-pixel JPEG thumbnail in its previews folder): the
//   screen made and shown, until its first paint after the first sync, and
//   until the shown cards paint their loaded previews;
// - one keystroke in the search field over those libraries, until the hits
//   are laid out and painted;
// - the first Samples page of a screen, its seven thumbnails decoded.
// A process's first start screen is made before the timing: fonts, icons and
// the libraries' files are warm, as on any start after the first.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include "photo_app/library/open.h"
#include "photo_app/previews/upkeep.h"
#include "shell/app_info.h"
#include "shell/home/host.h"
#include "shell/home/samples/sample_topics.h"
#include "shell/home/view/start_screen.h"
#include "shell/language.h"
#include "shell/settings/change.h"

namespace {

namespace fs = std::filesystem;
using shell::home::view::StartScreen;

const shell::AppInfo kApp{.short_name = "photo",
                          .display_name = "Orvek Lumenfold",
                          .bundle_id = "app.orvek.photo",
                          .support_address = "support@example.invalid"};

// The photo application's start screen content, answered from memory.
class BenchHost : public shell::home::ShellHost, public shell::home::HomeProvider {
 public:
  std::vector<fs::path> recent;

  HomeProvider* home() override { return this; }
  bool can_clear_recent() const override { return true; }
  bool has_recent() const override { return !recent.empty(); }

  std::uint16_t app_icon() const override { return shell::home::kApertureIcon; }
  shell::home::HomeColor accent_color() const override { return {0.125f, 1.0f, 0.4392f, 1.0f}; }
  std::string craft_name() const override { return "photo editing"; }
  std::vector<shell::home::StartItem> tasks() const override {
    const char* rows[][4] = {
        {"import", "Import your photos", "Bring in a folder or a camera card.", "add folder camera card copy"},
        {"pop", "Make it pop in one click", "Auto, then a look that suits it.", "auto enhance vivid look"},
        {"dark", "Fix a dark photo", "Lift the shadows and brightness.", "underexposed brighten exposure"},
        {"straighten", "Straighten and crop", "Level a tilted horizon.", "crop level horizon rotate"},
        {"black-white", "Make it black and white", "Choose how each colour turns grey.", "monochrome grey"},
        {"instagram", "Share for Instagram", "Crop to 4 by 5 and export.", "social share export"},
        {"best", "Find your best shots", "Rate with stars and pick favourites.", "rate stars pick flag"},
    };
    std::vector<shell::home::StartItem> items;
    for (auto& row : rows)
      items.push_back({row[0], row[1], row[2], row[3], std::make_shared<const std::function<void(QWidget&)>>(),
                       shell::home::kFileTextIcon});
    return items;
  }
  std::vector<shell::home::SamplePhoto> samples() const override { return shell::home::sample_topics(); }
  std::vector<fs::path> recent_files() const override { return recent; }
  void remove_recent(const fs::path&) override {}
  void open_files(std::vector<fs::path>, QWidget&) override {}
  shell::home::ThumbnailSource thumbnail_source() const override {
    return [](const fs::path& path) { return photo_app::previews::newest_preview(path); };
  }
  bool can_open(const fs::path& path) const override {
    return shell::home::has_one_of_extensions(path, {"jpg", "jpeg", "png", "tif", "tiff", "heic"});
  }
};


// A library with its catalog and one thumbnail as the thumbnail job writes
// them: 512 pixels on the long edge, JPEG at quality 82.
fs::path make_library(const fs::path& folder, const std::string& name, int shade) {
  const fs::path package = folder / (name + ".lumfold");
  if (auto catalog = photo_app::library::open_or_create_catalog(package); !catalog) {
    std::fprintf(stderr, "cannot make %s: %s\n", package.c_str(), catalog.error().message().c_str());
    std::exit(1);
  }
  fs::create_directories(package / "previews" / "00");
  QImage picture(512, 320, QImage::Format_RGB32);
  QPainter painter(&picture);
  QLinearGradient sky(0, 0, 512, 320);
  sky.setColorAt(0, QColor::fromHsv(shade * 17 % 360, 160, 230));
  sky.setColorAt(1, QColor::fromHsv((shade * 17 + 120) % 360, 200, 90));
  painter.fillRect(picture.rect(), sky);
  for (int i = 0; i < 40; ++i)
    painter.fillRect(QRect((i * 37 + shade * 11) % 480, (i * 53) % 300, 24, 16), QColor::fromHsv(i * 9, 120, 200));
  painter.end();
  picture.save(QString::fromStdString((package / "previews/00/1-a.jpg").string()), "JPEG", 82);
  return package;
}

std::vector<fs::path> make_recent_libraries(const fs::path& root) {
  const char* names[] = {"Garden 2024",   "Trip to Lisbon", "Wedding Anna",  "Garage sale",     "Family",
                         "Street Berlin", "Autumn walks",   "Portraits",     "Mountains 2023",  "Birds",
                         "Night city",    "Gallery prints", "Kids",          "Summer in Quebec", "Concerts",
                         "Studio tests",  "Harbour",        "Christmas",     "Gardens of Kew",  "Archive scans"};
  std::vector<fs::path> paths;
  int shade = 0;
  for (const char* name : names) {
    const fs::path folder = root / "Pictures" / (shade % 3 == 0 ? "Libraries" : shade % 3 == 1 ? "Work" : "Old");
    paths.push_back(make_library(folder, name, shade++));
  }
  return paths;
}

// The last of the widgets that shows in the main column's viewport: the
// frame that paints it painted the others before it.
QWidget* last_in_view(StartScreen& screen, const QList<QWidget*>& widgets) {
  QWidget* viewport = screen.main_column()->viewport();
  QWidget* last = nullptr;
  for (QWidget* widget : widgets)
    if (widget->isVisible() && QRect(widget->mapTo(viewport, QPoint()), widget->size()).intersects(viewport->rect()))
      last = widget;
  return last;
}

QList<QWidget*> recent_cards(StartScreen& screen) {
  QList<QWidget*> cards;
  while (auto* card = screen.findChild<QWidget*>(QString("recent-%1").arg(cards.size()))) cards.push_back(card);
  return cards;
}

QWidget* last_recent_card(StartScreen& screen) { return last_in_view(screen, recent_cards(screen)); }

// The last preview in view, once every shown recent card has its loaded one.
QWidget* last_loaded_preview(StartScreen& screen) {
  QList<QWidget*> previews;
  for (QWidget* card : recent_cards(screen)) {
    if (card->findChild<QWidget*>("extension")) return nullptr;
    previews.push_back(card->findChild<QWidget*>("preview"));
  }
  return last_in_view(screen, previews);
}

QWidget* last_sample_preview(StartScreen& screen) {
  QList<QWidget*> previews = screen.findChildren<QWidget*>("sample-preview");
  previews += screen.findChildren<QWidget*>("sample-placeholder");
  return last_in_view(screen, previews);
}

// The widgets painted, kept by pointer: a widget made at the address of a
// deleted one does not count as painted.
struct PaintWatch : QObject {
  bool synced = false;
  std::unordered_map<QObject*, QPointer<QObject>> painted;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted.insert_or_assign(watched, QPointer<QObject>(watched));
    return false;
  }
  bool was_painted(QObject* object) const {
    auto it = painted.find(object);
    return it != painted.end() && it->second == object;
  }
};

// A window with a start screen in it, shown.
struct Shown {
  QWidget* window = nullptr;
  StartScreen* screen = nullptr;
  PaintWatch watch;

  Shown() {
    qApp->installEventFilter(&watch);
    window = new QWidget;
    window->resize(1200, 800);
    screen = new StartScreen(window);
    screen->setGeometry(window->rect());
    QObject::connect(screen, &StartScreen::synced, [this] { watch.synced = true; });
    window->show();
  }
  ~Shown() {
    delete window;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qApp->removeEventFilter(&watch);
  }
  void turn() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Runs the event loop until the screen synced and the widget that `last`
  // finds (the one of the screen's current widgets laid out last in view)
  // was painted: the frame that shows what the last change made.
  void until_painted(const std::function<QWidget*(StartScreen&)>& last) {
    for (;;) {
      turn();
      if (!watch.synced) continue;
      if (QWidget* widget = last(*screen); widget && watch.was_painted(widget)) return;
    }
  }
  void until_painted(const char* id) {
    until_painted([id](StartScreen& s) { return s.findChild<QWidget*>(id); });
  }
  void expect_change() {
    watch.synced = false;
    watch.painted.clear();
  }
  void until_previews_painted() { until_painted(&last_loaded_preview); }
};

void BM_FirstPaintWithTwentyRecent(benchmark::State& state) {
  for (auto _ : state) {
    auto shown = std::make_unique<Shown>();
    shown->until_painted(&last_recent_card);
    state.PauseTiming();
    // The loads this start set off end before the next start.
    shown->until_previews_painted();
    shown.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstPaintWithTwentyRecent)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewsPaintedWithTwentyRecent(benchmark::State& state) {
  for (auto _ : state) {
    auto shown = std::make_unique<Shown>();
    shown->until_previews_painted();
    state.PauseTiming();
    shown.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PreviewsPaintedWithTwentyRecent)->Unit(benchmark::kMillisecond)->UseRealTime();

// Typing "r" after "ga" and taking it back again: each is one keystroke.
void BM_SearchKeystrokeOverTwentyRecent(benchmark::State& state) {
  Shown shown;
  shown.until_previews_painted();
  QLineEdit* input = shown.screen->search_input();
  QTest::keyClicks(input, "ga");
  shown.expect_change();
  shown.until_painted("hit-0");
  bool typed = false;
  for (auto _ : state) {
    shown.expect_change();
    QTest::keyClick(input, typed ? Qt::Key_Backspace : Qt::Key_R);
    typed = !typed;
    shown.until_painted("hit-0");
  }
  if (!shown.screen->findChild<QWidget*>("hit-0")) state.SkipWithError("the search found nothing");
}
BENCHMARK(BM_SearchKeystrokeOverTwentyRecent)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FirstSamplesPage(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto shown = std::make_unique<Shown>();
    shown->until_previews_painted();
    shown->expect_change();
    state.ResumeTiming();
    shown->screen->select_page(shell::home::HomePage::Samples);
    shown->until_painted(&last_sample_preview);
    state.PauseTiming();
    if (shown->screen->findChildren<QWidget*>("sample-preview").size() != 7)
      state.SkipWithError("not every sample thumbnail decoded");
    shown.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstSamplesPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char home[] = "/tmp/lf-home-bench-XXXXXX";
  if (!::mkdtemp(home)) return 1;
  ::setenv("HOME", home, 1);
  ::setenv("XDG_DATA_HOME", (fs::path(home) / "data").c_str(), 1);
  shell::set_app(kApp);
  QApplication app(argc, argv);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  QApplication::setFont(font);

  shell::set_language_index(0);
  shell::settings::Preferences prefs;
  prefs.welcomed = true;
  shell::settings::install_preferences(shell::settings::share(prefs));
  auto host = std::make_shared<BenchHost>();
  host->recent = make_recent_libraries(home);
  shell::home::set_shell_host(host);
  {
    Shown first;  // the process's first start screen: fonts, icons, files warm
    first.until_previews_painted();
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  shell::home::set_shell_host(nullptr);
  shell::settings::install_preferences(nullptr);
  shell::settings::wait_for_preference_saves();
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return 0;
}
