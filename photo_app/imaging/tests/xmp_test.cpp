// XMP packets: golden texts, reading precedence, limits, the sidecar lookup,
// packets inside JPEG data, and what exiftool makes of our packets.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "photo_app/imaging/decode.h"
#include "photo_app/imaging/encode.h"
#include "photo_app/imaging/xmp.h"
#include "photo_app/imaging/tests/fixtures.h"
#include "photo_app/settings/settings_json.h"

namespace photo_app::imaging {
namespace {

namespace fs = std::filesystem;
using library::Flag;
using testing::run_output;
using testing::scratch_dir;

// Pins down both directions of the XMP code: build_xmp turns a SidecarInfo into a packet, and
// read_xmp turns text back into one. Written packets are compared with fixed texts and golden
// files, or read again by our reader and by exiftool; packets for the reading tests are mostly put
// together by hand with packet() and passed through read_ok(). Later tests cover file reading, the
// choice between two sidecar names, and packets placed in JPEG data. The exiftool tests need that
// program to be installed, and scratch files go below scratch_dir().
std::string golden_path(const std::string& name) { return std::string(LF_IMAGING_GOLDEN_DIR) + "/" + name; }

// Compares with the golden file; LF_WRITE_GOLDEN=1 writes it instead (review
// the new file by eye before committing it).
void expect_golden(const std::string& text, const std::string& name) {
  // The temporary stream closes at the end of this statement, so the read below sees the whole
  // text. A run that writes golden files therefore compares each with itself and passes.
  if (std::getenv("LF_WRITE_GOLDEN")) std::ofstream(golden_path(name), std::ios::binary) << text;
  std::ifstream in(golden_path(name), std::ios::binary);
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(in) << name;
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(text, golden.str()) << name;
}

// A packet of one Description holding the given attributes and elements.
std::string packet(const std::string& attributes, const std::string& elements = "") {
  // The prefixes xmp, dc, crs and photo are declared here for the callers. Attribute text is
  // pasted in as it is, so quotes inside a value must already be escaped.
  return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
         "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:crs=\"http://ns.adobe.com/camera-raw-settings/1.0/\" "
         "xmlns:photo=\"urn:x-suite:photo:1.0/\" " +
         attributes + ">" + elements + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

// A refused text is recorded as a failure and gives an empty record, so the caller's checks go on
// without touching a missing value.
SidecarInfo read_ok(const std::string& text) {
  auto info = read_xmp(text);
  EXPECT_TRUE(info.ok()) << (info.ok() ? "" : info.error().message) << "\n" << text;
  return info.ok() ? std::move(info.value()) : SidecarInfo{};
}

// Shared by the golden, round-trip and exiftool tests; a changed value here changes full.xmp and
// the expected exiftool output too.
settings::Settings edited() {
  settings::Settings s = settings::default_settings();
  s.exposure = -1.25f;
  s.contrast = 25.5f;   // an exact half: to the even neighbour
  s.shadows = -0.4f;    // rounds to zero: "+0"
  s.highlights = 300;   // brought into range first
  s.temperature = 12;
  s.detail.sharpen = 25.5f;  // a whole number, halves away from zero
  s.effects.grain = 12.5f;
  s.black_white = true;
  s.crop = {0.1f, 0.05f, 0.9f, 1.0f, -3.5f};
  return s;
}

TEST(XmpPacket, GoldenTexts) {
  // Fields left unset write no attribute or element, which is why only rating, label and flag
  // appear in the text below.
  SidecarInfo minimal;
  minimal.rating = 3;
  minimal.label = 1;
  minimal.flag = Flag::Pick;
  const std::string text = build_xmp(minimal);
  // The whole text is fixed, line breaks and indents included. The three escaped bytes in the
  // begin attribute are the UTF-8 byte order mark.
  EXPECT_EQ(text,
            "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
            "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "<rdf:Description rdf:about=\"\"\n"
            "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
            "xmlns:crs=\"http://ns.adobe.com/camera-raw-settings/1.0/\"\n"
            "xmlns:photo=\"urn:x-suite:photo:1.0/\"\n"
            "xmp:Rating=\"3\"\n    xmp:Label=\"Red\"\n    photo:flag=\"picked\">\n"
            "  </rdf:Description>\n"
            "</rdf:RDF>\n"
            "</x:xmpmeta>\n"
            "<?xpacket end=\"w\"?>\n");
  expect_golden(text, "minimal.xmp");

  // A record with nothing set still gives a packet.
  expect_golden(build_xmp(SidecarInfo{}), "empty.xmp");

  // Brings together quotes, an ampersand, a tab, a line break and letters outside ASCII, so the
  // golden file shows how each is written in its place.
  SidecarInfo full;
  full.title = "Harbour \"at dawn\" & more\tnow";
  full.description = "Two lines\nof <caption> 'text'";
  full.keywords = {"sea", "Ăsta e", "a&b"};
  full.settings = edited();
  full.rating = 7;  // written as 5
  full.flag = Flag::Reject;
  full.label = 5;
  expect_golden(build_xmp(full), "full.xmp");
}

TEST(XmpPacket, NumbersOfTheCameraRawValues) {
  SidecarInfo info;
  info.settings = settings::default_settings();
  // Zero carries a plus sign in Exposure2012 and Contrast2012 but not in Sharpness or the crop
  // values.
  const std::string defaults = build_xmp(info);
  for (const char* expected :
       {"crs:Version=\"15.0\"", "crs:ProcessVersion=\"11.0\"", "crs:Exposure2012=\"+0.00\"", "crs:Contrast2012=\"+0\"",
        "crs:Sharpness=\"0\"", "crs:ConvertToGrayscale=\"False\"", "crs:HasCrop=\"False\"", "crs:CropLeft=\"0.000000\"",
        "crs:CropRight=\"1.000000\"", "crs:CropAngle=\"0.00\""})
    EXPECT_NE(defaults.find(expected), std::string::npos) << expected;

  struct Case {
    float exposure, contrast, angle;
    const char *exposure_text, *contrast_text, *angle_text;
  };
  // Exact halves go to the even neighbour: 0.125 gives +0.12 and 0.375 gives +0.38, while 2.5
  // gives +2 and 3.5 gives +4. As a float, 1.005 lies just below that number and gives 1.00. Small
  // negatives that round to zero lose their minus sign.
  const Case cases[] = {
      {0.5f, 25, 0, "+0.50", "+25", "0.00"},       {-1.25f, -7, -3.5f, "-1.25", "-7", "-3.50"},
      {-0.004f, -0.4f, -0.001f, "+0.00", "+0", "0.00"}, {0.125f, 2.5f, 1.005f, "+0.12", "+2", "1.00"},
      {0.375f, 3.5f, 45, "+0.38", "+4", "45.00"},
  };
  for (const auto& c : cases) {
    info.settings->exposure = c.exposure;
    info.settings->contrast = c.contrast;
    info.settings->crop.angle = c.angle;
    const std::string text = build_xmp(info);
    EXPECT_NE(text.find("crs:Exposure2012=\"" + std::string(c.exposure_text) + "\""), std::string::npos) << c.exposure;
    EXPECT_NE(text.find("crs:Contrast2012=\"" + std::string(c.contrast_text) + "\""), std::string::npos) << c.contrast;
    EXPECT_NE(text.find("crs:CropAngle=\"" + std::string(c.angle_text) + "\""), std::string::npos) << c.angle;
    // The unrounded angle decides: -0.001 is written as 0.00 and still counts as a crop. The edges
    // stay at their defaults here, so nothing else can switch HasCrop on.
    EXPECT_NE(text.find(c.angle == 0 ? "crs:HasCrop=\"False\"" : "crs:HasCrop=\"True\""), std::string::npos);
  }
  // A rejected record without a rating is written as -1. Once a rating is set it wins, even when
  // it is 0.
  info.settings = std::nullopt;
  info.rejected = true;
  EXPECT_NE(build_xmp(info).find("xmp:Rating=\"-1\""), std::string::npos);
  info.rating = 0;
  EXPECT_NE(build_xmp(info).find("xmp:Rating=\"0\""), std::string::npos);
}

TEST(XmpPacket, Escaping) {
  // A tab is dropped, not turned into a space, so c and d end up side by side.
  EXPECT_EQ(xml_escape("a\"b&c\td"), "a&quot;b&amp;cd");
  // The line break becomes a character reference because XML parsers turn a bare one inside an
  // attribute into a space. The carriage return is dropped.
  EXPECT_EQ(xml_escape("<'>\n\r"), "&lt;&apos;&gt;&#10;");
  EXPECT_EQ(xml_escape("x\x7f\xc2\x85y\xc2\xa0z"), "xy\xc2\xa0z") << "C1 controls dropped, NBSP kept";
  // A byte that is not valid UTF-8 becomes U+FFFD, and the text after it is kept.
  EXPECT_EQ(xml_escape("bad\xff!"), "bad\xEF\xBF\xBD!");
  EXPECT_EQ(xml_escape("€ 😀"), "€ 😀");
  // U+FFFF and U+FFFE are dropped, while U+FFFD stays. The literal is split because b and c are
  // hex digits and would otherwise be taken into the escape before them.
  EXPECT_EQ(xml_escape("a\xEF\xBF\xBF" "b\xEF\xBF\xBE" "c\xEF\xBF\xBD"), "abc\xEF\xBF\xBD") << "no XML characters";
  SidecarInfo info;
  info.title = "odd \xEF\xBF\xBF title";
  // Two spaces remain, one from each side of the dropped character.
  EXPECT_EQ(read_ok(build_xmp(info)).title, "odd  title") << "the packet stays readable";
}

TEST(XmpRead, RoundTrip) {
  SidecarInfo info;
  info.title = "Line one\nline \"two\" & <three>";
  info.description = "Caption with tab\tgone";
  info.keywords = {"sea", "sunset", "Ünïcode"};
  info.settings = edited();
  info.rating = 4;
  info.flag = Flag::Pick;
  info.label = 3;
  const SidecarInfo back = read_ok(build_xmp(info));
  EXPECT_EQ(back.title, info.title);
  EXPECT_EQ(back.description, "Caption with tabgone");
  EXPECT_EQ(back.keywords, info.keywords);
  EXPECT_EQ(back.rating, 4);
  EXPECT_EQ(back.flag, Flag::Pick);
  EXPECT_FALSE(back.rejected);
  EXPECT_EQ(back.label, 3);
  ASSERT_TRUE(back.settings);
  // Highlights of 300 cannot come back as given, so the comparison is with the settings after they
  // are brought into range.
  settings::Settings in_range = edited();
  settings::sanitize_settings(in_range);
  EXPECT_TRUE(settings::settings_eq(*back.settings, in_range));
}

TEST(XmpRead, DevelopJsonWinsOverCameraRawValues) {
  // The JSON replaces the whole set: contrast comes back as the default 0, not as the 50 beside
  // it, although the JSON does not mention contrast.
  const auto both = read_ok(packet(
      "crs:Exposure2012=\"+2.00\" crs:Contrast2012=\"+50\" photo:develop=\"{&quot;exposure&quot;:-1}\""));
  ASSERT_TRUE(both.settings);
  EXPECT_EQ(both.settings->exposure, -1.0f);
  EXPECT_EQ(both.settings->contrast, 0.0f);

  // One readable value is enough for settings to exist; the others take their defaults.
  const auto only = read_ok(packet("crs:Exposure2012=\"+1.5\""));
  ASSERT_TRUE(only.settings);
  settings::Settings expected = settings::default_settings();
  expected.exposure = 1.5f;
  EXPECT_TRUE(settings::settings_eq(*only.settings, expected));

  // As element texts, trimmed; grey "TRUE" in any case; noise and colour noise read.
  const auto elements = read_ok(packet("", "<crs:Exposure2012> +0.25 </crs:Exposure2012>"
                                           "<crs:ConvertToGrayscale>TRUE</crs:ConvertToGrayscale>"
                                           "<crs:LuminanceSmoothing>30</crs:LuminanceSmoothing>"
                                           "<crs:ColorNoiseReduction>20</crs:ColorNoiseReduction>"));
  ASSERT_TRUE(elements.settings);
  EXPECT_EQ(elements.settings->exposure, 0.25f);
  EXPECT_TRUE(elements.settings->black_white);
  EXPECT_EQ(elements.settings->detail.noise, 30.0f);
  EXPECT_EQ(elements.settings->detail.color_noise, 20.0f);
  EXPECT_FALSE(read_ok(packet("crs:ConvertToGrayscale=\" true\"")).settings) << "an attribute is not trimmed";
  // Infinity is not accepted as a number, and a version alone does not count as settings.
  EXPECT_FALSE(read_ok(packet("crs:Exposure2012=\"inf\" crs:Version=\"15.0\"")).settings);
}

TEST(XmpRead, CropNeedsAllFourEdges) {
  // CropTop is the missing edge. A crop is taken whole or not at all, so the other three edges are
  // dropped with it.
  const auto missing = read_ok(packet(
      "crs:HasCrop=\"True\" crs:CropLeft=\"0.1\" crs:CropRight=\"0.9\" crs:CropBottom=\"0.8\" crs:CropAngle=\"5\""));
  EXPECT_FALSE(missing.settings) << "the angle alone finds nothing";
  const auto all = read_ok(packet("crs:HasCrop=\"true\" crs:CropLeft=\"0.1\" crs:CropTop=\"0.2\" crs:CropRight=\"0.9\" "
                                  "crs:CropBottom=\"0.8\" crs:CropAngle=\"-5\""));
  ASSERT_TRUE(all.settings);
  EXPECT_FLOAT_EQ(all.settings->crop.top, 0.2f);
  EXPECT_FLOAT_EQ(all.settings->crop.angle, -5.0f);
  // All four edges are present, but HasCrop says no, and the edges alone make no settings.
  const auto off = read_ok(packet("crs:HasCrop=\"False\" crs:CropLeft=\"0.1\" crs:CropTop=\"0.2\" crs:CropRight=\"0.9\" "
                                  "crs:CropBottom=\"0.8\""));
  EXPECT_FALSE(off.settings);
}

TEST(XmpRead, RatingsAndRejection) {
  struct Case {
    const char* value;
    std::optional<uint8_t> rating;
  };
  // Ratings are rounded and limited to 5: 4.5 gives 5, 2.4 gives 2 and 9 gives 5. Outer spaces and
  // leading plus signs are skipped. Unreadable text gives no rating at all, which is kept apart
  // from a rating of 0.
  const Case cases[] = {{"4.5", 5}, {"2.4", 2}, {"9", 5}, {"+3", 3}, {"++1", 1}, {" 2 ", 2},
                        {"abc", std::nullopt}, {"inf", std::nullopt}, {"", std::nullopt}, {"0", 0}};
  for (const auto& c : cases) {
    const auto info = read_ok(packet(std::string("xmp:Rating=\"") + c.value + "\""));
    EXPECT_EQ(info.rating, c.rating) << c.value;
    EXPECT_FALSE(info.rejected) << c.value;
    EXPECT_FALSE(info.flag) << c.value;
  }
  // -1 means rejected: it leaves the rating unset and, with no flag of its own in the packet, sets
  // the flag to Reject.
  const auto rejected = read_ok(packet("xmp:Rating=\"-1\""));
  EXPECT_FALSE(rejected.rating);
  EXPECT_TRUE(rejected.rejected);
  EXPECT_EQ(rejected.flag, Flag::Reject);
  // A written flag wins over the one implied by -1, while the rejected mark still records what the
  // rating said.
  const auto picked = read_ok(packet("xmp:Rating=\"-1\" photo:flag=\"picked\""));
  EXPECT_FALSE(picked.rating);
  EXPECT_TRUE(picked.rejected);
  EXPECT_EQ(picked.flag, Flag::Pick);
  EXPECT_FALSE(read_ok(packet("photo:flag=\"Picked\"")).flag) << "exact words only";
  // Flags are not trimmed, unlike ratings and labels.
  EXPECT_FALSE(read_ok(packet("photo:flag=\" none\"")).flag);
}

TEST(XmpRead, LabelsTextsAndKeywords) {
  // Labels are trimmed and matched in any case.
  EXPECT_EQ(read_ok(packet("xmp:Label=\" yellow \"")).label, 2);
  EXPECT_EQ(read_ok(packet("xmp:Label=\"None\"")).label, 0);
  // 255 stands for a label that is unknown or absent, as distinct from 0, which is the explicit
  // None.
  EXPECT_EQ(read_ok(packet("xmp:Label=\"orange\"")).label, 255);
  EXPECT_EQ(read_ok(packet("")).label, 255);

  // The keyword items test splitting and merging: commas and semicolons separate keywords, the
  // blank item and the one holding only a child element give nothing, and repeats in another case
  // are dropped. The first spelling stays, so Beach is kept over beach and sea over SEA.
  const auto info = read_ok(packet("", "<dc:title><rdf:Alt><rdf:li xml:lang=\"de\">  Erste\tZeile\nzwei </rdf:li>"
                                       "<rdf:li xml:lang=\"x-default\">Second</rdf:li></rdf:Alt></dc:title>"
                                       "<dc:subject><rdf:Bag><rdf:li>Beach, sea</rdf:li><rdf:li> </rdf:li>"
                                       "<rdf:li>beach</rdf:li><rdf:li><b>x</b></rdf:li><rdf:li>Sunset;SEA</rdf:li>"
                                       "</rdf:Bag></dc:subject>"));
  EXPECT_EQ(info.title, "ErsteZeile\nzwei") << "the first item, trimmed and cleaned";
  EXPECT_EQ(info.keywords, (std::vector<std::string>{"Beach", "sea", "Sunset"}));

  // Five characters above the limit for a text, which is cut and not refused.
  std::string long_title(10005, 'a');
  EXPECT_EQ(read_ok(packet("", "<dc:description><rdf:Alt><rdf:li>" + long_title + "</rdf:li></rdf:Alt></dc:description>"))
                .description.size(),
            10000u);
  std::string many;
  // The numbers make every keyword different, so the result of 1000 comes from the limit and not
  // from merging repeats.
  for (int i = 0; i < 1001; ++i) many += "<rdf:li>k" + std::to_string(i) + "</rdf:li>";
  EXPECT_EQ(read_ok(packet("", "<dc:subject><rdf:Bag>" + many + "</rdf:Bag></dc:subject>")).keywords.size(), 1000u);
}

TEST(XmpRead, LaterDescriptionsOverride) {
  // The namespaces sit on the RDF element here so that several Descriptions can share them.
  const std::string head =
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
      "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:crs=\"http://ns.adobe.com/camera-raw-settings/1.0/\" "
      "xmlns:photo=\"urn:x-suite:photo:1.0/\">";
  // The second Description has no label, so Red from the first one stays, while its rating
  // replaces the earlier 2.
  const auto info = read_ok(head +
                            "<rdf:Description xmp:Rating=\"2\" xmp:Label=\"Red\" crs:Exposure2012=\"1\"/>"
                            "<rdf:Description xmp:Rating=\"4\" crs:Exposure2012=\"2\"/></rdf:RDF></x:xmpmeta>");
  EXPECT_EQ(info.rating, 4);
  EXPECT_EQ(info.label, 1);
  ASSERT_TRUE(info.settings);
  EXPECT_EQ(info.settings->exposure, 1.0f) << "Camera Raw values once settings exist are not read";
  // Develop JSON is the exception: it replaces settings that an earlier Description gave through
  // crs values.
  const auto develop = read_ok(head +
                               "<rdf:Description crs:Exposure2012=\"1\"/>"
                               "<rdf:Description photo:develop='{\"exposure\":3}'/></rdf:RDF></x:xmpmeta>");
  EXPECT_EQ(develop.settings->exposure, 3.0f);
  EXPECT_EQ(read_ok("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>").label, 255) << "no Description: the empty record";
}

TEST(XmpRead, RefusedDocuments) {
  // Gives nothing for a text that was accepted, and the error for one that was refused.
  auto error = [](const std::string& text) {
    auto r = read_xmp(text);
    return r.ok() ? std::optional<XmpError>() : r.error();
  };
  // The entity b would grow to 80 characters, far below any size limit, so the refusal comes from
  // the declaration itself; the message checked below says so.
  const std::string dtd = "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>" + packet(
                              "xmp:Rating=\"&b;\"");
  ASSERT_TRUE(error(dtd));
  EXPECT_EQ(error(dtd)->kind, XmpError::Kind::Malformed);
  EXPECT_EQ(error(dtd)->message, "document type declarations are not allowed");
  EXPECT_EQ(error(packet("xmp:Rating=\"&undefined;\""))->kind, XmpError::Kind::Malformed);
  EXPECT_FALSE(error(packet("")).has_value());
  EXPECT_FALSE(error("<a>").value().message.empty());

  // White space after the root element is legal XML, so the padding changes the size and nothing
  // else.
  std::string big = packet("xmp:Rating=\"1\"");
  big += std::string(kMaxXmpBytes - big.size(), ' ');
  EXPECT_EQ(read_ok(big).rating, 1) << "exactly 4 MiB is read";
  big += ' ';
  EXPECT_EQ(error(big)->kind, XmpError::Kind::TooLarge);

  std::string nodes;
  // With its root element this document has one node too many. Cutting four characters below
  // removes one <i/> and lands exactly on the limit.
  for (size_t i = 0; i < kMaxXmpNodes; ++i) nodes += "<i/>";
  EXPECT_EQ(error("<r>" + nodes + "</r>")->message, "the document has more than 200000 nodes");
  EXPECT_FALSE(error("<r>" + nodes.substr(4) + "</r>")) << "200,000 nodes are allowed";

  // Byte order marks and invalid UTF-8 do not stop the reader.
  const auto marked = read_ok("\xEF\xBB\xBF\xEF\xBB\xBF" + packet("", "<dc:title><rdf:Alt><rdf:li>bad\xff</rdf:li>"
                                                                      "</rdf:Alt></dc:title>"));
  EXPECT_EQ(marked.title, "bad\xEF\xBF\xBD");
}

TEST(XmpRead, ExiftoolReadsOurPackets) {
  SidecarInfo info;
  info.title = "A \"quoted\" title";
  info.keywords = {"sea", "sunset"};
  info.settings = edited();
  info.rating = 4;
  info.label = 4;
  const fs::path path = scratch_dir() / "ours.xmp";
  // The stream closes at the end of the statement, so exiftool finds the complete file.
  std::ofstream(path, std::ios::binary) << build_xmp(info);
  // The values come in the order asked for, one per line, with list items joined by a comma.
  EXPECT_EQ(run_output("exiftool -s3 -XMP:Rating -XMP:Label -XMP:Title -XMP:Subject -XMP-crs:Exposure2012 "
                       "-XMP-crs:HasCrop -XMP-crs:ConvertToGrayscale -XMP-crs:CropAngle '" + path.string() + "'"),
            "4\nBlue\nA \"quoted\" title\nsea, sunset\n-1.25\nTrue\nTrue\n-3.50\n");
}

TEST(XmpFiles, SmallFilesOnly) {
  const fs::path dir = scratch_dir() / "small";
  fs::create_directories(dir);
  // The limit is inclusive: a file of exactly kMaxXmpBytes is read, and one byte more is refused.
  std::ofstream(dir / "four", std::ios::binary) << std::string(kMaxXmpBytes, 'x');
  std::ofstream(dir / "over", std::ios::binary) << std::string(kMaxXmpBytes + 1, 'x');
  EXPECT_EQ(read_small_file(dir / "four").value().size(), kMaxXmpBytes);
  EXPECT_FALSE(read_small_file(dir / "over"));
  EXPECT_FALSE(read_small_file(dir));
  EXPECT_FALSE(read_small_file(dir / "missing"));
  // The link is relative and leads to the file named four beside it; links to regular files are
  // followed.
  fs::create_symlink("four", dir / "link");
  EXPECT_TRUE(read_small_file(dir / "link"));
  // Opening a pipe for reading normally blocks until a writer appears, so a reader that opened it
  // the plain way would hang this test and not just fail it.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(read_small_file(dir / "fifo")) << "and does not wait for a writer";
}

// The full photo name plus .xmp is tried first, and the name with its extension replaced comes
// second. A rating of its own in each file shows which one was read.
TEST(XmpFiles, SidecarLookupTakesTwoNames) {
  const fs::path dir = scratch_dir() / "lookup";
  fs::create_directories(dir);
  const fs::path photo = dir / "IMG_1.JPG";
  auto rated = [](int r) {
    SidecarInfo i;
    i.rating = uint8_t(r);
    return build_xmp(i);
  };
  EXPECT_FALSE(read_sidecar_for(photo));
  std::ofstream(dir / "IMG_1.xmp", std::ios::binary) << rated(2);
  EXPECT_EQ(read_sidecar_for(photo)->rating, 2);
  std::ofstream(dir / "IMG_1.JPG.xmp", std::ios::binary) << rated(5);
  EXPECT_EQ(read_sidecar_for(photo)->rating, 5);
  // Opening the stream truncates the file, so the good packet from above is gone.
  std::ofstream(dir / "IMG_1.JPG.xmp", std::ios::binary) << "<not well formed";
  EXPECT_EQ(read_sidecar_for(photo)->rating, 2) << "a broken first candidate falls back";
}

TEST(XmpJpeg, PacketGoesAfterTheAppSegments) {
  PixelImage image;
  image.width = 8, image.height = 8;
  image.samples = std::vector<uint8_t>(8 * 8 * 3, 90);
  testing::ByteWriter exif;
  exif.little = true;
  // The smallest TIFF block: little-endian mark, the number 42, a directory at offset 8 with no
  // entries, and no next directory.
  exif.str("II").u16(42).u32(8).u16(0).u32(0);
  const Bytes jpeg = encode_image(image, ImageFormat::Jpeg, {.exif = exif.bytes}).value();
  SidecarInfo info;
  info.rating = 3;
  info.title = "Inside";
  const std::string xmp = build_xmp(info);
  const auto with = embed_xmp_in_jpeg(jpeg, xmp);
  ASSERT_TRUE(with);
  // SOI, APP0 (16 bytes), APP1 EXIF, then ours before the first non-APP segment.
  const size_t app1 = 2 + 18;
  // A JPEG segment length is big-endian and counts its own two bytes but not the two marker bytes,
  // so the next segment starts at app1 + 2 + length.
  const size_t exif_length = size_t(jpeg[app1 + 2]) << 8 | jpeg[app1 + 3];
  const size_t ours = app1 + 2 + exif_length;
  ASSERT_EQ((*with)[ours], 0xff);
  EXPECT_EQ((*with)[ours + 1], 0xe1);
  // The 31 bytes are 2 for the length itself, 28 for the namespace and 1 for its closing zero. The
  // two marker bytes make it 33 in the size check below.
  EXPECT_EQ(size_t((*with)[ours + 2]) << 8 | (*with)[ours + 3], xmp.size() + 31);
  EXPECT_EQ(std::string(with->begin() + ours + 4, with->begin() + ours + 33), std::string(kXmpNamespace) + '\0');
  EXPECT_EQ(with->size(), jpeg.size() + xmp.size() + 33);
  // Our own decoder must find the packet again and hand it on unchanged enough to be read.
  const auto decoded = decode_image(with->data(), with->size(), ImageFormat::Jpeg, LoadLimits{});
  ASSERT_TRUE(decoded);
  ASSERT_TRUE(decoded->xmp);
  EXPECT_EQ(read_xmp(decoded->xmp->data(), decoded->xmp->size())->rating, 3);
  const fs::path path = scratch_dir() / "with-xmp.jpg";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(with->data()), std::streamsize(with->size()));
  EXPECT_EQ(run_output("exiftool -s3 -XMP:Rating -XMP:Title '" + path.string() + "'"), "3\nInside\n");

  // 65504 + 31 is 65535, the most a 16-bit segment length can hold; one byte more cannot be
  // embedded.
  EXPECT_TRUE(embed_xmp_in_jpeg(jpeg, std::string(65504, ' ')));
  EXPECT_FALSE(embed_xmp_in_jpeg(jpeg, std::string(65505, ' ')));
  EXPECT_FALSE(embed_xmp_in_jpeg(Bytes{0x89, 'P', 'N', 'G'}, xmp));
  EXPECT_FALSE(embed_xmp_in_jpeg(Bytes{0xff}, xmp));
  EXPECT_FALSE(embed_xmp_in_jpeg(Bytes{0xff, 0xd8, 0xff, 0xe0, 0x00, 0x40, 1, 2}, xmp)) << "a length past the end";
  EXPECT_FALSE(embed_xmp_in_jpeg(Bytes{0xff, 0xd8, 0xff, 0xe0, 0x00, 0x01, 1, 2}, xmp)) << "a length below 2";
  // A start marker with nothing after it is accepted, and the segment is put at the end.
  EXPECT_EQ(embed_xmp_in_jpeg(Bytes{0xff, 0xd8}, "p")->size(), 2u + 33 + 1);
}

}  // namespace
}  // namespace photo_app::imaging
