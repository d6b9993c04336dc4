/*
 * Builds the edits behind the develop controls and passes them to apply_edit. Shown-photo controls
 * go through edit_shown, which also decides whether the pending look survives; the info panel's
 * commands build a request for the target photos instead. Values that depend on editor state, such
 * as the curve channel or the grading range, are read before the request is built and captured by
 * value, so the change works on the photo's settings alone. Measuring operations are left to the
 * command host.
 */
#include "photo_app/editor/commands/develop_commands.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/texts.h"
#include "photo_app/library/lists.h"
#include "photo_app/library/save.h"
#include "photo_app/settings/looks.h"
#include "shell/placeholders.h"

namespace photo_app::editor::commands {

namespace lib = photo_app::library;
using settings::Settings;
using settings::WhiteBalance;

EditOutcome edit_shown(Editor& editor, std::string label, std::string merge_key, EditRequest::Change change) {
  if (!editor.shown) return {};
  // The test is on the start of the key: "look-strength" keeps the pending look, while "user-look"
  // does not begin with "look" and ends it like any slider. A new control that must keep the look
  // needs a key with that prefix.
  if (!merge_key.starts_with("look")) editor.applied_look.reset();
  return apply_edit(editor, EditRequest::for_shown(std::move(label), std::move(merge_key), std::move(change)));
}

// --- Quick fixes -------------------------------------------------------------------

std::span<const QuickFixButton> quick_fix_buttons() {
  // Static storage keeps the returned span valid after the function ends.
  static constexpr std::array<QuickFixButton, 7> kButtons{{
      {"qf-auto", CommandText::QuickAuto, QuickFix::Auto},
      {"qf-brighter", CommandText::QuickBrighter, QuickFix::Brighter},
      {"qf-darker", CommandText::QuickDarker, QuickFix::Darker},
      {"qf-warmer", CommandText::QuickWarmer, QuickFix::Warmer},
      {"qf-cooler", CommandText::QuickCooler, QuickFix::Cooler},
      {"qf-contrast", CommandText::QuickContrast, QuickFix::MoreContrast},
      {"qf-bw", CommandText::QuickBlackWhite, QuickFix::BlackWhite},
  }};
  return kButtons;
}

namespace {

// Warmer and Cooler: from a preset, its own temperature and tint moved by
// ±10; from automatic or custom the photo's temperature, its tint kept.
void move_white_balance(Settings& s, float step) {
  struct Preset {
    WhiteBalance preset;
    float temperature, tint;
  };
  // Auto and Custom are left out on purpose of the lookup below: not finding a preset is what
  // selects the branch that starts from the photo's own temperature.
  static constexpr Preset kPresets[] = {
      {WhiteBalance::AsShot, 0, 0},       {WhiteBalance::Daylight, 4, 0}, {WhiteBalance::Cloudy, 12, 3},
      {WhiteBalance::Shade, 22, 6},       {WhiteBalance::Tungsten, -45, 2}, {WhiteBalance::Fluorescent, -30, 18},
      {WhiteBalance::Flash, 8, 0},
  };
  const auto preset = std::find_if(std::begin(kPresets), std::end(kPresets),
                                   [&](const Preset& p) { return p.preset == s.white_balance; });
  if (preset != std::end(kPresets)) {
    // No clamp is needed, since the table's extremes moved by 10 stay well inside the scale: Shade
    // gives 22 + 10 = 32 and Tungsten gives -45 - 10 = -55. The photo's stored temperature is
    // ignored here because the preset defines the starting point.
    s.temperature = preset->temperature + step;
    s.tint = preset->tint;
  } else {
    // Here repeated presses can reach the end of the scale: 95 + 10 is held at 100.
    s.temperature = std::clamp(s.temperature + step, -100.0f, 100.0f);
  }
  // Makes the next press continue from the stored numbers. Cloudy and Warmer give 22 with tint 3;
  // a second Warmer takes the other branch and gives 32, still with tint 3.
  s.white_balance = WhiteBalance::Custom;
}

}  // namespace

void apply_quick_fix(Settings& s, QuickFix fix) {
  switch (fix) {
    case QuickFix::Auto:
      // Automatic tone is not a fixed step on the settings; quick_fix sends it elsewhere before
      // getting here.
      break;
    case QuickFix::Brighter:
      // Stops at the limit instead of passing it: 4.8 + 0.33 would be 5.13 and becomes 5.0.
      s.exposure = std::min(s.exposure + 0.33f, 5.0f);
      break;
    case QuickFix::Darker:
      s.exposure = std::max(s.exposure - 0.33f, -5.0f);
      break;
    case QuickFix::Warmer:
      move_white_balance(s, 10);
      break;
    case QuickFix::Cooler:
      move_white_balance(s, -10);
      break;
    case QuickFix::MoreContrast:
      s.contrast = std::min(s.contrast + 15.0f, 100.0f);
      break;
    case QuickFix::BlackWhite:
      // Toggled for each photo by itself, so a mixed selection swaps rather than becoming uniform.
      s.black_white = !s.black_white;
      break;
  }
}

void quick_fix(Editor& editor, QuickFix fix, const std::string& label) {
  if (fix == QuickFix::Auto) {
    // `label` is not used on this path.
    apply_auto_tone(editor);
    return;
  }
  apply_edit(editor, EditRequest::for_targets(
                         label, [fix](std::int64_t, lib::PhotoMeta& meta) { apply_quick_fix(meta.settings, fix); }));
}

void remove_keyword(Editor& editor, std::string_view keyword) {
  // An owned string, so the change does not depend on the buffer behind the caller's view.
  const std::string removed(keyword);
  const EditOutcome outcome = apply_edit(
      editor, EditRequest::for_targets(std::string(editor_text(EditorText::Keywords)),
                                       [removed](std::int64_t, lib::PhotoMeta& meta) {
                                         // Removes every match, not just the first: "Sea" and
                                         // "sea" both go when either is the keyword.
                                         std::erase_if(meta.keywords, [&](const std::string& k) {
                                           return lib::same_keyword(k, removed);
                                         });
                                       }));
  if (!outcome.stored() || !editor.library) return;
  auto counts = lib::keyword_counts(editor.library->catalog);
  // When the counts cannot be read, the list is emptied rather than left showing numbers from
  // before the removal.
  editor.library->keywords = counts ? std::move(*counts) : std::vector<lib::KeywordCount>{};
}

// --- Looks -------------------------------------------------------------------------

namespace {

std::string look_label(std::string_view display_name) {
  return shell::fill_placeholders(command_text(CommandText::LookName), {{"name", display_name}});
}

// The index of "user:{index}" (an optional "+" before the digits).
std::optional<std::size_t> saved_look_index(std::string_view id) {
  // "user:12" and "user:+12" give 12. "user:", "user:-1" and "user:1x" give nothing, and neither
  // does a number too large for size_t. Whether the index exists is left to the caller.
  constexpr std::string_view kPrefix = "user:";
  if (!id.starts_with(kPrefix)) return std::nullopt;
  id.remove_prefix(kPrefix.size());
  // from_chars does not accept a leading plus, so one is taken off first.
  if (id.starts_with('+')) id.remove_prefix(1);
  if (id.empty()) return std::nullopt;
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), index);
  // The end check refuses trailing characters, which from_chars would otherwise just stop at.
  if (error != std::errc() || end != id.data() + id.size()) return std::nullopt;
  return index;
}

}  // namespace

