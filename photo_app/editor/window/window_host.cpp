/*
 * Carries out what the Editor and the commands ask of their surroundings. Most calls go to a
 * function in services_ if one was handed in; otherwise they use a default, return an empty result
 * or do nothing. Dialogs and choosers need window_, which set_window supplies, and status buttons
 * need the Editor given to attach. The Editor, the window and the focus targets are held as
 * guarded pointers, so this host owns none of them and tests them before use.
 */
#include "photo_app/editor/window/window_host.h"

#include <QApplication>
#include <QDialog>
#include <memory>

#include "photo_app/editor/dialogs/prompt_dialog.h"
#include "photo_app/editor/dialogs/sheet_dialog.h"
#include "photo_app/editor/observations.h"
#include "photo_app/editor/photo_view.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/window/choosers.h"
#include "photo_app/editor/window/main_window.h"
#include "photo_app/editor/window/open_paths.h"
#include "photo_app/editor/window/reveal.h"
#include "photo_app/transfer/export_job.h"
#include "photo_app/transfer/import_job.h"
#include "photo_app/transfer/print_job.h"
#include "shell/settings/change.h"
#include "ui/components/status.h"
#include "ui/components/theme.h"

namespace photo_app::editor::window {

void WindowHost::show_status(StatusNote note) {
  ui::components::StatusMessage message{std::move(note.text), std::nullopt, note.keep};
  // A button needs both a label and an action; with only one of them the message is shown without
  // a button. The action can run long after this call, so it is moved into the handler together
  // with a guarded pointer to the Editor.
  if (note.action_label && note.action) {
    (void)std::move(message).with_action(
        std::move(*note.action_label),
        [editor = editor_, action = std::move(note.action)](QWidget&) { update_editor(editor, action); });
  }
  // The qualified name reaches the application's status line; a plain show_status would look up
  // this member instead.
  ui::components::show_status(std::move(message));
}

// Does nothing before set_focus_targets has been called or once the widget has been deleted.
void WindowHost::focus_content() {
  if (content_) content_->setFocus(Qt::OtherFocusReason);
}

void WindowHost::focus_start_screen() {
  if (start_screen_) start_screen_->setFocus(Qt::OtherFocusReason);
}

void WindowHost::rebuild_menus() {
  // Tested first because calling an empty std::function throws; the other optional services are
  // guarded in the same way.
  if (services_.rebuild_menus) services_.rebuild_menus();
}

// Read from the current palette on each call, so the result follows the theme. Only h, s and l are
// carried over.
Hsl WindowHost::canvas_background() const {
  const ui::components::Hsla c = ui::components::current_palette().canvas_background;
  return Hsl{c.h, c.s, c.l};
}

shell::settings::Preferences WindowHost::preferences() const {
  return services_.preferences ? services_.preferences() : shell::settings::current_preferences();
}

void WindowHost::record_skill(std::string_view skill) {
  if (services_.record_skill) services_.record_skill(skill);
}

void WindowHost::end_task_guide() {
  if (services_.end_task_guide) services_.end_task_guide();
}

std::uint32_t WindowHost::write_sidecars(Editor& editor, const std::vector<std::int64_t>& ids) {
  return services_.write_sidecars ? services_.write_sidecars(editor, ids) : 0;
}

// The fallback is the free function in the editor namespace. Its qualifier matters: unqualified,
// the name would find this member and call itself without end. preview_tick and open_paths depend
// on their qualifiers in the same way.
void WindowHost::spawn_preview_load(Editor& editor) {
  if (services_.spawn_preview_load)
    services_.spawn_preview_load(editor);
  else
    editor::spawn_preview_load(editor);
}

void WindowHost::preview_tick(Editor& editor) {
  if (services_.preview_tick)
    services_.preview_tick(editor);
  else
    editor::preview_tick(editor);
}

void WindowHost::set_window(MainWindow* window) { window_ = window; }

// Without a window no prompt opens and answered is not called.
void WindowHost::ask(commands::Prompt prompt, std::function<void(std::size_t answer)> answered) {
  if (window_) dialogs::show_prompt(window_, prompt, std::move(answered));
}

// Needs the Editor as well as the window, since the sheet takes it by reference.
void WindowHost::open_sheet(commands::SheetRequest request) {
  if (window_ && editor_) dialogs::open_sheet(window_, *editor_, request);
}

void WindowHost::close_sheet() {
  if (window_) dialogs::close_sheet(window_);
}

// The chooser works from the window, so the Editor that the interface passes is not used.
void WindowHost::choose_import_sources(Editor& editor) {
  (void)editor;
  if (window_) window::choose_import_sources(*window_);
}

void WindowHost::choose_library_folder(Editor& editor, bool new_library) {
  (void)editor;
  if (window_) window::choose_library_folder(*window_, new_library);
}

void WindowHost::open_paths(Editor& editor, const commands::Paths& paths) { window::open_paths(editor, paths); }

void WindowHost::reveal_path(const std::filesystem::path& path) { reveal_in_file_manager(path); }

// Without a service the base class decides. Naming CommandHost bypasses virtual dispatch, which
// would lead straight back here.
bool WindowHost::ensure_library_open(Editor& editor) {
  return services_.ensure_library_open ? services_.ensure_library_open(editor)
                                       : CommandHost::ensure_library_open(editor);
}

// Without a service nothing is imported and follow_up is dropped without being called.
void WindowHost::import_then(Editor& editor, const std::filesystem::path& path,
                             std::function<void(Editor&)> follow_up) {
  if (services_.import_then) services_.import_then(editor, path, std::move(follow_up));
}

// An empty result means that no job id is available, as when no starter was handed in.
std::optional<std::uint64_t> WindowHost::start_import_job(Editor& editor, const commands::Paths& paths,
                                                          const std::optional<std::filesystem::path>& copy_folder) {
  return services_.start_import_job ? services_.start_import_job(editor, paths, copy_folder) : std::nullopt;
}

void WindowHost::start_export_job(Editor& editor, const std::vector<std::int64_t>& ids, const store::Options& options,
                                  const ExportReply& reply) {
  if (services_.start_export_job) services_.start_export_job(editor, ids, options, reply);
}

bool WindowHost::waits_for_user() const {
  // findChildren searches the whole tree below the window, so dialogs nested inside other widgets
  // count too. A hidden dialog may still be a child, hence the visibility test, and a non-modal
  // one does not hold up the window.
  if (!window_) return false;
  // Prompts, choosers and sheets are window-modal dialogs of the main window.
  for (const QDialog* dialog : window_->findChildren<QDialog*>())
    if (dialog->isVisible() && dialog->windowModality() != Qt::NonModal) return true;
  // An application-modal dialog blocks the main window as well.
  const QWidget* modal = QApplication::activeModalWidget();
  // The active modal widget may be window-modal to some other window, which leaves this one
  // usable, so only application modality counts.
  return modal && modal->windowModality() == Qt::ApplicationModal;
}

void WindowHost::choose_ai_export_folder(Editor& editor,
                                         std::function<void(Editor&, const std::filesystem::path&)> chosen,
                                         std::function<void()> none) {
  (void)editor;
  if (!window_) return;
  // The chooser passes a string to its second callback, while none takes no argument; the wrapper
  // drops the string and allows for an empty none. Without a window neither callback runs.
  window::choose_ai_export_folder(*window_, std::move(chosen), [none = std::move(none)](std::string) {
    if (none) none();
  });
}

// The fallback names EditorHost explicitly to run the base version; a plain call would dispatch to
// this override again. finish_export and finish_print follow the same pattern.
void WindowHost::finish_import(Editor& editor, std::uint64_t job_id,
                               const std::optional<transfer::ImportMessage>& message, std::uint64_t raw_skipped) {
  if (services_.finish_import)
    services_.finish_import(editor, job_id, message, raw_skipped);
  else
    EditorHost::finish_import(editor, job_id, message, raw_skipped);
}

void WindowHost::finish_export(Editor& editor, std::uint64_t job_id, const std::optional<transfer::ExportResult>& result,
                               const std::filesystem::path& folder, const ExportReply& reply) {
  if (services_.finish_export)
    services_.finish_export(editor, job_id, result, folder, reply);
  else
    EditorHost::finish_export(editor, job_id, result, folder, reply);
}

void WindowHost::finish_print(Editor& editor, std::uint64_t job_id, const std::optional<transfer::PrintMessage>& message,
                              const std::filesystem::path& pdf, int language, bool save_as_pdf) {
  if (services_.finish_print)
    services_.finish_print(editor, job_id, message, pdf, language, save_as_pdf);
  else
    EditorHost::finish_print(editor, job_id, message, pdf, language, save_as_pdf);
}

void WindowHost::start_print_job(Editor& editor, const std::vector<std::int64_t>& ids, const store::Layout& layout,
                                 const std::optional<std::filesystem::path>& pdf) {
  if (services_.start_print_job) services_.start_print_job(editor, ids, layout, pdf);
}

// Passes the call to the same method of another CommandHost, as the white balance, look and mask
// calls below do. edit_operations must not point back to this host, or the call would never end.
void WindowHost::auto_straighten(Editor& editor) {
  if (services_.edit_operations) services_.edit_operations->auto_straighten(editor);
}

void WindowHost::set_white_balance(Editor& editor, settings::WhiteBalance preset) {
  if (services_.edit_operations) services_.edit_operations->set_white_balance(editor, preset);
}

void WindowHost::apply_look_to_photo(Editor& editor, const settings::BuiltinLook& look) {
  if (services_.edit_operations) services_.edit_operations->apply_look_to_photo(editor, look);
}

std::shared_ptr<shell::ml::ModelWindow> WindowHost::model_window() {
  return services_.model_window ? services_.model_window() : nullptr;
}

void WindowHost::add_mask(Editor& editor, commands::MaskKind kind) {
  if (services_.edit_operations) services_.edit_operations->add_mask(editor, kind);
}

void observe_theme(Editor& editor) {
  // The last seen value is shared, so copies of the callback work on the same flag. If it is false
  // and reduced motion changes, dark() is still false and nothing happens; when the theme turns
  // dark, true differs from false, the flag is updated and the canvas refreshed.
  auto dark = std::make_shared<bool>(ui::components::theme().dark());
  observe(editor, &ui::components::theme(), &ui::components::Theme::changed, [dark](Editor& e) {
    // The theme also changes for other reasons (advanced mode, reduced motion).
    if (ui::components::theme().dark() == *dark) return;
    *dark = ui::components::theme().dark();
    // Runs after the flag is stored, so a further theme signal raised during the refresh would
    // find no difference and return.
    refresh_after_appearance_change(e);
  });
}

}  // namespace photo_app::editor::window
