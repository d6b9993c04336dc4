// Decoding a stored thumbnail at the size a view draws it: libjpeg's DCT
// scaling (M/8) to the smallest size that still covers the wanted side,
// straight into B, G, R, A, then an area average down to that side.
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "photo_app/editor/thumbnail_cache.h"
#include "photo_app/imaging/xmp.h"

namespace photo_app::editor {

namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

void on_error(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }
// A file whose data ends early is damaged: no picture rather than a grey part.
void on_message(j_common_ptr cinfo, int level) {
  if (level == -1 && (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER))
    on_error(cinfo);
}

// Thumbnails are small; anything larger than this is not one of ours.
constexpr std::uint32_t kMaxThumbnailSide = 8192;

// The fitted size of a w × h picture within `edge` (never enlarged).
std::pair<std::uint32_t, std::uint32_t> fitted(std::uint32_t w, std::uint32_t h, std::uint32_t edge) {
  const std::uint32_t longer = std::max(w, h);
  if (edge == 0 || longer <= edge) return {w, h};
  const double scale = static_cast<double>(edge) / longer;
  return {std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(w * scale))),
          std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(h * scale)))};
}

// One axis of an area average: for each output sample, the first source
// sample it covers and the weights (in 1/65536) of the samples it covers.
struct Span {
  std::uint32_t first = 0;
  std::vector<std::uint32_t> weights;
};
std::vector<Span> spans(std::uint32_t from, std::uint32_t to) {
  std::vector<Span> out(to);
  const double step = static_cast<double>(from) / to;
  for (std::uint32_t i = 0; i < to; ++i) {
    const double a = i * step, b = std::min<double>((i + 1) * step, from);
    Span& s = out[i];
    s.first = static_cast<std::uint32_t>(a);
    const auto last = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::ceil(b)), from);
    std::uint32_t total = 0;
    for (std::uint32_t k = s.first; k < last; ++k) {
      const double cover = std::min<double>(k + 1, b) - std::max<double>(k, a);
      const auto w = static_cast<std::uint32_t>(std::lround(cover / step * 65536));
      s.weights.push_back(w);
      total += w;
    }
    if (!s.weights.empty()) s.weights.back() += 65536 - std::min<std::uint32_t>(total, 65536);
  }
  return out;
}

// Area average of B, G, R (alpha stays opaque) from sw × sh to dw × dh.
canvas::SharedImage shrink(const canvas::PixelBytes& src, std::uint32_t sw, std::uint32_t sh, std::uint32_t dw,
                           std::uint32_t dh) {
  auto image = std::make_shared<canvas::RgbaImage>();
  image->width = dw;
  image->height = dh;
  image->pixels.resize(std::size_t(dw) * dh * 4);
  const std::vector<Span> xs = spans(sw, dw), ys = spans(sh, dh);
  std::vector<std::uint32_t> row(std::size_t(sw) * 3);
  for (std::uint32_t y = 0; y < dh; ++y) {
    // Vertical pass into a row of sums (16.16), then the horizontal pass.
    std::fill(row.begin(), row.end(), 0u);
    const Span& vy = ys[y];
    for (std::size_t k = 0; k < vy.weights.size(); ++k) {
      const std::uint8_t* in = src.data() + std::size_t(vy.first + k) * sw * 4;
      const std::uint32_t w = vy.weights[k];
      for (std::uint32_t x = 0; x < sw; ++x) {
        row[3 * x] += in[4 * x] * w;
        row[3 * x + 1] += in[4 * x + 1] * w;
        row[3 * x + 2] += in[4 * x + 2] * w;
      }
    }
    std::uint8_t* out = image->pixels.data() + std::size_t(y) * dw * 4;
    for (std::uint32_t x = 0; x < dw; ++x) {
      const Span& vx = xs[x];
      std::uint64_t b = 0, g = 0, r = 0;
      for (std::size_t k = 0; k < vx.weights.size(); ++k) {
        const std::size_t at = 3 * (vx.first + k);
        b += std::uint64_t(row[at]) * vx.weights[k];
        g += std::uint64_t(row[at + 1]) * vx.weights[k];
        r += std::uint64_t(row[at + 2]) * vx.weights[k];
      }
      constexpr std::uint64_t kHalf = std::uint64_t{1} << 31;
      out[4 * x] = static_cast<std::uint8_t>(std::min<std::uint64_t>((b + kHalf) >> 32, 255));
      out[4 * x + 1] = static_cast<std::uint8_t>(std::min<std::uint64_t>((g + kHalf) >> 32, 255));
      out[4 * x + 2] = static_cast<std::uint8_t>(std::min<std::uint64_t>((r + kHalf) >> 32, 255));
      out[4 * x + 3] = 255;
    }
  }
  return image;
}

}  // namespace

canvas::SharedImage decode_thumbnail(const std::uint8_t* data, std::size_t size, std::uint32_t edge) {
  if (!data || size == 0) return {};
  // Everything with a destructor exists before setjmp: a longjmp skips none.
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  canvas::PixelBytes pixels;  // every row is decoded into it
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = on_error;
  err.pub.emit_message = on_message;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return {};
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || cinfo.image_width == 0 || cinfo.image_height == 0 ||
      cinfo.image_width > kMaxThumbnailSide || cinfo.image_height > kMaxThumbnailSide ||
      (cinfo.jpeg_color_space != JCS_GRAYSCALE && cinfo.jpeg_color_space != JCS_YCbCr &&
       cinfo.jpeg_color_space != JCS_RGB)) {
    jpeg_destroy_decompress(&cinfo);
    return {};
  }
  // The smallest DCT scale whose picture still covers the wanted side.
  const std::uint32_t longer = std::max(cinfo.image_width, cinfo.image_height);
  unsigned scale = 8;
  if (edge != 0)
    while (scale > 1 && (std::uint64_t(longer) * (scale - 1) + 7) / 8 >= edge) --scale;
  cinfo.scale_num = scale;
  cinfo.scale_denom = 8;
  cinfo.out_color_space = JCS_EXT_BGRA;
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&cinfo);
  const std::uint32_t w = cinfo.output_width, h = cinfo.output_height;
  pixels.resize(std::size_t(w) * h * 4);
  while (cinfo.output_scanline < h) {
    JSAMPROW row = pixels.data() + std::size_t(cinfo.output_scanline) * w * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);

  const auto [dw, dh] = fitted(w, h, edge);
  if (dw == w && dh == h) {
    auto image = std::make_shared<canvas::RgbaImage>();
    image->width = w;
    image->height = h;
    image->pixels = std::move(pixels);
    return image;
  }
  return shrink(pixels, w, h, dw, dh);
}

canvas::SharedImage load_thumbnail_file(const std::filesystem::path& file, std::uint32_t edge) {
  std::optional<imaging::Bytes> bytes = imaging::read_small_file(file);
  if (!bytes) return {};
  return decode_thumbnail(bytes->data(), bytes->size(), edge);
}

}  // namespace photo_app::editor
