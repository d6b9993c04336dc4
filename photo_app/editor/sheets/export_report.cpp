/*
 * Turns the end of an export job into what the user and the assistant see. finish_export_job takes
 * the job off the editor's list, settles on one result even when the thread gave none, answers a
 * waiting tool call, and shows a status line worded by export_status_text. Separately,
 * store_export_presets puts the preset list into the editor's store and saves it.
 */
#include "photo_app/editor/sheets/export_report.h"

#include <algorithm>

#include "photo_app/editor/editor.h"
#include "photo_app/editor/sheets/reveal.h"
#include "photo_app/editor/sheets/texts.h"
#include "shell/placeholders.h"

namespace photo_app::editor::sheets {

using T = SheetText;

std::string export_status_text(const transfer::ExportResult& result) {
  if (!result.summary) {
    const std::string error = result.error.value_or(std::string("cancelled"));
    return shell::fill_placeholders(sheet_text(T::LibraryNotOpened), {{"error", error}});
  }
  const transfer::ExportSummary& s = *result.summary;
  const std::string n = std::to_string(s.written.size());
  // With 3 written and 2 failed, n is 3 and total is 5.
  if (s.failed > 0)
    return shell::fill_placeholders(sheet_text(T::ExportedSome),
                                    {{"n", n}, {"total", std::to_string(s.written.size() + s.failed)}});
  return shell::fill_placeholders(sheet_text(T::Exported), {{"n", n}});
}

void finish_export_job(Editor& editor, std::uint64_t job_id, const std::optional<transfer::ExportResult>& result,
                       const std::filesystem::path& folder, const ToolReplySlot& reply) {
  std::erase_if(editor.window_jobs, [&](const WindowJob& entry) { return entry.job && entry.job->id == job_id; });
  const transfer::ExportResult ended =
      result ? *result : transfer::ExportResult{std::nullopt, std::string("the job ended without a result")};
  if (ended.summary) editor.host().record_skill("export");
  if (reply) reply(transfer::export_tool_reply(ended, folder.string()));
  StatusNote note;
  note.text = export_status_text(ended);
  // Without a summary, or when every photo failed, there are no new files to show, so the note is
  // kept and gets no folder action.
  const bool nothing_written = ended.summary && ended.summary->written.empty() && ended.summary->failed > 0;
  if (!ended.summary || nothing_written) {
    note.keep = true;
  } else {
    note.action_label = std::string(sheet_text(T::ShowFolder));
    // The action runs later, so it holds its own copy of the folder instead of the caller's
    // reference.
    note.action = [folder](Editor&) { show_in_file_manager(folder); };
  }
  editor.host().show_status(std::move(note));
  editor.notify();
}

void store_export_presets(Editor& editor, std::vector<store::Preset> presets) {
  if (presets.size() > store::kMaxPresets) presets.resize(store::kMaxPresets);
  editor.store.export_presets = std::move(presets);
  editor.save_store();
}

}  // namespace photo_app::editor::sheets
