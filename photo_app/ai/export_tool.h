#pragma once
// export_photos: developed photos as image files in a folder the user
// chooses, through the application's ordinary export job (files are never
// replaced). The call is answered when the job ends, with what it wrote.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "photo_app/ai/frame.h"
#include "photo_app/ai/result_slot.h"
#include "photo_app/editor/host.h"
#include "photo_app/store/export_options.h"

namespace photo_app::ai {

inline constexpr std::uint32_t kMinLongEdge = 16;
inline constexpr std::uint32_t kMaxLongEdge = 30000;
inline constexpr std::uint8_t kDefaultExportQuality = 88;
inline constexpr std::string_view kNoExportFolder = "The user did not choose a folder; nothing was exported.";

// jpg or jpeg, png, tif or tiff, heic, webp, whole and in any letter case.
std::optional<store::FileType> parse_export_format(std::string_view text);
// "JPEG", "PNG", "TIFF (16-bit)", "HEIC", "WebP".
std::string_view export_format_label(store::FileType type);

// What the export step keeps of the call: the window's export options as
// they were, with the assistant's file type, quality and size.
struct ExportChange {
  std::optional<std::filesystem::path> library;
  PhotoIds ids;
  store::Options options;
};

ToolCallOutcome export_photos(editor::Editor& editor, const DispatchState& state, ExportArgs args);

// Once allowed: the folder chooser over the window, then the export job,
// whose end answers the call.
void export_folder_step(editor::Editor& editor, const ResultSlot& reply, ExportChange change);

// The export job's answer put into the call's slot.
editor::ExportReply export_reply(ResultSlot reply);

}  // namespace photo_app::ai
