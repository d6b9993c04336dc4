#pragma once
// What the window's export starter does for the tests: the real export job
// over the open library, waited for, its end put into the call's reply.

#include <cstdint>
#include <vector>

#include "photo_app/editor/editor.h"
#include "photo_app/editor/host.h"
#include "photo_app/store/export_options.h"
#include "photo_app/transfer/export_job.h"

namespace photo_app::ai::testing {

inline void run_export_and_reply(editor::Editor& editor, const std::vector<std::int64_t>& ids,
                                 const store::Options& options, const editor::ExportReply& reply) {
  auto job = transfer::spawn_export_job(
      editor.jobs, transfer::ExportJobInput{editor.library->catalog.package, ids, store::sanitize_export_options(options)});
  std::optional<transfer::ExportResult> result = job.result.recv();
  if (reply) reply(transfer::export_tool_reply(result.value_or(transfer::ExportResult{}), options.folder->string()));
}

}  // namespace photo_app::ai::testing
