#pragma once
// A generated library of 100,000 photos (keywords, 50 albums of which 10
// smart, a fifth of the photos edited) and the sqlite3 command-line tool run
// on the same SQL, shared by the benchmarks that time catalog work.
//
// LF_BENCH_PHOTOS sets the number of photos (1000000 for a million);
// LF_BENCH_TEMPLATE names a package that is generated once, kept, and used
// again by later runs (generating a million photos takes minutes).

#include "photo_app/library/add_photos.h"
#include "photo_app/library/albums.h"
#include "photo_app/library/backup.h"
#include "photo_app/library/clock.h"
#include "photo_app/library/library.h"
#include "photo_app/library/open.h"
#include "photo_app/library/query.h"
#include "photo_app/library/save.h"
#include "photo_app/library/settings_text.h"

#include <benchmark/benchmark.h>

#include <errno.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace bench_library {

namespace fs = std::filesystem;
namespace lib = photo_app::library;

// LF_BENCH_PHOTOS makes a smaller library for a quick look.
inline const int kPhotos = std::getenv("LF_BENCH_PHOTOS") ? std::atoi(std::getenv("LF_BENCH_PHOTOS")) : 100000;
inline constexpr int kAlbums = 50;

inline fs::path work_dir() {
  static fs::path dir = [] {
    fs::path d = fs::temp_directory_path() /
                 (std::string("lf-") + program_invocation_short_name + "-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

inline const std::vector<std::string>& vocabulary() {
  static std::vector<std::string> words = [] {
    const char* roots[] = {"beach",  "sunset",  "mountain", "family",   "city",   "forest", "snow",
                           "dog",    "cat",     "river",    "portrait", "street", "night",  "food",
                           "travel", "wedding", "birthday", "lake",     "bridge", "garden"};
    std::vector<std::string> w;
    for (int i = 0; i < 500; ++i) w.push_back(std::string(roots[i % 20]) + (i >= 20 ? std::to_string(i / 20) : ""));
    return w;
  }();
  return words;
}

inline lib::NewPhoto generated_photo(int i, std::mt19937& rng) {
  static const char* cameras[] = {"Fujifilm X100V",      "Canon EOS R5", "Nikon Z 6II", "Sony ILCE-7M4",
                                  "Apple iPhone 14 Pro", "Olympus E-M1", "Leica Q2",    "Pentax K-3",
                                  "Panasonic G9",        "Ricoh GR III"};
  static const char* lenses[] = {"23mm F2", "RF24-105mm F4 L", "NIKKOR Z 50mm f/1.8 S", "FE 35mm F1.8",
                                 "",        "M.Zuiko 12-40mm"};
  std::uniform_int_distribution<int> pick(0, 1 << 30);
  lib::NewPhoto p;
  int year = 2014 + i * 10 / kPhotos;
  int folder = i / 50;
  char path[160];
  std::snprintf(path, sizeof path, "/home/anna/Pictures/%d/%04d-%s/IMG_%05d.jpg", year, folder,
                vocabulary()[folder % 500].c_str(), i);
  p.path = path;
  p.size = 2'000'000 + pick(rng) % 8'000'000;
  p.modified = 1'400'000'000 + i * 3000;
  p.hash = std::to_string(pick(rng)) + std::to_string(i);
  p.width = 6000;
  p.height = 4000;
  p.format = "Jpeg";
  if (pick(rng) % 20 != 0) {
    char taken[32];
    std::snprintf(taken, sizeof taken, "%d-%02d-%02dT%02d:%02d:%02d", year, 1 + pick(rng) % 12, 1 + pick(rng) % 28,
                  pick(rng) % 24, pick(rng) % 60, pick(rng) % 60);
    p.taken = taken;
  }
  p.camera = cameras[pick(rng) % 10];
  p.lens = lenses[pick(rng) % 6];
  p.iso = 100u << (pick(rng) % 6);
  p.aperture = 1.4 + (pick(rng) % 100) / 10.0;
  p.shutter = "1/" + std::to_string(30 << (pick(rng) % 6));
  p.focal = 12 + pick(rng) % 200;
  if (pick(rng) % 3 == 0) p.position = lib::Position{35 + (pick(rng) % 2000) / 100.0, -10 + (pick(rng) % 4000) / 100.0};
  p.batch = 1 + i / 5000;
  p.meta.settings = photo_app::settings::default_settings();
  if (pick(rng) % 5 == 0) {
    p.meta.settings.exposure = (pick(rng) % 200 - 100) / 100.0f;
    p.meta.settings.contrast = static_cast<float>(pick(rng) % 50);
  }
  p.meta.rating = static_cast<std::uint8_t>(pick(rng) % 6);
  p.meta.flag = static_cast<lib::Flag>(pick(rng) % 3 - 1);
  p.meta.label = static_cast<lib::Label>(pick(rng) % 4 == 0 ? 1 + pick(rng) % 5 : 0);
  if (pick(rng) % 4 == 0) p.meta.title = "A day at the " + vocabulary()[pick(rng) % 500];
  for (int k = 0; k < 3; ++k) p.meta.keywords.push_back(vocabulary()[pick(rng) % 500]);
  return p;
}

inline void check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
    std::exit(1);
  }
}

// Fills a package with the generated photos; gives the insert time.
inline double fill_package(const fs::path& package) {
  auto catalog = lib::open_or_create_catalog(package);
  check(catalog.ok(), "cannot create the catalog");
  // One import run per 5,000 photos (their `batch`), at least 20.
  const std::string runs = std::to_string(std::max(20, (kPhotos + 4999) / 5000));
  check(catalog->db()
            .exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + runs +
                  ") INSERT INTO imports (at) SELECT i FROM n")
            .ok(),
        "imports");
  std::mt19937 rng(42);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kPhotos; ++i) {
    auto id = lib::insert_photo(*catalog, generated_photo(i, rng));
    check(id.ok(), "insert failed");
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // 50 albums: 40 plain ones of 500 photos, 10 smart ones.
  for (int a = 0; a < kAlbums; ++a) {
    bool smart = a >= 40;
    std::vector<std::int64_t> members;
    if (!smart)
      for (int k = 0; k < 500; ++k) members.push_back(1 + (a * 1777 + k * 97) % kPhotos);
    auto id = lib::create_album(*catalog, "Album " + std::to_string(a), smart, members);
    check(id.ok(), "album");
    if (smart) {
      lib::Rules rules;
      rules.min_rating = static_cast<std::uint8_t>(a % 5);
      if (a % 2) rules.keyword = vocabulary()[a];
      if (a % 3 == 0) rules.camera = "X100";
      check(lib::save_smart_rules(*catalog, *id, rules).ok(), "rules");
    }
  }
  check(catalog->db().exec("PRAGMA wal_checkpoint(TRUNCATE)").ok(), "checkpoint");
  return seconds;
}

