/*
 * Exercises export both as a single call on one photo and as a whole job. The fixture puts real
 * JPEG files and their rows into a test library, and the job runs directly on the test's thread,
 * so results can be read as soon as it returns. Written files are mostly judged from outside, with
 * identify for size and depth and exiftool for profiles and metadata, so both tools must be
 * installed. Tests that call export_one_photo first create the empty target, standing in for the
 * reservation that the job makes itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "photo_app/imaging/load.h"
#include "photo_app/transfer/export_job.h"
#include "photo_app/transfer/export_photo.h"
#include "photo_app/transfer/naming.h"
#include "photo_app/transfer/tests/fixture.h"

namespace photo_app::transfer {
namespace {

using namespace testing;
namespace lib = photo_app::library;

// Adds export helpers to the preview library fixture. The done counter and outcome hold the values
// of the latest export_ids call, so each call replaces what the previous one left.
class Export : public previews::testing::PreviewsLibrary {
 protected:
  // A photo file of the given size with its row; the row's size is the file's.
  std::int64_t add_photo(const std::string& name, uint32_t width, uint32_t height,
                         std::function<void(lib::NewPhoto&)> change = {}) {
    const fs::path path = photos() / name;
    write_bytes(path, photo_jpeg(width, height));
    return add(path.string(), [&](lib::NewPhoto& p) {
      p.width = width;
      p.height = height;
      if (change) change(p);
    });
  }
  // Reads the row afresh from the catalog on each call, so a test sees what is stored rather than
  // what it passed in.
  lib::Photo row(std::int64_t id) { return lib::load_photo_row(catalog, id).value(); }

  ExportResult export_ids(std::vector<std::int64_t> ids, store::Options options) {
    TestJob test;
    ExportJobInput input;
    input.package = package();
    input.ids = std::move(ids);
    input.options = store::sanitize_export_options(std::move(options));
    // The shared counter is copied before input is moved into the job; afterwards it could not be
    // reached through input.
    done = input.done;
    ExportResult result = run_export_job(std::move(input), test.job, test.progress.sender);
    outcome = doc::jobs::job_outcome(test.job);
    return result;
  }

  fs::path out() const { return dir.path() / "out"; }
  std::shared_ptr<std::atomic<std::uint32_t>> done;
  doc::jobs::JobOutcome outcome;
  text_layout::FontContext fonts;
};

TEST_F(Export, EveryFileTypeWithItsDepthProfileAndSize) {
  const std::int64_t id = add_photo("IMG_1.jpg", 640, 480);
  struct Case {
    store::FileType type;
    store::ColorSpace space;
    const char* depth;
    const char* profile;
  };
  const Case cases[] = {{store::FileType::Jpeg, store::ColorSpace::Srgb, "8-bit", "sRGB"},
                        {store::FileType::Png, store::ColorSpace::DisplayP3, "8-bit", "P3"},
                        {store::FileType::Tiff, store::ColorSpace::Srgb, "16-bit", "sRGB"},
                        {store::FileType::Heic, store::ColorSpace::Srgb, "8-bit", "sRGB"},
                        {store::FileType::Webp, store::ColorSpace::DisplayP3, "8-bit", "P3"}};
  fs::create_directories(out());
  for (const Case& c : cases) {
    store::Options options;
    options.file_type = c.type;
    options.space = c.space;
    // Half of the 640 pixel long side, so each file type must come out at 320 by 240.
    options.long_edge = 320;
    const fs::path target = out() / ("a." + std::string(export_extension(c.type)));
    write_bytes(target, {});
    auto done = export_one_photo(row(id), store::sanitize_export_options(options), target, fonts);
    ASSERT_TRUE(done.ok()) << done.error().message;
    const std::string info = run("identify -format '%w %h %z\\n' " + shell_quoted(target));
    // Only the first line is compared, since identify prints one line for each image in a file.
    // TIFF is the one type here expected at 16 bits.
    EXPECT_EQ(info.substr(0, info.find('\n')), std::string("320 240 ") + (c.type == store::FileType::Tiff ? "16" : "8"))
        << export_extension(c.type);
    const std::string described = run("exiftool -s3 -ProfileDescription " + shell_quoted(target));
    // Looks for a part of the profile's description, because the full wording may differ between
    // profiles of the same colour space.
    EXPECT_NE(described.find(c.profile), std::string::npos) << export_extension(c.type) << ": " << described;
  }
}

TEST_F(Export, InfoGoesIntoJpegOnlyAndCaptureOnRequest) {
  // Fills in each kind of info, including a reject flag that must not show up in the exported
  // file.
  const std::int64_t id = add_photo("IMG_2.jpg", 300, 200, [](lib::NewPhoto& p) {
    p.meta.title = "Quay";
    p.meta.caption = "Early light";
    p.meta.keywords = {"harbour", "boats"};
    p.meta.rating = 3;
    p.meta.label = lib::Label::Blue;
    p.meta.flag = lib::Flag::Reject;
  });
  // Tags the source file itself, so there is capture data to keep or drop. The tool is silent on
  // success, hence the empty string.
  ASSERT_EQ(run("exiftool -q -overwrite_original -Make=Cam -DateTimeOriginal='2023:01:02 03:04:05' " +
                shell_quoted(row(id).path)),
            "");
  fs::create_directories(out());
  // Type and both switches go into the file name, so each combination has its own target; info on
  // and capture off ends in 10.
  auto exported = [&](store::FileType type, bool info, bool capture) {
    store::Options options;
    options.file_type = type;
    options.write_info = info;
    options.keep_capture = capture;
    const fs::path target = out() / ("i" + std::to_string(int(type)) + std::to_string(info) + std::to_string(capture) + "." +
                                     std::string(export_extension(type)));
    write_bytes(target, {});
    EXPECT_TRUE(export_one_photo(row(id), store::sanitize_export_options(options), target, fonts).ok());
    return target;
  };
  const fs::path jpeg = exported(store::FileType::Jpeg, true, true);
  // Values are printed one to a line in the order asked for. Make comes from the source's capture
  // data and the rest from the row, with the keywords in alphabetical order rather than the order
  // they were given.
  EXPECT_EQ(run("exiftool -s3 -XMP:Rating -XMP:Label -XMP:Title -XMP:Description -XMP:Subject -Make " + shell_quoted(jpeg)),
            "3\nBlue\nQuay\nEarly light\nboats, harbour\nCam\n");
  // The raw packet is searched as text, so a leftover would be found under any tag name. The
  // prefix crs: belongs to camera raw develop settings.
  const std::string xmp = run("exiftool -b -XMP " + shell_quoted(jpeg));
  EXPECT_EQ(xmp.find("crs:"), std::string::npos) << "no edit settings";
  EXPECT_EQ(xmp.find("Pick"), std::string::npos) << "no pick or reject flag";
  // With both switches off neither the row's info nor the camera's make may remain.
  EXPECT_EQ(run("exiftool -s3 -XMP:all " + shell_quoted(exported(store::FileType::Jpeg, false, false))), "");
  EXPECT_EQ(run("exiftool -s3 -Make " + shell_quoted(exported(store::FileType::Jpeg, false, false))), "");
  // PNG and WebP carry no XMP even though both switches are on.
  EXPECT_EQ(run("exiftool -s3 -XMP:all " + shell_quoted(exported(store::FileType::Png, true, true))), "");
  EXPECT_EQ(run("exiftool -s3 -XMP:all " + shell_quoted(exported(store::FileType::Webp, true, true))), "");

  // A source without EXIF keeps none and does not fail.
  const std::int64_t plain = add_photo("plain.jpg", 100, 80);
  store::Options options;
  // keep_capture is left at its default here, and the export must succeed with no EXIF to copy.
  const fs::path target = out() / "plain.jpg";
  write_bytes(target, {});
  ASSERT_TRUE(export_one_photo(row(plain), options, target, fonts).ok());
  EXPECT_EQ(run("exiftool -s3 -EXIF:all " + shell_quoted(target)), "");
}

TEST_F(Export, SharpeningOnlyMovesValuesAroundEdges) {
  imaging::FloatImage flat(20, 20);
  std::fill(flat.pixels.begin(), flat.pixels.end(), 0.4f);
  imaging::FloatImage edge = flat;
  // Only the green value of columns 10 to 19 drops to 0, which makes a vertical edge between
  // columns 9 and 10 while red and blue stay flat.
  for (uint32_t y = 0; y < 20; ++y)
    for (uint32_t x = 10; x < 20; ++x) edge.row(y)[x * 3 + 1] = 0.0f;
  imaging::FloatImage none = edge;
  sharpen_image(none, store::Sharpen::None);
  // Compared exactly, not within a tolerance, because no sharpening must leave each value
  // untouched.
  EXPECT_EQ(none.pixels, edge.pixels);
  for (store::Sharpen s : {store::Sharpen::Screen, store::Sharpen::Print}) {
    imaging::FloatImage f = flat, e = edge;
    sharpen_image(f, s);
    sharpen_image(e, s);
    // A flat area has no detail to strengthen, so only rounding error is allowed.
    for (float v : f.pixels) EXPECT_NEAR(v, 0.4f, 1e-5f);
    // Column 9 is the last bright one before the edge, where sharpening overshoots.
    EXPECT_GT(e.row(5)[9 * 3 + 1], 0.4f) << "the bright side of the edge is raised";
    // The dark side would undershoot below its 0, so a minimum of exactly 0 shows that the result
    // is clamped.
    EXPECT_EQ(*std::min_element(e.pixels.begin(), e.pixels.end()), 0.0f) << "and nothing goes below 0";
    // Column 2 lies seven columns from the last bright one, out of the filter's reach.
    EXPECT_NEAR(e.row(5)[2 * 3 + 1], 0.4f, 1e-5f) << "far from the edge nothing changes";
  }
}

TEST_F(Export, FailuresLeaveTheReservedFileEmpty) {
  // Neither row has a file behind it. The raw one still gets the camera raw message, which shows
  // that this check comes before the file is looked for.
  const std::int64_t raw = add(photo((photos() / "a.NEF").string()));
  const std::int64_t gone = add(photo((photos() / "gone.jpg").string()));
  fs::create_directories(out());
  write_bytes(out() / "t.jpg", {});
  auto failed = export_one_photo(row(raw), {}, out() / "t.jpg", fonts);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "camera raw files cannot be opened yet");
  // The same target serves again, because the first failure must not have changed it.
  failed = export_one_photo(row(gone), {}, out() / "t.jpg", fonts);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "the file is not there");
  // A single export leaves the empty reservation in place on failure; removing it is up to the
  // job.
  EXPECT_EQ(fs::file_size(out() / "t.jpg"), 0u);
}

TEST_F(Export, AnEncoderFailureKeepsItsOwnText) {
  // Twice 8200 pixels is more than a WebP file holds on a side.
  const std::int64_t wide = add_photo("wide.jpg", 8200, 8);
  store::Options options;
  options.file_type = store::FileType::Webp;
  // Asks for exactly twice the source, the largest enlargement allowed, so the size is not cut
  // before it reaches the encoder.
  options.long_edge = 16400;
  fs::create_directories(out());
  write_bytes(out() / "w.webp", {});
  auto failed = export_one_photo(row(wide), store::sanitize_export_options(options), out() / "w.webp", fonts);
  ASSERT_FALSE(failed.ok());
  // Tests that the message starts with this text; what follows comes from the encoder and is left
  // open.
  EXPECT_EQ(failed.error().message.rfind("the image could not be written: ", 0), 0u) << failed.error().message;
  EXPECT_EQ(fs::file_size(out() / "w.webp"), 0u);
}

TEST_F(Export, JobNamesFilesAndNeverReplacesOne) {
  const std::int64_t a = add_photo("a.jpg", 120, 80), b = add_photo("b.jpg", 80, 120), c = add_photo("c.jpg", 90, 90);
  // Takes the first name the job will want, so the job has to step aside to a name ending in 2.
  write_bytes(out() / "Holiday-001-web.jpg", imaging::Bytes{7, 7, 7});
  store::Options options;
  options.folder = out();
  options.naming = {store::Naming::Kind::Numbered, "Holiday"};
  options.suffix = "-web";
  options.long_edge = 2000;
  // 999 has no row. It stands second in the list to show what a missing photo does to the
  // numbering.
  ExportResult result = export_ids({a, 999, b, c}, options);
  ASSERT_TRUE(result.summary);
  EXPECT_TRUE(std::holds_alternative<doc::jobs::Done>(outcome));
  // Four, not three: the missing photo counts as handled.
  EXPECT_EQ(done->load(), 4u);
  const ExportSummary& s = *result.summary;
  ASSERT_EQ(s.written.size(), 3u);
  EXPECT_EQ(s.failed, 1u) << "the missing id";
  EXPECT_EQ(s.written[0].filename(), "Holiday-001-web 2.jpg");
  EXPECT_EQ(s.written[1].filename(), "Holiday-003-web.jpg") << "the missing photo leaves a gap in the numbers";
  EXPECT_EQ(s.written[2].filename(), "Holiday-004-web.jpg");
  // The file that was there first still holds its three bytes.
  EXPECT_EQ(lib::testing::read_file(out() / "Holiday-001-web.jpg"), std::string("\x07\x07\x07"));
  std::set<std::string> in_folder;
  for (const fs::directory_entry& entry : fs::directory_iterator(out())) in_folder.insert(entry.path().filename());
  EXPECT_EQ(in_folder, (std::set<std::string>{"Holiday-001-web.jpg", "Holiday-001-web 2.jpg", "Holiday-003-web.jpg",
                                              "Holiday-004-web.jpg"}))
      << "once the job is done its folder holds finished files only: no writer's temporary, no second reservation";
  // Doubling the long sides of 120, 120 and 90 gives 240, 240 and 180. All three fall short of
  // 2000, and the largest of them is 240.
  EXPECT_EQ(s.limited, 3u) << "2000 pixels are more than twice these photos";
  EXPECT_EQ(s.largest_limited, 240u);
  // The first photo is 120 by 80, so it comes out at exactly twice that.
  EXPECT_EQ(run("identify -format '%w %h' " + shell_quoted(s.written[0])), "240 160");

  auto reply = export_tool_reply(result, out().string());
  // One failure among written files still gives a normal reply, and its text counts only the files
  // written.
  ASSERT_TRUE(std::holds_alternative<ToolReplyText>(reply));
  EXPECT_EQ(std::get<ToolReplyText>(reply).text,
            "Exported 3 photo(s) to " + out().string() +
                ". 3 came out smaller than the long side asked for (the largest of them 240 px): a photo is enlarged "
                "at most to twice its own size and to 100 million pixels.");

  // Same base names in one folder: B.jpg and B 2.jpg; the folder is made.
  options.naming = {};
  // Without a suffix or a naming pattern the photo's own file name is used, so exporting one id
  // twice makes the names collide.
  options.suffix = "";
  // With no long side asked for nothing can fall short of it, hence the limited count of 0 below.
  options.long_edge.reset();
  options.folder = out() / "new/deeper";
  result = export_ids({a, a}, options);
  ASSERT_TRUE(result.summary);
  EXPECT_EQ(result.summary->written[0].filename(), "a.jpg");
  EXPECT_EQ(result.summary->written[1].filename(), "a 2.jpg");
  EXPECT_EQ(result.summary->limited, 0u);
  EXPECT_EQ(std::get<ToolReplyText>(export_tool_reply(result, "/x")).text, "Exported 2 photo(s) to /x.");
}

TEST_F(Export, JobFailuresAndEmptyLists) {
  const std::int64_t a = add_photo("a.jpg", 60, 40);
  const std::int64_t gone = add(photo((photos() / "gone.jpg").string()));
  store::Options options;
  options.folder = out();
  // The row exists but its file does not, so the job gets as far as reserving a name before the
  // export fails.
  ExportResult result = export_ids({gone}, options);
  ASSERT_TRUE(result.summary);
  EXPECT_TRUE(result.summary->written.empty());
  EXPECT_EQ(result.summary->failed, 1u);
  // Unlike a single export, the job clears away its own reservation.
  EXPECT_TRUE(fs::is_empty(out())) << "the reserved file is removed again";
  // When nothing was written the reply is an error, although the job itself finished and has a
  // summary.
  EXPECT_TRUE(std::holds_alternative<ToolReplyError>(export_tool_reply(result, "/x")));

  // A folder that cannot be made fails every photo.
  write_bytes(dir.path() / "file", {1});
  // A plain file stands where the parent folder would have to be, so the folder cannot be created.
  options.folder = dir.path() / "file/sub";
  result = export_ids({a, a}, options);
  ASSERT_TRUE(result.summary);
  // The job still ends with a summary and counts each entry, even the repeated id.
  EXPECT_EQ(result.summary->failed, 2u);

  // An empty list succeeds with zero counts even though the folder is still impossible.
  result = export_ids({}, options);
  ASSERT_TRUE(result.summary);
  EXPECT_TRUE(result.summary->written.empty());
  EXPECT_EQ(result.summary->failed, 0u);

  TestJob test;
  ExportJobInput input;
  // No package exists here, so the job fails as a whole: it gives an error and no summary.
  input.package = dir.path() / "Missing.lumfold";
  input.ids = {a};
  input.options = options;
  // The input is passed as a copy, not moved, because the cancelled run below uses it again.
  result = run_export_job(input, test.job, test.progress.sender);
  EXPECT_FALSE(result.summary);
  ASSERT_TRUE(result.error);
  // The reply gives a general text in place of the job's own error.
  EXPECT_EQ(std::get<ToolReplyError>(export_tool_reply(result, "/x")).text, "The export did not finish.");

  TestJob cancelled;
  cancelled.job.cancelled = true;
  // The package is valid again, so only the cancelled flag can end this run.
  input.package = package();
  result = run_export_job(input, cancelled.job, cancelled.progress.sender);
  EXPECT_FALSE(result.summary);
  // A cancelled job has neither summary nor error; only its outcome tells it apart.
  EXPECT_FALSE(result.error);
  EXPECT_TRUE(std::holds_alternative<doc::jobs::Cancelled>(doc::jobs::job_outcome(cancelled.job)));
}

TEST_F(Export, WatermarkIsDrawnAfterSharpening) {
  const std::int64_t id = add_photo("w.jpg", 400, 300);
  store::Options plain;
  store::Options marked;
  marked.watermark = store::Watermark{"© Anna", store::Corner::BottomRight, 10, 100};
  fs::create_directories(out());
  write_bytes(out() / "p.png", {});
  write_bytes(out() / "m.png", {});
  // PNG is lossless, so compression cannot add differences of its own between the two files.
  plain.file_type = marked.file_type = store::FileType::Png;
  ASSERT_TRUE(export_one_photo(row(id), plain, out() / "p.png", fonts).ok());
  ASSERT_TRUE(export_one_photo(row(id), store::sanitize_export_options(marked), out() / "m.png", fonts).ok());
  // Keeps a copy in the output folder, where the mark can be looked at by eye.
  fs::copy_file(out() / "m.png", output_dir() / "watermark.png", fs::copy_options::overwrite_existing);
  auto p = imaging::load_photo((out() / "p.png").string(), std::nullopt);
  auto m = imaging::load_photo((out() / "m.png").string(), std::nullopt);
  ASSERT_TRUE(p.ok() && m.ok());
  std::size_t differ_top = 0, differ_bottom_right = 0;
  // Both exports are taken to be 400 by 300 like the source, since no long side was asked for.
  for (uint32_t y = 0; y < 300; ++y)
    for (uint32_t x = 0; x < 400; ++x) {
      // Comparing red alone is enough to find the mark, and the tolerance ignores differences too
      // small to matter.
      const bool differs = std::fabs(p->image.row(y)[x * 3] - m->image.row(y)[x * 3]) > 1e-3f;
      if (differs && y < 150) ++differ_top;
      // This corner spans 59 rows and 149 columns, 8791 pixels, of which more than 100 must
      // change. The top half must not change at all, so the mark stays near its corner.
      if (differs && y > 240 && x > 250) ++differ_bottom_right;
    }
  EXPECT_EQ(differ_top, 0u);
  EXPECT_GT(differ_bottom_right, 100u);
}

}  // namespace
}  // namespace photo_app::transfer