void apply_look_to_selection(Editor& editor, std::string_view look_id, const std::string& display_name) {
  // Stays in place when the id names neither a built-in nor a saved look, so the request then
  // changes no settings.
  EditRequest::Change change = [](std::int64_t, lib::PhotoMeta&) {};
  if (auto look = settings::find_look(look_id)) {
    change = [look = std::move(*look)](std::int64_t, lib::PhotoMeta& meta) {
      meta.settings = settings::apply_look(look, meta.settings, 1.0f);
    };
  } else if (auto index = saved_look_index(look_id); index && *index < editor.store.looks.size()) {
    // Captures a copy of the saved look, so the change holds no reference into the store's list.
    change = [saved = editor.store.looks[*index]](std::int64_t, lib::PhotoMeta& meta) {
      meta.settings = settings::copy_groups(saved.settings, meta.settings, saved.groups);
    };
  }
  apply_edit(editor, EditRequest::for_targets(look_label(display_name), std::move(change)));
}

void look_strength(Editor& editor, double slider_value, const std::string& display_name) {
  if (!editor.applied_look) return;
  // The slider's 0 to 100 becomes 0 to 1, so 40 is 0.4.
  const float strength = static_cast<float>(slider_value / 100.0);
  const AppliedLook pending = *editor.applied_look;
  auto look = settings::find_look(pending.name);
  // The pending look holds the settings of one photo from before the look; applying them to a
  // different shown photo would overwrite its edits.
  if (look && editor.shown && editor.shown->photo_id == pending.photo_id) {
    edit_shown(editor, look_label(display_name), "look-strength",
               [look = std::move(*look), before = pending.before, strength](std::int64_t, lib::PhotoMeta& meta) {
                 // Starts from `before`, not from the current settings, so positions do not pile
                 // up: moving from 80 to 40 gives the look at 0.4, not 0.4 on top of 0.8.
                 meta.settings = settings::apply_look(look, before, strength);
               });
  }
  // Tested again because the edit has run in between and the pending look is editor state.
  if (editor.applied_look) editor.applied_look->strength = strength;
}

