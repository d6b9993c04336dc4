/*
 * Builds a print PDF in memory from a layout and a list of photos. The photos are walked one page
 * of cells at a time: each is rendered and packed as a JPEG, then drawing operators for the
 * picture and its name are appended to the page's content string. Cells are measured in points
 * downward from the top of the page while PDF measures upward from the bottom, so both drawing
 * functions flip y with the page height. One counter hands out object numbers, and the page tree
 * and catalog are added last, once the pages are known.
 */
#include "photo_app/transfer/print_document.h"

#include <algorithm>
#include <cmath>

#include "photo_app/develop/output.h"
#include "photo_app/imaging/encode.h"
#include "photo_app/library/text.h"
#include "photo_app/transfer/output_render.h"
#include "photo_app/transfer/pdf_writer.h"
#include "photo_app/transfer/text_outline.h"

namespace photo_app::transfer {
namespace {

// Counts decoded characters that are kept, not bytes, so a name in a multi-byte script may be
// several times longer in memory.
constexpr std::size_t kMaxNameChars = 200;

// The pixel size travels with the JPEG because both the image dictionary and the aspect ratio in
// draw_photo need it.
struct PlacedImage {
  imaging::Bytes jpeg;
  std::uint32_t width = 0, height = 0;
};

// A failed render and a failed JPEG encoding both give nullopt, so the caller counts either one as
// unreadable.
std::optional<PlacedImage> render_for_print(const library::Photo& photo, const Cell& cell) {
  auto rendered = render_for_output(photo.path, photo.meta.settings, print_render_edge(cell));
  if (!rendered) return std::nullopt;
  const imaging::PixelImage pixels = develop::quantize_output(rendered->image, develop::kOutputSrgb, false);
  // The rendered image is dropped before encoding starts, so the two large pixel buffers and the
  // JPEG are not all held at once.
  rendered->image = {};
  auto jpeg = imaging::encode_image(pixels, imaging::ImageFormat::Jpeg, {.quality = kPrintJpegQuality});
  if (!jpeg) return std::nullopt;
  return PlacedImage{std::move(*jpeg), pixels.width, pixels.height};
}

// Appends one content line of numbers and an operator.
void line(std::string& content, std::initializer_list<double> numbers, std::string_view op) {
  // The newline goes in front of each line but the first, so operators never run together and the
  // stream has no trailing break. Operands come before the operator, as PDF syntax needs.
  if (!content.empty()) content += '\n';
  for (double n : numbers) content += pdf::number(float(n)) + ' ';
  content += op;
}

void draw_photo(std::string& content, const Cell& cell, double page_height, const PlacedImage& image, bool fill,
                int index) {
  const double cw = cell.width(), ch = cell.height();
  // An image with a zero side keeps the cell's own size, which avoids dividing by zero below.
  double w = cw, h = ch;
  if (image.width != 0 && image.height != 0) {
    const double sx = cw / image.width, sy = ch / image.height;
    // For a 200 by 100 cell and a 400 by 300 image, sx is 0.5 and sy is 0.333. Fitting takes the
    // smaller and gives about 133 by 100; filling takes the larger and gives 200 by 150, of which
    // the clip cuts 25 above and 25 below.
    const double s = fill ? std::max(sx, sy) : std::min(sx, sy);
    w = s * image.width;
    h = s * image.height;
  }
  // Centres the image; bottom is still measured from the top of the page. A cell top of 100 in the
  // filling case gives 100 - 25 + 150 = 225, and the flip happens in the matrix below.
  const double left = cell.left + (cw - w) / 2, bottom = cell.top + (ch - h) / 2 + h;
  // The saved state is restored by Q at the end, so this cell's clip and matrix do not reach its
  // name or the next cell.
  line(content, {}, "q");
  line(content, {cell.left, page_height - cell.bottom, cw, ch}, "re");
  line(content, {}, "W n");
  // PDF draws an image into the unit square, so w and h in the matrix are its size on the page.
  // The clip has to be set before this, while coordinates are still page points.
  line(content, {w, 0, 0, h, left, page_height - bottom}, "cm");
  line(content, {}, "/Im" + std::to_string(index) + " Do");
  line(content, {}, "Q");
}

void draw_name(std::string& content, const Cell& cell, double page_height, const std::string& name,
               text_layout::FontContext& fonts) {
  const vector::Path path = text_outline(name, kNameSize, fonts);
  const auto bounds = vector::tight_bounds(path);
  // A name that yields no outlines, such as an empty one, adds nothing to the content.
  if (path.empty() || !bounds) return;
  const double tw = bounds->width();
  // Long names shrink to the cell and short ones are not enlarged: 180 points of text over a 144
  // point cell gives 0.8.
  const double s = tw > cell.width() ? cell.width() / tw : 1.0;
  auto map = [&](vector::Point p) {
    const double x = s * (p.x - bounds->x0) + (cell.left + cell.right) / 2 - s * tw / 2;
    const double y = s * p.y + cell.bottom + 4;
    return vector::Point{x, page_height - y};
  };
  // Both points stay in outline coordinates, not page coordinates, because the curve conversion
  // below runs before map.
  vector::Point current{}, start{};
  for (const vector::PathElement& el : path) {
    switch (el.kind) {
      case vector::ElementKind::MoveTo: {
        const vector::Point p = map(el.p[0]);
        line(content, {p.x, p.y}, "m");
        current = start = el.p[0];
        break;
      }
      case vector::ElementKind::LineTo: {
        const vector::Point p = map(el.p[0]);
        line(content, {p.x, p.y}, "l");
        current = el.p[0];
        break;
      }
      case vector::ElementKind::QuadTo: {
        // PDF has no quadratic curve, so it is raised to an equal cubic. From (0,0) with control
        // (3,3) to (6,0) the new controls are (2,2) and (4,2).
        const vector::Point c1 = current + (el.p[0] - current) * (2.0 / 3.0);
        const vector::Point c2 = el.p[1] + (el.p[0] - el.p[1]) * (2.0 / 3.0);
        const vector::Point a = map(c1), b = map(c2), p = map(el.p[1]);
        line(content, {a.x, a.y, b.x, b.y, p.x, p.y}, "c");
        current = el.p[1];
        break;
      }
      case vector::ElementKind::CurveTo: {
        const vector::Point a = map(el.p[0]), b = map(el.p[1]), p = map(el.p[2]);
        line(content, {a.x, a.y, b.x, b.y, p.x, p.y}, "c");
        current = el.p[2];
        break;
      }
      case vector::ElementKind::Close:
        line(content, {}, "h");
        current = start;
        break;
    }
  }
  // All contours are painted by one fill under the nonzero winding rule, so a contour wound the
  // other way leaves a hole in its letter.
  line(content, {}, "f");
}

}  // namespace

std::uint32_t print_render_edge(const Cell& cell) {
  // A cell of 144 by 216 points gives 216 / 72 * 300 = 900. Clamping comes before the cast so that
  // a huge edge cannot overflow the integer.
  const double edge = std::round(std::max(cell.width(), cell.height()) / 72 * kPrintPixelsPerInch);
  return std::uint32_t(std::clamp(edge, double(kMinPrintEdge), double(kMaxPrintEdge)));
}

std::string print_name(const library::Photo& photo) {
  std::string_view source = library::trim_white_space(photo.meta.title);
  if (source.empty()) source = photo.file_name;
  std::string name;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < source.size() && chars < kMaxNameChars;) {
    const std::size_t at = i;
    const char32_t c = library::next_char(source, i);
    // Control characters are skipped before the count goes up, so they do not use up the length
    // limit.
    if (c <= 0x1f || (c >= 0x7f && c <= 0x9f)) continue;
    name.append(source.substr(at, i - at));
    ++chars;
  }
  return name;
}

