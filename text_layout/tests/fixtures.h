#pragma once
// Test fixtures of the text layout: a Fontconfig configuration of the tests'
// own (set through FONTCONFIG_FILE before any font is looked up) holding the
// fixture fonts that make_fixture_fonts.py builds at test time and a fixed set
// of packaged fonts, so results never depend on the machine's fonts; plus
// small builders and text dumps of runs, break items and lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "text_layout/break_items.h"
#include "text_layout/itemize.h"
#include "text_layout/text_layout.h"

namespace text_layout::testing {

// The folder holding fonts/ (listed by the configuration) and loose/ (faces
// the tests open directly).
const std::filesystem::path& fixture_dir();
std::filesystem::path loose_font(const std::string& name);
std::filesystem::path fixture_font(const std::string& name);

// A span of the Latin test face ("LF Test Sans": lower-case letters advance
// 500 units, capitals 600, the space 250, in a 1000-unit em).
TextSpan span_of(const std::string& family = "LF Test Sans", float size = 10, uint64_t end = 0);
// A block of one span over the whole text.
TextBlock block_of(const std::string& text, TextSpan span = span_of());

// A number as tests compare it: at most three decimals, no trailing zeros.
std::string num(double v);

// One line per run: "start-end script level family glyphs".
std::string dump_runs(const ItemizedText& itemized);
// One line per item: "box 0-1 w=5", "glue 1-2 w=2.5 +0.825 -0.5", "pen 3 w=0 v=-10000 flagged".
std::string dump_items(const std::vector<BreakItem>& items);
// One line per line: "start-content_end/next_start base=… | x0-x1 start:end …".
std::string dump_lines(const TextLayout& layout);

// The advances of a run's glyphs (shaped or positioned).
template <class Run>
std::vector<float> advances(const Run& run) {
  std::vector<float> out;
  for (const auto& g : run.glyphs) out.push_back(g.advance);
  return out;
}

// The family name of a Font, "none" for no font.
std::string family_of(const FontRef& font);

}  // namespace text_layout::testing