inline const fs::path& template_package() {
  static fs::path package = [] {
    // A package generated by an earlier run, to time queries without waiting.
    const char* kept = std::getenv("LF_BENCH_TEMPLATE");
    fs::path p = kept ? fs::path(kept) : work_dir() / "template.lumfold";
    if (kept && fs::exists(p / "catalog.sqlite")) return p;
    double seconds = fill_package(p);
    std::fprintf(stderr, "generated %d photos in %.1f s%s\n", kPhotos, seconds,
                 kept ? (" and kept them in " + p.string()).c_str() : "");
    return p;
  }();
  return package;
}

// A fresh copy of the generated package whose daily backup is not due.
inline fs::path copy_of_template(const std::string& name) {
  fs::path target = work_dir() / name;
  fs::remove_all(target);
  fs::create_directories(target / "backups");
  fs::create_directories(target / "previews");
  fs::copy_file(template_package() / "catalog.sqlite", target / "catalog.sqlite");
  std::ofstream(target / "backups" / ("catalog-" + lib::backup_stamp(std::chrono::system_clock::now()) + ".sqlite"));
  return target;
}

// --- the sqlite3 tool --------------------------------------------------

inline double run_cli(const fs::path& db, const std::string& script) {
  fs::path file = work_dir() / "cli.sql";
  std::ofstream(file) << ".output /dev/null\n" << script;
  std::string command = "sqlite3 -batch '" + db.string() + "' < '" + file.string() + "' > /dev/null";
  auto start = std::chrono::steady_clock::now();
  int status = std::system(command.c_str());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  check(status == 0, "sqlite3 failed on: " + script.substr(0, 200));
  return seconds;
}

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Seconds per run of `sql` in the tool: `repeat` runs in one process, less the
// process's start-up, open and a trivial statement; the median of `rounds`
// processes of each.
inline double cli_seconds(const fs::path& db, const std::string& setup, const std::string& sql, int repeat,
                          int rounds = 3) {
  static std::map<std::string, double> cache;
  std::string key = db.string() + "\n" + setup + sql + "\n" + std::to_string(repeat);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::string script = setup;
  for (int i = 0; i < repeat; ++i) script += sql + ";\n";
  std::vector<double> bases, runs;
  run_cli(db, script);  // the file into the page cache, as for our first run
  for (int round = 0; round < std::max(rounds, 3); ++round) {
    bases.push_back(run_cli(db, setup + "SELECT 1;\n"));
    runs.push_back(run_cli(db, script));
  }
  double per_run = std::max(median(runs) - median(bases), 1e-9) / repeat;
  cache[key] = per_run;
  return per_run;
}

