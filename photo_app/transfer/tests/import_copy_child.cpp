// One import in copy mode in a process of its own, for the test that kills
// it half-way:
//   import_copy_child PACKAGE DESTINATION FILE...

#include <cstdio>

#include "doc/jobs/job_queue.h"
#include "photo_app/transfer/import_job.h"

int main(int argc, char** argv) {
  using namespace photo_app::transfer;
  if (argc < 3) {
    std::fputs("usage: import_copy_child PACKAGE DESTINATION FILE...\n", stderr);
    return 2;
  }
  ImportJobInput input;
  input.package = argv[1];
  input.destination = std::filesystem::path(argv[2]);
  for (int i = 3; i < argc; ++i) input.files.emplace_back(argv[i]);
  doc::jobs::Job job{"import", 1};
  auto progress = shell::make_channel<std::uint64_t>(doc::jobs::kProgressCapacity);
  const ImportMessage message = run_import_job(std::move(input), job, progress.sender);
  return message.report ? 0 : 1;
}