std::optional<PrintDocument> write_print_pdf(const store::Layout& stored, const std::vector<library::Photo>& photos,
                                             text_layout::FontContext& fonts,
                                             const std::function<void(std::uint32_t)>& placed,
                                             const doc::jobs::Job& job) {
  // Cells, paper size and photo count are all taken from the cleaned copy so that they agree with
  // each other.
  const store::Layout layout = store::sanitized_layout(stored);
  const std::vector<Cell> cells = print_cells(layout);
  const PageSize page = paper_size(layout.paper);
  const std::size_t count = printed_photos(layout, photos.size());

  pdf::Document document;
  PrintDocument result;
  std::vector<int> page_objects;
  int counter = 3;
  // Needs at least one cell, or first would not advance. Ten photos on four cells start pages at
  // 0, 4 and 8, the last page holding two; no photos means no pages.
  for (std::size_t first = 0; first < count; first += cells.size()) {
    std::string content;
    pdf::Dictionary images;
    for (std::size_t k = 0; k < cells.size() && first + k < count; ++k) {
      if (job.cancelled.load()) return std::nullopt;
      const library::Photo& photo = photos[first + k];
      const Cell& cell = cells[k];
      if (auto image = render_for_print(photo, cell)) {
        // A number is taken only after a successful render, so unreadable photos leave no gap in
        // the object numbers.
        const int object = counter++;
        pdf::Dictionary dictionary;
        dictionary.add("Type", "/XObject")
            .add("Subtype", "/Image")
            .add("Filter", "/DCTDecode")
            .add("Width", std::to_string(image->width))
            .add("Height", std::to_string(image->height))
            .add("BitsPerComponent", "8")
            .add("ColorSpace", "/DeviceRGB");
        document.add_stream(object, dictionary, image->jpeg);
        // The resource name uses the cell's position on the page and must match the name
        // draw_photo writes.
        images.add("Im" + std::to_string(k), pdf::reference(object));
        draw_photo(content, cell, page.height, *image, layout.fill, int(k));
      } else {
        ++result.unreadable;
      }
      // The name is drawn for an unreadable photo too, so the empty cell can still be identified.
      if (layout.names) draw_name(content, cell, page.height, print_name(photo), fonts);
      if (placed) placed(std::uint32_t(first + k + 1));
    }
    // With three images on the first page they take 3 to 5, the page takes 6 and its content 7.
    const int page_object = counter, content_object = counter + 1;
    counter += 2;
    document.add_stream(content_object, pdf::Dictionary(), content);
    pdf::Dictionary resources;
    resources.add("XObject", std::move(images));
    pdf::Dictionary page_dictionary;
    page_dictionary.add("Type", "/Page")
        .add("MediaBox", "[0 0 " + pdf::number(float(page.width)) + " " + pdf::number(float(page.height)) + "]")
        .add("Parent", pdf::reference(2))
        .add("Contents", pdf::reference(content_object))
        .add("Resources", std::move(resources));
    document.add_object(page_object, page_dictionary);
    page_objects.push_back(page_object);
  }
  std::string kids = "[";
  for (std::size_t i = 0; i < page_objects.size(); ++i) kids += (i ? " " : "") + pdf::reference(page_objects[i]);
  kids += "]";
  pdf::Dictionary tree;
  tree.add("Type", "/Pages").add("Kids", kids).add("Count", std::to_string(page_objects.size()));
  document.add_object(2, tree);
  pdf::Dictionary catalog;
  catalog.add("Type", "/Catalog").add("Pages", pdf::reference(2));
  document.add_object(1, catalog);
  result.pages = std::uint32_t(page_objects.size());
  // Finishing consumes the document, so every object must have been added by now; 1 is the
  // catalog's number.
  result.bytes = std::move(document).finish(1);
  return result;
}

}  // namespace photo_app::transfer
