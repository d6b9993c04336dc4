/*
 * Answers the start screen from the photo editor's state and command tables. Questions read the
 * main editor or a table directly, while changes to the recent list and the opening of files go
 * through one helper that runs them as an editor update. Task icons tie two methods together: the
 * number handed out with a start item is later turned back into a position in the same task list.
 */
#include "shell/app/home_provider.h"

#include <QWidget>

#include <memory>

#include "photo_app/editor/commands/app_hooks.h"
#include "photo_app/editor/commands/window_tasks.h"
#include "photo_app/editor/listeners/task_guides.h"
#include "photo_app/editor/main_editor.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/window/open_paths.h"
#include "photo_app/previews/upkeep.h"
#include "shell/app/photo_host.h"
#include "shell/home/samples/sample_topics.h"
#include "shell/learn/topics.h"

namespace shell::app {
namespace {

namespace editor = photo_app::editor;
namespace commands = photo_app::editor::commands;

// Task icons are numbered after the shell's own.
constexpr std::uint16_t kFirstTaskIcon = 2000;

// Joins an update that is already running instead of starting a second one. The callers below
// capture their arguments by reference, so the body has to run before this returns.
void on_main_editor(const std::function<void(editor::Editor&)>& body) {
  editor::update_or_join(editor::main_editor(), body);
}

}  // namespace

bool PhotoHome::has_recent() const { return commands::has_recent(editor::main_editor()); }

void PhotoHome::clear_recent() { on_main_editor(commands::clear_recent_libraries); }

// The editor and the start screen have separate colour types, so the four components are copied
// across one by one.
home::HomeColor PhotoHome::accent_color() const {
  const auto& accent = commands::kAccentColour;
  return home::HomeColor{accent.h, accent.s, accent.l, accent.a};
}

std::string PhotoHome::craft_name() const { return commands::kind_description(); }

std::vector<home::StartItem> PhotoHome::tasks() const {
  std::vector<home::StartItem> items;
  const std::vector<commands::PhotoStartTask> tasks = commands::start_tasks();
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    const commands::PhotoStartTask& task = tasks[i];
    home::StartItem item;
    item.id = task.id;
    item.title = task.title;
    item.description = task.description;
    item.keywords = task.keywords;
    // The number encodes the position: the third task (i = 2) gets 2002. It is only meaningful
    // while start_tasks() keeps its order.
    item.icon = static_cast<std::uint16_t>(kFirstTaskIcon + i);
    // Its guide first (when guides are on), then the window's step.
    item.action = editor::listeners::task_card_action(task.task);
    items.push_back(std::move(item));
  }
  return items;
}

// Reverses the numbering: 2002 gives index 2, and that task's own icon path. Numbers below 2000,
// and those past the end of the task list, fall through to the base class, which knows the shell's
// icons.
std::string PhotoHome::icon_path(std::uint16_t icon) const {
  if (icon >= kFirstTaskIcon) {
    const std::vector<commands::PhotoStartTask> tasks = commands::start_tasks();
    const std::size_t index = icon - kFirstTaskIcon;
    if (index < tasks.size()) return std::string(tasks[index].icon);
  }
  return HomeProvider::icon_path(icon);
}

std::vector<home::SamplePhoto> PhotoHome::samples() const { return home::sample_topics(); }

std::size_t PhotoHome::guide_count() const { return learn::learn_topic_count(); }

std::vector<std::string> PhotoHome::file_extensions() const {
  return {"jpg", "jpeg", "jpe", "png", "tif", "tiff", "webp", "heic", "heif", "hif", "gif", "bmp"};
}

// Without a main editor the list is empty; otherwise the caller gets its own copy, which does not
// follow later changes.
std::vector<std::filesystem::path> PhotoHome::recent_files() const {
  const editor::Editor* main = editor::main_editor();
  return main != nullptr ? main->recent : std::vector<std::filesystem::path>{};
}

void PhotoHome::remove_recent(const std::filesystem::path& path) {
  on_main_editor([&](editor::Editor& e) { commands::forget_recent_library(e, path); });
}

void PhotoHome::open_files(std::vector<std::filesystem::path> paths, QWidget&) {
  on_main_editor([&](editor::Editor& e) { editor::window::open_paths(e, paths); });
}

// The lambda captures nothing, so the returned source does not depend on this object staying
// alive.
home::ThumbnailSource PhotoHome::thumbnail_source() const {
  return [](const std::filesystem::path& package) { return photo_app::previews::newest_preview(package); };
}

// Photos only: a library package dropped on the start screen is not a file
// it opens (the main window and the Open chooser open libraries).
bool PhotoHome::can_open(const std::filesystem::path& path) const { return can_open_photo(path); }

}  // namespace shell::app