void apply_saved_look(Editor& editor, std::size_t index) {
  if (index >= editor.store.looks.size()) return;
  const store::UserLook& saved = editor.store.looks[index];
  // `saved` is a reference, but capturing it by value copies the look itself into the change.
  edit_shown(editor, look_label(saved.name), "user-look", [saved](std::int64_t, lib::PhotoMeta& meta) {
    meta.settings = settings::copy_groups(saved.settings, meta.settings, saved.groups);
  });
}

// --- Develop panel -------------------------------------------------------------------

void develop_slider(Editor& editor, std::string_view id, const std::string& shown_name, float value,
                    const SliderSetter& setter) {
  edit_shown(editor, shown_name, std::string(id),
             [setter, value](std::int64_t, lib::PhotoMeta& meta) { setter(meta.settings, value); });
  if (id == "exposure" || id == "shadows") editor.host().record_skill("brighten");
}

void mixer_band(Editor& editor, MixerList list, int band, float value) {
  if (band < 0 || band >= settings::BandCount) return;
  // Indexed by MixerList, so the order must follow the enum: Saturation is 1 and gives "sat".
  static constexpr std::array<std::string_view, 4> kKeys{"hue", "sat", "lum", "bw"};
  edit_shown(editor, text_of(CommandText::ColourMixer), std::string(kKeys[static_cast<std::size_t>(list)]),
             [list, band, value](std::int64_t, lib::PhotoMeta& meta) {
               auto& s = meta.settings;
               // Has to stay a reference to one of the four lists; a copy would take the new value
               // and be thrown away.
               settings::Bands& bands = list == MixerList::Hue          ? s.hsl.hue
                                        : list == MixerList::Saturation ? s.hsl.saturation
                                        : list == MixerList::Luminance  ? s.hsl.luminance
                                                                        : s.bw_mix;
               bands[static_cast<std::size_t>(band)] = value;
             });
}

void tone_curve(Editor& editor, std::vector<settings::Point> points) {
  if (!editor.shown) return;
  // Read now, so the points go to the channel they were drawn for. All channels share the merge
  // key "curve".
  const std::uint8_t channel = editor.shown->curve_channel;
  edit_shown(editor, text_of(CommandText::ToneCurve), "curve",
             [channel, points = std::move(points)](std::int64_t, lib::PhotoMeta& meta) {
               // Channels 1, 2 and 3 are red, green and blue; any other value means the combined
               // curve. The conditional yields the member itself, so the assignment lands in the
               // settings.
               auto& curve = meta.settings.curve;
               (channel == 1 ? curve.red : channel == 2 ? curve.green : channel == 3 ? curve.blue : curve.rgb) = points;
             });
}

