// The AI tools on a generated library of 100,000 photos, called through the
// tool host as AI Connect calls them. search_photos with two words and a
// date range, its JSON answer written out, beside the sqlite3 tool running
// the same SQL and printing the same columns in the same run ("x_sqlite3" is
// our time over the tool's); adjust and tag_photos on 1,000 photos, each one
// undo step, with the catalog writes per second.

#include "bench/library/generated_library.h"

#include <QCoreApplication>

#include "json/reader.h"
#include "json/writer.h"
#include "photo_app/ai/tool_host.h"
#include "photo_app/editor/main_editor.h"
#include "photo_app/editor/open_library.h"

namespace {

using namespace bench_library;
namespace ai = photo_app::ai;
namespace ed = photo_app::editor;

// The least host an editor will accept here: default preferences, and every status note dropped.
class BenchHost : public ed::EditorHost {
 public:
  shell::settings::Preferences preferences() const override { return {}; }
  void show_status(ed::StatusNote) override {}
};

// One library opened for one benchmark. make_tool_host is given no editor, so a Session must
// exist, with its editor set as the main one, before a tool is called.
struct Session {
  explicit Session(const std::string& name) : package(name + ".lumfold") {
    ed::EditorSetup setup;
    setup.data_dir = work_dir() / (name + "-data");
    setup.host = std::make_shared<BenchHost>();
    setup.start_tick = false;
    editor = std::make_unique<ed::Editor>(std::move(setup));
    check(ed::open_library(*editor, copy_of_template(package)), "open the library");
    ed::set_main_editor(editor.get());
  }
  ~Session() {
    // The order matters: the global pointer is cleared before the editor it points to is
    // destroyed, and the editor is gone before its package is deleted from disk.
    ed::set_main_editor(nullptr);
    editor.reset();
    std::error_code ignored;
    fs::remove_all(work_dir() / package, ignored);
  }
  std::string package;
  std::unique_ptr<ed::Editor> editor;
};

json::Value parsed(const std::string& text) {
  auto value = json::parse(text);
  check(value.ok(), "arguments");
  // The explicit move is needed because *value is not a plain local, so a bare return would copy
  // the whole tree.
  return std::move(*value);
}

// The words, both dates and the limit are repeated by hand in the SQL below; change them together
// or the two sides no longer do the same work.
const char* const kSearch =
    R"({"query": "beach canon", "taken_after": "2016-01-01", "taken_before": "2019-12-31", "limit": 500})";

void BM_SearchTwoWordsAndDates(benchmark::State& state) {
  Session session("search");
  auto tools = ai::make_tool_host();
  std::size_t hits = 0;
  // Each run parses the arguments, calls the tool and writes the answer out as text, because the
  // sqlite3 side also has its output to print.
  double ours = best_run(state, [&] {
    ai::ToolCallOutcome outcome = tools->call(ai::ToolCall{"search_photos", parsed(kSearch)});
    auto& out = std::get<ai::ToolOutput>(outcome);
    auto text = json::to_compact(*out.data);
    hits = out.data->find("photos")->as_array().size();
    benchmark::DoNotOptimize(text);
  });
  // The same condition in one statement, the columns of a hit printed.
  const std::string word =
      "(p.file_name LIKE '%{w}%' ESCAPE '\\' OR p.camera LIKE '%{w}%' ESCAPE '\\' OR p.lens LIKE '%{w}%' ESCAPE '\\' "
      "OR p.title LIKE '%{w}%' ESCAPE '\\' OR p.caption LIKE '%{w}%' ESCAPE '\\' OR EXISTS (SELECT 1 FROM "
      "photo_keywords pk JOIN keywords k ON k.id = pk.keyword WHERE pk.photo = p.id AND k.name LIKE '%{w}%' "
      "ESCAPE '\\'))";
  // Replaces all six {w} marks, searching from the start each time, so w itself must not contain
  // {w} or the loop would not end.
  auto filled = [&](const std::string& w) {
    std::string out = word;
    for (std::size_t at; (at = out.find("{w}")) != std::string::npos;) out.replace(at, 3, w);
    return out;
  };
  // substr cuts taken to its date, since as text 2019-12-31T18:00 sorts after 2019-12-31 and the
  // last day would be lost. The lower bound needs no cut: a longer text with the same start
  // already sorts later.
  const std::string sql =
      "SELECT p.id, p.file_name, p.copy_name, p.rating, p.flag, p.label, p.taken, p.edited FROM photos p WHERE " +
      filled("beach") + " AND " + filled("canon") +
      " AND p.taken >= '2016-01-01' AND substr(p.taken, 1, 10) <= '2019-12-31' ORDER BY p.taken DESC, p.id DESC "
      "LIMIT 500";
  report_ratio(state, ours,
               cli_seconds(session.editor->library->catalog.package / "catalog.sqlite", ".mode json\n", sql, 3));
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_SearchTwoWordsAndDates)->Unit(benchmark::kMillisecond)->MinTime(2);

// One allowed call on 1,000 photos spread over the library.
void change_thousand(benchmark::State& state, const std::string& tool, const std::string& fields) {
  // Seconds, set far above a real call so that the first pass replaces it.
  double best = 1e9;
  for (auto _ : state) {
    // Every pass gets a fresh library, because the call changes the catalog and the check below
    // expects exactly one undo step.
    state.PauseTiming();
    Session session(tool);
    std::string ids = "[";
    const auto& entries = session.editor->library->entries;
    // A stride of 97 spreads the ids: i = 2 takes entry 194 and i = 999 entry 96,903, so with
    // 100,000 entries nothing wraps and no photo comes twice.
    for (std::size_t i = 0; i < 1000; ++i) ids += (i ? "," : "") + std::to_string(entries[i * 97 % entries.size()].id);
    auto tools = ai::make_tool_host();
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    // The id list gets its closing bracket here, and fields must be bare JSON members without
    // braces.
    ai::ToolCallOutcome outcome = tools->call(ai::ToolCall{tool, parsed("{\"ids\": " + ids + "], " + fields + "}")});
    ai::ResultChannel channel = ai::make_result_channel();
    // The call only hands back a pending change; running its step does the work and answers
    // through the slot.
    std::get<ai::PendingChange>(outcome).step.run(std::move(channel.slot));
    // try_recv does not wait, so the step must have answered by the time run returns.
    auto answer = channel.receiver.try_recv();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    check(answer && std::holds_alternative<ai::ToolOutput>(*answer), "answered");
    check(session.editor->library->undo.size() == 1, "one undo step");
  }
  state.counters["call_ms"] = best * 1e3;
  // Photos per second in the best pass: 0.25 s gives 250 ms and 4,000 writes per second.
  state.counters["writes_per_s"] = 1000 / best;
}

void BM_AdjustThousand(benchmark::State& state) {
  change_thousand(state, "adjust", R"("exposure": 0.3, "contrast": 5)");
}
BENCHMARK(BM_AdjustThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TagThousand(benchmark::State& state) {
  change_thousand(state, "tag_photos", R"("rating": 4, "add_keywords": ["trip", "best"])");
}
BENCHMARK(BM_TagThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Qt keeps references to argc and argv, so both must outlive app, as main's own parameters do.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
