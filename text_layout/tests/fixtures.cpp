/*
 * Prepares, once per test program, the folder of fonts and the Fontconfig configuration that
 * lookups use, and turns layout results into text that tests can compare. A global test
 * environment calls fixture_dir(), whose static runs prepare(): under a file lock it builds the
 * folder or reuses a finished one, then points FONTCONFIG_FILE at its configuration. This has to
 * happen before the process first uses Fontconfig, which loads its default configuration at that
 * point. The span and block builders and the dump functions keep no state and don't depend on the
 * folder.
 */
#include "text_layout/tests/fixtures.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "text_layout/font.h"

namespace text_layout::testing {

namespace {

namespace fs = std::filesystem;

// The packaged fonts the tests may fall back to, from fonts-dejavu-core,
// fonts-noto-core, fonts-noto-cjk and fonts-noto-color-emoji.
const char* const kPackagedFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansMath-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansSymbols-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};

// Fontconfig's own alias and generic-family rules, from its package.
const char* const kRules[] = {
    "30-metric-aliases.conf", "40-nonlatin.conf", "45-generic.conf", "45-latin.conf", "49-sansserif.conf",
    "60-generic.conf",        "60-latin.conf",    "65-nonlatin.conf", "70-fonts-noto-cjk.conf",
};

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The three folders are named below dir, so the text differs for each output folder. With an empty
// dir they become plain relative names, which is how prepare() gets a text that depends on the
// rules alone.
std::string config_text(const fs::path& dir) {
  std::string conf = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
  conf += "  <dir>" + (dir / "fonts").string() + "</dir>\n";
  conf += "  <dir>" + (dir / "packaged").string() + "</dir>\n";
  conf += "  <cachedir>" + (dir / "cache").string() + "</cachedir>\n";
  // A name that only an alias leads to a fixture face.
  conf += "  <alias binding=\"same\"><family>LF Alias</family><accept><family>LF Test Sans</family></accept></alias>\n";
  // ignore_missing lets Fontconfig load the configuration even where one of these rule files is
  // not installed.
  for (const char* rule : kRules) {
    conf += std::string("  <include ignore_missing=\"yes\">/usr/share/fontconfig/conf.avail/") + rule + "</include>\n";
  }
  return conf + "</fontconfig>\n";
}

fs::path prepare() {
  const char* out = std::getenv("LF_TEST_OUTPUT_DIR");
  const fs::path base = out ? fs::path(out) : fs::temp_directory_path();
  fs::create_directories(base);
  const std::string script = read_all(LF_TEXT_LAYOUT_FIXTURE_SCRIPT);
  // The folder's name comes from the script and the configuration, so a change to either leads to
  // a new folder and a rebuild. The output path stays out of the key.
  const std::string key = script + config_text("");
  const fs::path dir = base / ("text-layout-fixtures-" + std::to_string(std::hash<std::string>()(key) % 1000000007));

  // Test programs run side by side: one builds, the others wait for it.
  const int lock = ::open((base / "text-layout-fixtures.lock").c_str(), O_CREAT | O_RDWR, 0644);
  // Blocks until no other process holds the lock. If the lock file could not be opened, the work
  // goes on without one.
  if (lock >= 0) ::flock(lock, LOCK_EX);
  if (!fs::exists(dir / "ready")) {
    for (const char* font : kPackagedFonts) {
      if (!fs::exists(font)) {
        ADD_FAILURE() << "missing packaged font " << font << " (scripts/setup.sh installs it)";
      }
    }
    // Built under a name of this process's own and renamed at the end, so a half-built font folder
    // never stands under the final name.
    const fs::path building = base / ("text-layout-fixtures-building-" + std::to_string(::getpid()));
    fs::remove_all(building);
    fs::create_directories(building / "packaged");
    const std::string command = std::string("/usr/bin/python3 '") + LF_TEXT_LAYOUT_FIXTURE_SCRIPT + "' '" +
                                building.string() + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not build the fixture fonts: " << command;
    for (const char* font : kPackagedFonts) {
      std::error_code ignored;
      fs::create_symlink(font, building / "packaged" / fs::path(font).filename(), ignored);
    }
    // A rename onto a folder that is not empty fails, so what an interrupted run left there has to
    // go first.
    fs::remove_all(dir);
    fs::rename(building, dir);
    // The configuration names the final folder, not the building one, which no longer exists after
    // the rename.
    std::ofstream(dir / "fonts.conf") << config_text(dir);
    // Written last: a run that stops before this point leaves no marker, and the next one builds
    // again.
    std::ofstream(dir / "ready") << "ready\n";
  }
  // Closing the descriptor releases the lock and lets the waiting programs go on to find the
  // marker.
  if (lock >= 0) ::close(lock);
  ::setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
  return dir;
}

class FixtureFonts : public ::testing::Environment {
 public:
  // Called by GoogleTest before the first test, so the environment variable is set before a test
  // creates a font context.
  void SetUp() override { fixture_dir(); }
};
// The comma expression exists for its side effect: registration happens while the program's
// statics are initialised. GoogleTest owns and deletes the environment.
const bool registered = (::testing::AddGlobalTestEnvironment(new FixtureFonts), true);

}  // namespace

