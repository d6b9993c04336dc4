// Read and write throughput on two shapes of text: one large pretty document
// (~20 MB, like a big photo.json) and many small compact edit records
// (~1.5 KB each, like the catalog's settings column).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <vector>

#include "json/reader.h"
#include "json/writer.h"

namespace {

// Deterministic values so every run times the same bytes.
struct Rng {
  // The state must not be zero, because xorshift would then return zero forever. Every new Rng
  // starts from this same value, so two functions that each make their own draw the same sequence.
  std::uint64_t s = 0x9e3779b97f4a7c15ULL;
  std::uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  // Picks one of 100,000 even steps from lo up to just below hi. With the range -100 to 100, a
  // remainder of 25000 gives -100 + 200 * 0.25 = -50.
  float f(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() % 100000) / 100000.0f; }
};

// Each element takes one draw from the shared generator, so changing n shifts every value drawn
// afterwards.
json::Value numbers(Rng& rng, int n, float lo, float hi) {
  json::Array a;
  for (int i = 0; i < n; ++i) a.emplace_back(rng.f(lo, hi));
  return json::Value(std::move(a));
}

// Gives an array of n two-element arrays, so 4 points take eight draws and add one more level of
// nesting.
json::Value points(Rng& rng, int n) {
  json::Array a;
  for (int i = 0; i < n; ++i) a.push_back(numbers(rng, 2, 0.0f, 1.0f));
  return json::Value(std::move(a));
}

// About 100 members: floats, integers, booleans, strings and a few nested arrays.
json::Value edit_record(Rng& rng) {
  json::Object o;
  // The order of these calls fixes the record's contents: a draw added or moved here changes every
  // field after it, and all later records from the same generator.
  o.set("black_white", rng.next() % 2 == 0);
  o.set("white_balance", "as_shot");
  const char* sliders[] = {"temperature", "tint",   "exposure", "contrast", "highlights", "shadows", "whites",
                           "blacks",      "texture", "clarity", "dehaze",   "vibrance",   "saturation"};
  for (const char* k : sliders) o.set(k, rng.f(-100.0f, 100.0f));
  o.set("splits", numbers(rng, 3, 0.0f, 100.0f));
  o.set("rgb", points(rng, 4));
  o.set("hue", numbers(rng, 8, -100.0f, 100.0f));
  o.set("bw_mix", numbers(rng, 8, -100.0f, 100.0f));
  // With the 13 sliders, these 60 fields, 10 counts, 8 flags and 8 single members, a record has 99
  // members, all with different keys.
  for (int i = 0; i < 60; ++i) o.set("field_" + std::to_string(i), rng.f(-1000.0f, 1000.0f));
  for (int i = 0; i < 10; ++i) o.set("count_" + std::to_string(i), static_cast<std::uint64_t>(rng.next() % 5000));
  for (int i = 0; i < 8; ++i) o.set("flag_" + std::to_string(i), rng.next() % 3 == 0);
  o.set("turns", static_cast<std::uint64_t>(rng.next() % 4));
  // The quotes must be escaped on writing and unescaped on reading, and the last two bytes are one
  // UTF-8 character. A hex escape runs on through any hex digits, so no such digit may directly
  // follow \xa9.
  o.set("name", "Sky \"mask\" \xc3\xa9");
  return json::Value(std::move(o));
}

// Built on the first call and kept for the process. The benchmarks call it ahead of their loops,
// so generating the text is not timed.
const std::string& large_pretty() {
  static const std::string text = [] {
    Rng rng;
    json::Array photos;
    std::size_t approx = 0;
    // The shift binds tighter than the comparison, so the limit is 20 * 1,048,576 = 20,971,520
    // bytes. The sum counts records written on their own, so the final text is near that size, not
    // equal to it.
    while (approx < 20u << 20) {
      json::Value r = edit_record(rng);
      // The record must be measured before the next line moves it into the array.
      approx += json::to_pretty(r)->size();
      photos.push_back(std::move(r));
    }
    return json::to_pretty(json::make_object({{"version", 3}, {"photos", json::Value(std::move(photos))}})).value();
  }();
  return text;
}

const std::vector<std::string>& small_compact() {
  static const std::vector<std::string> texts = [] {
    // One generator serves all 2000 records, so they share their keys but differ in their values.
    Rng rng;
    std::vector<std::string> out;
    for (int i = 0; i < 2000; ++i) out.push_back(json::to_compact(edit_record(rng)).value());
    return out;
  }();
  return texts;
}

// Called after the timed loops, so adding up the lengths costs the measurements nothing.
std::size_t total_bytes(const std::vector<std::string>& texts) {
  std::size_t n = 0;
  for (const auto& t : texts) n += t.size();
  return n;
}

