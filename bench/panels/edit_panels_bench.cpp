// The Edit workspace's side panels in the real main window (offscreen,
// 1440 x 900), over two 6000 x 4000 JPEGs on disk: one with a typical edit
// and 320 rows of history, one with 32 local adjustments.
//   - BM_LookPreviews21: the 21 look previews made from the shown 2560 px
//     preview, from the request until the Looks tab has painted all tiles;
//   - BM_HistoryTab300: the History tab rebuilt, its newest 300 rows read
//     from the catalog;
//   - BM_ToolSwitchToPaintedFrame / BM_TabSwitchToPaintedFrame: a click on a
//     tool (crop, masks, by turns) or a left-panel tab (Looks, History) until
//     the window has painted what the switch changed (the handling and the
//     painting reported apart);
//   - BM_MasksPanelDuringLocalDrag: the masks panel shown again after one
//     event of a local slider's drag, 32 masks listed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "photo_app/develop/output.h"
#include "photo_app/develop/tests/fixtures.h"
#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/commands/edit_panel_commands.h"
#include "photo_app/editor/commands/view_commands.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/panels/edit_commands_host.h"
#include "photo_app/editor/panels/edit_page.h"
#include "photo_app/editor/panels/left_panel.h"
#include "photo_app/editor/panels/look_grid.h"
#include "photo_app/editor/panels/look_previews.h"
#include "photo_app/editor/panels/masks_panel.h"
#include "photo_app/editor/panels/tool_options.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/window/main_window.h"
#include "photo_app/imaging/encode.h"
#include "photo_app/library/add_photos.h"
#include "photo_app/library/history.h"
#include "photo_app/library/open.h"
#include "photo_app/settings/settings_json.h"
#include "photo_app/settings/setters.h"
#include "shell/app_info.h"
#include "shell/tests/support.h"

namespace {

namespace ed = photo_app::editor;
namespace lib = photo_app::library;
namespace win = photo_app::editor::window;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint32_t kWidth = 6000, kHeight = 4000;
constexpr int kHistoryRows = 320;
constexpr std::uint32_t kMasks = 32;

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "edit_panels_bench: could not %s\n", what);
  std::exit(1);
}

// Events until `done` holds, for at most `limit`.
template <class Done>
bool run_until(Done done, std::chrono::milliseconds limit = 20s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  return true;
}

template <class W>
W* find_widget(QWidget* root, const char* id = nullptr) {
  for (QWidget* w : root->findChildren<QWidget*>(id ? QString::fromLatin1(id) : QString()))
    if (auto* typed = dynamic_cast<W*>(w)) return typed;
  return nullptr;
}

// Local adjustments of every kind the panel lists, each with its sliders set.
std::vector<photo_app::settings::Mask> masks() {
  std::vector<photo_app::settings::Mask> out;
  for (std::uint32_t i = 0; i < kMasks; ++i) {
    photo_app::settings::Mask mask;
    mask.id = i + 1;
    mask.name = "Mask " + std::to_string(i + 1);
    if (i % 2 == 0)
      mask.area = photo_app::masks::Area::Linear{0.2f, 0.1f + 0.02f * static_cast<float>(i), 0.8f, 0.9f};
    else
      mask.area = photo_app::masks::Area::Radial{0.5f, 0.5f, 0.2f, 0.15f, 50.0f};
    mask.adjust.exposure = 0.5f;
    mask.adjust.contrast = -5;
    out.push_back(std::move(mask));
  }
  return out;
}

