#pragma once
// What the main window runs from its own tasks rather than from a control:
// its start, the start screen's task buttons, the quit flush, the recent
// libraries, the AI select tool, look previews arriving, and the library
// check and backup of the preferences' Library page, which run on a
// connection of their own away from the window thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "canvas/types.h"
#include "photo_app/editor/editor.h"

namespace photo_app::editor::commands {

// --- Start-up ------------------------------------------------------------------

// What the process arguments ask of the window: each "--import" path that
// exists, in order, and the last "--notice" text cleaned (none when empty).
struct StartArguments {
  std::vector<std::filesystem::path> imports;
  std::optional<std::string> notice;
  friend bool operator==(const StartArguments&, const StartArguments&) = default;
};

inline constexpr std::size_t kMaxNoticeChars = 300;

// Reads the arguments after the program's name. "--import" takes the next
// argument as a path and keeps it when it exists (a missing path or a
// missing argument is passed over); "--notice" takes the next as a text,
// and a later one replaces an earlier one; anything else is ignored.
StartArguments read_start_arguments(std::span<const std::string> arguments);
// A notice as it may be shown: control characters (below 32, and 127 to
// 159) become spaces, the first 300 characters stay, white space is trimmed.
std::string clean_notice(std::string_view text);

struct WindowStart {
  bool reopen_last_library = false;
  std::vector<std::filesystem::path> launch_paths;  // handed over by the desktop
  std::vector<std::string> arguments;               // after the program's name
};

// Once, when the window has opened: reopens the library photo.json names
// (when asked and it is a folder), opens the launch paths, then the
// "--import" paths, and shows the notice.
void window_start(Editor& editor, const WindowStart& start);

// A task button of the start screen's checklist: 0 import, 3 straighten and
// crop, 5 crop for Instagram (4:5), 6 back to the Library grid, others open
// the current photo in Edit.
void start_screen_task(Editor& editor, int kind);

// --- Other tasks ------------------------------------------------------------------

// The AI select tool: the selection becomes the ids in their order, the
// first current.
void select_photos(Editor& editor, std::vector<std::int64_t> ids);

// Before the process ends: the pending history step is written and photo.json
// saved.
void flush_before_quit(Editor& editor);

// The recent libraries: emptied, or one path forgotten (compared component
// by component); recent.json is written either way.
void clear_recent_libraries(Editor& editor);
void forget_recent_library(Editor& editor, const std::filesystem::path& path);

// Look previews of the Looks tab arriving for (photo id, version).
struct LookPreviewKey {
  std::int64_t photo_id = 0;
  std::uint64_t version = 0;
  friend bool operator==(const LookPreviewKey&, const LookPreviewKey&) = default;
};
using LookPreviews = std::vector<std::pair<std::string, canvas::SharedImage>>;
// They are kept when that photo is still shown; the loading mark ends only
// for the batch the shown record started (any batch when none is named).
void look_previews_loaded(Editor& editor, LookPreviewKey key, LookPreviews previews,
                          std::optional<std::uint64_t> batch = std::nullopt);
// A batch that ended without pictures (its render failed or never ran):
// the loading mark of the record that started it ends, so a later build of
// the Looks tab starts another.
void look_previews_ended(Editor& editor, std::uint64_t batch);

// --- Library maintenance ("lib-check", "lib-backup") ---------------------------------

// Checks the open library's catalog with "PRAGMA integrity_check" on a
// connection of its own in the background: "The library is in good order."
// when it answers exactly "ok", else the damage, kept on screen.
void check_library(Editor& editor);
// Writes a backup of the open library's catalog in the background: "The
// library was backed up.", or the failure, kept on screen.
void back_up_library(Editor& editor);

// The texts those two show, from what the background work found: the first
// row's answer of the check (or the failure to run it).
std::pair<std::string, bool> check_outcome(const base::Result<std::string>& answer);

}  // namespace photo_app::editor::commands