// Reading into a tree.

void BM_ReadLarge_Ours(benchmark::State& state) {
  const std::string& text = large_pretty();
  for (auto _ : state) {
    // The tree lives inside the loop body, so each iteration also pays for freeing it. The same
    // holds for the other libraries' reading benchmarks.
    auto v = json::parse(text);
    if (!v.ok()) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(v);
  }
  // Counts input bytes: 10 iterations over a 20 MB text make 200 MB, which the library divides by
  // the time to report a rate.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The parse flags are a compile-time argument in RapidJSON, so each setting is its own
// instantiation and gets its own row in the report.
template <unsigned Flags>
void BM_ReadLarge_RapidJson(benchmark::State& state) {
  const std::string& text = large_pretty();
  for (auto _ : state) {
    // A new document starts with an empty memory pool, so no iteration profits from memory an
    // earlier one allocated.
    rapidjson::Document d;
    d.Parse<Flags>(text.data(), text.size());
    if (d.HasParseError()) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadLarge_Nlohmann(benchmark::State& state) {
  const std::string& text = large_pretty();
  for (auto _ : state) {
    // This parser throws on bad text instead of returning an error, so there is no result to
    // check.
    auto v = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadSmall_Ours(benchmark::State& state) {
  const auto& texts = small_compact();
  for (auto _ : state) {
    // One iteration parses all 2000 texts, so divide the reported time by 2000 for a single
    // record: 10 ms means 5 microseconds each.
    for (const auto& t : texts) {
      auto v = json::parse(t);
      benchmark::DoNotOptimize(v);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(texts)));
}

template <unsigned Flags>
void BM_ReadSmall_RapidJson(benchmark::State& state) {
  const auto& texts = small_compact();
  for (auto _ : state) {
    for (const auto& t : texts) {
      rapidjson::Document d;
      d.Parse<Flags>(t.data(), t.size());
      benchmark::DoNotOptimize(d);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(texts)));
}

void BM_ReadSmall_Nlohmann(benchmark::State& state) {
  const auto& texts = small_compact();
  for (auto _ : state) {
    for (const auto& t : texts) {
      auto v = nlohmann::json::parse(t);
      benchmark::DoNotOptimize(v);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(texts)));
}

// Streaming: every token checked, nothing built.

void BM_StreamLarge_Ours(benchmark::State& state) {
  const std::string& text = large_pretty();
  for (auto _ : state) {
    // A reader moves forward through its text, so each pass needs a new one. The document is one
    // top-level value, and skipping it walks the whole text.
    json::Reader r(text);
    if (!r.skip_value().ok()) state.SkipWithError("read failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_StreamLarge_RapidJson(benchmark::State& state) {
  const std::string& text = large_pretty();
  for (auto _ : state) {
    // The base handler accepts every event and does nothing with it, which leaves only the cost of
    // tokenizing and checking.
    rapidjson::BaseReaderHandler<> handler;
    rapidjson::Reader reader;
    rapidjson::MemoryStream ms(text.data(), text.size());
    if (reader.Parse(ms, handler).IsError()) state.SkipWithError("read failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_StreamLarge_Nlohmann(benchmark::State& state) {
  const std::string& text = large_pretty();
  // accept() only tells whether the text is valid and gives false on bad input instead of
  // throwing.
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::accept(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Writing a tree.

void BM_WriteLarge_Ours(benchmark::State& state) {
  const std::string& text = large_pretty();
  // Parsed once ahead of the loop, so only the writing is timed.
  const json::Value v = json::parse(text).value();
  for (auto _ : state) {
    auto out = json::to_pretty(v);
    benchmark::DoNotOptimize(out);
  }
  // The rate is based on the source text and not on the output, so the three libraries are
  // measured against the same byte count even if they format numbers differently.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_WriteLarge_RapidJson(benchmark::State& state) {
  const std::string& text = large_pretty();
  rapidjson::Document d;
  // Default parsing may be off in a double's last bits, and such a value can need many more digits
  // to print. Full precision keeps the writer's work true to the source numbers.
  d.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
  for (auto _ : state) {
    // The buffer starts empty in each iteration, so its growth is part of the time.
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    // Two spaces instead of RapidJSON's default of four, the same indent as dump(2) in the
    // nlohmann benchmark.
    writer.SetIndent(' ', 2);
    d.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_WriteLarge_Nlohmann(benchmark::State& state) {
  const std::string& text = large_pretty();
  const auto v = nlohmann::json::parse(text);
  for (auto _ : state) {
    auto out = v.dump(2);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_WriteSmall_Ours(benchmark::State& state) {
  const auto& texts = small_compact();
  std::vector<json::Value> values;
  for (const auto& t : texts) values.push_back(json::parse(t).value());
  for (auto _ : state) {
    for (const auto& v : values) {
      auto out = json::to_compact(v);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(texts)));
}

void BM_WriteSmall_RapidJson(benchmark::State& state) {
  const auto& texts = small_compact();
  // Created at full size so that each document is parsed in its place. This Parse overload stops
  // at the terminating zero that c_str() supplies.
  std::vector<rapidjson::Document> docs(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) docs[i].Parse<rapidjson::kParseFullPrecisionFlag>(texts[i].c_str());
  for (auto _ : state) {
    for (const auto& d : docs) {
      rapidjson::StringBuffer buffer;
      rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
      d.Accept(writer);
      benchmark::DoNotOptimize(buffer.GetString());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(texts)));
}

void BM_WriteSmall_Nlohmann(benchmark::State& state) {
  const auto& texts = small_compact();
  std::vector<nlohmann::json> values;
  for (const auto& t : texts) values.push_back(nlohmann::json::parse(t));
  for (auto _ : state) {
    for (const auto& v : values) {
      // Without an argument dump() writes compact text, unlike the indented dump(2) for the large
      // document.
      auto out = v.dump();
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(texts)));
}

// Streaming out an edit record field by field, as the settings writer does.
void BM_WriteSmall_OursStreamed(benchmark::State& state) {
  const auto& texts = small_compact();
  std::vector<json::Value> values;
  for (const auto& t : texts) values.push_back(json::parse(t).value());
  for (auto _ : state) {
    for (const auto& v : values) {
      json::Writer w;
      // Room is set aside up front so that the text need not grow in small steps as fields are
      // added.
      w.reserve(2048);
      w.begin_object();
      for (const auto& m : v.as_object()) {
        w.key(m.key);
        // The fractions were drawn as floats but come back from parsing as doubles, so they are
        // narrowed before writing. Integers, booleans, strings and whole nested arrays go through
        // value().
        if (m.value.is_floating())
          w.f32(static_cast<float>(m.value.raw_f64()));
        else
          w.value(m.value);
      }
      w.end_object();
      benchmark::DoNotOptimize(w.text());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(texts)));
}

// Finding every member of an edit record by its key.
void BM_LookupRecord_Ours(benchmark::State& state) {
  // A new generator gives the same first record here and in the RapidJSON lookup, so both search
  // for the same 99 keys.
  Rng rng;
  const json::Value record = edit_record(rng);
  std::vector<std::string> keys;
  // The keys are copied, so a lookup has to match the text of the key rather than meet the
  // record's own string.
  for (const auto& m : record.as_object()) keys.push_back(m.key);
  for (auto _ : state) {
    for (const auto& k : keys) benchmark::DoNotOptimize(record.find(k));
  }
  // An item is one lookup: 1000 iterations over 99 keys count as 99,000.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
}

void BM_LookupRecord_RapidJson(benchmark::State& state) {
  Rng rng;
  const std::string text = json::to_compact(edit_record(rng)).value();
  rapidjson::Document d;
  d.Parse(text.data(), text.size());
  std::vector<std::string> keys;
  for (auto it = d.MemberBegin(); it != d.MemberEnd(); ++it) keys.emplace_back(it->name.GetString());
  for (auto _ : state) {
    for (const auto& k : keys) {
      // StringRef points at the characters of k without copying them, so k must outlive the name
      // and no allocation is timed.
      rapidjson::Value name(rapidjson::StringRef(k.data(), k.size()));
      // RapidJSON by default scans the members in order, so finding each of the 99 keys once
      // visits 99 * 100 / 2 = 4950 names per iteration.
      benchmark::DoNotOptimize(d.FindMember(name));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
}

constexpr unsigned kDefault = rapidjson::kParseDefaultFlags;
constexpr unsigned kFull = rapidjson::kParseFullPrecisionFlag;

BENCHMARK(BM_ReadLarge_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLarge_RapidJson<kDefault>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLarge_RapidJson<kFull>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLarge_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSmall_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSmall_RapidJson<kDefault>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSmall_RapidJson<kFull>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSmall_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamLarge_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamLarge_RapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamLarge_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLarge_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLarge_RapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLarge_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSmall_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSmall_OursStreamed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSmall_RapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSmall_Nlohmann)->Unit(benchmark::kMillisecond);
// No unit is set for the lookups, so they are reported in nanoseconds, and the figure covers all
// of a record's keys.
BENCHMARK(BM_LookupRecord_Ours);
BENCHMARK(BM_LookupRecord_RapidJson);

}  // namespace

BENCHMARK_MAIN();
