/*
 * Supplies the shared groundwork of the tools: finding the window, noting its library, resolving
 * targets and checking arguments. The checks return either the usable value or a ToolError that a
 * tool can hand back unchanged. The library path noted by note_dispatch_state is what a later step
 * gives to same_library, to learn whether the window still shows the library the call was made
 * for.
 */
#include "photo_app/ai/frame.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "json/writer.h"
#include "photo_app/ai/texts.h"
#include "photo_app/editor/edit.h"
#include "photo_app/editor/main_editor.h"
#include "photo_app/imaging/capture_text.h"
#include "photo_app/library/photo.h"
#include "photo_app/library/text.h"
#include "shell/placeholders.h"

namespace photo_app::ai {

namespace fs = std::filesystem;

ToolError invalid_arguments(std::string message) { return ToolError{ToolErrorCode::invalid_arguments, std::move(message)}; }

ToolError tool_failed(std::string message) { return ToolError{ToolErrorCode::failed, std::move(message)}; }

base::Result<MainWindowHandle, ToolError> find_main_window() {
  editor::Editor* editor = editor::main_editor();
  if (!editor) return base::fail(tool_failed(std::string(kNoWindow)));
  return MainWindowHandle{editor};
}

std::string library_name(const fs::path& package) {
  // For "/a/Trip.lumfold/" filename() is empty, parent_path() drops the final slash, and the stem
  // of what remains is "Trip".
  fs::path name = package.filename();
  if (name.empty()) name = package.parent_path().filename();  // written with a trailing "/"
  // stem() keeps ".hidden" and ".." whole and cuts at the last dot otherwise.
  return json::to_valid_utf8(name.stem().string());
}

DispatchState note_dispatch_state(const MainWindowHandle& window, const editor::Editor& editor) {
  DispatchState state;
  state.window = window;
  if (editor.library) {
    state.library_path = editor.library->catalog.package;
    state.library_name = library_name(*state.library_path);
  }
  return state;
}

// False when either side has no library, so two missing libraries do not count as the same one.
bool same_library(const editor::Editor& editor, const std::optional<fs::path>& package) {
  return package && editor.library && editor.library->catalog.package == *package;
}

ToolError no_library_error() { return ToolError{ToolErrorCode::no_document, std::string(kNoLibrary)}; }

// The checks run from cheap to costly: an open library, at least one id, the limit, then one
// catalog read per id. Keeping the limit before the loop means that no call reads more than 1000
// rows.
base::Result<PhotoIds, ToolError> resolve_target_ids(editor::Editor& editor, const std::optional<PhotoIds>& ids) {
  if (!editor.library) return base::fail(no_library_error());
  library::Library& library = *editor.library;
  // An empty list passed by the caller is not replaced by the selection; it goes on to the
  // kNoTargets answer.
  PhotoIds targets = ids ? *ids : editor::target_ids(library);
  if (targets.empty()) return base::fail(invalid_arguments(std::string(kNoTargets)));
  if (targets.size() > kMaxTargets)
    return base::fail(invalid_arguments("At most " + std::to_string(kMaxTargets) + " photos at once."));
  // One unknown id refuses the whole call, so a tool never gets a partial list.
  for (PhotoId id : targets)
    if (!library::load_photo_row(library.catalog, id))
      return base::fail(
          ToolError{ToolErrorCode::not_found, "No photo has id " + std::to_string(id) + ". Call search_photos."});
  return targets;
}

std::string shortest_decimal(float value) {
  char text[32];
  // to_chars writes no terminating zero, so the string is built from the range up to the returned
  // end. The 32 bytes are more than the shortest form of any float takes.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

base::Result<std::optional<float>, ToolError> check_range(std::optional<float> value, std::string_view name,
                                                          float low, float high) {
  // An absent value is a success holding an empty optional, so callers test the result first and
  // the optional after it. NaN and the infinities are refused whatever the bounds are.
  if (!value || (std::isfinite(*value) && *value >= low && *value <= high)) return value;
  return base::fail(invalid_arguments(std::string(name) + " must be a number from " + shortest_decimal(low) + " to " +
                                      shortest_decimal(high) + "."));
}

// Checks the shape only: "2024-13-99" passes, "2024-1-05" fails on its length.
base::Result<std::optional<std::string>, ToolError> check_date_text(const std::optional<std::string>& text) {
  if (!text) return std::optional<std::string>();
  bool ok = text->size() == 10;
  // Testing ok in the loop condition keeps a text of the wrong length from being indexed at all,
  // and stops at the first wrong character.
  for (std::size_t i = 0; ok && i < 10; ++i) {
    const char c = (*text)[i];
    ok = (i == 4 || i == 7) ? c == '-' : (c >= '0' && c <= '9');
  }
  if (!ok) return base::fail(invalid_arguments(std::string(kDateForm)));
  return text;
}

// Case counts here, unlike in the label and format words: " picked " is accepted, "Picked" is
// refused.
base::Result<library::Flag, ToolError> parse_tag_flag(std::string_view text) {
  const std::string_view word = library::trim_white_space(text);
  if (word == "picked") return library::Flag::Pick;
  if (word == "rejected") return library::Flag::Reject;
  if (word == "none") return library::Flag::None;
  return base::fail(invalid_arguments(std::string(kTagFlagWords)));
}

base::Result<std::uint8_t, ToolError> parse_label_arg(std::string_view text) {
  // kNoLabel is the parser's mark for an unknown word, not the label "none", which is a valid
  // answer.
  const std::uint8_t label = imaging::parse_label(text);
  if (label == imaging::kNoLabel) return base::fail(invalid_arguments(std::string(kLabelWords)));
  return label;
}

// The summary gets a count line only for two photos or more. The mark starts as true, and a caller
// whose change cannot be undone has to clear it, as export_photos does.
ApprovalPreview approval_preview(std::string label, std::string_view library_name, std::size_t count) {
  ApprovalPreview preview;
  if (count > 1)
    preview.summary.push_back(shell::fill_placeholders(ai_text(AiText::PhotosCount), {{"n", std::to_string(count)}}));
  preview.label = std::move(label);
  if (!library_name.empty()) preview.library = std::string(library_name);
  preview.mark = true;
  return preview;
}

json::Value json_value_or(std::optional<json::Value> value, json::Value fallback) {
  return value ? std::move(*value) : std::move(fallback);
}

json::Value position_value(double latitude, double longitude) {
  // JSON has no way to write NaN or infinity, so such a coordinate becomes null and the array
  // keeps its two places.
  auto number = [](double v) { return std::isfinite(v) ? json::Value(v) : json::Value(nullptr); };
  return json::Value(json::Array{number(latitude), number(longitude)});
}

json::Value text_value(std::string_view text) {
  if (json::is_valid_utf8(text)) return json::Value(text);
  return json::Value(json::to_valid_utf8(text));
}

}  // namespace photo_app::ai
