// The application record's logo through the logo pipeline, and the tool that
// writes it for the launcher.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QImage>

#include "app/app_record.h"
#include "ui/logo/logo_cache.h"
#include "ui/logo/master.h"
#include "ui/logo/svg_drawing.h"

namespace {

TEST(AppLogo, FillsItsSquareEdgeToEdge) {
  const std::string_view svg = app::photo_app_record().logo_svg;
  EXPECT_NE(svg.find("viewBox=\"0 0 1024 1024\""), std::string_view::npos);
  auto drawing = ui::logo::SvgDrawing::parse(svg);
  ASSERT_TRUE(drawing.ok()) << drawing.error().message;
  auto master = ui::logo::build_master(drawing.value());
  ASSERT_TRUE(master.ok());
  const ui::logo::PixelBox whole{0, 0, 1024, 1024};
  // The background square spans the whole view box, so the bounds must reach all four edges
  // despite the rounded corners.
  EXPECT_EQ(master->bounds, whole);
  EXPECT_EQ(ui::logo::source_rect(master.value()), whole);
  // The drop shadow is drawn: beneath the white card the orange is darker than beside it.
  const auto at = [&](int x, int y) { return master->pixels[(static_cast<std::size_t>(y) * 1024 + x) * 4]; };
  // Both points share a row, so the vertical gradient gives them the same orange. The card ends at
  // y 362 + 400 = 762 and x 736: the first point is 28 units below it, within the blurred shadow,
  // the second far to its right.
  EXPECT_LT(at(480, 790), at(960, 790) - 8);
}

TEST(AppLogo, ToolWritesTheLauncherIcon) {
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "lf-app-logo-256.png";
  // A picture left by an earlier run would otherwise pass for this one's.
  std::filesystem::remove(out);
  const std::string command = std::string(LUMENFOLD_LOGO_PATH) + " 256 '" + out.string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(out.string())));
  EXPECT_EQ(image.size(), QSize(256, 256));
  // The top edge is opaque at its middle, while the corner is cut away by a radius of 230 / 1024 *
  // 256, about 57 pixels.
  EXPECT_EQ(qAlpha(image.pixel(128, 20)), 255);
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  std::filesystem::remove(out);

  const std::string refused = std::string(LUMENFOLD_LOGO_PATH) + " 0 '" + out.string() + "' 2>/dev/null";
  const int bad = std::system(refused.c_str());
  EXPECT_EQ(WEXITSTATUS(bad), 2);
  // The file was removed above, so finding it here would mean the refused run had written it.
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