const fs::path& fixture_dir() {
  // A function-local static, so prepare() runs once however many callers there are.
  static const fs::path dir = prepare();
  return dir;
}

fs::path loose_font(const std::string& name) { return fixture_dir() / "loose" / name; }
fs::path fixture_font(const std::string& name) { return fixture_dir() / "fonts" / name; }

TextSpan span_of(const std::string& family, float size, uint64_t end) {
  TextSpan span;
  span.family = family;
  span.size = size;
  span.end = end;
  return span;
}

TextBlock block_of(const std::string& text, TextSpan span) {
  TextBlock block;
  block.text = text;
  // Replaces whatever end the span came with, so the default end of 0 from span_of() is fine here.
  span.end = text.size();
  block.spans = {span};
  return block;
}

std::string num(double v) {
  // Small negative values would otherwise print as "-0.000" and end up as "-0"; -0.0002 gives "0".
  if (std::fabs(v) < 0.0005) v = 0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", v);
  std::string s = buffer;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The point stops the stripping of zeros, so whole numbers keep theirs: 10 becomes "10.000",
  // then "10.", then "10".
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string family_of(const FontRef& font) { return font ? font->family_name : "none"; }

std::string dump_runs(const ItemizedText& itemized) {
  std::string out;
  for (const ShapedRun& run : itemized.runs) {
    // The script tag holds four characters, the first in the highest byte: 0x4C61746E prints as
    // "Latn". The fifth byte ends the string.
    const char tag[5] = {char(run.params.script >> 24), char(run.params.script >> 16), char(run.params.script >> 8),
                         char(run.params.script), 0};
    out += std::to_string(run.start) + "-" + std::to_string(run.end) + " " + tag + " " + std::to_string(run.level) +
           " " + family_of(run.font) + " " + std::to_string(run.glyphs.size()) + "\n";
  }
  return out;
}

std::string dump_items(const std::vector<BreakItem>& items) {
  std::string out;
  for (const BreakItem& item : items) {
    switch (item.kind) {
      case BreakItem::kBox:
        out += "box " + std::to_string(item.start) + "-" + std::to_string(item.end) + " w=" + num(item.width);
        break;
      case BreakItem::kGlue:
        out += "glue " + std::to_string(item.start) + "-" + std::to_string(item.end) + " w=" + num(item.width) +
               " +" + num(item.stretch) + " -" + num(item.shrink);
        break;
      // For a penalty, stretch holds the penalty's value, not a width, hence the "v=" label.
      default:
        out += "pen " + std::to_string(item.start) + " w=" + num(item.width) + " v=" + num(item.stretch) +
               (item.flagged ? " flagged" : "");
        break;
    }
    out += "\n";
  }
  return out;
}

std::string dump_lines(const TextLayout& layout) {
  std::string out;
  for (const TextLine& line : layout.lines) {
    out += std::to_string(line.start) + "-" + std::to_string(line.content_end) + "/" + std::to_string(line.next_start) +
           " base=" + num(line.baseline) + (line.hyphenated ? " hyphenated" : "") + (line.rtl ? " rtl" : "") + " |";
    for (const CaretBox& box : line.carets) {
      out += " " + num(box.x0) + "-" + num(box.x1) + " " + std::to_string(box.start) + ":" + std::to_string(box.end);
    }
    out += "\n";
  }
  return out;
}

}  // namespace text_layout::testing
