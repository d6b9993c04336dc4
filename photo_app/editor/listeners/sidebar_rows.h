#pragma once
// Listener rows of the Library workspace's info panel (colour label, flag,
// stars, keywords, quick fixes, the looks menu's items, the smart-album rule
// chips) and of its sources sidebar (sources, folder folds, the import and
// album buttons). The rows act on the target photos: the selection, else the
// current photo.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/listeners/library_rows.h"
#include "photo_app/library/albums.h"
#include "photo_app/library/photo_types.h"
#include "photo_app/library/query.h"
#include "shell/settings/preferences.h"

namespace photo_app::editor::listeners {

// --- Info panel ---------------------------------------------------------------------

// "label-{key}" (none, red … purple).
void label_clicked(const EditorRef& editor, library::Label label);
// "flag-picked", "flag-rejected", "flag-none".
std::optional<library::Flag> flag_of_key(std::string_view key);
void flag_clicked(const EditorRef& editor, library::Flag flag);
// The info panel's star n ("info-stars-{n}").
void info_star_clicked(const EditorRef& editor, std::uint8_t stars);
// "kw-remove-{keyword}".
void keyword_remove_clicked(const EditorRef& editor, const std::string& keyword);
ui::components::Tip keyword_remove_tip();
// "qf-auto", "qf-brighter" … "qf-bw".
std::optional<commands::QuickFix> quick_fix_of(std::string_view id);
void quick_fix_clicked(const EditorRef& editor, commands::QuickFix fix);
// "qf-look-{key}" of the looks menu: the look on every target photo.
void look_item_chosen(const EditorRef& editor, const std::string& look_key, const std::string& display_name);

// --- Smart-album rules ------------------------------------------------------------------------

// A chip of the rule editor: its row and its position in the row.
struct RuleChip {
  enum class Row : std::uint8_t { Stars, Flag, Label, Edited, Days };
  Row row = Row::Stars;
  std::uint8_t position = 0;
  friend bool operator==(const RuleChip&, const RuleChip&) = default;
};
// "rule-stars-{0..5}", "rule-flag-{0..2}", "rule-label-{0..5}",
// "rule-edited-{0..2}", "rule-days-{0..3}".
std::optional<RuleChip> rule_chip(std::string_view id);
// The chip's choice written into the rules: stars the minimum rating; flag
// any, pick, not used; label any, red … purple; edited any, yes, no; days
// any, 7, 30, 365.
void apply_rule_chip(library::Rules& rules, RuleChip chip);
// The chip of the smart album `album`: its rules changed and stored, the
// list shows what now matches. Nothing for an album that is gone.
void rule_chip_clicked(const EditorRef& editor, std::int64_t album, RuleChip chip);

// --- Sources sidebar -------------------------------------------------------------------------

// The source a sidebar row stands for: "all", "last-import", "picked",
// "edited", "copies", "folder-{id}", "album-{id}", "keyword-{text}".
std::optional<library::Source> source_of_row(std::string_view id);
void source_clicked(const EditorRef& editor, library::Source source);
// "fold-{folder id}".
void fold_clicked(const EditorRef& editor, std::int64_t folder);
ui::components::Tip fold_tip(bool open);
// "import" and "add-folder": the import chooser.
void import_clicked(const EditorRef& editor);
ui::components::Tip import_tip();
// "add-album", "add-smart": the name sheet for a new album or smart album.
void add_album_clicked(const EditorRef& editor, bool smart);

// --- Sort menu -------------------------------------------------------------------------------

// "sort-{name}": the list's order, kept in the preferences for the next start.
void sort_chosen(const EditorRef& editor, shell::settings::SortOrder sort);

}  // namespace photo_app::editor::listeners
