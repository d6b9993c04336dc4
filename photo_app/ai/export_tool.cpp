/*
 * Checks an export call and turns it into a pending change, then runs that change once it is
 * allowed. export_photos resolves the targets, checks format and size, and packs the settled
 * values into a window step, so bad arguments are answered before anything is shown for approval.
 * When the step runs, export_folder_step confirms the library, asks for a folder and passes the
 * job a callback built by export_reply. The library check, the chooser's callbacks and the job's
 * end all answer through copies of the same slot.
 */
#include "photo_app/ai/export_tool.h"

#include <algorithm>
#include <array>
#include <utility>

#include "photo_app/ai/edit_step.h"
#include "photo_app/ai/texts.h"
#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/file_commands.h"
#include "photo_app/transfer/export_job.h"
#include "shell/placeholders.h"

namespace photo_app::ai {

namespace {

// The sizes are compared first because std::equal gets no end for b and would read past a shorter
// one. Only A to Z are folded, so the result does not depend on the locale.
bool same_ascii_letters(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
           return lower(x) == lower(y);
         });
}

}  // namespace

// The whole text has to match and nothing is trimmed: "JPeG" gives Jpeg, while "png " is four
// bytes against three and gives nullopt.
std::optional<store::FileType> parse_export_format(std::string_view text) {
  struct Name {
    std::string_view word;
    store::FileType type;
  };
  static constexpr std::array<Name, 7> kNames = {{{"jpg", store::FileType::Jpeg},
                                                  {"jpeg", store::FileType::Jpeg},
                                                  {"png", store::FileType::Png},
                                                  {"tif", store::FileType::Tiff},
                                                  {"tiff", store::FileType::Tiff},
                                                  {"heic", store::FileType::Heic},
                                                  {"webp", store::FileType::Webp}}};
  for (const Name& name : kNames)
    if (same_ascii_letters(text, name.word)) return name.type;
  return std::nullopt;
}

std::string_view export_format_label(store::FileType type) {
  switch (type) {
    case store::FileType::Png: return "PNG";
    case store::FileType::Tiff: return "TIFF (16-bit)";
    case store::FileType::Heic: return "HEIC";
    case store::FileType::Webp: return "WebP";
    // Jpeg leaves the switch for the final return, which also covers a value that matches none of
    // the cases. With no default label, a compiler can warn when a new file type has no case here.
    case store::FileType::Jpeg: break;
  }
  return "JPEG";
}

ToolCallOutcome export_photos(editor::Editor& editor, const DispatchState& state, ExportArgs args) {
  auto targets = resolve_target_ids(editor, args.ids);
  if (!targets) return targets.error();
  store::FileType type = store::FileType::Jpeg;
  if (args.format) {
    // Whether this computer can write HEIC shows only when the job encodes.
    auto parsed = parse_export_format(*args.format);
    if (!parsed) return invalid_arguments("format is jpeg, png, tiff, webp or heic (heic only where the computer can write it).");
    type = *parsed;
  }
  // Both bounds are allowed: 16 and 30000 pass, 15 and 30001 are refused. An absent value skips
  // the check and stays absent in the options.
  if (args.long_edge && (*args.long_edge < kMinLongEdge || *args.long_edge > kMaxLongEdge))
    return invalid_arguments("long_edge is 16 to " + std::to_string(kMaxLongEdge) +
                             " pixels; leave it out for full size.");
  // Unlike the long edge, a quality out of range is pulled to the nearest bound and not refused: 5
  // becomes 10 and 200 becomes 100. Without a value it is 88.
  const std::uint8_t quality =
      args.quality ? std::clamp<std::uint8_t>(*args.quality, 10, 100) : kDefaultExportQuality;

  // The options are a copy, so the overrides below leave the window's own export options as they
  // were. The ids are moved in here, which is why the count is read from change.ids and no longer
  // from targets.
  ExportChange change{state.library_path, std::move(*targets), editor.store.export_options};
  change.options.file_type = type;
  change.options.quality = quality;
  change.options.long_edge = args.long_edge;

  // Has to come before the window step is built, since that moves change away and its ids could no
  // longer be counted.
  ApprovalPreview preview = approval_preview(
      shell::fill_placeholders(ai_text(AiText::ExportStep), {{"format", export_format_label(type)}}),
      state.library_name, change.ids.size());
  preview.mark = false;  // nothing to undo: the files are new and the library is unchanged
  WindowStep step(state.window.editor, [change = std::move(change)](editor::Editor& e, const ResultSlot& reply) {
    export_folder_step(e, reply, change);
  });
  return PendingChange{std::move(preview), std::move(step)};
}

// Time passes between the call and its approval, so the library is compared again: the ids mean
// something only in the catalog they were checked against. A call noted without a library fails
// here too.
void export_folder_step(editor::Editor& editor, const ResultSlot& reply, ExportChange change) {
  if (!same_library(editor, change.library)) {
    finish_tool_call(reply, tool_failed(std::string(kLibraryGone)));
    return;
  }
  // One callback takes the chosen folder, the other the case of no folder. Each holds its own copy
  // of the slot, so the call stays open while the chooser is up.
  editor::commands::command_host(editor).choose_ai_export_folder(
      editor,
      [reply, change = std::move(change)](editor::Editor& e, const std::filesystem::path& folder) {
        editor::commands::start_ai_export(e, change.ids, change.options, folder, export_reply(reply));
      },
      [reply] { finish_tool_call(reply, tool_failed(std::string(kNoExportFolder))); });
}

// The returned callable owns a copy of the slot and so keeps the call waiting for as long as the
// job holds on to it. The variant has two alternatives, so an answer that is not text is the
// error.
editor::ExportReply export_reply(ResultSlot reply) {
  return [reply = std::move(reply)](std::variant<transfer::ToolReplyText, transfer::ToolReplyError> answer) {
    if (auto* text = std::get_if<transfer::ToolReplyText>(&answer))
      finish_tool_call(reply, ToolOutput{std::move(text->text), std::nullopt, std::nullopt});
    else
      finish_tool_call(reply, tool_failed(std::move(std::get<transfer::ToolReplyError>(answer).text)));
  };
}

}  // namespace photo_app::ai
