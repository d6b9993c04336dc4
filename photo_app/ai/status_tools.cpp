/*
 * Answers questions about the open library and one photo, and moves the window's selection. Each
 * tool builds a short sentence for reading and, where there is something to list, a JSON object
 * beside it. app_status reads what the editor already holds in memory, while get_photo loads its
 * row from the catalog. select_photos resolves its ids first and leaves the writing to
 * select_step, which also notifies the editor.
 */
#include "photo_app/ai/status_tools.h"

#include <utility>

#include "json/writer.h"
#include "photo_app/ai/search_tool.h"
#include "photo_app/imaging/capture_text.h"
#include "photo_app/library/photo.h"
#include "photo_app/settings/settings_json.h"

namespace photo_app::ai {

namespace lib = photo_app::library;

// A value without a case of its own falls through to "library", so a new workspace needs its case
// here.
std::string_view workspace_word(editor::Workspace workspace) {
  switch (workspace) {
    case editor::Workspace::Edit: return "edit";
    case editor::Workspace::Map: return "map";
    case editor::Workspace::Slideshow: return "slideshow";
    case editor::Workspace::Library: break;
  }
  return "library";
}

ToolCallOutcome app_status(editor::Editor& editor, const DispatchState& state, NoArgs) {
  // A closed library is a normal answer here, with no data, while get_photo treats it as an error.
  if (!editor.library) return ToolOutput{"No library is open; the start screen is showing.", std::nullopt, std::nullopt};
  const lib::Library& library = *editor.library;
  // The counts of the sources all photos, picked and edited, as the last reload counted them.
  const std::uint32_t photos = library.source_counts[0];
  const std::uint32_t picked = library.source_counts[2];
  const std::uint32_t edited = library.source_counts[3];
  const std::string_view workspace = workspace_word(editor.workspace);

  json::Array selected;
  selected.reserve(library.selected.size());
  for (std::int64_t id : library.selected) selected.emplace_back(id);
  json::Object data;
  data.set("library", json::Value(state.library_name));
  data.set("photos", photos);
  data.set("picked", picked);
  data.set("edited", edited);
  // This counts the entries now loaded for the view, so it can differ from the photo count above.
  data.set("showing", library.entries.size());
  data.set("selected", json::Value(std::move(selected)));
  data.set("active", library.current ? json::Value(*library.current) : json::Value(nullptr));
  data.set("workspace", workspace);

  std::string text = "Library \"" + state.library_name + "\" with " + std::to_string(photos) + " photos; " +
                     std::to_string(library.entries.size()) + " shown, " + std::to_string(library.selected.size()) +
                     " selected, in " + std::string(workspace) + ".";
  return ToolOutput{std::move(text), json::Value(std::move(data)), std::nullopt};
}

ToolCallOutcome get_photo(editor::Editor& editor, const DispatchState&, IdArgs args) {
  if (!editor.library) return no_library_error();
  // The row is looked up by id in the catalog, so a photo that the current view leaves out is
  // found too.
  auto row = lib::load_photo_row(editor.library->catalog, args.id);
  if (!row) return ToolError{ToolErrorCode::not_found, "No photo has id " + std::to_string(args.id) + ". Call search_photos."};
  const lib::Photo& photo = *row;
  const lib::PhotoMeta& meta = photo.meta;

  // The path "trips/a.jpg" gives the folder "trips". A bare "a.jpg" gives an empty folder, which
  // is answered as null below.
  const std::filesystem::path folder = std::filesystem::path(photo.path).parent_path();
  json::Array keywords;
  keywords.reserve(meta.keywords.size());
  for (const std::string& keyword : meta.keywords) keywords.push_back(text_value(keyword));
  std::optional<json::Value> develop;
  // Settings that cannot be turned into a value leave develop empty. It then goes out as null and
  // the rest of the answer still stands.
  if (auto tree = settings::settings_to_value(meta.settings)) develop = std::move(*tree);

  json::Object data;
  data.set("id", photo.id);
  data.set("file", text_value(photo.file_name));
  data.set("folder", folder.empty() ? json::Value(nullptr) : text_value(folder.string()));
  data.set("width", photo.width);
  data.set("height", photo.height);
  data.set("bytes", photo.size);
  data.set("taken", text_value(photo.taken));
  data.set("camera", text_value(photo.camera));
  data.set("lens", text_value(photo.lens));
  data.set("exposure", text_value(imaging::exposure_summary(photo)));
  data.set("gps", photo.position ? position_value(photo.position->lat, photo.position->lon) : json::Value(nullptr));
  data.set("rating", meta.rating);
  data.set("flag", flag_word(meta.flag));
  data.set("label", label_word(meta.label));
  data.set("title", text_value(meta.title));
  data.set("caption", text_value(meta.caption));
  data.set("keywords", json::Value(std::move(keywords)));
  data.set("edited", !settings::is_unedited(meta.settings));
  data.set("develop", json_value_or(std::move(develop), json::Value(nullptr)));

  // A file name may hold bytes that are not valid UTF-8, so it is repaired before it joins the
  // answer's text.
  std::string text = json::to_valid_utf8(photo.file_name) + ", " + std::to_string(photo.width) + " \u00d7 " +
                     std::to_string(photo.height) + " px.";
  return ToolOutput{std::move(text), json::Value(std::move(data)), std::nullopt};
}

// The selection and the current photo are written together so that they agree: ids 7 and 3 make 7
// current, and an empty list clears both. The notification goes out even when no library is open.
void select_step(editor::Editor& editor, const PhotoIds& ids) {
  if (editor.library) {
    editor.library->selected = ids;
    editor.library->current = ids.empty() ? std::nullopt : std::optional<std::int64_t>(ids.front());
  }
  editor.notify();
}

ToolCallOutcome select_photos(editor::Editor& editor, const DispatchState&, SelectArgs args) {
  auto targets = resolve_target_ids(editor, args.ids);
  // Leaving here on an error keeps the old selection as it was.
  if (!targets) return targets.error();
  select_step(editor, *targets);
  return ToolOutput{"Selected.", std::nullopt, std::nullopt};
}

}  // namespace photo_app::ai
