#pragma once
// The window's end of every export job: the status line with its "Show in
// Files" action, the learn skill, and the answer to an assistant's export
// call. Also the store's preset list as the export sheet saves it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "photo_app/store/export_options.h"
#include "photo_app/transfer/export_job.h"

namespace photo_app::editor {
class Editor;
}

namespace photo_app::editor::sheets {

// "Photos exported: {n}", "Exported {n} of {total}. The others are missing or
// could not be read." or "The library could not be opened: {error}".
std::string export_status_text(const transfer::ExportResult& result);

using ToolReply = std::variant<transfer::ToolReplyText, transfer::ToolReplyError>;
using ToolReplySlot = std::function<void(ToolReply)>;

// On the main thread, with the job's result (none: its thread ended without
// one), the export folder and the reply slot of an assistant's call, if any.
void finish_export_job(Editor& editor, std::uint64_t job_id, const std::optional<transfer::ExportResult>& result,
                       const std::filesystem::path& folder, const ToolReplySlot& reply);

// The store's presets become the list, cut to its first 100, and photo.json
// is saved.
void store_export_presets(Editor& editor, std::vector<store::Preset> presets);

}  // namespace photo_app::editor::sheets
