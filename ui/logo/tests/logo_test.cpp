/*
 * Follows the logo from SVG text to pixels: parsing, direct drawing, the 1024 px master, the sizes
 * derived from it, the cache, PNG output and the widget. Drawings are mostly built from simple
 * shapes, so the expected boxes and colours can be read from their coordinates. The widget test
 * needs an application cache that does not yet hold 40 and 80 px, so tests that run before it in
 * the same process must not ask that cache for these sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "ui/logo/brand_logo.h"
#include "ui/logo/logo_cache.h"
#include "ui/logo/logo_svg.h"
#include "ui/logo/master.h"
#include "ui/logo/resample.h"
#include "ui/logo/svg_drawing.h"
#include "ui/tests/widget_support.h"

namespace ui::logo {
namespace {

// The view box equals the pixel size, so at the default 1024 a coordinate in the body is also a
// pixel position in the master.
std::string svg_of(std::string_view body, int size = 1024) {
  const std::string s = std::to_string(size);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s + "\" viewBox=\"0 0 " + s + " " +
         s + "\">" + std::string(body) + "</svg>";
}

// A curved-corner square filling its view box, as the application's logo does.
const std::string kFullSquare = svg_of(R"(<rect width="1024" height="1024" rx="230" fill="#f29b0c"/>)");

// Collects what a cache reports. The cache keeps this recorder's address, so the recorder has to
// be declared first and stay in place. The text callback returns a view of the string it captured,
// which is valid only as long as that callback lives.
struct Recorder {
  std::vector<std::string> lines;
  LogoCache cache(std::string text) {
    return LogoCache([text = std::move(text)]() -> std::string_view { return text; },
                     [this](std::string_view m) { lines.emplace_back(m); });
  }
};

// Only for drawings expected to succeed: gtest's ASSERT cannot be used in a function that returns
// a value, so a failure is recorded but value() is still reached.
LogoCanvas master_of(const std::string& svg) {
  auto drawing = SvgDrawing::parse(svg);
  EXPECT_TRUE(drawing.ok()) << (drawing.ok() ? "" : drawing.error().message);
  auto master = build_master(drawing.value());
  EXPECT_TRUE(master.ok());
  return std::move(master.value());
}

int alpha_at(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

TEST(LogoPixelSize, RoundedAtLeastOneAndSaturated) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 64 x 1.25 is exactly 80, while 10.5 and 2.5 show that halves round up, to 11 and 3. Zero,
  // negative and NaN sizes become 1, and 3e9 x 2 passes the 32-bit range and stops at its maximum.
  struct Case {
    float size;
    double scale;
    std::uint32_t d;
  } cases[] = {{40, 2, 80},     {80, 1, 80},     {64, 1.25, 80}, {0.25f, 1, 1}, {0, 2, 1},  {-5, 1, 1},
               {nan, 1, 1},     {10.5f, 1, 11},  {1.49f, 1, 1},  {2.5f, 1, 3},  {3e9f, 2, 4294967295u},
               {1e30f, 1e10, 4294967295u}};
  for (const auto& c : cases) EXPECT_EQ(logo_pixel_size(c.size, c.scale), c.d) << c.size << " x " << c.scale;
}

TEST(LogoDrawing, ParseFailuresNameTheLogo) {
  auto bad = SvgDrawing::parse("<svg");
  ASSERT_FALSE(bad.ok());
  // A find from the back limited to position 0 can match only at the start, so this tests the
  // prefix and leaves the parser's own wording open.
  EXPECT_EQ(bad.error().message.rfind("logo.svg: ", 0), 0u) << bad.error().message;
  auto sizeless = SvgDrawing::parse(R"(<svg xmlns="http://www.w3.org/2000/svg"></svg>)");
  ASSERT_FALSE(sizeless.ok());
  EXPECT_EQ(sizeless.error().message, "logo.svg has no size");
  // With neither width nor height given, the size has to come from the view box.
  auto viewbox_only = SvgDrawing::parse(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100"/>)");
  ASSERT_TRUE(viewbox_only.ok());
  EXPECT_EQ(viewbox_only->width(), 200);
  EXPECT_EQ(viewbox_only->height(), 100);
}

TEST(LogoDrawing, RasterisedFittedAndCentred) {
  // A 200 x 100 drawing filled red fits a 100 px square as 100 x 50, centred.
  auto drawing = SvgDrawing::parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"><rect width="200" height="100" fill="#ff0000"/></svg>)");
  ASSERT_TRUE(drawing.ok());
  auto px = rasterize_logo(drawing.value(), 100);
  ASSERT_TRUE(px.ok());
  ASSERT_EQ(px->size(), 100u * 100u * 4u);
  // The scale is 0.5 and the drawing starts 25 rows down, so it covers rows 25 to 74. Rows 10 and
  // 80 lie in the clear bands, row 50 in the fill.
  auto at = [&](int x, int y) { return &px.value()[(static_cast<std::size_t>(y) * 100 + x) * 4]; };
  EXPECT_EQ(at(50, 10)[3], 0);
  EXPECT_EQ(at(50, 50)[0], 255);
  EXPECT_EQ(at(50, 50)[1], 0);
  EXPECT_EQ(at(50, 50)[3], 255);
  EXPECT_EQ(at(50, 80)[3], 0);
}

TEST(LogoDrawing, SizesRefusedWithTheirOwnMessages) {
  auto drawing = SvgDrawing::parse(kFullSquare);
  ASSERT_TRUE(drawing.ok());
  auto zero = rasterize_logo(drawing.value(), 0);
  ASSERT_FALSE(zero.ok());
  EXPECT_EQ(zero.error().message, "icon size must not be zero");
  // The first value is one past the limit, and the last would turn into -1 as an int. All get the
  // limit's message because that check precedes the cast and the allocation.
  for (std::uint32_t d : {8193u, 536870911u, 4294967295u}) {
    auto huge = rasterize_logo(drawing.value(), d);
    ASSERT_FALSE(huge.ok()) << d;
    EXPECT_EQ(huge.error().message, "the logo cannot be drawn larger than 8192 pixels");
  }
}

TEST(LogoDrawing, NoFileOutsideIsRead) {
  // A red picture on disk, referenced by its absolute address: without a base
  // file the reference does not resolve, and the drawing shows nothing of it.
  const std::string path = (std::filesystem::temp_directory_path() / "lf-logo-outside.png").string();
  QImage red(8, 8, QImage::Format_ARGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(QString::fromStdString(path)));
  const std::string svg = svg_of(R"(<image width="1024" height="1024" href="file://)" + path + R"("/>)");
  auto drawing = SvgDrawing::parse(svg);
  ASSERT_TRUE(drawing.ok());
  auto px = rasterize_logo(drawing.value(), 32);
  // Removed before the pixels are checked, so a failure there does not leave the picture on disk.
  std::filesystem::remove(path);
  // A render that fails shows nothing of the picture either, so both outcomes are accepted; a
  // finished one must have zero alpha throughout.
  if (!px.ok()) return;
  for (std::size_t i = 3; i < px->size(); i += 4) ASSERT_EQ(px.value()[i], 0);
}

// The bounds are tight in each case, but a box with clear parts inside it is not used as the
// source. The inset square is the row that shows trimming, since for the filling square both boxes
// are the same. The last drawing has just a 30 x 60 px hole, 10 px in from its left side, and that
// is enough to keep the whole master.
TEST(LogoMaster, FullBleedUsesTheOpaqueBox) {
  struct Case {
    const char* name;
    std::string svg;
    // Left, top, width and height: a circle of radius 400 around 512 starts at 112 and is 800
    // across.
    PixelBox bounds;
    bool trimmed;
  } cases[] = {
      {"filling square", kFullSquare, {0, 0, 1024, 1024}, true},
      {"inset square", svg_of(R"(<rect x="20" y="20" width="984" height="984" fill="#123456"/>)"), {20, 20, 984, 984}, true},
      {"small circle", svg_of(R"(<circle cx="512" cy="512" r="400" fill="#123456"/>)"), {112, 112, 800, 800}, false},
      {"ring with an open centre",
       svg_of(R"(<path fill-rule="evenodd" fill="#123456" d="M20 20H1004V1004H20Z M300 300V724H724V300Z"/>)"),
       {20, 20, 984, 984},
       false},
      {"square with a clear left edge",
       svg_of(R"(<path fill-rule="evenodd" fill="#123456" d="M20 20H1004V1004H20Z M30 480H60V540H30Z"/>)"),
       {20, 20, 984, 984},
       false},
  };
  for (const auto& c : cases) {
    const LogoCanvas master = master_of(c.svg);
    EXPECT_EQ(master.bounds, c.bounds) << c.name;
    const PixelBox src = source_rect(master);
    const PixelBox whole{0, 0, 1024, 1024};
    EXPECT_EQ(src, c.trimmed ? c.bounds : whole) << c.name;
  }
}

TEST(LogoMaster, DerivedSizesKeepOrDropTheMargin) {
  // The inset square fills a derived size to its corners; the ring keeps its
  // transparent margin (20 of 1024 px is 1.25 px at 64).
  const LogoCanvas inset = master_of(svg_of(R"(<rect x="20" y="20" width="984" height="984" fill="#123456"/>)"));
  const auto filled = derive_from_master(inset, 64);
  // Index 3 is the alpha of the top left pixel. The kernel there also reaches past the square's
  // corner, so full alpha is not demanded.
  EXPECT_GT(filled[3], 200);
  const LogoCanvas ring = master_of(
      svg_of(R"(<path fill-rule="evenodd" fill="#123456" d="M20 20H1004V1004H20Z M300 300V724H724V300Z"/>)"));
  const auto margin = derive_from_master(ring, 64);
  // The first pixel lies wholly inside the 1.25 px margin; the kernel may still carry a little of
  // the ring into it.
  EXPECT_LT(margin[3], 40);
  EXPECT_EQ(margin[(static_cast<std::size_t>(32) * 64 + 32) * 4 + 3], 0);  // the open centre
}

TEST(LogoMaster, TheMastersOwnSizeIsTheMaster) {
  const LogoCanvas master = master_of(kFullSquare);
  // At scale 1 and offset 0 the other taps fall on zeros of the kernel, so resampling copies the
  // pixels and only the conversion to bytes remains.
  const auto taps = axis_taps(kMasterSize, 1.0, 0.0, kMasterSize);
  EXPECT_EQ(derive_from_master(master, kMasterSize),
            to_premultiplied_bytes(resample(master.pixels, kMasterSize, kMasterSize, taps, taps)));
}

TEST(LogoMaster, SharpenedOnlyUpTo32) {
  const LogoCanvas master = master_of(svg_of(R"(<circle cx="512" cy="512" r="380" fill="#f29b0c"/>)"));
  // 20 and 32 are the last sizes of the two sharpening strengths, 33 the first size without any.
  for (std::uint32_t d : {20u, 32u, 33u}) {
    const PixelBox src = source_rect(master);
    // Positions map as source * s + offset, so an offset of -src.x * s puts the box's left edge at
    // 0. A box at 20 that is 984 wide would give s = 0.0325 and an offset of -0.65 for 32 px.
    const double s = d / static_cast<double>(src.width);
    std::vector<float> plain = resample(master.pixels, kMasterSize, kMasterSize, axis_taps(d, s, -src.x * s, kMasterSize),
                                        axis_taps(d, s, -src.y * s, kMasterSize));
    // Taken before sharpen() changes the floats in place.
    const auto unsharpened = to_premultiplied_bytes(plain);
    const auto derived = derive_from_master(master, d);
    if (d == 33) {
      EXPECT_EQ(derived, unsharpened);
    } else {
      EXPECT_NE(derived, unsharpened) << d;
      // Sharpening works on the floats and rounding comes last; sharpening rounded bytes would
      // give other values.
      sharpen(plain, d, d <= 20 ? 0.6f : 0.4f);
      EXPECT_EQ(derived, to_premultiplied_bytes(plain)) << d;
    }
  }
}

TEST(LogoCache, OneEntryPerPixelSizeAndFailuresOnce) {
  Recorder rec;
  LogoCache cache = rec.cache(kFullSquare);
  // 40 at scale 2 and 80 at scale 1 are both 80 device pixels, and the pixel size alone is the
  // key.
  const QImage* a = cache.image(logo_pixel_size(40, 2));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->size(), QSize(80, 80));
  EXPECT_EQ(a->format(), QImage::Format_ARGB32);
  EXPECT_EQ(cache.image(logo_pixel_size(80, 1)), a);  // the same cached image
  EXPECT_EQ(cache.entries(), 1u);
  // Larger than the master: rasterised directly.
  const QImage* big = cache.image(1100);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->width(), 1100);
  EXPECT_EQ(cache.image(9000), nullptr);
  EXPECT_EQ(cache.image(9000), nullptr);
  // Two requests for 9000 px left one line: a failure is remembered and not reported again.
  ASSERT_EQ(rec.lines.size(), 1u);
  EXPECT_EQ(rec.lines[0], "brand logo at 9000 px: the logo cannot be drawn larger than 8192 pixels");
  EXPECT_EQ(cache.image(0), nullptr);
  EXPECT_EQ(rec.lines.back(), "brand logo at 0 px: icon size must not be zero");
}

TEST(LogoCache, StraightColoursAtTheEdges) {
  Recorder rec;
  LogoCache cache = rec.cache(kFullSquare);
  const QImage* image = cache.image(64);
  ASSERT_TRUE(image);
  // Inside: the fill; at the curved corner: translucent but the same colour.
  EXPECT_EQ(image->pixel(32, 32), qRgba(0xf2, 0x9b, 0x0c, 255));
  EXPECT_EQ(alpha_at(*image, 0, 0), 0);
  int translucent = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const QRgb p = image->pixel(x, y);
      // Faint pixels are left out because at alpha 40 one premultiplied step is already worth
      // about 6 steps of straight colour, more than the tolerance of 3.
      if (qAlpha(p) < 40 || qAlpha(p) == 255) continue;
      ++translucent;
      EXPECT_NEAR(qRed(p), 0xf2, 3) << x << "," << y;
      EXPECT_NEAR(qGreen(p), 0x9b, 3) << x << "," << y;
      EXPECT_NEAR(qBlue(p), 0x0c, 3) << x << "," << y;
    }
  // Makes sure the loop really compared some edge pixels.
  EXPECT_GT(translucent, 8);
}

// An even 30 % black counts as empty when the master is built, so sizes up to 1024 fail. 1030 is
// drawn directly and succeeds with an alpha of 0.3 x 255, about 77. The second request for 64 adds
// no line.
TEST(LogoCache, EmptyLogoFailsUpToTheMasterOnly) {
  Recorder rec;
  LogoCache cache = rec.cache(svg_of(R"(<rect width="1024" height="1024" fill="#000000" opacity="0.3"/>)"));
  EXPECT_EQ(cache.image(64), nullptr);
  EXPECT_EQ(cache.image(1024), nullptr);
  EXPECT_EQ(cache.image(64), nullptr);
  const QImage* faint = cache.image(1030);
  ASSERT_TRUE(faint);
  EXPECT_NEAR(alpha_at(*faint, 500, 500), 77, 1);
  ASSERT_EQ(rec.lines.size(), 2u);
  EXPECT_EQ(rec.lines[0], "brand logo at 64 px: the logo is empty");
  EXPECT_EQ(rec.lines[1], "brand logo at 1024 px: the logo is empty");
}

TEST(LogoCache, UnparsableTextTriedOncePerNewSize) {
  Recorder rec;
  LogoCache cache = rec.cache("<svg");
  EXPECT_EQ(cache.image(16), nullptr);
  EXPECT_EQ(cache.image(16), nullptr);
  EXPECT_EQ(cache.image(32), nullptr);
  // The repeated 16 adds nothing, while 32 is a new size and reports again. These lines name no
  // size, because the text fails before any size matters.
  ASSERT_EQ(rec.lines.size(), 2u);
  for (const std::string& line : rec.lines) EXPECT_EQ(line.rfind("brand logo: logo.svg: ", 0), 0u) << line;
}

TEST(LogoText, CellSetOnceBuiltInMeanwhile) {
  const std::string_view builtin = builtin_logo_svg();
  EXPECT_NE(builtin.find("width=\"1040\""), std::string_view::npos);
  // The picture is embedded as a data: URL, which resolves although drawings are parsed without a
  // base file.
  EXPECT_NE(builtin.find("data:image/png;base64,"), std::string_view::npos);
  auto drawing = SvgDrawing::parse(builtin);
  ASSERT_TRUE(drawing.ok());
  EXPECT_EQ(drawing->width(), 1040);
  // The built-in picture is an opaque rounded square.
  const LogoCanvas master = master_of(std::string(builtin));
  // Master pixels are floats on the 0 to 255 scale, four to a pixel; this is the alpha at the
  // centre, the next line the alpha of the top left corner.
  EXPECT_GT(master.pixels[(512 * 1024 + 512) * 4 + 3], 250);
  EXPECT_EQ(master.pixels[3], 0);
}

TEST(LogoPng, WritesTheSizeAsked) {
  auto png = logo_png(kFullSquare, 48);
  ASSERT_TRUE(png.ok());
  QImage image;
  ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(png->data()), static_cast<int>(png->size()), "PNG"));
  EXPECT_EQ(image.size(), QSize(48, 48));
  EXPECT_EQ(image.pixel(24, 24), qRgba(0xf2, 0x9b, 0x0c, 255));
  // The same wording as the cache's report, here returned as the error.
  auto refused = logo_png(kFullSquare, 10000);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "brand logo at 10000 px: the logo cannot be drawn larger than 8192 pixels");
}

TEST(BrandLogoWidget, DrawsItsDevicePixelSize) {
  using ui::testing::save_png;
  // Checked first, since otherwise the closing checks could pass on images that were cached
  // earlier.
  EXPECT_FALSE(app_logo_cache().holds(40));
  EXPECT_FALSE(app_logo_cache().holds(80));
  for (qreal scale : {1.0, 2.0}) {
    auto* widget = into_widget(BrandLogo{40});
    EXPECT_EQ(widget->size(), QSize(40, 40));
    QImage image(QSize(40, 40) * scale, QImage::Format_ARGB32_Premultiplied);
    // Set before rendering, so that 40 logical pixels cover all 80 device pixels at scale 2.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    // Without the window background flag the corners stay transparent, which the alpha check at 0,
    // 0 needs.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    save_png(image, scale == 1 ? "logo-widget-40" : "logo-widget-40@2x");
    EXPECT_GT(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 250);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    delete widget;
  }
  // Both scales went through the application's cache: sizes 40 and 80.
  EXPECT_TRUE(app_logo_cache().holds(40));
  EXPECT_TRUE(app_logo_cache().holds(80));
  const QPixmap about = brand_logo_pixmap(64, 2);
  // 128 device pixels at ratio 2 take up 64 logical ones.
  EXPECT_EQ(about.size(), QSize(128, 128));
  EXPECT_EQ(about.deviceIndependentSize(), QSizeF(64, 64));
}

}  // namespace
}  // namespace ui::logo
