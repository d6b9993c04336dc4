// The print caption (20 characters), the export watermark (60 characters) and
// a 10,000-character block of Latin, Arabic, Chinese and emoji, each laid out
// and turned into glyph outlines, beside Qt's QTextLayout doing the same work
// (lines, then QRawFont::pathForGlyph for every glyph) with the same family and
// size. Also: making a FontContext cold and warm, and one fallback miss.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <string>
#include <vector>

#include "text_layout/fallback.h"
#include "text_layout/text_layout.h"
#include "text_layout/unicode.h"

namespace {

using namespace text_layout;

const std::string kCaption = "\xC3\x89vike a Balatonn\xC3\xA1l 1";  // 20 characters
const std::string kWatermark = "\xC2\xA9 2024 Orvek Lumenfold Studios \xC2\xB7 Budapest \xC2\xB7 Rights reserved.";  // 60

std::string mixed_block() {
  const std::string piece =
      "Summer at the lake \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85 "
      "\xE5\xA4\x8F\xE5\xA4\xA9\xE7\x9A\x84\xE6\xB9\x96\xE8\xBE\xB9 \xF0\x9F\x8C\x85\xF0\x9F\x98\x80 ";
  std::string block;
  size_t characters = 0;
  while (characters < 10000) {
    for (size_t i = 0, n = 0; i < piece.size() && characters < 10000; i += n, ++characters) {
      decode_utf8(piece, i, &n);
      block.append(piece, i, n);
    }
  }
  return block;
}

TextBlock block_for(const std::string& text, float size) {
  TextBlock block;
  block.text = text;
  TextSpan span;
  span.family = "Helvetica Neue";
  span.size = size;
  span.language = "en";
  span.end = text.size();
  block.spans = {span};
  return block;
}

// The family our layout draws the caption in, so Qt uses the same face.
QString resolved_family() {
  FontContext fonts;
  const TextLayout layout = layout_text(block_for("a", 9), fonts, 0);
  return QString::fromStdString(layout.lines.at(0).runs.at(0).font->family_name);
}

// Outlines: with them (what the writers do) or the lines alone.
enum class Work { Outlines, LinesOnly };

void ours(benchmark::State& state, const std::string& text, float size, Work work) {
  FontContext fonts;
  const TextBlock block = block_for(text, size);
  benchmark::DoNotOptimize(glyph_paths(layout_text(block, fonts, 0.8 * size).lines));  // warm the context
  for (auto _ : state) {
    const TextLayout layout = layout_text(block, fonts, 0.8 * size);
    if (work == Work::Outlines) {
      auto outlines = glyph_paths(layout.lines);
      benchmark::DoNotOptimize(outlines);
    }
    benchmark::DoNotOptimize(layout);
  }
}

void qt(benchmark::State& state, const std::string& text, float size, Work work) {
  QFont font(resolved_family());
  font.setPointSizeF(size);
  const QString string = QString::fromStdString(text);
  const auto run = [&] {
    QTextLayout layout(string, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000000);
    layout.endLayout();
    std::vector<QPainterPath> outlines;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (work == Work::Outlines) {
      for (const QGlyphRun& glyphs : runs) {
        const QRawFont raw = glyphs.rawFont();
        const QList<quint32> indexes = glyphs.glyphIndexes();
        const QList<QPointF> positions = glyphs.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
          outlines.push_back(raw.pathForGlyph(indexes[i]).translated(positions[i]));
        }
      }
    }
    return std::make_pair(runs.size(), outlines);
  };
  benchmark::DoNotOptimize(run());
  for (auto _ : state) benchmark::DoNotOptimize(run());
}

void BM_Caption(benchmark::State& state) { ours(state, kCaption, 9, Work::Outlines); }
void BM_CaptionQt(benchmark::State& state) { qt(state, kCaption, 9, Work::Outlines); }
void BM_CaptionLines(benchmark::State& state) { ours(state, kCaption, 9, Work::LinesOnly); }
void BM_CaptionLinesQt(benchmark::State& state) { qt(state, kCaption, 9, Work::LinesOnly); }
void BM_Watermark(benchmark::State& state) { ours(state, kWatermark, 24, Work::Outlines); }
void BM_WatermarkQt(benchmark::State& state) { qt(state, kWatermark, 24, Work::Outlines); }
void BM_WatermarkLines(benchmark::State& state) { ours(state, kWatermark, 24, Work::LinesOnly); }
void BM_WatermarkLinesQt(benchmark::State& state) { qt(state, kWatermark, 24, Work::LinesOnly); }
void BM_MixedBlock(benchmark::State& state) { ours(state, mixed_block(), 12, Work::Outlines); }
void BM_MixedBlockQt(benchmark::State& state) { qt(state, mixed_block(), 12, Work::Outlines); }
void BM_MixedBlockLines(benchmark::State& state) { ours(state, mixed_block(), 12, Work::LinesOnly); }
void BM_MixedBlockLinesQt(benchmark::State& state) { qt(state, mixed_block(), 12, Work::LinesOnly); }
BENCHMARK(BM_Caption)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptionQt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptionLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptionLinesQt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Watermark)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WatermarkQt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WatermarkLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WatermarkLinesQt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixedBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedBlockQt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedBlockLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedBlockLinesQt)->Unit(benchmark::kMillisecond);

// A new collection from Fontconfig's configuration and caches, then a context on it.
void BM_FontContextCold(benchmark::State& state) {
  for (auto _ : state) {
    FontContext fonts(FontCollection::build());
    benchmark::DoNotOptimize(fonts);
  }
}
// A context on the shared collection, as every export and print job makes one.
void BM_FontContextWarm(benchmark::State& state) {
  for (auto _ : state) {
    FontContext fonts;
    benchmark::DoNotOptimize(fonts);
  }
}
BENCHMARK(BM_FontContextCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontContextWarm)->Unit(benchmark::kMicrosecond);

// A Chinese character the Latin span font lacks and the context has not met:
// the search through the script's fallback families and the instance.
void BM_FallbackMiss(benchmark::State& state) {
  TextSpan span;
  span.family = "Helvetica Neue";
  auto fonts = std::make_unique<FontContext>();
  FontRef span_font = query_font(*fonts, span);
  char32_t c = 0x4E00;
  for (auto _ : state) {
    if (c > 0x9FFF) {
      state.PauseTiming();
      fonts = std::make_unique<FontContext>();
      span_font = query_font(*fonts, span);
      c = 0x4E00;
      state.ResumeTiming();
    }
    std::string cluster;
    append_utf8(cluster, c);
    benchmark::DoNotOptimize(font_for_cluster(*fonts, span, span_font, cluster, c));
    ++c;
  }
}
BENCHMARK(BM_FallbackMiss)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
