/*
 * Holds the export form's logic apart from its widgets. Options and the raw text of the input
 * fields live side by side in ExportSheetState: setters change the options, and typed text stays
 * untouched until read_export_form() merges both and passes the result through the store's
 * sanitizing step. Opening a form fills the text from the stored options, and saving a preset goes
 * through the same merge, so it captures what the form currently says.
 */
#include "photo_app/editor/sheets/export_form.h"

#include <algorithm>
#include <cmath>

#include "photo_app/editor/sheets/texts.h"
#include "photo_app/library/text.h"
#include "photo_app/store/store.h"
#include "shell/placeholders.h"

namespace photo_app::editor::sheets {
namespace {

using store::FileType;
using T = SheetText;

// The position in this list is the choice number that file_type_choice() returns and
// set_file_type() accepts, so reordering it changes the meaning of each choice.
constexpr FileType kFileTypeChoices[] = {FileType::Jpeg, FileType::Heic, FileType::Png, FileType::Tiff, FileType::Webp};
// Index 0 only holds the place of the full-size choice, which is stored as no long edge;
// size_choice() therefore starts comparing at 1.
constexpr std::uint32_t kSizeChoices[] = {0, 2048, 1080, 4096};
constexpr std::uint32_t kOwnSizeStart = 3000;

store::Preset preset(T name, FileType type, std::uint8_t quality, std::optional<std::uint32_t> long_edge,
                     store::Sharpen sharpen, bool capture) {
  store::Preset p;
  p.name = std::string(sheet_text(name));
  p.options.file_type = type;
  p.options.quality = quality;
  p.options.long_edge = long_edge;
  p.options.sharpen = sharpen;
  p.options.keep_capture = capture;
  p.options.write_info = true;
  return p;
}

}  // namespace

// The text fields are filled before stored is moved into the state, since they read from it.
// Without a stored long edge the size field starts at "3000". The last folder is used only when
// the options name none.
ExportSheetState open_export_state(std::vector<std::int64_t> ids, store::Options stored,
                                   const std::optional<std::filesystem::path>& last_folder,
                                   std::vector<store::Preset> presets) {
  ExportSheetState state;
  state.ids = std::move(ids);
  if (!stored.folder) stored.folder = last_folder;
  state.inputs.name = stored.naming.kind == store::Naming::Kind::Numbered ? stored.naming.name : "";
  state.inputs.suffix = stored.suffix;
  state.inputs.watermark_text = stored.watermark ? stored.watermark->text : "";
  state.inputs.long_side = std::to_string(stored.long_edge.value_or(kOwnSizeStart));
  state.options = std::move(stored);
  state.presets = std::move(presets);
  return state;
}

std::vector<store::Preset> builtin_presets() {
  using store::Sharpen;
  return {preset(T::PresetFullSizeJpeg, FileType::Jpeg, 92, std::nullopt, Sharpen::None, true),
          preset(T::PresetForTheWeb, FileType::Jpeg, 82, 2048, Sharpen::Screen, true),
          preset(T::PresetForInstagram, FileType::Jpeg, 85, 1080, Sharpen::Screen, false),
          preset(T::PresetForPrinting, FileType::Tiff, 88, std::nullopt, Sharpen::Print, true)};
}

std::string export_sheet_title(std::size_t photos) {
  if (photos == 1) return std::string(sheet_text(T::ExportOne));
  return shell::fill_placeholders(sheet_text(T::ExportMany), {{"n", std::to_string(photos)}});
}

// A type missing from the list gives the list's length, 5, which matches no choice.
std::size_t file_type_choice(FileType type) {
  return std::size_t(std::find(std::begin(kFileTypeChoices), std::end(kFileTypeChoices), type) -
                     std::begin(kFileTypeChoices));
}

// An edge of 1080 gives choice 2, while 1500 is not in the table and counts as the user's own
// size.
SizeChoice size_choice(const std::optional<std::uint32_t>& long_edge) {
  if (!long_edge) return SizeChoice::Full;
  for (std::size_t i = 1; i < std::size(kSizeChoices); ++i)
    if (*long_edge == kSizeChoices[i]) return SizeChoice(i);
  return SizeChoice::Own;
}

bool shows_quality(const ExportSheetState& state) {
  return state.options.file_type == FileType::Jpeg || state.options.file_type == FileType::Heic;
}

// A choice past the end selects the last type, so the index stays inside the array.
void set_file_type(ExportSheetState& state, std::size_t choice) {
  state.options.file_type = kFileTypeChoices[std::min(choice, std::size(kFileTypeChoices) - 1)];
}

// Rounding comes first and the clamp keeps the result within a byte: 84.6 becomes 85 and 300
// becomes 255.
void set_quality(ExportSheetState& state, double value) {
  state.options.quality = std::uint8_t(std::clamp(std::round(value), 0.0, 255.0));
}

void set_space(ExportSheetState& state, std::size_t choice) {
  state.options.space = choice == 1 ? store::ColorSpace::DisplayP3 : store::ColorSpace::Srgb;
}

// Full size clears the edge but leaves the typed number for later. A choice past the table keeps
// the current edge, or starts at 3000 when there is none. By the last line an edge is always set,
// so it can be dereferenced.
void set_size(ExportSheetState& state, std::size_t choice) {
  std::optional<std::uint32_t>& edge = state.options.long_edge;
  if (choice == 0) {
    edge.reset();
    return;
  }
  if (choice < std::size(kSizeChoices))
    edge = kSizeChoices[choice];
  else if (!edge)
    edge = kOwnSizeStart;
  state.inputs.long_side = std::to_string(*edge);
}

void set_sharpen(ExportSheetState& state, std::size_t choice) {
  state.options.sharpen = store::Sharpen(std::min<std::size_t>(choice, 2));
}

// The name is left empty here; read_export_form() fills it from the input field for numbered
// naming.
void set_naming(ExportSheetState& state, std::size_t choice) {
  state.options.naming = {store::Naming::Kind(std::min<std::size_t>(choice, 2)), ""};
}

void toggle_keep_capture(ExportSheetState& state) { state.options.keep_capture = !state.options.keep_capture; }
void toggle_write_info(ExportSheetState& state) { state.options.write_info = !state.options.write_info; }

// Switching off drops corner, size and opacity, and switching on starts from defaults. The typed
// text sits in the inputs and survives both.
void toggle_watermark(ExportSheetState& state) {
  if (state.options.watermark)
    state.options.watermark.reset();
  else
    state.options.watermark = store::Watermark{};
}

// Without a watermark the choice is ignored rather than creating one.
void set_mark_corner(ExportSheetState& state, std::size_t choice) {
  if (state.options.watermark) state.options.watermark->corner = store::Corner(std::min<std::size_t>(choice, 4));
}

void set_mark_size(ExportSheetState& state, double value) {
  if (state.options.watermark) state.options.watermark->size = float(value);
}

void set_mark_opacity(ExportSheetState& state, double value) {
  if (state.options.watermark) state.options.watermark->opacity = float(value);
}

// An empty result leaves the present folder in place.
void set_export_folder(ExportSheetState& state, std::optional<std::filesystem::path> folder) {
  if (folder) state.options.folder = std::move(folder);
}

// The chosen folder is saved before the options are overwritten and returns if the preset has
// none. The size text must follow the preset, because read_export_form() prefers it: a leftover
// "3000" would override a preset's 2048.
void apply_preset(ExportSheetState& state, const store::Preset& preset) {
  std::optional<std::filesystem::path> chosen = state.options.folder;
  state.options = preset.options;
  if (!state.options.folder) state.options.folder = std::move(chosen);
  if (state.options.long_edge) state.inputs.long_side = std::to_string(*state.options.long_edge);
}

// Accepts " +2048 " as 2048, and rejects blank text, a minus sign or a unit such as "2048px".
std::optional<std::uint32_t> parse_long_side(std::string_view text) {
  text = library::trim_white_space(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + std::uint64_t(c - '0');
    // Testing after each digit keeps the 64-bit value far from overflow, however long the text is;
    // 4294967296 is already refused.
    if (value > 4294967295u) return std::nullopt;
  }
  return std::uint32_t(value);
}

store::Options read_export_form(const ExportSheetState& state) {
  store::Options options = state.options;
  if (options.naming.kind == store::Naming::Kind::Numbered) options.naming.name = state.inputs.name;
  options.suffix = state.inputs.suffix;
  if (options.watermark) options.watermark->text = state.inputs.watermark_text;
  // Text that does not parse leaves the edge from the options in force. At full size the field is
  // not read at all.
  if (options.long_edge)
    if (auto typed = parse_long_side(state.inputs.long_side)) options.long_edge = *typed;
  return store::sanitize_export_options(std::move(options));
}

// Names are compared after trimming and with case respected. Saving under an existing name removes
// the old preset and appends the new one, so it moves to the end, and a full list still accepts
// it.
PresetSave save_export_preset(ExportSheetState& state, std::string_view entered) {
  const std::string name(library::trim_white_space(entered));
  if (name.empty()) return {PresetSave::Outcome::Blank, {}};
  const auto same_name = [&](const store::Preset& p) { return p.name == name; };
  // The store keeps its first 100: a new one past them would be shown here and lost there.
  if (state.presets.size() >= store::kMaxPresets && std::none_of(state.presets.begin(), state.presets.end(), same_name))
    return {PresetSave::Outcome::ListFull, {}};
  store::Preset preset{name, read_export_form(state)};
  std::erase_if(state.presets, same_name);
  state.presets.push_back(std::move(preset));
  if (state.presets.size() > store::kMaxPresets) state.presets.resize(store::kMaxPresets);
  return {PresetSave::Outcome::Saved, state.presets};
}

}  // namespace photo_app::editor::sheets