namespace {

settings::Wheel& wheel_of(settings::Grading& grading, std::uint8_t range) {
  switch (range) {
    case 1:
      return grading.midtones;
    case 2:
      return grading.highlights;
    case 3:
      return grading.global;
    // Covers 0 and any value outside 1 to 3, so a wheel is always returned.
    default:
      return grading.shadows;
  }
}

}  // namespace

void grading_wheel(Editor& editor, float hue, float saturation) {
  if (!editor.shown) return;
  const std::uint8_t range = editor.shown->grading_range;
  // Hue and saturation travel together because one wheel movement sets both; luminance has its own
  // key, "grading-lum".
  edit_shown(editor, text_of(CommandText::ColourGrading), "grading",
             [range, hue, saturation](std::int64_t, lib::PhotoMeta& meta) {
               settings::Wheel& wheel = wheel_of(meta.settings.grading, range);
               wheel.hue = hue;
               wheel.saturation = saturation;
             });
}

void grading_luminance(Editor& editor, float luminance) {
  if (!editor.shown) return;
  const std::uint8_t range = editor.shown->grading_range;
  edit_shown(editor, text_of(CommandText::ColourGrading), "grading-lum",
             [range, luminance](std::int64_t, lib::PhotoMeta& meta) {
               wheel_of(meta.settings.grading, range).luminance = luminance;
             });
}

void treatment(Editor& editor, bool black_white) {
  edit_shown(editor, text_of(CommandText::ColourOrBlackWhite), "treatment",
             [black_white](std::int64_t, lib::PhotoMeta& meta) { meta.settings.black_white = black_white; });
  if (black_white) editor.host().record_skill("bw");
}

void remove_fringes(Editor& editor, bool on) {
  edit_shown(editor, text_of(CommandText::RemoveFringes), "fringes",
             [on](std::int64_t, lib::PhotoMeta& meta) { meta.settings.lens.remove_fringes = on; });
}

void quick_button(Editor& editor, QuickButton button) {
  switch (button) {
    case QuickButton::Shadows:
      edit_shown(editor, text_of(CommandText::BrightenShadows), "quick", [](std::int64_t, lib::PhotoMeta& meta) {
        // Adds to the current value, so repeated presses build up: 0, 35, 70, then 100, where 105
        // is cut off.
        meta.settings.shadows = std::min(meta.settings.shadows + 35.0f, 100.0f);
        meta.settings.highlights = std::max(meta.settings.highlights - 10.0f, -100.0f);
      });
      return;
    case QuickButton::Sky:
      // Without a look of that id the button does nothing.
      if (auto look = settings::find_look("bluer_sky")) command_host(editor).apply_look_to_photo(editor, *look);
      return;
    case QuickButton::Straighten:
      command_host(editor).auto_straighten(editor);
      return;
  }
}

// --- History and versions --------------------------------------------------------------

void history_entry(Editor& editor, const std::string& step_label, const Settings& kept) {
  // Going back is itself a new edit that replaces all settings with the kept ones; nothing here
  // removes later steps.
  edit_shown(editor, shell::fill_placeholders(command_text(CommandText::BackTo), {{"step", step_label}}), "history",
             [kept](std::int64_t, lib::PhotoMeta& meta) { meta.settings = kept; });
}

void back_to_original(Editor& editor) {
  edit_shown(editor, std::string(editor_text(EditorText::BackToOriginal)), "history",
             [](std::int64_t, lib::PhotoMeta& meta) { meta.settings = settings::default_settings(); });
}

void snapshot_row(Editor& editor, const std::string& name, const Settings& kept) {
  edit_shown(editor, shell::fill_placeholders(command_text(CommandText::VersionName), {{"name", name}}), "snapshot",
             [kept](std::int64_t, lib::PhotoMeta& meta) { meta.settings = kept; });
}

}  // namespace photo_app::editor::commands
