#pragma once
// Test ground of the Editor: a real library package built with the catalog's
// photo builder, an Editor over it with a fake clock and a host that records
// what the window would have shown, and the event loop the Editor's queued
// notifications need.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "photo_app/editor/editor.h"
#include "photo_app/library/tests/fixture.h"

namespace photo_app::editor::testing {

using namespace std::chrono_literals;

// The one application object of the test program.
void ensure_application();
// Runs the queued events until `done` holds or `limit` passed; whether it held.
bool run_events_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms);
void run_queued_events();

class RecordingHost : public EditorHost {
 public:
  void show_status(StatusNote note) override { statuses.push_back(std::move(note)); }
  void focus_content() override { ++focus_count; }
  void focus_start_screen() override { ++start_focus_count; }
  void rebuild_menus() override { ++menu_builds; }
  Hsl canvas_background() const override { return canvas; }
  shell::settings::Preferences preferences() const override { return prefs; }
  void record_skill(std::string_view skill) override { skills.emplace_back(skill); }
  void end_task_guide() override { ++guides_ended; }
  std::uint32_t write_sidecars(Editor&, const std::vector<std::int64_t>& ids) override {
    sidecar_calls.push_back(ids);
    return sidecar_failures;
  }
  void spawn_preview_load(Editor&) override { ++preview_loads; }
  void preview_tick(Editor&) override { ++preview_ticks; }
  void run_in_background(std::function<void()> work) override {
    ++background_runs;
    if (background_dropped) return;  // as at shut-down: the work goes unrun
    if (background_inline)
      work();
    else
      EditorHost::run_in_background(std::move(work));
  }

  const StatusNote& last_status() const { return statuses.back(); }

  std::vector<StatusNote> statuses;
  int focus_count = 0;
  int start_focus_count = 0;
  int menu_builds = 0;
  int guides_ended = 0;
  int preview_loads = 0;
  int preview_ticks = 0;
  std::vector<std::string> skills;
  std::vector<std::vector<std::int64_t>> sidecar_calls;
  std::uint32_t sidecar_failures = 0;
  shell::settings::Preferences prefs;
  Hsl canvas{0.6f, 0.1f, 0.2f};
  bool background_inline = true;
  bool background_dropped = false;
  int background_runs = 0;
};

// Monotonic and wall time that move only when a test moves them.
struct FakeClock {
  MonotonicTime monotonic = MonotonicTime{} + 10000s;
  std::int64_t wall_seconds = 1700000000;

  void advance(std::chrono::nanoseconds span) {
    monotonic += span;
    wall_seconds += std::chrono::duration_cast<std::chrono::seconds>(span).count();
  }
  EditorClocks clocks() {
    return EditorClocks{[this] { return monotonic; },
                        [this] { return WallTime{} + std::chrono::seconds(wall_seconds); }};
  }
};

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path package(const std::string& name = "Trip") const { return dir.path() / (name + ".lumfold"); }
  // Adds photos named a.jpg, b.jpg, … (taken one minute apart, newest last)
  // to a package; gives their ids in that order.
  std::vector<std::int64_t> add_photos(const std::filesystem::path& package, int count,
                                       const std::function<void(int, library::NewPhoto&)>& change = {});
  // An Editor on a fresh data folder, its library opened from `package`.
  void make_editor();
  void open(const std::filesystem::path& package);

  library::Library& lib() { return *editor->library; }
  library::sqlite::Connection& db() { return lib().catalog.db(); }
  std::int64_t rows(const std::string& sql) { return library::testing::count(db(), sql); }
  std::string scalar(const std::string& sql) { return library::testing::scalar(db(), sql); }
  library::PhotoMeta meta(std::int64_t id) { return *library::load_photo_meta(lib().catalog, id); }
  std::vector<std::int64_t> listed() const;
  const library::UndoStep& top() { return lib().undo.back(); }
  // Selects photos as a click sequence would, current photo last.
  void select(const std::vector<std::int64_t>& ids);

  library::testing::TempDir dir;
  std::filesystem::path data_dir;
  FakeClock clock;
  std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
  std::unique_ptr<Editor> editor;
};

}  // namespace photo_app::editor::testing
