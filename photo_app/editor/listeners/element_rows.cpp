/*
 * Maps an element's id to the callable that runs when the element is used. For clicks, click_row
 * tries four lookups in turn and keeps the first match, while segment_row and slider_row search
 * tables of their own. The id is parsed once, during the lookup, and the keys and numbers cut from
 * it here are copied into the callable, so nothing is parsed again when the user clicks or drags.
 * The handler functions at the end bind that callable to a weak Editor reference in the shape the
 * controls expect. An id that matches nothing gives an empty result, not an error.
 */
#include "photo_app/editor/listeners/element_rows.h"

#include <array>
#include <string>
#include <utility>

#include "photo_app/editor/commands/mask_commands.h"
#include "photo_app/editor/listeners/curve_wheel.h"
#include "photo_app/editor/listeners/edit_rows.h"
#include "photo_app/editor/listeners/id_parts.h"
#include "photo_app/editor/listeners/menus.h"
#include "photo_app/editor/listeners/sidebar_rows.h"
#include "photo_app/editor/listeners/toolbar_rows.h"
#include "photo_app/editor/map/map_workspace.h"
#include "photo_app/editor/panels/develop_sliders.h"
#include "photo_app/editor/update.h"
#include "ui/components/looks.h"

namespace photo_app::editor::listeners {

namespace cmd = photo_app::editor::commands;
namespace lib = photo_app::library;

namespace {

using Plain = void (*)(const EditorRef&);

// On the Editor through its update path.
ClickRow on_editor(void (*body)(Editor&)) {
  // The closure holds a plain function pointer, so a body passed here must be a free function or a
  // lambda without captures.
  return [body](const EditorRef& editor) { update_editor(editor, body); };
}

// The rule editor's album: the one its text inputs show, else the smart
// album the list shows.
std::optional<std::int64_t> rules_album(const Editor& editor) {
  // The album of the text inputs wins even when the list has moved on to another source.
  if (editor.rule_inputs_album) return editor.rule_inputs_album;
  if (!editor.library) return std::nullopt;
  // get_if gives null when the source is of another kind, and the function then falls through to
  // none.
  if (const auto* album = std::get_if<lib::Source::Album>(&editor.library->source.kind)) return album->id;
  return std::nullopt;
}

// Matches whole ids by a linear scan. The array size has to follow the entries: one too many fails
// to compile, while one too few leaves a pair with an empty id and a null function at the end.
// Several ids may share one row, as "import" and "add-folder" do.
std::optional<ClickRow> fixed_click(std::string_view id) {
  static const std::array<std::pair<std::string_view, Plain>, 40> kRows{{
      // Title area, slideshow and placeholders
      {"help", help_clicked},
      {"slide-prev", slide_previous_clicked},
      {"slide-next", slide_next_clicked},
      {"slide-play", slide_play_clicked},
      {"slide-captions", slide_text_clicked},
      {"empty-library", empty_library_clicked},
      {"empty-slideshow", empty_slideshow_clicked},
      // Sources sidebar
      {"import", import_clicked},
      {"add-folder", import_clicked},
      {"add-album", [](const EditorRef& e) { add_album_clicked(e, false); }},
      {"add-smart", [](const EditorRef& e) { add_album_clicked(e, true); }},
      // Develop panel
      {"auto", auto_clicked},
      {"reset", reset_clicked},
      {"auto-level", auto_level_clicked},
      {"crop-level", auto_level_clicked},
      // Left panel
      {"save-look", save_look_clicked},
      {"history-original", history_original_clicked},
      {"clear-history", clear_history_clicked},
      {"take-snapshot", take_snapshot_clicked},
      {"no-snapshots", take_snapshot_clicked},
      // Tool options
      {"crop-left", [](const EditorRef& e) { crop_turn_clicked(e, -1); }},
      {"crop-right", [](const EditorRef& e) { crop_turn_clicked(e, +1); }},
      {"crop-flip", crop_flip_clicked},
      {"crop-reset", crop_reset_clicked},
      {"crop-done", tool_done_clicked},
      {"spots-done", tool_done_clicked},
      {"masks-done", tool_done_clicked},
      {"delete-spot", delete_spot_clicked},
      {"spot-delete", delete_spot_clicked},
      {"remove-spots", remove_spots_clicked},
      {"spots-clear", remove_spots_clicked},
      {"find-red-eyes", find_red_eyes_clicked},
      // Masks panel
      {"mask-overlay", mask_area_clicked},
      {"mask-invert", mask_invert_clicked},
      {"mask-duplicate", mask_duplicate_clicked},
      {"mask-delete", mask_delete_clicked},
      // Edit toolbar
      {"before-after", before_after_clicked},
      {"split", split_clicked},
      {"side-by-side", side_by_side_clicked},
      {"zoom-one", zoom_one_clicked},
  }};
  for (const auto& [row_id, row] : kRows)
    if (row_id == id) return ClickRow(row);

  static const std::array<std::pair<std::string_view, EditTool>, 4> kTools{{
      {"tool-crop", EditTool::Crop},
      {"tool-spots", EditTool::Spots},
      {"tool-masks", EditTool::Masks},
      {"tool-red-eye", EditTool::RedEye},
  }};
  // The tool is copied into the closure, which makes this a capturing lambda. That is why the
  // tools have a table of their own and don't fit among the plain function pointers above.
  for (const auto& [tool_id, tool] : kTools)
    if (tool_id == id) return [tool = tool](const EditorRef& e) { tool_clicked(e, tool); };

  // The Map workspace's buttons are the map's own handlers.
  if (id == "map-zoom-in") return on_editor(map::zoom_map_in);
  if (id == "map-zoom-out") return on_editor(map::zoom_map_out);
  // Fitting is skipped while no library is open, a check the zoom buttons beside it don't make.
  if (id == "map-fit") return on_editor([](Editor& e) {
    if (e.library) map::fit_map_clicked(e);
  });
  if (id == "empty-map") return on_editor(map::show_library_from_map);
  // The check box shows the state it flips.
  if (id == "fringes") return [](const EditorRef& e) {
    // The state is read at the click, not when the row is made, so one row keeps toggling
    // correctly. Because the Editor is dereferenced here, ahead of the called row, both it and the
    // shown photo have to be tested first.
    if (e && e->shown) fringes_clicked(e, !e->shown->settings.lens.remove_fringes);
  };
  return std::nullopt;
}

// Reads ids made of a prefix and a value. "survey-remove-12" gives photo 12, and
// "survey-remove-12a" gives nothing, because number_after demands digits to the end.
std::optional<ClickRow> library_click(std::string_view id) {
  if (auto chip = filter_chip(id)) return [chip = *chip](const EditorRef& e) { filter_chip_clicked(e, chip); };
  // Key "none" is label 0 and is turned away here, so "f-label-none" gets no filter row from this
  // branch, while "f-label-red" carries 1.
  if (auto key = text_after(id, "f-label-"))
    if (auto label = label_of_key(*key); label && *label > 0)
      return [label = *label](const EditorRef& e) { label_filter_clicked(e, label); };
  if (auto photo = number_after(id, "survey-remove-"))
    return [photo = *photo](const EditorRef& e) { survey_remove_clicked(e, photo); };
  // The keyword is copied into a string because text_after returns a view into the id, which may
  // be gone by the time of the click.
  if (auto keyword = text_after(id, "kw-suggest-"))
    return [keyword = std::string(*keyword)](const EditorRef& e) { keyword_suggestion_clicked(e, keyword); };
  return std::nullopt;
}

std::optional<ClickRow> info_click(std::string_view id) {
  // Unlike the filter swatches, label 0 is accepted here, so "label-none" is a valid choice.
  if (auto key = text_after(id, "label-"))
    if (auto label = label_of_key(*key))
      return [label = static_cast<lib::Label>(*label)](const EditorRef& e) { label_clicked(e, label); };
  if (auto key = text_after(id, "flag-"))
    if (auto flag = flag_of_key(*key)) return [flag = *flag](const EditorRef& e) { flag_clicked(e, flag); };
  // The range is tested before the value is narrowed to eight bits. Without the test
  // "info-stars-257" would wrap to 1 and pass for one star.
  if (auto stars = number_after(id, "info-stars-"); stars && *stars >= 1 && *stars <= 5)
    return [stars = static_cast<std::uint8_t>(*stars)](const EditorRef& e) { info_star_clicked(e, stars); };
  if (auto keyword = text_after(id, "kw-remove-"))
    return [keyword = std::string(*keyword)](const EditorRef& e) { keyword_remove_clicked(e, keyword); };
  if (auto key = text_after(id, "qf-look-"))
    return [key = std::string(*key)](const EditorRef& e) {
      look_item_chosen(e, key, std::string(ui::components::look_display_name(key)));
    };
  if (auto fix = quick_fix_of(id)) return [fix = *fix](const EditorRef& e) { quick_fix_clicked(e, fix); };
  if (auto chip = rule_chip(id))
    return [chip = *chip](const EditorRef& e) {
      // rules_album takes a reference, so a null Editor has to be caught before the call. The
      // album is looked up at each click, so the chip follows whichever album is showing then, and
      // with no album the click does nothing.
      if (!e) return;
      if (auto album = rules_album(*e)) rule_chip_clicked(e, *album, chip);
    };
  if (auto source = source_of_row(id))
    return [source = *source](const EditorRef& e) { source_clicked(e, source); };
  // "folder-12" can't be taken for a fold row, since its fifth character is "e" where this prefix
  // has a hyphen.
  if (auto folder = number_after(id, "fold-")) return [folder = *folder](const EditorRef& e) { fold_clicked(e, folder); };
  // A name that isn't among the sort orders runs off the loop and ends in none.
  if (auto name = text_after(id, "sort-"))
    for (const auto& [sort_name, sort] : sort_orders())
      if (sort_name == *name) return [sort = sort](const EditorRef& e) { sort_chosen(e, sort); };
  return std::nullopt;
}

std::optional<ClickRow> edit_click(std::string_view id) {
  if (auto name = text_after(id, "wb-"))
    for (const auto& [preset_name, preset] : panels::light_source_presets())
      if (preset_name == *name) return [preset = preset](const EditorRef& e) { white_balance_chosen(e, preset); };
  if (auto button = quick_button_of(id))
    return [button = *button](const EditorRef& e) { quick_button_clicked(e, button); };
  // The number is a position in the list of looks, whereas "look-" below carries a key. The cast
  // can't meet a negative value because number_after accepts no sign.
  if (auto index = number_after(id, "delete-look-"))
    return [index = static_cast<std::size_t>(*index)](const EditorRef& e) { delete_look_clicked(e, index); };
  // "look-strength" is the id of a slider, so it is kept from being read as a look whose key is
  // "strength".
  if (auto key = text_after(id, "look-"); key && *key != "strength")
    return [key = std::string(*key)](const EditorRef& e) { look_clicked(e, key); };
  if (auto snapshot = number_after(id, "delete-snapshot-"))
    return [snapshot = *snapshot](const EditorRef& e) { delete_snapshot_clicked(e, snapshot); };
  // The bound keeps the cast within the values 0 to 4; "add-mask-5" gets no row.
  if (auto kind = number_after(id, "add-mask-"); kind && *kind <= 4)
    return [kind = static_cast<cmd::MaskKind>(*kind)](const EditorRef& e) { add_mask_clicked(e, kind); };
  // Mask ids are 32 bits wide while the parsed number has 64. Without the bound, 4294967296 would
  // wrap to 0 and address another mask.
  if (auto mask = number_after(id, "mask-row-"); mask && *mask <= UINT32_MAX)
    return [mask = static_cast<std::uint32_t>(*mask)](const EditorRef& e) { mask_row_clicked(e, mask); };
  if (auto mask = number_after(id, "mask-eye-"); mask && *mask <= UINT32_MAX)
    return [mask = static_cast<std::uint32_t>(*mask)](const EditorRef& e) { mask_eye_clicked(e, mask); };
  return std::nullopt;
}

}  // namespace

// Whole ids are tried before the prefix families, so an id listed in the fixed table can't be
// claimed by a parser further down. Keep that order when adding a family.
std::optional<ClickRow> click_row(std::string_view id) {
  if (auto row = fixed_click(id)) return row;
  if (auto row = library_click(id)) return row;
  if (auto row = edit_click(id)) return row;
  return info_click(id);
}

// The index is handed on unchecked, so each row has to cope with one outside its range, as
// library_view_chosen does by falling back to the grid.
std::optional<SegmentRow> segment_row(std::string_view id) {
  static const std::array<std::pair<std::string_view, void (*)(const EditorRef&, std::size_t)>, 7> kRows{{
      {"library-view", library_view_chosen},
      {"treatment", treatment_chosen},
      {"curve-channel", curve_channel_chosen},
      {"grading-range", grading_range_chosen},
      {"edit-left", left_tab_chosen},
      {"spot-mode", spot_mode_chosen},
      {"brush-mode", brush_mode_chosen},
  }};
  for (const auto& [row_id, row] : kRows)
    if (row_id == id) return SegmentRow(row);
  return std::nullopt;
}

// Looks for whole ids first, then the numbered and mixer families, and last the sliders that need
// a mask.
std::optional<SliderRow> slider_row(std::string_view id, std::optional<std::uint32_t> mask) {
  static const std::array<std::pair<std::string_view, void (*)(const EditorRef&, double)>, 9> kRows{{
      {"slide-seconds", slide_seconds_changed},
      {"crop-angle", crop_angle_changed},
      {"look-strength", look_strength_changed},
      {"spot-size", spot_size_changed},
      {"spot-feather", spot_feather_changed},
      {"spot-opacity", spot_opacity_changed},
      {"brush-size", brush_size_changed},
      {"brush-feather", brush_feather_changed},
      {"grade-lum", grading_luminance_changed},
  }};
  for (const auto& [row_id, row] : kRows)
    if (row_id == id) return SliderRow(row);
  // The number is only checked for form and then dropped: "grade-lum-2" runs the same row as
  // "grade-lum", and "grade-lum-x" doesn't match here.
  if (number_after(id, "grade-lum-")) return SliderRow(grading_luminance_changed);
  if (auto slider = mixer_slider(id))
    return [slider = *slider](const EditorRef& e, double v) { mixer_slider_changed(e, slider, v); };
  // The ids below act on a particular mask, so without one they have no row.
  if (!mask) return std::nullopt;
  // Feather and amount are tested ahead of the loop over local sliders, so those two names are
  // taken even if a local slider had the same key.
  if (id == "mask-feather") return [m = *mask](const EditorRef& e, double v) { mask_feather_changed(e, m, v); };
  if (id == "mask-amount") return [m = *mask](const EditorRef& e, double v) { mask_amount_changed(e, m, v); };
  if (auto key = text_after(id, "mask-"))
    for (const cmd::LocalSlider& local : cmd::local_sliders())
      if (local.key == *key)
        return [m = *mask, key = std::string(*key)](const EditorRef& e, double v) { mask_local_changed(e, m, key, v); };
  return std::nullopt;
}

// The lookup happens once, when the view is built. An unknown id gives an empty handler, which a
// caller can test for. The closure owns the row but holds the Editor weakly, so a control that
// outlives the Editor doesn't keep it alive.
ui::components::Handler click_handler(EditorRef editor, std::string_view id) {
  auto row = click_row(id);
  if (!row) return {};
  return [editor = std::move(editor), row = std::move(*row)](QWidget&) { row(editor); };
}

ui::components::segmented::SegmentedControl::ChangeHandler segment_handler(EditorRef editor, std::string_view id) {
  auto row = segment_row(id);
  if (!row) return {};
  return [editor = std::move(editor), row = std::move(*row)](std::size_t index, QWidget&) { row(editor, index); };
}

// The mask is fixed when the handler is made. When the panel turns to another mask its sliders
// need new handlers, or they would go on changing the earlier one.
ui::components::slider::Slider::ChangeHandler slider_handler(EditorRef editor, std::string_view id,
                                                             std::optional<std::uint32_t> mask) {
  auto row = slider_row(id, mask);
  if (!row) return {};
  return [editor = std::move(editor), row = std::move(*row)](double value, QWidget&) { row(editor, value); };
}

}  // namespace photo_app::editor::listeners
