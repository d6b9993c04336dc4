#pragma once
// The Editor's host inside the main window, for the model and for the
// commands: status messages go to the application's one status line (their
// buttons run through the Editor's update path), keyboard focus goes to the
// widgets the window names, the canvas colour comes from the palette of the
// controls' current theme, prompts and sheets open over the main window,
// and the choosers, drops and reveals are the window's own. What belongs to
// parts of the application built elsewhere (preferences, menus, learn
// progress, sidecars, the job starters and the default library) is handed
// in as functions; an empty one does the least. The photo view's preview
// loads and tick are its own unless replaced.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/editor.h"
#include "photo_app/editor/host.h"

namespace photo_app::editor::window {

class MainWindow;

struct WindowServices {
  std::function<shell::settings::Preferences()> preferences;
  std::function<void()> rebuild_menus;
  std::function<void(std::string_view skill)> record_skill;
  std::function<void()> end_task_guide;
  std::function<std::uint32_t(Editor&, const std::vector<std::int64_t>&)> write_sidecars;
  std::function<void(Editor&)> spawn_preview_load;
  std::function<void(Editor&)> preview_tick;
  // The application's default library and job starters.
  std::function<bool(Editor&)> ensure_library_open;
  std::function<void(Editor&, const std::filesystem::path&, std::function<void(Editor&)>)> import_then;
  std::function<std::optional<std::uint64_t>(Editor&, const commands::Paths&,
                                             const std::optional<std::filesystem::path>& copy_folder)>
      start_import_job;
  std::function<void(Editor&, const std::vector<std::int64_t>&, const store::Options&, const ExportReply&)>
      start_export_job;
  std::function<void(Editor&, const std::vector<std::int64_t>&, const store::Layout&,
                     const std::optional<std::filesystem::path>& pdf)>
      start_print_job;
  // The finishing steps of those jobs (the import, export and print reports);
  // none: only the job's row goes.
  std::function<void(Editor&, std::uint64_t, const std::optional<transfer::ImportMessage>&, std::uint64_t)>
      finish_import;
  std::function<void(Editor&, std::uint64_t, const std::optional<transfer::ExportResult>&,
                     const std::filesystem::path&, const ExportReply&)>
      finish_export;
  std::function<void(Editor&, std::uint64_t, const std::optional<transfer::PrintMessage>&,
                     const std::filesystem::path&, int, bool)>
      finish_print;
  // The Edit workspace's levelling, light source, look and add-mask operations
  // (`panels::EditCommandsHost`), which the photo actions reach through this
  // host; without them those actions do nothing.
  std::shared_ptr<commands::CommandHost> edit_operations;
  // Where the model manager's download prompts go (the main window's);
  // none: no prompt is shown.
  std::function<std::shared_ptr<shell::ml::ModelWindow>()> model_window;
};

class WindowHost : public EditorHost, public commands::CommandHost {
 public:
  explicit WindowHost(WindowServices services = {}) : services_(std::move(services)) {}

  // The Editor whose update path status buttons run through.
  void attach(Editor& editor) { editor_ = &editor; }
  // Where focus goes after workspace switches and clicks, and on the start screen.
  void set_focus_targets(QWidget* content, QWidget* start_screen) {
    content_ = content;
    start_screen_ = start_screen;
  }
  // The window prompts, sheets and choosers open over.
  void set_window(MainWindow* window);

  // --- EditorHost --------------------------------------------------------------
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

  // --- CommandHost ---------------------------------------------------------------
  void ask(commands::Prompt prompt, std::function<void(std::size_t answer)> answered) override;
  void open_sheet(commands::SheetRequest request) override;
  void close_sheet() override;
  void choose_import_sources(Editor& editor) override;
  void choose_library_folder(Editor& editor, bool new_library) override;
  void open_paths(Editor& editor, const commands::Paths& paths) override;
  void reveal_path(const std::filesystem::path& path) override;
  bool ensure_library_open(Editor& editor) override;
  void import_then(Editor& editor, const std::filesystem::path& path, std::function<void(Editor&)> follow_up) override;
  std::optional<std::uint64_t> start_import_job(Editor& editor, const commands::Paths& paths,
                                                const std::optional<std::filesystem::path>& copy_folder) override;
  void start_export_job(Editor& editor, const std::vector<std::int64_t>& ids, const store::Options& options,
                        const ExportReply& reply) override;
  void start_print_job(Editor& editor, const std::vector<std::int64_t>& ids, const store::Layout& layout,
                       const std::optional<std::filesystem::path>& pdf) override;
  bool waits_for_user() const override;
  void choose_ai_export_folder(Editor& editor, std::function<void(Editor&, const std::filesystem::path&)> chosen,
                               std::function<void()> none) override;
  void finish_import(Editor& editor, std::uint64_t job_id, const std::optional<transfer::ImportMessage>& message,
                     std::uint64_t raw_skipped) override;
  void finish_export(Editor& editor, std::uint64_t job_id, const std::optional<transfer::ExportResult>& result,
                     const std::filesystem::path& folder, const ExportReply& reply) override;
  void finish_print(Editor& editor, std::uint64_t job_id, const std::optional<transfer::PrintMessage>& message,
                    const std::filesystem::path& pdf, int language, bool save_as_pdf) override;
  void auto_straighten(Editor& editor) override;
  void set_white_balance(Editor& editor, settings::WhiteBalance preset) override;
  void apply_look_to_photo(Editor& editor, const settings::BuiltinLook& look) override;
  std::shared_ptr<shell::ml::ModelWindow> model_window() override;
  void add_mask(Editor& editor, commands::MaskKind kind) override;

 private:
  WindowServices services_;
  QPointer<Editor> editor_;
  QPointer<QWidget> content_;
  QPointer<QWidget> start_screen_;
  QPointer<MainWindow> window_;
};

// Keeps the shown photo's canvas colour in step with the controls' theme:
// when the theme turns light or dark, it takes the new palette's colour and
// is drawn again. Ends with the Editor.
void observe_theme(Editor& editor);

}  // namespace photo_app::editor::window
