// Catalog operations on a generated library of 100,000 photos (keywords, 50
// albums, a fifth of them edited), each with the same SQL run through the
// sqlite3 command-line tool in the same run. The counter "x_sqlite3" is our
// time divided by the tool's time for that SQL.

#include "bench/library/generated_library.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace lib = photo_app::library;

namespace {

using namespace bench_library;

// --- benchmarks --------------------------------------------------------

void BM_PhotoList(benchmark::State& state) {
  // The argument comes from DenseRange below, so each value of SortOrder runs as its own
  // benchmark.
  auto sort = static_cast<lib::SortOrder>(state.range(0));
  auto& catalog = shared_catalog();
  lib::Filter filter;
  std::size_t rows = 0;
  double ours = best_run(state, [&] {
    auto list = lib::query_photos(catalog, lib::Source{lib::Source::AllPhotos{}}, filter, sort);
    check(list.ok(), "list");
    // The lambda captures by reference and overwrites rows on each run, so the counter shows the
    // length of the last list.
    rows = list->size();
    benchmark::DoNotOptimize(list->data());
  });
  // The library's own query builder gets the same source, filter and sort as the timed call, so
  // the tool's SQL follows any change to the query.
  auto q = *lib::build_photo_query(catalog, lib::Source{lib::Source::AllPhotos{}}, filter, sort);
  auto [setup, sql] = cli_form(q, false);
  report_ratio(state, ours, cli_seconds(catalog.package / "catalog.sqlite", setup, sql, 5));
  state.counters["rows"] = static_cast<double>(rows);
}
// DenseRange includes both ends, hence the - 1: with N sort orders the arguments run from 0 to N -
// 1.
BENCHMARK(BM_PhotoList)->DenseRange(0, lib::kSortOrderCount - 1)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_Search3Words(benchmark::State& state) {
  auto& catalog = shared_catalog();
  lib::Filter filter;
  filter.search = "beach x100 day";
  std::size_t rows = 0;
  double ours = best_run(state, [&] {
    auto list = lib::query_photos(catalog, lib::Source{lib::Source::AllPhotos{}}, filter, lib::SortOrder::taken_newest);
    check(list.ok(), "search");
    rows = list->size();
  });
  auto q = *lib::build_photo_query(catalog, lib::Source{lib::Source::AllPhotos{}}, filter, lib::SortOrder::taken_newest);
  auto [setup, sql] = cli_form(q, false);
  report_ratio(state, ours, cli_seconds(catalog.package / "catalog.sqlite", setup, sql, 3));
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_Search3Words)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_Counts(benchmark::State& state) {
  auto& catalog = shared_catalog();
  const lib::Source sources[] = {{lib::Source::AllPhotos{}}, {lib::Source::LastImport{}}, {lib::Source::Picked{}},
                                 {lib::Source::Edited{}},    {lib::Source::Copies{}}};
  // One run is all five counts together, so the script below holds one statement per source and
  // the ratio compares the two sums.
  double ours = best_run(state, [&] {
    for (const auto& s : sources) {
      auto n = lib::count_photos(catalog, s);
      check(n.ok(), "count");
      benchmark::DoNotOptimize(*n);
    }
  });
  std::string script;
  for (const auto& s : sources) {
    lib::PhotoQuery q;
    // This query is put together by hand rather than by build_photo_query: the condition that
    // leaves out removed photos comes first, then source_conditions adds those of the source along
    // with their parameters.
    q.conditions.push_back("p.removed = 0");
    check(lib::source_conditions(catalog, s, q.conditions, q.params).ok(), "conditions");
    script += cli_form(q, true).second + ";\n";
  }
  report_ratio(state, ours, cli_seconds(catalog.package / "catalog.sqlite", "", script, 20));
}
BENCHMARK(BM_Counts)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_OpenOrCreateCatalog(benchmark::State& state) {
  fs::path package = copy_of_template("open.lumfold");
  { auto first = lib::open_or_create_catalog(package); check(first.ok(), "first open"); }
  // The clock starts after one full open and close, so work that only a first open has to do stays
  // out of the figure.
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    auto c = lib::open_or_create_catalog(package);
    check(c.ok(), "open");
  }
  // This is a mean over all iterations, not a best run. The catalog goes out of scope inside the
  // loop, so closing it is part of the time.
  double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
  // synchronous and foreign_keys last only as long as a connection, so the tool has to set them
  // itself.
  const std::string sql =
      "PRAGMA user_version; PRAGMA quick_check; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; "
      "PRAGMA foreign_keys = ON; SELECT id, thumb FROM photos WHERE removed = 1; "
      "UPDATE photos SET copy_of = NULL WHERE copy_of IN (SELECT id FROM photos WHERE removed = 1); "
      "DELETE FROM photos WHERE removed = 1; DELETE FROM keywords WHERE id NOT IN (SELECT keyword FROM photo_keywords); "
      "UPDATE photos SET thumb = '' WHERE thumb = 'unreadable'; SELECT COUNT(*) FROM photos WHERE removed = 0";
  report_ratio(state, ours, cli_seconds(package / "catalog.sqlite", "", sql, 3));
}
BENCHMARK(BM_OpenOrCreateCatalog)->Unit(benchmark::kMillisecond);

