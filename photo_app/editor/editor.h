#pragma once
// The main-window entity: the one long-lived object behind the main window
// through which every view, command, window task and AI tool reaches the open
// library and the window's state. It holds the open library (none while the
// start screen shows), the shown photo, the workspace, view and tool
// switches, the stored working data of photo.json and the state of the
// window's background work.
//
// Views read the fields and re-sync after `changed()`, which comes once per
// event-loop turn however many changes asked for it. Changes are made by the
// operations of this folder (plain functions taking the Editor, on the main
// thread), each ending with `notify()`. Background work never touches the
// Editor: its results come back through post_to_editor (update.h), which
// drops them once the Editor is gone.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "canvas/tile_canvas.h"
#include "photo_app/editor/caches.h"
#include "doc/jobs/job_queue.h"
#include "photo_app/editor/host.h"
#include "photo_app/editor/shown_photo.h"
#include "photo_app/editor/switches.h"
#include "photo_app/library/library.h"
#include "photo_app/map/map_view.h"
#include "photo_app/previews/thumbnail_job.h"
#include "photo_app/settings/groups.h"
#include "photo_app/store/store.h"
#include "shell/recent.h"

namespace photo_app::editor {

using MonotonicTime = library::MonotonicTime;
using WallTime = std::chrono::system_clock::time_point;

// The two clocks the Editor reads: the monotonic one for merging quick
// changes, the tick and its time rules; the wall clock for the times the
// catalog stores.
struct EditorClocks {
  std::function<MonotonicTime()> monotonic;
  std::function<WallTime()> wall;

  static EditorClocks system();
};

struct EditorSetup {
  // The data folder: photo.json and recent.json live there. None: nothing is
  // read or saved.
  std::optional<std::filesystem::path> data_dir;
  // The recent libraries the start-up read from recent.json, newest first.
  shell::RecentList recent;
  EditorClocks clocks = EditorClocks::system();
  // None: a host that does the least (no window).
  std::shared_ptr<EditorHost> host;
  // The half-second tick runs from construction (off for tests that drive it).
  bool start_tick = true;

  // The application's own data folder and the recent list read at start-up.
  static EditorSetup for_application(shell::RecentList recent);
};

enum class JobKind : std::uint8_t { Import = 0, Export = 1, Print = 2 };

// A job started from this window, shown in its status area as "Importing
// {done} of {total}" (and the like) until its finishing step removes it.
struct WindowJob {
  doc::jobs::JobRef job;
  JobKind kind = JobKind::Import;
  bool finished = false;
  // Items done so far, stored by the job's thread and read when drawing.
  std::shared_ptr<std::atomic<std::uint32_t>> counter = std::make_shared<std::atomic<std::uint32_t>>(0);
  std::uint32_t total = 0;

  std::uint64_t job_id() const { return job ? job->id : 0; }
};

// The look applied last to a photo, so that its strength control applies it
// again to the settings from before it.
struct AppliedLook {
  std::string name;
  std::int64_t photo_id = 0;
  settings::Settings before;
  std::vector<settings::SettingsGroup> groups;
  float strength = 1.0f;
};

// An import started for a follow-up that runs when it ends.
struct PendingImport {
  std::string path;
  doc::jobs::JobRef job;
  std::function<void(class Editor&)> follow_up;
};

class Editor : public QObject {
  Q_OBJECT

 public:
  explicit Editor(EditorSetup setup, QObject* parent = nullptr);
  ~Editor() override;
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // --- Open library and shown photo ----------------------------------------
  std::optional<library::Library> library;
  std::optional<ShownPhoto> shown;

  // --- Switches ------------------------------------------------------------
  Workspace workspace = Workspace::Library;
  LibraryView library_view = LibraryView::Grid;
  EditTool tool = EditTool::None;
  bool panels_shown = true;
  bool learn_open = false;
  LeftPanelTab left_panel_tab = LeftPanelTab::Looks;
  bool cell_zoomed = false;
  std::array<float, 2> cell_zoom_focus{0.5f, 0.5f};
  std::set<std::int64_t> folder_toggles;
  // What the last undo or redo did ("Undone: …"), drawn after the photo counts.
  std::optional<std::string> undo_notice;
  // The photo whose title and caption the info panel's inputs hold, and the
  // album whose keyword and camera rules its rule inputs hold.
  std::optional<std::int64_t> meta_inputs_photo;
  std::optional<std::int64_t> rule_inputs_album;

