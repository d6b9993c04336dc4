// lumenfold-logo: writes the application's logo as a PNG of a given size, for
// the launcher icon and the icon theme folders.
//   lumenfold-logo SIZE OUT.png [SVG-FILE]
// Without SVG-FILE it draws the application record's logo.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "app/app_record.h"
#include "ui/logo/logo_cache.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: lumenfold-logo SIZE OUT.png [SVG-FILE]\n");
    return 2;
  }
  const std::string_view size_text = argv[1];
  unsigned size = 0;
  const auto parsed = std::from_chars(size_text.data(), size_text.data() + size_text.size(), size);
  if (parsed.ec != std::errc() || parsed.ptr != size_text.data() + size_text.size() || size == 0) {
    std::fprintf(stderr, "lumenfold-logo: the size must be a whole number of pixels above 0\n");
    return 2;
  }
  std::string svg(app::photo_app_record().logo_svg);
  if (argc == 4) {
    std::ifstream in(argv[3], std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
      std::fprintf(stderr, "lumenfold-logo: cannot read %s\n", argv[3]);
      return 1;
    }
    svg = text.str();
  }
  auto png = ui::logo::logo_png(svg, size);
  if (!png) {
    std::fprintf(stderr, "lumenfold-logo: %s\n", png.error().message.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(png->data(), static_cast<std::streamsize>(png->size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "lumenfold-logo: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
