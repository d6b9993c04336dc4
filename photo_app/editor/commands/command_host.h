#pragma once
// What the commands ask of the window and of the parts of the application
// built above them: prompts, sheets, choosers, the file browser, the job
// starters, the Edit workspace's measuring operations and the models. The
// window's host implements CommandHost beside EditorHost (one object deriving
// from both); commands find it through the Editor's host. A host without it,
// and every member not overridden, does the least: nothing is asked, opened
// or started.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "photo_app/editor/commands/sheets.h"
#include "photo_app/store/print_layout.h"
#include "photo_app/editor/editor.h"
#include "photo_app/settings/looks.h"
#include "shell/ml/manager.h"
#include "shell/settings/preferences.h"

namespace photo_app::editor::commands {

// A question over the main window, answered with the index of the chosen
// answer; dismissing it is no answer.
struct Prompt {
  enum class Level : std::uint8_t { Info, Warning, Critical };
  struct Answer {
    std::string label;
    bool cancels = false;
    friend bool operator==(const Answer&, const Answer&) = default;
  };
  Level level = Level::Info;
  std::string message;
  std::string detail;
  std::vector<Answer> answers;  // in the order the buttons are shown
  friend bool operator==(const Prompt&, const Prompt&) = default;
};

// The kinds of a new mask, numbered as the masks panel's add buttons ("add-mask-{}").
enum class MaskKind : std::uint8_t { Gradient = 0, Circle = 1, Brush = 2, Subject = 3, People = 4 };

using Paths = std::vector<std::filesystem::path>;

class CommandHost {
 public:
  virtual ~CommandHost() = default;

  // --- The window -------------------------------------------------------------
  // Shows the prompt; `answered` runs on the main thread with the chosen
  // answer's index, or never when the prompt is dismissed or the window closes.
  virtual void ask(Prompt prompt, std::function<void(std::size_t answer)> answered);
  virtual void open_sheet(SheetRequest request);
  virtual void close_sheet();
  // The system's chooser of photos and folders ("Choose photos or folders"),
  // once a library is open; the choice goes to import_sources_chosen.
  virtual void choose_import_sources(Editor& editor);
  // The folder chooser of a new (true) or another (false) library, then
  // opening or creating the library there.
  virtual void choose_library_folder(Editor& editor, bool new_library);
  // Opens what was dropped or handed over: a library package as the library,
  // a sample photo by importing it, other photo files into the open library.
  virtual void open_paths(Editor& editor, const Paths& paths);
  // Shows the file or folder in the desktop's file manager.
  virtual void reveal_path(const std::filesystem::path& path);
  // The export sheet for the target photos with the current export options
  // ("No photo selected" without any); by default open_export_sheet of
  // file_commands.h.
  virtual void open_export_sheet(Editor& editor);
  // The learn guide's checklist is closed.
  virtual void close_guide(Editor& editor);
  // Whether the window waits for the user in a window-modal dialog or sheet
  // (a prompt, a chooser, a sheet); an assistant's change then waits too.
  virtual bool waits_for_user() const;
  // The assistant's export folder ("Choose…"): `chosen` runs on the Editor
  // with the folder, `none` when the user chose nothing. When the window is
  // gone neither runs.
  virtual void choose_ai_export_folder(Editor& editor, std::function<void(Editor&, const std::filesystem::path&)> chosen,
                                       std::function<void()> none);

  // --- The application ----------------------------------------------------------
  // Changes the application's preferences (saved and applied by the settings
  // library). The default changes the installed record.
  virtual void change_preferences(const std::function<void(shell::settings::Preferences&)>& change);
  // A library is open afterwards: the last one when it still exists, else the
  // default library, opened or created.
  virtual bool ensure_library_open(Editor& editor);
  // Opens a library when none is open, imports the one path and runs the
  // follow-up when that import ends.
  virtual void import_then(Editor& editor, const std::filesystem::path& path, std::function<void(Editor&)> follow_up);

  // --- Jobs -----------------------------------------------------------------------
  // The job's id; none without a library or when the paths hold no photo
  // (the starter shows why).
  virtual std::optional<std::uint64_t> start_import_job(Editor& editor, const Paths& paths,
                                                        const std::optional<std::filesystem::path>& copy_folder);
  // `reply` is the answer slot of an assistant's call, answered when the job
  // ends; empty for an export the user started.
  virtual void start_export_job(Editor& editor, const std::vector<std::int64_t>& ids, const store::Options& options,
                                const ExportReply& reply = {});
  // The print of the photos with the layout: into the PDF file when one is
  // given, else through the print dialog.
  virtual void start_print_job(Editor& editor, const std::vector<std::int64_t>& ids, const store::Layout& layout,
                               const std::optional<std::filesystem::path>& pdf);

  // --- The Edit workspace and the models ---------------------------------------------
  virtual void auto_straighten(Editor& editor);
  // White balance of the shown photo from a preset (automatic: measured on
  // its preview), one step labelled "Light source".
  virtual void set_white_balance(Editor& editor, settings::WhiteBalance preset);
  // Applies a look to the shown photo as one step and makes it the pending look.
  virtual void apply_look_to_photo(Editor& editor, const settings::BuiltinLook& look);
  virtual void add_mask(Editor& editor, MaskKind kind);
  // The application's model manager (none: no model can be downloaded), and
  // the window its download prompts go to.
  virtual shell::ml::ModelManager* model_manager();
  virtual std::shared_ptr<shell::ml::ModelWindow> model_window();
};

// The Editor's command host: its host when that is one, else one that does
// the least.
CommandHost& command_host(Editor& editor);

}  // namespace photo_app::editor::commands