  // --- The photo canvas -------------------------------------------------------
  // Draws the shown photo in tiles; made with the Editor and kept for its
  // life. The photo area widget becomes its host.
  std::unique_ptr<canvas::TileCanvas> canvas;

  // --- Stored working data -----------------------------------------------------
  store::Store store;
  shell::RecentList recent;
  std::optional<std::filesystem::path> last_export_folder;
  std::optional<std::filesystem::path> last_pdf_file;

  // --- Picture caches of the open library (emptied when one is opened) --------
  ThumbnailCache thumbnails;
  LibraryPreviewCache library_previews;

  // --- Background checks and jobs ---------------------------------------------
  bool missing_check_running = false;
  std::uint64_t missing_check_generation = 0;  // the list revision the last check started at
  MonotonicTime missing_check_at{};
  bool thumb_job_running = false;
  // The running thumbnail job and where its result arrives; when the next
  // one may start; the photos of this library whose thumbnails could not be
  // stored (a new memory with every opened library).
  std::optional<doc::jobs::SpawnedJob<previews::ThumbnailJobMessage>> thumbnail_job;
  previews::ThumbnailScheduler thumbnail_scheduler;
  std::shared_ptr<previews::ThumbnailMemory> thumbnail_memory = std::make_shared<previews::ThumbnailMemory>();
  std::vector<WindowJob> window_jobs;
  MonotonicTime last_list_refresh_at{};
  // The ids and paths (each ended by a NUL) the file check reads, handed
  // back by each check to be filled again by the next: a million paths then
  // copy into memory that is already there.
  struct ListedFiles {
    std::vector<std::int64_t> ids;
    std::vector<std::size_t> starts;
    std::string paths;
  };
  std::shared_ptr<ListedFiles> listed_files;
  doc::jobs::JobQueue jobs;

  // --- Map workspace -----------------------------------------------------------
  // Pins, view, drag and the stored base-map image; kept across workspace switches.
  photo_app::map::MapView map;

  // --- Slideshow -----------------------------------------------------------------
  float slide_seconds = 4.0f;
  bool slideshow_playing = false;
  MonotonicTime slide_started_at{};
  bool slide_show_text = true;

  // --- Look being applied and last change ------------------------------------
  std::optional<AppliedLook> applied_look;
  // The last saved edit, undo or redo; thumbnails wait until it is 1.2 s old.
  MonotonicTime last_change_at{};

  std::optional<PendingImport> pending_import;

  // The last serial given to an analysis of the shown photo (red eyes,
  // detected masks).
  std::uint64_t detection_serials = 0;

  // --- Services ----------------------------------------------------------------
  MonotonicTime now() const { return clocks_.monotonic(); }
  // The wall clock in whole seconds since 1970 (0 before it).
  std::int64_t unix_now() const;
  EditorHost& host() const { return *host_; }
  // For background work that calls the host after the Editor may be gone.
  std::shared_ptr<const EditorHost> shared_host() const { return host_; }
  const std::optional<std::filesystem::path>& data_dir() const { return store_file_.data_dir; }

  // Writes `store` to photo.json; a failure is only logged.
  void save_store();

  // Raised each time a library is opened or the open one closed, so that work
  // started for one library can tell a later one apart.
  std::uint64_t library_serial() const { return library_serial_; }
  // Called after `library` was replaced or dropped.
  void library_replaced();

  // Asks the views to sync; they get one changed() per event-loop turn.
  void notify();

  // The window tick: every 0.5 s (a fresh wait after each run) while the
  // Editor exists.
  void start_tick();
  void stop_tick();
  bool tick_running() const { return tick_timer_.isActive(); }

  // Set while a body runs through update_editor; a nested update is a
  // programming error.
  bool in_update = false;

 signals:
  void changed();
  // A thumbnail of photo `id` came into the cache: the views drawing that
  // photo small redraw it. No changed() comes with it, so an arriving
  // picture costs no view a re-sync.
  void thumbnail_arrived(std::int64_t id);
  // The open library was replaced or closed: per-library caches empty themselves.
  void library_changed();

 private:
  void emit_changed();

  EditorClocks clocks_;
  std::shared_ptr<EditorHost> host_;
  store::StoreFile store_file_;
  std::uint64_t library_serial_ = 0;
  bool change_queued_ = false;
  QTimer tick_timer_;
};

}  // namespace photo_app::editor
