#pragma once
// What the export sheet holds and how each of its controls changes it, apart
// from the widgets: the options being edited, the presets, the five text
// inputs, the built-in presets and the reading of the form.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "photo_app/store/export_options.h"

namespace photo_app::editor::sheets {

// The texts of the sheet's single-line inputs; the options take them only
// when the form is read.
struct ExportInputs {
  std::string name;            // numbering name
  std::string suffix;
  std::string watermark_text;
  std::string long_side;
  std::string preset_name;
};

struct ExportSheetState {
  std::vector<std::int64_t> ids;
  store::Options options;
  std::vector<store::Preset> presets;  // the saved ones, in list order
  ExportInputs inputs;
};

// The sheet as it opens: the stored options (with the window's last export
// folder when they name none), the saved presets, and the inputs filled from
// the options (a long side of 3000 when the export is at full size).
ExportSheetState open_export_state(std::vector<std::int64_t> ids, store::Options stored,
                                   const std::optional<std::filesystem::path>& last_folder,
                                   std::vector<store::Preset> presets);

// "Full size JPEG", "For the web", "For Instagram", "For printing", with
// their names in the current language.
std::vector<store::Preset> builtin_presets();

// "Export the photo" for one photo, else "Export photos: {n}".
std::string export_sheet_title(std::size_t photos);

// The file types in the order the sheet offers them: JPEG, HEIC, PNG, TIFF, WebP.
std::size_t file_type_choice(store::FileType type);
enum class SizeChoice : std::uint8_t { Full, Web, Social, Print, Own };
// The choice that is marked follows the value.
SizeChoice size_choice(const std::optional<std::uint32_t>& long_edge);
bool shows_quality(const ExportSheetState& state);

void set_file_type(ExportSheetState& state, std::size_t choice);
void set_quality(ExportSheetState& state, double value);
void set_space(ExportSheetState& state, std::size_t choice);
void set_size(ExportSheetState& state, std::size_t choice);
void set_sharpen(ExportSheetState& state, std::size_t choice);
void set_naming(ExportSheetState& state, std::size_t choice);
void toggle_keep_capture(ExportSheetState& state);
void toggle_write_info(ExportSheetState& state);
void toggle_watermark(ExportSheetState& state);
void set_mark_corner(ExportSheetState& state, std::size_t choice);
void set_mark_size(ExportSheetState& state, double value);
void set_mark_opacity(ExportSheetState& state, double value);
void set_export_folder(ExportSheetState& state, std::optional<std::filesystem::path> folder);
// The preset's options, keeping the chosen folder when it names none; its
// long side goes into the long-side input; the other inputs stay.
void apply_preset(ExportSheetState& state, const store::Preset& preset);

// An optional "+" and decimal digits that fit 32 bits, after trimming.
std::optional<std::uint32_t> parse_long_side(std::string_view text);

// The options completed from the inputs and brought into range.
store::Options read_export_form(const ExportSheetState& state);

// Saving the form as a preset: under the trimmed name, replacing presets of
// exactly that name and putting it last. A blank name saves nothing; so does
// a new name while the store already keeps its most, since it could not
// keep the new one.
struct PresetSave {
  enum class Outcome : std::uint8_t { Saved, Blank, ListFull };
  Outcome outcome = Outcome::Blank;
  std::vector<store::Preset> presets;  // when saved: the list to hand to the store
};
PresetSave save_export_preset(ExportSheetState& state, std::string_view entered);

}  // namespace photo_app::editor::sheets