void BM_SavePhotoMeta5000(benchmark::State& state) {
  fs::path package = copy_of_template("save.lumfold");
  auto catalog = lib::open_catalog(package);
  check(catalog.ok(), "open for saves");
  std::vector<std::pair<std::int64_t, lib::PhotoMeta>> records;
  // The ids are multiples of 19, from 19 to 95,000, which spreads the saves over the table instead
  // of taking 5,000 neighbouring rows. Each load is dereferenced unchecked, so every one of these
  // ids must exist.
  for (std::int64_t id = 1; id <= 5000; ++id) records.emplace_back(id * 19, *lib::load_photo_meta(*catalog, id * 19));
  float step = 0;
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The exposure grows each round (0.01, 0.02, 0.03), so no round repeats the settings saved by
    // the one before.
    step += 0.01f;
    for (auto& [id, meta] : records) {
      // Ratings cycle through 0 to 5: a 4 becomes 5, and a 5 becomes 6 % 6 = 0.
      meta.rating = static_cast<std::uint8_t>((meta.rating + 1) % 6);
      meta.settings.exposure = step;
    }
    state.ResumeTiming();
    // This clock runs beside the benchmark's own because the ratio below needs the seconds as a
    // number.
    auto start = std::chrono::steady_clock::now();
    for (auto& [id, meta] : records) check(lib::save_photo_meta(*catalog, id, meta).ok(), "save");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // The same statements with literal values, one transaction per photo.
  std::string script;
  for (auto& [id, meta] : records) {
    std::string sid = std::to_string(id);
    // The added space makes this text differ from settings_text of the same record, whose settings
    // the last round has just saved.
    std::string settings = lib::settings_text(meta.settings) + " ";
    // The SELECT runs before the transaction opens. BEGIN DEFERRED takes no lock itself; the first
    // UPDATE takes the write lock.
    script += "SELECT settings, thumb FROM photos WHERE id = " + sid + ";\nBEGIN DEFERRED;\n";
    script += "UPDATE photos SET rating = 1, flag = 0, label = 0, title = '', caption = '' WHERE id = " + sid + ";\n";
    script += "UPDATE photos SET settings = '" + settings + "', edited = 1, edited_at = 5, thumb = '' WHERE id = " + sid + ";\n";
    script += "DELETE FROM photo_keywords WHERE photo = " + sid + ";\n";
    for (auto& k : meta.keywords) {
      script += "INSERT OR IGNORE INTO keywords (name) VALUES ('" + k + "');\n";
      script += "SELECT id FROM keywords WHERE name = '" + k + "';\n";
      // Plain SQL can't carry the id over from the SELECT before it, so this statement looks the
      // keyword up by name again.
      script += "INSERT OR IGNORE INTO photo_keywords (photo, keyword) SELECT " + sid + ", id FROM keywords WHERE name = '" + k + "';\n";
    }
    script += "COMMIT;\n";
  }
  // Assigning an empty catalog lets go of the open one before the tool writes to the same file.
  catalog = lib::Result<lib::Catalog>(lib::Catalog{});
  report_ratio(state, total / state.iterations(), cli_seconds(package / "catalog.sqlite", "", script, 1));
}
BENCHMARK(BM_SavePhotoMeta5000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InsertPhotos100000(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::path package = work_dir() / "insert.lumfold";
    // The previous package is deleted while timing is paused, so fill_package starts without one.
    fs::remove_all(package);
    state.ResumeTiming();
    double seconds = fill_package(package);
    // With UseManualTime the reported figure is the seconds fill_package returns, not the wall
    // time of the loop.
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_InsertPhotos100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Called only for its effect, ahead of the benchmarks, so the work done here falls in no
  // measured time.
  template_package();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  // The error_code overload doesn't throw on a file system error, so a failed cleanup leaves the
  // exit code at 0.
  fs::remove_all(work_dir(), ignored);
  return 0;
}
