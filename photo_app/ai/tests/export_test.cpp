// export_photos: the checks of the call, the folder the user chooses and
// real files from the export job.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "photo_app/ai/export_tool.h"
#include "photo_app/ai/tests/ai_fixture.h"
#include "photo_app/transfer/tests/fixture.h"

namespace photo_app::ai::testing {
namespace {

namespace fs = std::filesystem;
using transfer::testing::run;
using transfer::testing::shell_quoted;

class ExportTest : public AiTest {
 protected:
  void SetUp() override {
    AiTest::SetUp();
    out = dir.path() / "out";
    fs::create_directories(out);
    window_host->export_folder = out;
  }
  // Directory iteration has no defined order, so the paths are sorted to keep files()[0] the same
  // from run to run.
  std::vector<fs::path> files() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(out)) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
  }
  // "JPEG 96x64" of identify.
  static std::string kind_and_size(const fs::path& file) {
    // The format string ends without a newline, so the result can be compared as it is; the
    // exiftool calls below print one line per value and need "\n" in the expected text.
    return run("identify -format '%m %wx%h' " + shell_quoted(file));
  }
  fs::path out;
};

TEST_F(ExportTest, JpegAtFullSizeWhateverTheLastExportUsed) {
  // These leftovers differ from what a bare call uses, so each one would show if it leaked
  // through: PNG, quality 40 and long edge 32 must give way to JPEG, 88 and full size, while the
  // suffix has to survive.
  editor->store.export_options.file_type = store::FileType::Png;
  editor->store.export_options.quality = 40;
  editor->store.export_options.long_edge = 32;
  editor->store.export_options.suffix = "-web";
  PendingChange pending_change = pending("export_photos", "{\"ids\": " + ids_json({kSunset, kEvening}) + "}");
  EXPECT_EQ(pending_change.preview, (ApprovalPreview{{"Photos: 2"}, {}, "Export as JPEG", "Trip", false}));
  EXPECT_EQ(window_host->folders_asked, 0) << "the folder is asked only once the user allowed the export";

  EXPECT_EQ(answer_text(allow(std::move(pending_change))), "Exported 2 photo(s) to " + out.string() + ".");
  ASSERT_EQ(window_host->exports.size(), 1u);
  const store::Options& used = window_host->exports[0];
  EXPECT_EQ(used.file_type, store::FileType::Jpeg);
  EXPECT_EQ(used.quality, 88);
  // An empty long_edge means full size, which is why the files below still measure 96x64 and not
  // 32 pixels on the long side.
  EXPECT_FALSE(used.long_edge);
  EXPECT_EQ(used.suffix, "-web") << "the user's own naming stays";
  EXPECT_EQ(used.folder, out);

  const std::vector<fs::path> written = files();
  ASSERT_EQ(written.size(), 2u);
  for (const fs::path& file : written) {
    EXPECT_EQ(kind_and_size(file), "JPEG 96x64") << file;
    EXPECT_NE(file.stem().string().find("-web"), std::string::npos) << file;
  }
  EXPECT_EQ(run("exiftool -s3 -FileType -ImageWidth " + shell_quoted(written[0])), "JPEG\n96\n");
  EXPECT_TRUE(lib().undo.empty()) << "an export changes nothing in the library";
}

TEST_F(ExportTest, FormatSizeAndQualityOfTheCall) {
  // A long edge of 48 halves the 96x64 original, and the short side follows in proportion: 48x32.
  EXPECT_EQ(change("export_photos", "{\"ids\": " + ids_json({kHarbour}) + R"(, "format": "PNG", "long_edge": 48})"),
            "Exported 1 photo(s) to " + out.string() + ".");
  ASSERT_EQ(files().size(), 1u);
  EXPECT_EQ(kind_and_size(files()[0]), "PNG 48x32");
  EXPECT_EQ(run("exiftool -s3 -FileType " + shell_quoted(files()[0])), "PNG\n");

  // A photo is enlarged at most to twice its size: the answer says so.
  EXPECT_EQ(change("export_photos", "{\"ids\": " + ids_json({kCity}) + R"(, "format": "jpg", "long_edge": 1000})"),
            "Exported 1 photo(s) to " + out.string() +
                ". 1 came out smaller than the long side asked for (the largest of them 192 px): a photo is enlarged "
                "at most to twice its own size and to 100 million pixels.");

  // Quality is pulled into 10 to 100 instead of being refused: 5 becomes 10, 150 becomes 100 and
  // 72 stays. The last entry of exports belongs to the call just made.
  for (const auto& [quality, used] : {std::pair{5, 10}, std::pair{150, 100}, std::pair{72, 72}}) {
    EXPECT_EQ(change("export_photos", "{\"ids\": " + ids_json({kCity}) + ", \"quality\": " + std::to_string(quality) + "}"),
              "Exported 1 photo(s) to " + out.string() + ".");
    EXPECT_EQ(window_host->exports.back().quality, used) << quality;
  }
}

