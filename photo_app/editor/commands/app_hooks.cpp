/*
 * Answers the shell's questions about the photo application and passes its requests on to the main
 * window's Editor. Requests that change something go through update_editor, while plain reads test
 * the pointer themselves and return copies, so the shell holds no reference into the Editor.
 * Displayed texts are looked up at each call and so follow the current language.
 */
#include "photo_app/editor/commands/app_hooks.h"

#include <QCoreApplication>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/texts.h"
#include "photo_app/editor/commands/window_tasks.h"
#include "photo_app/editor/update.h"
#include "photo_app/previews/upkeep.h"
#include "shell/quit.h"

namespace photo_app::editor::commands {

void quit_from_editor(const QPointer<Editor>& main_window, const std::function<void()>& platform_quit) {
  // The order matters: pending work is written while the Editor can still be updated, then the
  // flag is set so that it already holds when the platform starts to quit.
  update_editor(main_window, flush_before_quit);
  shell::set_quit_in_progress();
  if (platform_quit)
    platform_quit();
  else
    QCoreApplication::quit();
}

bool has_recent(const QPointer<Editor>& main_window) { return main_window && !main_window->recent.empty(); }

void clear_recent(const QPointer<Editor>& main_window) { update_editor(main_window, clear_recent_libraries); }

std::string kind_description() { return text_of(CommandText::PhotoEditing); }

std::vector<PhotoStartTask> start_tasks() {
  // Holds text identifiers in place of finished strings, which lets the table be a compile-time
  // constant while text_of supplies the wording at each call.
  struct Task {
    std::string_view id;
    std::string_view icon;
    CommandText title;
    CommandText description;
    std::string_view keywords;
  };
  static constexpr Task kTasks[] = {
      {"import", "icons/image-plus.svg", CommandText::TaskImportTitle, CommandText::TaskImportText,
       "add bring in folder camera card copy"},
      {"pop", "icons/palette.svg", CommandText::TaskPopTitle, CommandText::TaskPopText,
       "auto enhance vivid colour look preset one click"},
      {"dark", "icons/sun.svg", CommandText::TaskDarkTitle, CommandText::TaskDarkText,
       "underexposed brighten exposure shadows lift"},
      {"straighten", "icons/crop.svg", CommandText::TaskStraightenTitle, CommandText::TaskStraightenText,
       "crop level horizon rotate tilt"},
      {"black-white", "icons/contrast.svg", CommandText::TaskBlackWhiteTitle, CommandText::TaskBlackWhiteText,
       "monochrome grey sepia grayscale"},
      {"instagram", "icons/square.svg", CommandText::TaskInstagramTitle, CommandText::TaskInstagramText,
       "social share export square small"},
      {"best", "icons/star.svg", CommandText::TaskBestTitle, CommandText::TaskBestText,
       "rate stars pick flag compare cull select"},
  };
  std::vector<PhotoStartTask> tasks;
  // The task number is the position in the table, from 0 for "import" to 6 for "best". Reordering
  // the rows therefore changes which guided steps an entry starts.
  int number = 0;
  for (const Task& task : kTasks)
    tasks.push_back(PhotoStartTask{std::string(task.id), text_of(task.title), text_of(task.description),
                                   std::string(task.keywords), task.icon, number++});
  return tasks;
}

std::vector<std::string> file_extensions() {
  // Lower case and without the leading dot.
  return {"jpg", "jpeg", "jpe", "png", "tif", "tiff", "webp", "heic", "heif", "hif", "gif", "bmp"};
}

std::vector<std::filesystem::path> recent_documents(const QPointer<Editor>& main_window) {
  if (!main_window) return {};
  return main_window->recent;
}

void forget_recent(const QPointer<Editor>& main_window, const std::filesystem::path& path) {
  // The lambda borrows path by reference, so it relies on update_editor running it before
  // returning; open_documents does the same with its list.
  update_editor(main_window, [&](Editor& editor) { forget_recent_library(editor, path); });
}

void open_documents(const QPointer<Editor>& main_window, const std::vector<std::filesystem::path>& paths) {
  // With nothing to open, the Editor is not updated at all.
  if (paths.empty()) return;
  update_editor(main_window, [&](Editor& editor) { command_host(editor).open_paths(editor, paths); });
}

// A plain function pointer that captures nothing, so it stays usable after the main window has
// closed.
CoverFinder cover_finder() { return &previews::newest_preview; }

}  // namespace photo_app::editor::commands
