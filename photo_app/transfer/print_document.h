#pragma once
// The print document: the photos laid out on PDF pages, each rendered with
// its edit at 300 pixels an inch of its cell and kept as a JPEG image clipped
// to the cell, fitted into it or filling it, with the photo's name under it
// as filled outlines when the layout asks for names.
//
// Object numbers: 1 the catalog, 2 the page tree, then from 3 page by page
// each placed photo's image, the page's content stream and the page (the
// content stream is written first). No document information dictionary.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "doc/jobs/job_queue.h"
#include "photo_app/library/photo.h"
#include "photo_app/store/print_layout.h"
#include "photo_app/transfer/page_geometry.h"
#include "text_layout/font_context.h"

namespace photo_app::transfer {

inline constexpr double kPrintPixelsPerInch = 300;
inline constexpr std::uint32_t kMinPrintEdge = 64;
inline constexpr std::uint32_t kMaxPrintEdge = 6000;
inline constexpr std::uint8_t kPrintJpegQuality = 92;
inline constexpr float kNameSize = 9;

struct PrintDocument {
  std::vector<std::uint8_t> bytes;
  std::uint32_t pages = 0;
  std::uint32_t unreadable = 0;  // photos whose cells stay empty
};

// The long edge a cell's photo is rendered at: its longer side at 300 pixels
// an inch, 64..6000.
std::uint32_t print_render_edge(const Cell& cell);

// The name under a printed photo: its title trimmed, else its file name,
// without control characters, at most 200 characters.
std::string print_name(const library::Photo& photo);

// `placed(n)` is called after each photo with the number handled so far
// (unreadable ones included). None when the job's cancelled flag was found
// set before a photo. At most print_cap photos are taken, in order.
std::optional<PrintDocument> write_print_pdf(const store::Layout& layout, const std::vector<library::Photo>& photos,
                                             text_layout::FontContext& fonts,
                                             const std::function<void(std::uint32_t)>& placed,
                                             const doc::jobs::Job& job);

}  // namespace photo_app::transfer