TEST_F(ExportTest, RefusedArguments) {
  // The text stops after a comma, so each case appends its own last field and the closing brace.
  const std::string one = "{\"ids\": " + ids_json({kSunset}) + ", ";
  const std::string format_text = "format is jpeg, png, tiff, webp or heic (heic only where the computer can write it).";
  // The format is not trimmed: " jpeg" fails although "jpeg" is known. Upper and lower case do not
  // matter, as "Tiff" and "WEBP" show further down.
  for (const char* format : {"gif", " jpeg", "", "jpe g"})
    EXPECT_EQ(error("export_photos", one + "\"format\": \"" + format + "\"}"),
              (ToolError{ToolErrorCode::invalid_arguments, format_text}))
        << format;
  // 15 and 30001 lie one step outside the range; its two ends, 16 and 30000, are accepted below.
  for (const char* size : {"15", "30001", "0"})
    EXPECT_EQ(error("export_photos", one + "\"long_edge\": " + size + "}").message,
              "long_edge is 16 to 30000 pixels; leave it out for full size.")
        << size;
  // Clamping has its limits: 150 passes as 100, but 300 is refused as an argument.
  EXPECT_EQ(error("export_photos", one + "\"quality\": 300}").code, ToolErrorCode::invalid_arguments);
  for (const char* fine : {R"("format": "Tiff", "long_edge": 16)", R"("format": "heic", "long_edge": 30000)",
                           R"("format": "WEBP")", R"("format": "JPG", "quality": 0)"})
    EXPECT_FALSE(pending("export_photos", one + fine + "}").preview.label.empty()) << fine;
  EXPECT_EQ(pending("export_photos", one + R"("format": "tif"})").preview.label, "Export as TIFF (16-bit)");
  EXPECT_EQ(pending("export_photos", one + R"("format": "webp"})").preview.summary, std::vector<std::string>{});
  // The accepted cases stopped at the question and were not allowed, so the folder must still be
  // empty.
  EXPECT_TRUE(files().empty());
}

TEST_F(ExportTest, TheUserClosesTheChooserOrTheLibraryIsGone) {
  // An empty optional plays the user closing the chooser: the call fails and no export is started.
  window_host->export_folder.reset();
  EXPECT_EQ(allow(pending("export_photos", "{\"ids\": " + ids_json({kSunset}) + "}")),
            (ToolResult{ToolError{ToolErrorCode::failed, "The user did not choose a folder; nothing was exported."}}));
  EXPECT_TRUE(window_host->exports.empty());

  window_host->export_folder = out;
  // The question is put while Trip is open and allowed once Other has taken its place, so the step
  // has to compare the library it was made for with the one open now.
  PendingChange pending_change = pending("export_photos", "{\"ids\": " + ids_json({kSunset}) + "}");
  add_photos(package("Other"), 1);
  open(package("Other"));
  EXPECT_EQ(answer_text(allow(std::move(pending_change))),
            "The library named in the question is no longer open; nothing was changed.");
  // The one request comes from the closed chooser above; the stale change is turned down before a
  // folder is asked for.
  EXPECT_EQ(window_host->folders_asked, 1);
  EXPECT_TRUE(files().empty());
}

TEST_F(ExportTest, NothingWrittenIsNoSuccessAndNothingIsReplaced) {
  // The file of kGone is missing, so the export writes nothing, and the call must answer with an
  // error and not with "Exported 0".
  EXPECT_EQ(allow(pending("export_photos", "{\"ids\": " + ids_json({kGone}) + "}")),
            (ToolResult{ToolError{ToolErrorCode::failed, "The export did not finish."}}));
  EXPECT_TRUE(files().empty());

  const std::string two = "{\"ids\": " + ids_json({kSunset, kLast}) + "}";
  EXPECT_EQ(change("export_photos", two), "Exported 2 photo(s) to " + out.string() + ".");
  const std::vector<fs::path> first = files();
  std::vector<std::uintmax_t> sizes;
  // Sizes are taken before the second export, so that a file overwritten under the same name with
  // other content can be noticed.
  for (const fs::path& file : first) sizes.push_back(fs::file_size(file));
  EXPECT_EQ(change("export_photos", two), "Exported 2 photo(s) to " + out.string() + ".");
  const std::vector<fs::path> both = files();
  // Two files from each run make four: the second run has to pick free names beside the first two.
  EXPECT_EQ(both.size(), 4u);
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_TRUE(std::find(both.begin(), both.end(), first[i]) != both.end());
    EXPECT_EQ(fs::file_size(first[i]), sizes[i]);
  }
}

}  // namespace
}  // namespace photo_app::ai::testing
