/*
 * Holds the tool table and the two ways to read it: as a whole in listing order, or one entry by
 * name. The table is constant and lives as long as the program, so spans and pointers into it can
 * be kept. Each entry carries the address of a schema function for its argument record, and the
 * schema is built only when that function is called.
 */
#include "photo_app/ai/schema/catalogue.h"

#include <array>

#include "photo_app/ai/schema/tool_args.h"

namespace photo_app::ai {
namespace {

// The size is written out, so a new tool needs it raised. With a size larger than the list, the
// last entries would be empty and have a null input_schema. Order matters as well: the catalogue
// test checks entries and kinds by position.
constexpr std::array<ToolSpec, 10> kTools = {{
    {"app_status", "App status",
     "The open library: its name, photo counts, what the user is looking at, the selection and the active photo.",
     &tool_input_schema<NoArgs>, ToolKind::reads},
    {"search_photos", "Search photos",
     "Photos of the library matching words, stars, flag, colour label, keyword, capture dates or edited state: id, "
     "file name, rating, flag, label, date taken, edited.",
     &tool_input_schema<SearchArgs>, ToolKind::reads},
    {"get_photo", "Get photo details",
     "One photo's file, size, capture data (camera, lens, exposure, place), rating, flag, label, title, caption, "
     "keywords and develop settings.",
     &tool_input_schema<IdArgs>, ToolKind::reads},
    {"select_photos", "Select photos",
     "Selects photos in the app as clicking them would; changes nothing in the library.",
     &tool_input_schema<SelectArgs>, ToolKind::reads},
    {"tag_photos", "Rate, flag, label and keyword photos",
     "Sets stars, pick or reject flag, colour label, title or caption, and adds or removes keywords. One undo step.",
     &tool_input_schema<TagArgs>, ToolKind::changes_library},
    {"apply_look", "Apply a look", "Applies one of the built-in looks to photos, at a strength. One undo step.",
     &tool_input_schema<LookArgs>, ToolKind::changes_library},
    {"adjust", "Adjust photos",
     "Changes develop settings (brightness, contrast, highlights, shadows, warmth, colour, detail, effects) of "
     "photos, by amounts or to values. One undo step.",
     &tool_input_schema<AdjustArgs>, ToolKind::changes_library},
    {"auto_tone", "Auto improve",
     "Sets brightness, contrast, highlights, shadows, whites and blacks from each photo itself. One undo step.",
     &tool_input_schema<IdsArgs>, ToolKind::changes_library},
    {"crop_straighten", "Crop and straighten",
     "Crops a photo to a rectangle given as fractions and turns it to straighten it. One undo step.",
     &tool_input_schema<CropArgs>, ToolKind::changes_library},
    {"export_photos", "Export photos",
     "Exports developed photos as JPEG, PNG, TIFF, WebP or HEIC, optionally smaller. The user chooses the folder; "
     "files are never overwritten.",
     &tool_input_schema<ExportArgs>, ToolKind::exports},
}};

}  // namespace

std::span<const ToolSpec> tool_catalogue() { return kTools; }

// Returns the address of the table's own entry, not a copy, so the caller must not free it. No
// trimming or case folding is done, and a caller has to handle null for an unknown name.
const ToolSpec* find_tool(std::string_view name) {
  for (const ToolSpec& tool : kTools)
    if (tool.name == name) return &tool;
  return nullptr;
}

}  // namespace photo_app::ai