// The query text with numbered parameters, and the tool's commands binding them.
inline std::pair<std::string, std::string> cli_form(const lib::PhotoQuery& q, bool count_only) {
  std::string where;
  for (std::size_t i = 0; i < q.conditions.size(); ++i) where += (i ? " AND " : "") + q.conditions[i];
  std::string numbered;
  int n = 0;
  for (char c : where) {
    if (c == '?') {
      numbered += "?" + std::to_string(++n);
    } else {
      numbered += c;
    }
  }
  std::string setup;
  for (std::size_t k = 0; k < q.params.size(); ++k) {
    std::string value = std::holds_alternative<std::int64_t>(q.params[k])
                            ? std::to_string(std::get<std::int64_t>(q.params[k]))
                            : "'" + std::get<std::string>(q.params[k]) + "'";
    setup += ".parameter set ?" + std::to_string(k + 1) + " \"" + value + "\"\n";
  }
  std::string sql = count_only ? "SELECT COUNT(*) FROM photos p WHERE " + numbered
                               : "SELECT p.id, p.path, p.file_name, p.width, p.height, p.rating, p.flag, p.label, "
                                 "p.edited, p.taken, p.copy_name, p.thumb FROM photos p WHERE " +
                                     numbered + " ORDER BY " + q.order;
  return {setup, sql};
}

// The statements of one reload_library as the tool runs them: the list, the
// folders, the albums and their counts, the keywords, the five source
// counts. Gives the list's parameters and the script.
inline std::pair<std::string, std::string> reload_statements(lib::Library& library) {
  auto q = *lib::build_photo_query(library.catalog, library.source, library.filter, library.sort);
  auto [setup, script] = cli_form(q, false);
  script += ";\n";
  script +=
      // "+p.removed": verbatim, SQLite joins through the index on `removed`
      // and scans the table once per folder.
      "SELECT f.id, f.path, f.name, COUNT(p.id) FROM folders f LEFT JOIN photos p ON p.folder = f.id AND "
      "+p.removed = 0 GROUP BY f.id HAVING COUNT(p.id) > 0 ORDER BY f.name COLLATE NOCASE, f.path;\n";
  script += "SELECT id, name, smart, rules FROM collections ORDER BY name COLLATE NOCASE, id;\n";
  auto count_script = [&](const lib::Source& source) {
    lib::PhotoQuery count;
    count.conditions.push_back("p.removed = 0");
    check(lib::source_conditions(library.catalog, source, count.conditions, count.params).ok(), "conditions");
    auto [params, sql] = cli_form(count, true);
    return ".parameter clear\n" + params + sql + ";\n";
  };
  for (const lib::Album& album : library.albums) script += count_script(lib::Source{lib::Source::Album{album.id}});
  script +=
      "SELECT k.name, COUNT(p.id) FROM keywords k JOIN photo_keywords pk ON pk.keyword = k.id JOIN photos p ON "
      "p.id = pk.photo AND p.removed = 0 GROUP BY k.id ORDER BY k.name COLLATE NOCASE;\n";
  for (const lib::Source& source :
       {lib::Source{lib::Source::AllPhotos{}}, lib::Source{lib::Source::LastImport{}},
        lib::Source{lib::Source::Picked{}}, lib::Source{lib::Source::Edited{}}, lib::Source{lib::Source::Copies{}}})
    script += count_script(source);
  // The list's own parameters come back last, for the next repetition.
  script += ".parameter clear\n" + setup;
  return {setup, script};
}

// What opening a catalog in the window runs before its first reload: the
// version, the check, the connection's settings, the purge of removed
// photos, the retry of unreadable previews and the daily backup's count.
inline const std::string kOpeningStatements =
    "PRAGMA user_version; PRAGMA quick_check; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; "
    "PRAGMA foreign_keys = ON; SELECT id, thumb FROM photos WHERE removed = 1; "
    "UPDATE photos SET copy_of = NULL WHERE copy_of IN (SELECT id FROM photos WHERE removed = 1); "
    "DELETE FROM photos WHERE removed = 1; DELETE FROM keywords WHERE id NOT IN (SELECT keyword FROM photo_keywords); "
    "UPDATE photos SET thumb = '' WHERE thumb = 'unreadable'; SELECT COUNT(*) FROM photos WHERE removed = 0";

inline lib::Catalog& shared_catalog() {
  static lib::Catalog catalog = [] {
    auto c = lib::open_catalog(copy_of_template("query.lumfold"));
    check(c.ok(), "open for queries");
    return std::move(c).value();
  }();
  return catalog;
}

// The machine is shared: each figure carries the load average of its run.
inline void report_load(benchmark::State& state) {
  double load[1] = {0};
  if (getloadavg(load, 1) == 1) state.counters["load1"] = load[0];
}

inline void report_ratio(benchmark::State& state, double ours_per_iteration, double cli) {
  state.counters["ours_ms"] = ours_per_iteration * 1e3;
  state.counters["sqlite3_ms"] = cli * 1e3;
  state.counters["x_sqlite3"] = ours_per_iteration / cli;
  report_load(state);
}

// The median of our runs (at least three iterations), to stand beside the
// tool's median.
template <class Body>
inline double median_run(benchmark::State& state, Body&& body) {
  std::vector<double> runs;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    body();
    runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["runs"] = static_cast<double>(runs.size());
  return median(std::move(runs));
}

// Our best run, as the tool's figure is its best of three: on a shared
// machine the best run is the one least disturbed by others.
template <class Body>
inline double best_run(benchmark::State& state, Body&& body) {
  double best = 1e9;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    body();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace bench_library
