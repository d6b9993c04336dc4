/*
 * Supplies the do-little behaviour behind the host interface and the lookup that commands start
 * from. A command calls command_host() and talks to whichever object comes back, so it never has
 * to test for a missing host. Most members here drop their arguments, and a callback passed to
 * them is destroyed without having run. A few do real work by forwarding to the editor's own host,
 * the settings library or the model library.
 */
#include "photo_app/editor/commands/command_host.h"

#include "photo_app/editor/commands/file_commands.h"

#include "shell/settings/change.h"

namespace photo_app::editor::commands {

// `answered` never runs here, which to the caller is the same as a prompt the user dismissed.
void CommandHost::ask(Prompt prompt, std::function<void(std::size_t)> answered) {
  (void)prompt;
  (void)answered;
}
void CommandHost::open_sheet(SheetRequest request) { (void)request; }
void CommandHost::close_sheet() {}
void CommandHost::choose_import_sources(Editor& editor) { (void)editor; }
void CommandHost::choose_library_folder(Editor& editor, bool new_library) {
  (void)editor;
  (void)new_library;
}
void CommandHost::open_paths(Editor& editor, const Paths& paths) {
  (void)editor;
  (void)paths;
}
void CommandHost::reveal_path(const std::filesystem::path& path) { (void)path; }
void CommandHost::open_export_sheet(Editor& editor) { commands::open_export_sheet(editor); }
void CommandHost::close_guide(Editor& editor) { editor.host().end_task_guide(); }
// Must agree with ask() and open_sheet() above: they show nothing, so there is never a dialog to
// wait for.
bool CommandHost::waits_for_user() const { return false; }
void CommandHost::choose_ai_export_folder(Editor& editor,
                                          std::function<void(Editor&, const std::filesystem::path&)> chosen,
                                          std::function<void()> none) {
  (void)editor;
  (void)chosen;
  (void)none;
}

void CommandHost::change_preferences(const std::function<void(shell::settings::Preferences&)>& change) {
  shell::settings::change_app_preferences(change);
}

// Only reports whether a library is open; unlike an override it opens none, so callers have to
// handle false.
bool CommandHost::ensure_library_open(Editor& editor) { return editor.library.has_value(); }

void CommandHost::import_then(Editor& editor, const std::filesystem::path& path,
                              std::function<void(Editor&)> follow_up) {
  (void)editor;
  (void)path;
  (void)follow_up;
}

std::optional<std::uint64_t> CommandHost::start_import_job(Editor& editor, const Paths& paths,
                                                           const std::optional<std::filesystem::path>& copy_folder) {
  (void)editor;
  (void)paths;
  (void)copy_folder;
  // The same answer as for paths without a photo, so callers need one branch for "no job started".
  return std::nullopt;
}

void CommandHost::start_export_job(Editor& editor, const std::vector<std::int64_t>& ids,
                                   const store::Options& options, const ExportReply& reply) {
  (void)editor;
  (void)ids;
  (void)options;
  (void)reply;
}

void CommandHost::start_print_job(Editor& editor, const std::vector<std::int64_t>& ids, const store::Layout& layout,
                                  const std::optional<std::filesystem::path>& pdf) {
  (void)editor;
  (void)ids;
  (void)layout;
  (void)pdf;
}

void CommandHost::auto_straighten(Editor& editor) { (void)editor; }
void CommandHost::set_white_balance(Editor& editor, settings::WhiteBalance preset) {
  (void)editor;
  (void)preset;
}
void CommandHost::apply_look_to_photo(Editor& editor, const settings::BuiltinLook& look) {
  (void)editor;
  (void)look;
}
void CommandHost::add_mask(Editor& editor, MaskKind kind) {
  (void)editor;
  (void)kind;
}
shell::ml::ModelManager* CommandHost::model_manager() { return shell::ml::installed_model_manager(); }
std::shared_ptr<shell::ml::ModelWindow> CommandHost::model_window() { return nullptr; }

CommandHost& command_host(Editor& editor) {
  // One instance serves every editor whose host is not a CommandHost. The class has no data
  // members, so sharing it carries nothing from one editor to another.
  static CommandHost least;
  // A cross-cast between two sibling bases of one object, which static_cast cannot do. The pointer
  // form yields null instead of throwing when the host lacks this interface.
  if (auto* host = dynamic_cast<CommandHost*>(&editor.host())) return *host;
  return least;
}

}  // namespace photo_app::editor::commands
