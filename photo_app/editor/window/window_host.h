#pragma once
// The Editor's host inside the main window: status messages go to the
// application's one status line (their buttons run through the Editor's
// update path), keyboard focus goes to the widgets the window names, and the
// canvas colour comes from the palette of the controls' current theme. What
// belongs to parts of the application built elsewhere (preferences, menus,
// learn progress, sidecars) is handed in as functions; an empty one does the
// least. The photo view's preview loads and tick are its own unless replaced.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "photo_app/editor/editor.h"
#include "photo_app/editor/host.h"

namespace photo_app::editor::window {

struct WindowServices {
  std::function<shell::settings::Preferences()> preferences;
  std::function<void()> rebuild_menus;
  std::function<void(std::string_view skill)> record_skill;
  std::function<void()> end_task_guide;
  std::function<std::uint32_t(Editor&, const std::vector<std::int64_t>&)> write_sidecars;
  std::function<void(Editor&)> spawn_preview_load;
  std::function<void(Editor&)> preview_tick;
  // The application's job starters and its default library.
  std::function<bool(Editor&)> ensure_library_open;
  std::function<void(Editor&, std::vector<std::filesystem::path>)> start_import_job;
  std::function<void(Editor&, std::filesystem::path, EditorHost::ImportFollowUp)> import_then;
};

class WindowHost : public EditorHost {
 public:
  explicit WindowHost(WindowServices services = {}) : services_(std::move(services)) {}

  // The Editor whose update path status buttons run through.
  void attach(Editor& editor) { editor_ = &editor; }
  // Where focus goes after workspace switches and clicks, and on the start screen.
  void set_focus_targets(QWidget* content, QWidget* start_screen) {
    content_ = content;
    start_screen_ = start_screen;
  }

  void show_status(StatusNote note) override;
  void focus_content() override;
  void focus_start_screen() override;
  void rebuild_menus() override;
  Hsl canvas_background() const override;
  shell::settings::Preferences preferences() const override;
  void record_skill(std::string_view skill) override;
  void end_task_guide() override;
  std::uint32_t write_sidecars(Editor& editor, const std::vector<std::int64_t>& ids) override;
  void spawn_preview_load(Editor& editor) override;
  void preview_tick(Editor& editor) override;
  bool ensure_library_open(Editor& editor) override;
  void start_import_job(Editor& editor, std::vector<std::filesystem::path> paths) override;
  void import_then(Editor& editor, std::filesystem::path path, ImportFollowUp follow_up) override;

 private:
  WindowServices services_;
  QPointer<Editor> editor_;
  QPointer<QWidget> content_;
  QPointer<QWidget> start_screen_;
};

// Keeps the shown photo's canvas colour in step with the controls' theme:
// when the theme turns light or dark, it takes the new palette's colour and
// is drawn again. Ends with the Editor.
void observe_theme(Editor& editor);

}  // namespace photo_app::editor::window