// The photo on disk, its library with the history and the masks, and the
// main window showing it in the Edit workspace.
struct Session {
  Session() {
    folder = fs::temp_directory_path() / ("edit-panels-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The same 24-megapixel picture twice: one photo with a typical edit and
    // a long history, one with 32 local adjustments.
    const fs::path photo = folder / "harbour.jpg", masked = folder / "harbour-masked.jpg";
    {
      const auto pixels = photo_app::develop::quantize_output(
          photo_app::develop::testing::generated_photo(kWidth, kHeight), 0, false);
      auto bytes = photo_app::imaging::encode_image(pixels, photo_app::imaging::ImageFormat::Jpeg, {});
      check(bytes.ok(), "encode the photo");
      for (const fs::path& file : {photo, masked})
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }
    const fs::path package = folder / "Bench.lumfold";
    {
      auto catalog = lib::open_or_create_catalog(package);
      check(catalog.ok(), "make the library");
      auto add = [&](const fs::path& file, const photo_app::settings::Settings& settings, const char* taken) {
        lib::NewPhoto p;
        p.path = file.string();
        p.size = static_cast<std::int64_t>(fs::file_size(file));
        p.width = kWidth;
        p.height = kHeight;
        p.format = "Jpeg";
        p.taken = taken;
        p.meta.settings = settings;
        auto id = lib::insert_photo(*catalog, p);
        check(id.ok(), "add a photo");
        return *id;
      };
      const photo_app::settings::Settings edit = photo_app::develop::testing::typical_edit();
      photo_app::settings::Settings with_masks = edit;
      with_masks.masks = masks();
      // Newest first: the edited photo, then the one with masks.
      edited_id = add(photo, edit, "2024-05-02T10:00:00");
      masked_id = add(masked, with_masks, "2024-05-01T10:00:00");
      // Rows of history as a long editing session leaves them.
      auto insert = catalog->db().prepare(lib::kInsertHistory);
      check(insert.ok(), "prepare the history rows");
      photo_app::settings::Settings s = edit;
      for (int i = 0; i < kHistoryRows; ++i) {
        s.exposure = static_cast<float>(i % 40) / 20.0f - 1.0f;
        check(insert->bind(1, edited_id) && insert->bind(2, std::string(i % 3 ? "Brightness" : "Contrast")) &&
                  insert->bind(3, photo_app::settings::settings_to_json(s)) &&
                  insert->bind(4, std::int64_t{1714550000} + i) && insert->run(),
              "write the history rows");
      }
    }
    win::MainWindowSetup setup;
    setup.editor.data_dir = folder / "data";
    setup.editor.start_tick = false;
    setup.host.preferences = [] {
      shell::settings::Preferences prefs;
      prefs.advanced = true;
      return prefs;
    };
    setup.host.edit_operations = std::make_shared<ed::panels::EditCommandsHost>();
    setup.views.edit_page = ed::panels::make_edit_page;
    window = std::make_unique<win::MainWindow>(std::move(setup));
    window->resize(1440, 900);
    window->show();
    ed::Editor& e = editor();
    check(ed::open_library(e, package), "open the library");
    ed::switch_workspace(e, ed::Workspace::Edit);
    show(edited_id);
    left = find_widget<ed::panels::EditLeftPanel>(window.get());
    check(left, "find the left panel");
  }
  // The photo in the Edit workspace, its preview loaded and its first tiles
  // and look previews made.
  void show(std::int64_t id) {
    ed::Editor& e = editor();
    if (e.shown && e.shown->photo_id == id) return;
    ed::update_editor(window->editor_handle(), [id](ed::Editor& ed) {
      ed.library->selected = {id};
      ed.library->current = id;
      ed::show_current_photo(ed);
    });
    check(run_until([&] { return e.shown && e.shown->photo_id == id && e.shown->preview && e.shown->preview->image; }),
          "show the photo");
    run_until([] { return false; }, 1000ms);
  }
  ~Session() {
    window.reset();
    fs::remove_all(folder);
  }
  ed::Editor& editor() { return window->editor(); }
  void settle() { run_until([] { return false; }, 200ms); }

  fs::path folder;
  std::int64_t edited_id = 0, masked_id = 0;
  std::unique_ptr<win::MainWindow> window;
  ed::panels::EditLeftPanel* left = nullptr;
};

Session& session() {
  static Session s;
  return s;
}

void choose_left_tab(Session& s, ed::LeftPanelTab tab) {
  ed::update_editor(s.window->editor_handle(), [tab](ed::Editor& e) { e.left_panel_tab = tab; e.notify(); });
  s.settle();
}

void choose_tool(Session& s, ed::EditTool tool) {
  ed::update_editor(s.window->editor_handle(), [tool](ed::Editor& e) { ed::commands::set_tool(e, tool); });
  s.settle();
}

// A click on a widget as the pointer gives it, the events it set off until
// `shown` holds, then the window's next frame painted; the two shares are
// added to `split`.
struct Split {
  double handling_ms = 0, painting_ms = 0;
  void report(benchmark::State& state) const {
    state.counters["handling_ms"] = handling_ms / static_cast<double>(state.iterations());
    state.counters["painting_ms"] = painting_ms / static_cast<double>(state.iterations());
  }
};

template <class Shown>
void click_until_painted(QWidget* target, QWidget* window, Shown shown, Split& split) {
  const auto start = std::chrono::steady_clock::now();
  QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
  check(run_until(shown, 2000ms), "switch");
  const auto handled = std::chrono::steady_clock::now();
  // What the switch made dirty, painted now, as the window's next frame does.
  QEvent frame(QEvent::UpdateRequest);
  QApplication::sendEvent(window, &frame);
  const auto painted = std::chrono::steady_clock::now();
  split.handling_ms += std::chrono::duration<double, std::milli>(handled - start).count();
  split.painting_ms += std::chrono::duration<double, std::milli>(painted - handled).count();
}

void BM_LookPreviews21(benchmark::State& state) {
  Session& s = session();
  s.show(s.edited_id);
  choose_tool(s, ed::EditTool::None);
  choose_left_tab(s, ed::LeftPanelTab::Looks);
  ed::Editor& e = s.editor();
  auto* looks = find_widget<ed::panels::LookGrid>(s.left);
  check(looks && looks->isVisible(), "find the look tiles");
  float warmth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A slider moved, so the stored pictures no longer belong to the photo.
    warmth = warmth >= 40 ? -40 : warmth + 1;
    ed::commands::develop_slider(e, "temperature", "Temperature", warmth,
                                 photo_app::settings::develop_setter("temperature"));
    const std::uint64_t wanted = ed::panels::look_settings_hash(ed::panels::look_preview_base(e));
    state.ResumeTiming();
    ed::panels::refresh_look_previews(e);
    // The pictures stored and handed to the tiles, then the tiles painted.
    check(run_until([&] {
            return e.shown->look_previews_key == std::pair{e.shown->photo_id, wanted} && looks->tiles().size() == 21 &&
                   looks->tiles().front().picture == e.shown->look_previews.at(looks->tiles().front().id);
          }),
          "show the look previews");
    QEvent frame(QEvent::UpdateRequest);
    QApplication::sendEvent(s.window.get(), &frame);
  }
  state.counters["tiles"] = static_cast<double>(looks->tiles().size());
}
BENCHMARK(BM_LookPreviews21)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_HistoryTab300(benchmark::State& state) {
  Session& s = session();
  s.show(s.edited_id);
  choose_tool(s, ed::EditTool::None);
  choose_left_tab(s, ed::LeftPanelTab::History);
  auto* history = find_widget<ed::panels::HistoryTab>(s.left);
  check(history && history->isVisible(), "find the History tab");
  for (auto _ : state) history->sync();
  int rows = 0;
  for (QWidget* row : history->findChildren<QWidget*>())
    rows += row->isVisible() && row->objectName().startsWith(QStringLiteral("history-")) &&
            row->objectName() != QStringLiteral("history-original");
  state.counters["rows"] = rows;
}
BENCHMARK(BM_HistoryTab300)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_ToolSwitchToPaintedFrame(benchmark::State& state) {
  Session& s = session();
  s.show(s.edited_id);
  choose_tool(s, ed::EditTool::None);
  QWidget* right = find_widget<QWidget>(s.window.get(), "edit-right-panel");
  QWidget* crop = find_widget<QWidget>(s.window.get(), "tool-crop");
  QWidget* masks_tool = find_widget<QWidget>(s.window.get(), "tool-masks");
  check(right && crop && masks_tool, "find the tools");
  QWidget* crop_options = find_widget<ed::panels::CropOptions>(right);
  QWidget* masks_panel = find_widget<ed::panels::MasksPanel>(right);
  check(crop_options && masks_panel, "find the tools' options");
  bool to_crop = true;
  ed::Editor& e = s.editor();
  Split split;
  for (auto _ : state) {
    const ed::EditTool wanted = to_crop ? ed::EditTool::Crop : ed::EditTool::Masks;
    click_until_painted(
        to_crop ? crop : masks_tool, s.window.get(),
        [&] { return e.tool == wanted && (wanted == ed::EditTool::Crop ? crop_options : masks_panel)->isVisible(); },
        split);
    to_crop = !to_crop;
    state.PauseTiming();
    s.settle();  // the canvas's tiles of the tool's view, outside the switch
    state.ResumeTiming();
  }
  split.report(state);
}
BENCHMARK(BM_ToolSwitchToPaintedFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_TabSwitchToPaintedFrame(benchmark::State& state) {
  Session& s = session();
  s.show(s.edited_id);
  choose_tool(s, ed::EditTool::None);
  choose_left_tab(s, ed::LeftPanelTab::Looks);
  QWidget* tabs = find_widget<QWidget>(s.left, "edit-left");
  check(tabs, "find the tabs");
  QWidget* looks = tabs->findChild<QWidget*>(QStringLiteral("0"));
  QWidget* history = tabs->findChild<QWidget*>(QStringLiteral("1"));
  check(looks && history, "find the Looks and History tabs");
  auto* history_tab = find_widget<ed::panels::HistoryTab>(s.left);
  auto* looks_tab = find_widget<ed::panels::LooksTab>(s.left);
  check(history_tab && looks_tab, "find the tabs' pages");
  bool to_history = true;
  Split split;
  for (auto _ : state) {
    QWidget* page = to_history ? static_cast<QWidget*>(history_tab) : looks_tab;
    click_until_painted(to_history ? history : looks, s.window.get(), [&] { return page->isVisible(); }, split);
    to_history = !to_history;
  }
  split.report(state);
}
BENCHMARK(BM_TabSwitchToPaintedFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_MasksPanelDuringLocalDrag(benchmark::State& state) {
  Session& s = session();
  s.show(s.masked_id);
  choose_tool(s, ed::EditTool::Masks);
  ed::Editor& e = s.editor();
  ed::update_editor(s.window->editor_handle(), [](ed::Editor& ed) { ed::commands::select_mask(ed, 5); });
  s.settle();
  auto* panel = find_widget<ed::panels::MasksPanel>(s.window.get());
  check(panel && panel->isVisible(), "find the masks panel");
  float value = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The drag's next value in the chosen mask's working settings, as the
    // command leaves it.
    value = value >= 2 ? -2 : value + 0.05f;
    e.shown->settings.masks[4].adjust.exposure = value;
    state.ResumeTiming();
    panel->sync();
  }
  state.counters["masks"] = static_cast<double>(e.shown->settings.masks.size());
}
BENCHMARK(BM_MasksPanelDuringLocalDrag)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  shell::set_app(shell::testing::test_app());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
