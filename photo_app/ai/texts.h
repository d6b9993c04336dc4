#pragma once
// The texts of the AI tools that the user reads (approval summaries, change
// labels, undo steps) or that report a failed save, in the seven languages
// of shell/language.h. What the tools answer otherwise is English: the
// assistant reads it, not the user. Placeholders are filled with
// shell::fill_placeholders.

#include <string_view>

namespace photo_app::ai {

enum class AiText {
  PhotosCount,   // "Photos: {n}"
  AiStep,        // "{step} (AI)"
  TagStep,       // "Stars, flags, labels and keywords"
  LookStep,      // "Look: {name}"
  AdjustStep,    // "Light and colour changes"
  ExportStep,    // "Export as {format}"
  PartlySaved,   // "{n}", "{m}"
  NothingSaved,
};

std::string_view ai_text(AiText id);
std::string_view ai_text(AiText id, int language);

}  // namespace photo_app::ai
