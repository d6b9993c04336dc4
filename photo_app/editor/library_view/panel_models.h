#pragma once
// What the Library workspace's bars and panels show, as plain records made
// from the Editor's state: the header's filter chips, sort entries and view
// segments, the status bar's texts and size steps, the sidebar's rows, the
// info panel's fact rows, the smart-album rule chips, the tile's context
// menu and the Edit workspace's hint. The widgets draw these records; a
// control's change is carried in its record.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "photo_app/editor/commands/photo_actions.h"
#include "photo_app/editor/editor.h"
#include "photo_app/editor/library_view/texts.h"
#include "photo_app/library/library.h"
#include "photo_app/library/photo.h"

namespace photo_app::editor::library_view {

// --- Header bar -------------------------------------------------------------------

struct FilterChip {
  std::string id;
  LibraryText label;
  bool active = false;
  std::function<void(library::Filter&)> change;
};
// "f-all", "f-picked", "f-three", "f-edited" and, in Advanced mode, "f-rejected".
std::vector<FilterChip> filter_chips(const library::Filter& filter, bool advanced);

struct ViewSegment {
  std::string icon;
  LibraryText label;
  LibraryText tip;
  std::string key;
  std::optional<LibraryText> alias;
};
std::vector<ViewSegment> view_segments();
// The segment index the view switch reports: 4 and above is the grid.
LibraryView view_of_segment(std::size_t index);

// "f-label-none" … "f-label-purple".
std::string label_swatch_id(int label);

// --- Status bar ---------------------------------------------------------------------

// "Photos: 1234, selected: 2", then four spaces and the undo notice.
std::string status_text(std::size_t photos, std::size_t selected, const std::optional<std::string>& undo_notice);
std::string job_text(JobKind kind, std::uint64_t done, std::uint64_t total);
// The stored size plus the step, held to 120..320 (worked in signed numbers,
// so a step below a small size never wraps).
std::uint32_t stepped_thumb_size(std::uint32_t stored, int step);
// "Size 160 px" with the stored size as it is.
std::string thumb_size_text(std::uint32_t stored);

// --- Sources sidebar -------------------------------------------------------------------

struct SourceRow {
  std::string id;
  std::string icon;
  std::string text;
  std::uint32_t count = 0;
  library::Source source;
  bool current = false;
  float left_padding = 12;
  // Folder rows with sub-folders: the fold button's state.
  std::optional<bool> folded;
  std::optional<std::string> tip;        // a folder's path
  std::optional<std::string> menu_path;  // a folder's path for its menu
  std::optional<std::int64_t> album;     // album rows
  std::string album_name;
};
bool same_source(const library::Source& a, const library::Source& b);

struct SidebarModel {
  std::vector<SourceRow> library_rows;
  std::vector<SourceRow> folder_rows;
  std::vector<SourceRow> album_rows;
  bool show_smart_section = false;
  std::vector<SourceRow> smart_rows;
  std::vector<SourceRow> keyword_rows;  // at most 200
};
inline constexpr std::size_t kSidebarKeywordLimit = 200;
SidebarModel sidebar_model(const library::Library& library, const std::set<std::int64_t>& folded, bool advanced);

// --- Info panel ----------------------------------------------------------------------------

struct FactRow {
  LibraryText label;
  std::string value;
  friend bool operator==(const FactRow&, const FactRow&) = default;
};
std::vector<FactRow> fact_rows(const library::Photo& photo);

// The keywords of the library the photo lacks (ASCII case ignored), in list
// order, at most `limit`.
std::vector<std::string> keyword_suggestions(const std::vector<library::KeywordCount>& keywords,
                                             const std::vector<std::string>& photo_keywords, std::size_t limit = 8);

// --- Smart-album rules -------------------------------------------------------------------------

struct RuleChip {
  std::string id;
  std::string label;
  bool selected = false;
  std::function<void(library::Rules&)> change;
};
struct RuleRow {
  LibraryText label;
  std::vector<RuleChip> chips;
};
// The five chip rows (Stars, Flag, Colour label, Edited, Taken).
std::vector<RuleRow> rule_rows(const library::Rules& rules);
// The smart album the info panel edits: the source's album when it is smart.
const library::Album* shown_smart_album(const library::Library& library);
// The tile menu's "Remove from this album": the source is a plain album.
bool shows_plain_album(const library::Library& library);

// --- Edit workspace ---------------------------------------------------------------------------

LibraryText edit_hint(EditTool tool, const std::optional<ShownPhoto>& shown);

}  // namespace photo_app::editor::library_view
