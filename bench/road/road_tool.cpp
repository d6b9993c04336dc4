// Our side of the road benchmark as whole processes, so that its start and its
// peak memory count like a peer's:
//   road_tool export IN OUT [LONG_EDGE]    the typical edit, JPEG quality 90
//   road_tool import PACKAGE FILE...       a new library with every thumbnail
//   road_tool photo OUT                    writes the generated 24 MP photo
//   road_tool card FOLDER COUNT            writes COUNT distinct copies of it
//   road_tool hog MIB                      touches MIB of memory, then frees it
// --threads N first limits the process to N threads (the pool and the import
// workers), as a peer's thread setting does.
// Exit status 0 on success; a failure is printed on standard error.

#include <tbb/global_control.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/transfer/generated_card.h"
#include "photo_app/develop/tests/fixtures.h"
#include "photo_app/library/open.h"
#include "photo_app/transfer/export_photo.h"
#include "photo_app/transfer/import_job.h"

namespace {

namespace fs = std::filesystem;
using namespace photo_app;

int usage() {
  std::fputs("usage: road_tool [--threads N] export IN OUT [LONG_EDGE] | import PACKAGE FILE... | photo OUT | card FOLDER COUNT"
             " | hog MIB\n",
             stderr);
  return 2;
}

int fail(const std::string& text) {
  std::fprintf(stderr, "road_tool: %s\n", text.c_str());
  return 1;
}

int export_photo(const fs::path& in, const fs::path& out, int long_edge) {
  library::Photo photo;
  photo.path = in.string();
  photo.file_name = in.filename().string();
  photo.meta.settings = develop::testing::typical_edit();
  store::Options options;
  options.file_type = store::FileType::Jpeg;
  options.quality = 90;
  if (long_edge > 0) {
    options.long_edge = long_edge;
    options.sharpen = store::Sharpen::Screen;
  }
  text_layout::FontContext fonts;
  if (auto done = transfer::export_one_photo(photo, store::sanitize_export_options(options), out, fonts); !done)
    return fail(done.error().message);
  return 0;
}

int import_files(const fs::path& package, std::vector<fs::path> files, unsigned threads) {
  fs::remove_all(package);
  if (auto made = library::open_or_create_catalog(package); !made) return fail(made.error().message());
  doc::jobs::Job job("import", 1);
  auto progress = shell::make_channel<std::uint64_t>(doc::jobs::kProgressCapacity);
  transfer::ImportJobInput input;
  input.package = package;
  input.files = std::move(files);
  input.workers = threads;
  const transfer::ImportMessage message = transfer::run_import_job(std::move(input), job, progress.sender);
  if (!message.report) return fail(message.error);
  if (!message.report->failures.empty()) return fail(message.report->failures.front().second);
  std::printf("%zu imported\n", message.report->imported.size());
  return 0;
}

// Touches every page, so the kernel hands out and then takes back that much.
int hog(std::size_t mib) {
  const std::size_t bytes = mib << 20;
  auto* p = static_cast<volatile char*>(std::malloc(bytes));
  if (!p) return fail("no memory");
  for (std::size_t i = 0; i < bytes; i += 4096) p[i] = char(i);
  std::free(const_cast<char*>(p));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned threads = 0;  // all
  if (argc > 2 && std::strcmp(argv[1], "--threads") == 0) {
    threads = unsigned(std::max(1, std::atoi(argv[2])));
    argc -= 2, argv += 2;
  }
  std::optional<tbb::global_control> limit;
  if (threads) limit.emplace(tbb::global_control::max_allowed_parallelism, threads);
  if (argc < 3) return usage();
  const std::string what = argv[1];
  if (what == "export" && (argc == 4 || argc == 5)) return export_photo(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : 0);
  if (what == "import" && argc >= 4) return import_files(argv[2], std::vector<fs::path>(argv + 3, argv + argc), threads);
  if (what == "photo" && argc == 3) {
    bench::write_file(argv[2], bench::photo_jpeg());
    return 0;
  }
  if (what == "card" && argc == 4) {
    bench::generated_card(argv[2], std::atoi(argv[3]));
    return 0;
  }
  if (what == "hog" && argc == 3) return hog(std::size_t(std::atoll(argv[2])));
  return usage();
}
