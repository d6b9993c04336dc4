#pragma once
// The frame every tool call runs in: the main window found afresh for each
// call, what is noted of the open library before the tool is picked, and
// the small checks the tools share (targets, ranges, dates, flag and label
// words) with their exact answers.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <QPointer>

#include "base/result.h"
#include "json/value.h"
#include "photo_app/ai/schema/tool_args.h"
#include "photo_app/ai/tool_call.h"
#include "photo_app/editor/editor.h"
#include "photo_app/library/photo_types.h"

namespace photo_app::ai {

// Answers of the frame.
inline constexpr std::string_view kNoWindow = "The app's window is not open.";
inline constexpr std::string_view kUnknownTool = "This app has no such tool.";
inline constexpr std::string_view kNoLibrary =
    "No library is open. Ask the user to open the app's library or import photos.";
inline constexpr std::string_view kNoTargets = "No photos named and none selected. Pass ids from search_photos.";
inline constexpr std::string_view kDateForm = "Dates are written YYYY-MM-DD.";
inline constexpr std::string_view kTagFlagWords = "flag is picked, rejected or none.";
inline constexpr std::string_view kLabelWords = "label is red, yellow, green, blue, purple or none.";
inline constexpr std::size_t kMaxTargets = 1000;

// The main window as the tools reach it: its Editor, held weakly.
struct MainWindowHandle {
  QPointer<editor::Editor> editor;
};

// The main window registered when it opened, or `failed` "The app's window
// is not open.".
base::Result<MainWindowHandle, ToolError> find_main_window();

// What a call notes of the window before its tool is picked.
struct DispatchState {
  MainWindowHandle window;
  std::optional<std::filesystem::path> library_path;  // the open library's package
  std::string library_name;                           // empty without a library
};
DispatchState note_dispatch_state(const MainWindowHandle& window, const editor::Editor& editor);

// The package's last component without its extension, invalid UTF-8
// replaced: "Trip" for ".../Trip.lumfold"; a name whose only dot leads it
// (".hidden") and ".." stay whole.
std::string library_name(const std::filesystem::path& package);

// Whether the window's open library is the one at `package` (compared
// component by component).
bool same_library(const editor::Editor& editor, const std::optional<std::filesystem::path>& package);

ToolError no_library_error();

// The photos a call works on: the given ids in order, repeats kept, or the
// selection (the current photo when nothing is selected); every id must be
// in the catalog and there may be at most 1000.
base::Result<PhotoIds, ToolError> resolve_target_ids(editor::Editor& editor, const std::optional<PhotoIds>& ids);

// The value, kept when finite and within [low, high]; else "{name} must be
// a number from {low} to {high}." with the bounds in shortest form.
base::Result<std::optional<float>, ToolError> check_range(std::optional<float> value, std::string_view name,
                                                          float low, float high);
// The shortest decimal that reads back as the same float: "-5", "100", "0.5".
std::string shortest_decimal(float value);

// Exactly ten bytes of the form YYYY-MM-DD (digits not checked further).
base::Result<std::optional<std::string>, ToolError> check_date_text(const std::optional<std::string>& text);

// "picked", "rejected" or "none" after trimming white space, letters as written.
base::Result<library::Flag, ToolError> parse_tag_flag(std::string_view text);
// none, red, yellow, green, blue or purple in any ASCII case: 0 to 5.
base::Result<std::uint8_t, ToolError> parse_label_arg(std::string_view text);

// The preview of a change of `count` photos, its mark set.
ApprovalPreview approval_preview(std::string label, std::string_view library_name, std::size_t count);

json::Value json_value_or(std::optional<json::Value> value, json::Value fallback);
// [latitude, longitude], a number that is not finite written as null.
json::Value position_value(double latitude, double longitude);

// A text of the catalog as JSON can carry it (invalid UTF-8 replaced).
json::Value text_value(std::string_view text);

ToolError invalid_arguments(std::string message);
ToolError tool_failed(std::string message);

}  // namespace photo_app::ai
