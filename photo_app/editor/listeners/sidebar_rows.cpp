/*
 * Turns clicks in the Library's info panel and sources sidebar into changes of the editor. The
 * parsing functions read an element id or key into a typed value and answer nullopt for one they
 * do not know; the click functions take such a value and run one command on the Editor that
 * update_editor hands them. Nothing is kept between calls, so parsing an id changes nothing and
 * may be done without an editor. Smart-album chips take one more step: the chip's position is
 * first translated into a rule, which then goes into the album's rules.
 */
#include "photo_app/editor/listeners/sidebar_rows.h"

#include <array>
#include <charconv>

#include "photo_app/editor/commands/album_commands.h"
#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/library_panel_commands.h"
#include "photo_app/editor/commands/photo_commands.h"
#include "photo_app/editor/commands/texts.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/listeners/id_parts.h"
#include "photo_app/editor/listeners/texts.h"
#include "photo_app/editor/smart_rules.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"

namespace photo_app::editor::listeners {

namespace cmd = photo_app::editor::commands;
namespace lib = photo_app::library;

void label_clicked(const EditorRef& editor, lib::Label label) {
  update_editor(editor, [label](Editor& e) { set_label(e, label); });
}

// The key is what follows "flag-" in the element id. An unknown key gives nullopt and not
// Flag::None, because None is itself a choice: it clears the flag.
std::optional<lib::Flag> flag_of_key(std::string_view key) {
  if (key == "picked") return lib::Flag::Pick;
  if (key == "rejected") return lib::Flag::Reject;
  if (key == "none") return lib::Flag::None;
  return std::nullopt;
}

void flag_clicked(const EditorRef& editor, lib::Flag flag) {
  update_editor(editor, [flag](Editor& e) { cmd::flag_photos(e, flag); });
}

void info_star_clicked(const EditorRef& editor, std::uint8_t stars) {
  update_editor(editor, [stars](Editor& e) { set_rating(e, stars); });
}

// The callback borrows the keyword by reference, so it relies on update_editor running it before
// this call returns.
void keyword_remove_clicked(const EditorRef& editor, const std::string& keyword) {
  update_editor(editor, [&keyword](Editor& e) { cmd::remove_keyword(e, keyword); });
}

ui::components::Tip keyword_remove_tip() { return ui::components::Tip::titled(text_of(ListenerText::RemoveKeyword)); }

// Searches the same table that quick_fix_clicked uses, so an id is known exactly when its button
// stands in that table.
std::optional<cmd::QuickFix> quick_fix_of(std::string_view id) {
  for (const cmd::QuickFixButton& button : cmd::quick_fix_buttons())
    if (button.id == id) return button.fix;
  return std::nullopt;
}

// The table is searched again for the fix's label, which goes to the command as text in the
// language of the moment. The loop does not stop at a match, so a fix must stand in the table
// once.
void quick_fix_clicked(const EditorRef& editor, cmd::QuickFix fix) {
  for (const cmd::QuickFixButton& button : cmd::quick_fix_buttons())
    if (button.fix == fix)
      update_editor(editor, [&](Editor& e) { cmd::quick_fix(e, fix, cmd::text_of(button.label)); });
}

void look_item_chosen(const EditorRef& editor, const std::string& look_key, const std::string& display_name) {
  update_editor(editor, [&](Editor& e) { cmd::apply_look_to_selection(e, look_key, display_name); });
}

// Tries each row's prefix and accepts a position only inside that row: "rule-days-3" gives the
// Days row at position 3, while "rule-days-4" gives nullopt because the row has four positions, 0
// to 3.
std::optional<RuleChip> rule_chip(std::string_view id) {
  struct RowPrefix {
    std::string_view prefix;
    RuleChip::Row row;
    std::uint8_t positions;
  };
  // The last number is the count of positions, one more than the highest. apply_rule_chip does not
  // check the position itself, so this count must stay in step with its cases.
  static constexpr std::array<RowPrefix, 5> kRows{{
      {"rule-stars-", RuleChip::Row::Stars, 6},
      {"rule-flag-", RuleChip::Row::Flag, 3},
      {"rule-label-", RuleChip::Row::Label, 6},
      {"rule-edited-", RuleChip::Row::Edited, 3},
      {"rule-days-", RuleChip::Row::Days, 4},
  }};
  for (const RowPrefix& row : kRows) {
    const auto position = number_after(id, row.prefix);
    // The bound is tested before the cast, so the narrowing to eight bits cannot turn a large
    // number into a valid position.
    if (position && *position < row.positions) return RuleChip{row.row, static_cast<std::uint8_t>(*position)};
  }
  return std::nullopt;
}

// Writes only the field of the chip's row and leaves the other rules alone. Position 0 empties the
// rule, except for stars, where it is a minimum rating of 0.
void apply_rule_chip(lib::Rules& rules, RuleChip chip) {
  const std::uint8_t p = chip.position;
  switch (chip.row) {
    case RuleChip::Row::Stars:
      rules.min_rating = p;
      return;
    case RuleChip::Row::Flag:
      rules.flag = p == 0 ? std::nullopt : std::optional(p == 1 ? lib::FlagRule::picked : lib::FlagRule::rejected);
      return;
    case RuleChip::Row::Label:
      // The cast needs LabelRule to number its labels from 1 in the order of the chips.
      rules.label = p == 0 ? std::nullopt : std::optional(static_cast<lib::LabelRule>(p));
      return;
    case RuleChip::Row::Edited:
      // Position 1 stores true and 2 stores false. False is a rule of its own, unlike the empty
      // value, which does not look at edits.
      rules.edited = p == 0 ? std::nullopt : std::optional(p == 1);
      return;
    case RuleChip::Row::Days: {
      static constexpr std::array<std::uint32_t, 3> kDays{7, 30, 365};
      // Position 0 has no entry, hence the minus one: position 3 reads kDays[2], 365. A higher
      // position would read past the array.
      rules.days = p == 0 ? std::nullopt : std::optional(kDays[p - 1]);
      return;
    }
  }
}

void rule_chip_clicked(const EditorRef& editor, std::int64_t album, RuleChip chip) {
  update_editor(editor, [&](Editor& e) {
    change_smart_rules(e, album, [chip](lib::Rules& rules) { apply_rule_chip(rules, chip); });
  });
}

// Whole names are compared first, then the prefixes with a number, then the keyword text.
std::optional<lib::Source> source_of_row(std::string_view id) {
  using S = lib::Source;
  if (id == "all") return S{S::AllPhotos{}};
  if (id == "last-import") return S{S::LastImport{}};
  if (id == "picked") return S{S::Picked{}};
  if (id == "edited") return S{S::Edited{}};
  if (id == "copies") return S{S::Copies{}};
  if (auto folder = number_after(id, "folder-")) return S{S::Folder{*folder}};
  if (auto album = number_after(id, "album-")) return S{S::Album{*album}};
  // Eight is the length of "keyword-", so a bare prefix is no source. The rest is taken as it
  // stands, hyphens included: "keyword-black-white" gives "black-white".
  if (id.starts_with("keyword-") && id.size() > 8) return S{S::Keyword{std::string(id.substr(8))}};
  return std::nullopt;
}

// The source is this function's own copy and is moved on, so the callback can be run only once.
void source_clicked(const EditorRef& editor, lib::Source source) {
  update_editor(editor, [&source](Editor& e) { set_source(e, std::move(source)); });
}

void fold_clicked(const EditorRef& editor, std::int64_t folder) {
  update_editor(editor, [folder](Editor& e) { cmd::toggle_folder(e, folder); });
}

// The tip tells what a click will do, not the present state: an open folder offers to hide.
ui::components::Tip fold_tip(bool open) {
  return ui::components::Tip::titled(text_of(open ? ListenerText::HideFoldersInside : ListenerText::ShowFoldersInside));
}

void import_clicked(const EditorRef& editor) {
  update_editor(editor, [](Editor& e) { cmd::command_host(e).choose_import_sources(e); });
}

ui::components::Tip import_tip() { return ui::components::Tip::titled(text_of(ListenerText::ImportTip)); }

void add_album_clicked(const EditorRef& editor, bool smart) {
  update_editor(editor, [smart](Editor& e) {
    cmd::open_name_sheet(e, smart ? cmd::NamePurpose::NewSmartAlbum : cmd::NamePurpose::NewAlbum);
  });
}

void sort_chosen(const EditorRef& editor, shell::settings::SortOrder sort) {
  update_editor(editor, [sort](Editor& e) { cmd::choose_sort(e, sort); });
}

}  // namespace photo_app::editor::listeners
