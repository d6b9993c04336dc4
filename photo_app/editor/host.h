#pragma once
// What the Editor asks of the layers around it: the window (status line,
// focus, menus, palette), the application (preferences, learn progress), the
// photo view (preview loads) and the file writers above the catalog
// (sidecars). Each member does the least by default, so the model runs
// without a window; the window application installs its own host.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "photo_app/editor/shown_photo.h"
#include "photo_app/imaging/load.h"
#include "shell/settings/preferences.h"

namespace photo_app::transfer {
struct ImportMessage;
struct ExportResult;
struct PrintMessage;
struct ToolReplyText;
struct ToolReplyError;
}  // namespace photo_app::transfer

namespace photo_app::editor {

class Editor;

// The answer slot of an assistant's export call; empty when the user started
// the export.
using ExportReply = std::function<void(std::variant<transfer::ToolReplyText, transfer::ToolReplyError>)>;

// A message for the window's one status line. A message without `keep` goes
// after 8 seconds unless a newer one replaced it.
struct StatusNote {
  std::string text;  // localised and filled
  bool keep = false;
  std::optional<std::string> action_label;
  // Run through the Editor's update path when the action's button is pressed.
  std::function<void(Editor&)> action;
};

class EditorHost {
 public:
  virtual ~EditorHost() = default;

  // --- The window -----------------------------------------------------------
  virtual void show_status(StatusNote note) { (void)note; }
  // Keyboard focus to the window's content, and to the start screen.
  virtual void focus_content() {}
  virtual void focus_start_screen() {}
  // Rebuilds the application's menus from the current state.
  virtual void rebuild_menus() {}
  // The canvas colour of the current palette (light or dark).
  virtual Hsl canvas_background() const { return Hsl{0.0f, 0.0f, 0.12f}; }

  // --- The application ------------------------------------------------------
  // A copy of the preferences; the defaults when none are set.
  virtual shell::settings::Preferences preferences() const { return {}; }
  // Marks a skill of the current learn guide as practised ("rate",
  // "keywords", "auto", "straighten"); nothing without a guide.
  virtual void record_skill(std::string_view skill) { (void)skill; }
  // Ends the start-screen task guide that is running, if any.
  virtual void end_task_guide() {}
  // Tells the learn panel that a step of its demonstration happened
  // ("import"); nothing when no demonstration waits for it.
  virtual void learn_step_done(std::string_view step) { (void)step; }

  // --- Writers above the catalog ----------------------------------------------
  // Rewrites the photos' .xmp sidecars; the number that could not be written.
  virtual std::uint32_t write_sidecars(Editor& editor, const std::vector<std::int64_t>& ids) {
    (void)editor;
    (void)ids;
    return 0;
  }

  // --- Finishing steps of the window's jobs -----------------------------------
  // On the main thread with the job's result (none: its thread ended, or
  // never started, without one). By default only the job's row goes (and an
  // import's follow-up runs); the window shows the result.
  virtual void finish_import(Editor& editor, std::uint64_t job_id,
                             const std::optional<transfer::ImportMessage>& message, std::uint64_t raw_skipped);
  virtual void finish_export(Editor& editor, std::uint64_t job_id, const std::optional<transfer::ExportResult>& result,
                             const std::filesystem::path& folder, const ExportReply& reply);
  // `language` is the language index when the print started; with
  // save_as_pdf off the PDF goes to the printing system.
  virtual void finish_print(Editor& editor, std::uint64_t job_id, const std::optional<transfer::PrintMessage>& message,
                            const std::filesystem::path& pdf, int language, bool save_as_pdf);

  // --- The photo view ---------------------------------------------------------
  // The shown photo was just replaced: start loading its first preview.
  virtual void spawn_preview_load(Editor& editor) { (void)editor; }
  // The tick's look at the shown photo: when its geometry is known, no larger
  // preview is loading and the view needs more pixels than the preview has,
  // ask for a larger one.
  virtual void preview_tick(Editor& editor) { (void)editor; }
  // The photo view's background work, called on background threads: decodes
  // a photo (at most max_side pixels long) and renders a job of the shown
  // photo (none when it stopped early or failed).
  virtual imaging::LoadResult<imaging::LoadedPhoto> load_photo(const std::string& path,
                                                               std::optional<std::uint32_t> max_side) const;
  virtual std::optional<RenderedPicture> render_view(const RenderJob& job) const;

  // --- Threads -------------------------------------------------------------
  // Runs work on a background thread (the global thread pool by default).
  virtual void run_in_background(std::function<void()> work);
};

}  // namespace photo_app::editor
