/*
 * Connects the Edit workspace's controls to editor commands: each handler wraps its control's
 * value in a small function and gives it to update_editor, which supplies the Editor to change.
 * Values are converted on the way, such as a segment number to a flag or a double to a float.
 * State that can change between building a panel and using it, such as the shown photo or the
 * chosen mask, is read inside the update. Two lookups turn element ids into typed values, and two
 * functions build tips.
 */
#include "photo_app/editor/listeners/edit_rows.h"

#include <array>

#include "base/check.h"
#include "photo_app/editor/commands/analysis_results.h"
#include "photo_app/editor/commands/crop_spot_commands.h"
#include "photo_app/editor/commands/edit_panel_commands.h"
#include "photo_app/editor/commands/mask_commands.h"
#include "photo_app/editor/commands/settings_transfer.h"
#include "photo_app/editor/commands/view_commands.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/geometry_edits.h"
#include "photo_app/editor/history_panel.h"
#include "photo_app/editor/listeners/id_parts.h"
#include "photo_app/editor/listeners/texts.h"
#include "photo_app/editor/texts.h"
#include "photo_app/editor/update.h"
#include "photo_app/settings/looks.h"
#include "ui/components/looks.h"

namespace photo_app::editor::listeners {

namespace cmd = photo_app::editor::commands;

namespace {

// The chosen mask of the shown photo, for the mask buttons.
template <class Body>
void on_selected_mask(const EditorRef& editor, Body body) {
  // The chosen mask is looked up when the click is handled, not when the panel was built. Without
  // a shown photo or a chosen mask the body is never called, so the click edits nothing.
  update_editor(editor, [&body](Editor& e) {
    if (e.shown && e.shown->selected_mask) body(e, *e.shown->selected_mask);
  });
}

}  // namespace

// --- Sliders ------------------------------------------------------------------------

void develop_slider_changed(const EditorRef& editor, std::string_view key, const std::string& label,
                            const cmd::SliderSetter& setter, double value) {
  // Key, label and setter are captured by reference, so they have to stay alive until
  // update_editor returns. The slider's double is narrowed to float here.
  update_editor(editor, [&](Editor& e) { cmd::develop_slider(e, key, label, static_cast<float>(value), setter); });
}

std::optional<MixerSlider> mixer_slider(std::string_view id) {
  static constexpr std::array<std::pair<std::string_view, cmd::MixerList>, 4> kLists{{
      {"hue-", cmd::MixerList::Hue},
      {"sat-", cmd::MixerList::Saturation},
      {"lum-", cmd::MixerList::Luminance},
      {"bw-", cmd::MixerList::BlackWhite},
  }};
  // The prefix picks the list and the number after it the band. "sat-0" gives Saturation with band
  // 0, while "hue-8" is refused because there are eight bands, numbered 0 to 7. A refused number
  // doesn't end the loop, but no other prefix matches the same id, so the result is none.
  for (const auto& [prefix, list] : kLists)
    if (const auto band = number_after(id, prefix); band && *band < settings::BandCount)
      return MixerSlider{list, static_cast<int>(*band)};
  return std::nullopt;
}

void mixer_slider_changed(const EditorRef& editor, MixerSlider slider, double value) {
  update_editor(editor, [&](Editor& e) { cmd::mixer_band(e, slider.list, slider.band, static_cast<float>(value)); });
}

void grading_luminance_changed(const EditorRef& editor, double value) {
  update_editor(editor, [value](Editor& e) { cmd::grading_luminance(e, static_cast<float>(value)); });
}

void crop_angle_changed(const EditorRef& editor, double degrees) {
  update_editor(editor, [degrees](Editor& e) {
    apply_straighten(e, std::string(editor_text(EditorText::Straightened)), static_cast<float>(degrees));
  });
}

void mask_local_changed(const EditorRef& editor, std::uint32_t mask, std::string_view key, double value) {
  // The mask id comes from the caller, so the edit goes to the mask the slider was built for, even
  // if another one has been chosen since. The feather and amount handlers below work the same way.
  update_editor(editor, [&](Editor& e) { cmd::local_slider(e, mask, key, value); });
}

void mask_feather_changed(const EditorRef& editor, std::uint32_t mask, double value) {
  update_editor(editor, [=](Editor& e) { cmd::mask_feather(e, mask, value); });
}

void mask_amount_changed(const EditorRef& editor, std::uint32_t mask, double value) {
  update_editor(editor, [=](Editor& e) { cmd::mask_amount(e, mask, value); });
}

void look_strength_changed(const EditorRef& editor, double value) {
  update_editor(editor, [value](Editor& e) {
    // The strength belongs to the look now applied, and its name is needed for the text passed on,
    // so without one there is nothing to do.
    if (!e.applied_look) return;
    cmd::look_strength(e, value, std::string(ui::components::look_display_name(e.applied_look->name)));
  });
}

// --- Develop panel -----------------------------------------------------------------------

void auto_clicked(const EditorRef& editor) { update_editor(editor, apply_auto_tone); }

// The command takes only the Editor, so it is passed directly without a lambda. Other handlers
// here do the same when their control carries no value.
void reset_clicked(const EditorRef& editor) { update_editor(editor, reset_photos); }

void treatment_chosen(const EditorRef& editor, std::size_t segment) {
  // Segment 1 is black and white; any other number means colour.
  update_editor(editor, [segment](Editor& e) { cmd::treatment(e, segment == 1); });
}

void white_balance_chosen(const EditorRef& editor, settings::WhiteBalance preset) {
  // The preset goes through the editor's command host, as do automatic straightening, built-in
  // looks and new masks.
  update_editor(editor, [preset](Editor& e) { cmd::command_host(e).set_white_balance(e, preset); });
}

void auto_level_clicked(const EditorRef& editor) {
  update_editor(editor, [](Editor& e) { cmd::command_host(e).auto_straighten(e); });
}

void curve_channel_chosen(const EditorRef& editor, std::size_t segment) {
  // The cast keeps only the low eight bits, so segment numbers must stay below 256: 256 would
  // arrive as channel 0. The grading range below has the same limit.
  update_editor(editor, [segment](Editor& e) { cmd::set_curve_channel(e, static_cast<std::uint8_t>(segment)); });
}

void grading_range_chosen(const EditorRef& editor, std::size_t segment) {
  update_editor(editor, [segment](Editor& e) { cmd::set_grading_range(e, static_cast<std::uint8_t>(segment)); });
}

void mixer_band_chosen(const EditorRef& editor, std::uint64_t band) {
  update_editor(editor, [band](Editor& e) { cmd::set_mixer_band(e, band); });
}

ui::components::Tip mixer_band_tip(std::uint64_t band) {
  // Checked before the band is added to the text number below, since a larger band would name a
  // text that belongs to something else.
  base::check(band < settings::BandCount, "a colour-mixer band is one of eight");
  // The band is used as an offset from Reds: band 0 gives Reds itself and band 3 the third text
  // after it. The band names in ListenerText therefore have to stay consecutive and in the mixer's
  // order.
  return ui::components::Tip::titled(
      text_of(static_cast<ListenerText>(static_cast<std::size_t>(ListenerText::Reds) + band)));
}

void fringes_clicked(const EditorRef& editor, bool on) {
  update_editor(editor, [on](Editor& e) { cmd::remove_fringes(e, on); });
}

ui::components::Tip fringes_tip() {
  return ui::components::Tip::titled(text_of(ListenerText::RemoveFringes))
      .with_detail(text_of(ListenerText::RemoveFringesDetail))
      .with_alias(text_of(ListenerText::RemoveFringesTerm));
}

// Ids must match in full. A new quick button needs its id added here, or it is reported as none.
std::optional<cmd::QuickButton> quick_button_of(std::string_view id) {
  if (id == "quick-shadows") return cmd::QuickButton::Shadows;
  if (id == "quick-sky") return cmd::QuickButton::Sky;
  if (id == "quick-straighten") return cmd::QuickButton::Straighten;
  return std::nullopt;
}

void quick_button_clicked(const EditorRef& editor, cmd::QuickButton button) {
  update_editor(editor, [button](Editor& e) { cmd::quick_button(e, button); });
}

// --- Left panel ---------------------------------------------------------------------------

void left_tab_chosen(const EditorRef& editor, std::size_t tab) {
  update_editor(editor, [tab](Editor& e) { cmd::set_left_panel_tab(e, tab); });
}

void look_clicked(const EditorRef& editor, std::string_view look_key) {
  // The look is found before the editor is touched, so an unknown key returns without starting an
  // update. The update then refers to this local result, which lives until the function ends.
  auto look = settings::find_look(look_key);
  if (!look) return;
  update_editor(editor, [&look](Editor& e) { cmd::command_host(e).apply_look_to_photo(e, *look); });
}

void saved_look_clicked(const EditorRef& editor, std::size_t index) {
  // The index is a position in the list of saved looks, not a lasting id, so it has to match the
  // list as it stands when the click is handled. Deleting a look shifts the ones after it; the
  // delete handler below depends on the same numbering.
  update_editor(editor, [index](Editor& e) { cmd::apply_saved_look(e, index); });
}

void delete_look_clicked(const EditorRef& editor, std::size_t index) {
  update_editor(editor, [index](Editor& e) { cmd::delete_saved_look(e, index); });
}

void save_look_clicked(const EditorRef& editor) { update_editor(editor, cmd::open_look_name_sheet); }

void history_row_clicked(const EditorRef& editor, const std::string& step_label, const settings::Settings& kept) {
  // The label and the kept settings are passed by reference without a copy, so the caller must
  // keep both alive until this returns. Version rows below follow the same rule.
  update_editor(editor, [&](Editor& e) { cmd::history_entry(e, step_label, kept); });
}

void history_original_clicked(const EditorRef& editor) { update_editor(editor, cmd::back_to_original); }

void clear_history_clicked(const EditorRef& editor) { update_editor(editor, cmd::clear_history); }

void take_snapshot_clicked(const EditorRef& editor) { update_editor(editor, take_snapshot); }

void snapshot_row_clicked(const EditorRef& editor, const std::string& name, const settings::Settings& kept) {
  update_editor(editor, [&](Editor& e) { cmd::snapshot_row(e, name, kept); });
}

void delete_snapshot_clicked(const EditorRef& editor, std::int64_t snapshot) {
  update_editor(editor, [snapshot](Editor& e) { cmd::delete_snapshot(e, snapshot); });
}

// --- Crop, spots and red-eye ----------------------------------------------------------------

void crop_turn_clicked(const EditorRef& editor, int direction) {
  // Only the sign of the direction counts: -5 turns by -1, while 0 and any positive number turn by
  // 1. One click is thus a single turn whatever number the button carries.
  update_editor(editor, [direction](Editor& e) { rotate_photos(e, direction < 0 ? -1 : 1); });
}

void crop_flip_clicked(const EditorRef& editor) { update_editor(editor, flip_photos); }

void crop_reset_clicked(const EditorRef& editor) { update_editor(editor, cmd::reset_crop); }

void aspect_clicked(const EditorRef& editor, std::optional<float> ratio) {
  // An empty ratio is passed on as it is and stands for a free crop.
  update_editor(editor, [ratio](Editor& e) { commit_crop(e, ratio); });
}

void tool_done_clicked(const EditorRef& editor) { update_editor(editor, cmd::close_tool); }

void spot_size_changed(const EditorRef& editor, double value) {
  update_editor(editor, [value](Editor& e) { cmd::set_spot_size(e, value); });
}

void spot_mode_chosen(const EditorRef& editor, std::size_t segment) {
  // Segment 0 blends the spot in, segment 1 copies exactly.
  update_editor(editor, [segment](Editor& e) { cmd::set_spot_copy(e, segment == 1); });
}

void spot_feather_changed(const EditorRef& editor, double value) {
  update_editor(editor, [value](Editor& e) {
    // The spot choice is kept with the shown photo, so the photo has to be checked before the
    // choice can be read. The choice itself is handed to the command unchecked; the opacity and
    // delete handlers do likewise.
    if (e.shown) cmd::spot_feather(e, e.shown->selected_spot, value);
  });
}

void spot_opacity_changed(const EditorRef& editor, double value) {
  update_editor(editor, [value](Editor& e) {
    if (e.shown) cmd::spot_opacity(e, e.shown->selected_spot, value);
  });
}

void delete_spot_clicked(const EditorRef& editor) {
  update_editor(editor, [](Editor& e) {
    if (e.shown) cmd::delete_spot(e, e.shown->selected_spot);
  });
}

void remove_spots_clicked(const EditorRef& editor) { update_editor(editor, cmd::remove_spots); }

void find_red_eyes_clicked(const EditorRef& editor) { update_editor(editor, cmd::find_red_eyes); }

// --- Masks panel ------------------------------------------------------------------------------

void add_mask_clicked(const EditorRef& editor, cmd::MaskKind kind) {
  update_editor(editor, [kind](Editor& e) { cmd::command_host(e).add_mask(e, kind); });
}

void mask_row_clicked(const EditorRef& editor, std::uint32_t mask) {
  update_editor(editor, [mask](Editor& e) { cmd::select_mask(e, mask); });
}

void mask_eye_clicked(const EditorRef& editor, std::uint32_t mask) {
  update_editor(editor, [mask](Editor& e) { cmd::toggle_mask_visible(e, mask); });
}

void mask_area_clicked(const EditorRef& editor) {
  // With no photo shown there is no area to toggle, yet the editor still notifies, so its
  // observers hear of the click although nothing changed.
  update_editor(editor, [](Editor& e) {
    if (e.shown)
      cmd::toggle_mask_area(e);
    else
      e.notify();
  });
}

// Inverting, duplicating and deleting share the helper at the top, so each command must accept the
// Editor and a mask id. The row and eye handlers instead name their own mask, which need not be
// the chosen one.
void mask_invert_clicked(const EditorRef& editor) { on_selected_mask(editor, cmd::toggle_mask_invert); }

void mask_duplicate_clicked(const EditorRef& editor) { on_selected_mask(editor, cmd::duplicate_mask); }

void mask_delete_clicked(const EditorRef& editor) { on_selected_mask(editor, cmd::delete_mask); }

void brush_mode_chosen(const EditorRef& editor, std::size_t segment) {
  // Segment 1 erases; any other segment paints.
  update_editor(editor, [segment](Editor& e) { cmd::set_brush_erase(e, segment == 1); });
}

void brush_size_changed(const EditorRef& editor, double value) {
  update_editor(editor, [value](Editor& e) { cmd::set_brush_size(e, value); });
}

void brush_feather_changed(const EditorRef& editor, double value) {
  update_editor(editor, [value](Editor& e) { cmd::set_brush_feather(e, value); });
}

}  // namespace photo_app::editor::listeners
