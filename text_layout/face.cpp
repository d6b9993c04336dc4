/*
 * Opens font data and answers questions about one face of it: tables, glyphs, ink boxes and
 * outlines. Both loaders end in one routine that picks HarfBuzz's own reader or FreeType by the
 * leading bytes and gives either kind a shaping font scaled to font units. The file's bytes and
 * reader objects sit in one shared block, while each variable-font instance has its own
 * coordinates. That block must outlive the shaping fonts made from it, which fixes the order of
 * destruction.
 */
#include "text_layout/face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstring>

#include "text_layout/table_reader.h"

namespace text_layout {

// Takes over the caller's reference to the blob and gives it back in the destructor.
TableBytes::TableBytes(hb_blob_t* blob) : blob_(blob) {
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob_, &length);
  bytes_ = data ? std::string_view(data, length) : std::string_view();
}
TableBytes::TableBytes(TableBytes&& other) noexcept : blob_(other.blob_), bytes_(other.bytes_) {
  other.blob_ = nullptr;
  other.bytes_ = {};
}
// Swapping leaves the old blob with the other object, whose destructor releases it, and makes
// self-assignment harmless.
TableBytes& TableBytes::operator=(TableBytes&& other) noexcept {
  std::swap(blob_, other.blob_);
  std::swap(bytes_, other.bytes_);
  return *this;
}
TableBytes::~TableBytes() { hb_blob_destroy(blob_); }

struct Face::Data {
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  // Bare CFF fonts only: FreeType's face behind the shaping font.
  FT_Library library = nullptr;
  FT_Face ft_face = nullptr;
  CffMetrics cff;

  // The order matters: FreeType's face must go before its library, and the blob goes last because
  // FreeType reads the font from these bytes without copying them.
  ~Data() {
    hb_face_destroy(face);
    if (ft_face) FT_Done_Face(ft_face);
    if (library) FT_Done_FreeType(library);
    hb_blob_destroy(blob);
  }
};

namespace {

// With the scale set to the units per em, HarfBuzz's results are font units: at 1000 units per em,
// an advance of half an em is 500.
hb_font_t* make_ot_font(hb_face_t* face) {
  hb_font_t* font = hb_font_create(face);
  const int upem = int(hb_face_get_upem(face));
  hb_font_set_scale(font, upem, upem);
  hb_ot_font_set_funcs(font);
  hb_font_make_immutable(font);
  return font;
}

// Owns the blob from the call on, whatever the outcome. It is released by hand only until the
// shared data holds it; after that, each early return frees everything through the destructor of
// Data.
FaceRef load_blob(hb_blob_t* blob, uint32_t index) {
  unsigned length = 0;
  const char* bytes = hb_blob_get_data(blob, &length);
  if (!bytes || length == 0) {
    hb_blob_destroy(blob);
    return nullptr;
  }
  auto data = std::make_shared<Face::Data>();
  data->blob = blob;
  const std::string_view view(bytes, length);

  if (is_sfnt_data(view)) {
    // A single font has face 0 only; a collection selects one of its faces.
    if (index >= hb_face_count(blob)) return nullptr;
    data->face = hb_face_create(blob, index);
    hb_face_make_immutable(data->face);
    // HarfBuzz does not report damaged data as an error; a face without glyphs is how it shows
    // here.
    if (hb_face_get_glyph_count(data->face) == 0) return nullptr;
    hb_font_t* font = make_ot_font(data->face);
    return std::make_shared<Face>(std::move(data), font, std::vector<int>{});
  }

  if (FT_Init_FreeType(&data->library) != 0) return nullptr;
  if (FT_New_Memory_Face(data->library, reinterpret_cast<const FT_Byte*>(bytes), FT_Long(length), FT_Long(index),
                         &data->ft_face) != 0) {
    // A null ft_face keeps the destructor from closing a face that was never opened.
    data->ft_face = nullptr;
    return nullptr;
  }
  const char* format = FT_Get_Font_Format(data->ft_face);
  // OpenType fonts with CFF outlines have taken the branch above, so "CFF" here means a bare font.
  // Type 1 and CID-keyed Type 1 fonts report other names and are refused.
  if (!format || std::strcmp(format, "CFF") != 0 || !FT_IS_SCALABLE(data->ft_face)) return nullptr;
  const FT_UShort upem = data->ft_face->units_per_EM;
  data->cff = {float(upem), float(data->ft_face->ascender), float(data->ft_face->descender)};
  // At this size FreeType's 26.6 values are font units, so the shaping font
  // works in font units like the OpenType ones.
  if (FT_Set_Char_Size(data->ft_face, 0, FT_F26Dot6(std::max<FT_UShort>(upem, 64)), 72, 72) != 0) return nullptr;
  hb_font_t* font = hb_ft_font_create_referenced(data->ft_face);
  hb_ft_font_set_load_flags(font, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
  // The font owns this face, so Data takes a reference of its own to match the one its destructor
  // gives back.
  data->face = hb_face_reference(hb_font_get_face(font));
  return std::make_shared<Face>(std::move(data), font, std::vector<int>{});
}

}  // namespace

bool is_sfnt_data(std::string_view bytes) {
  const uint32_t magic = TableReader(bytes).u32(0);
  return magic == 0x00010000 || magic == 0x4F54544F /* OTTO */ || magic == 0x74727565 /* true */ ||
         magic == 0x74746366 /* ttcf */;
}

FaceRef Face::load_file(const std::string& path, uint32_t index) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
  if (!blob) return nullptr;
  return load_blob(blob, index);
}

FaceRef Face::load_bytes(std::string_view bytes, uint32_t index) {
  // The copy lives on the heap because the blob points into it; the callback deletes it along with
  // the blob's last reference.
  auto* copy = new std::string(bytes);
  hb_blob_t* blob = hb_blob_create_or_fail(copy->data(), unsigned(copy->size()), HB_MEMORY_MODE_READONLY, copy,
                                           [](void* owned) { delete static_cast<std::string*>(owned); });
  if (!blob) {
    delete copy;
    return nullptr;
  }
  return load_blob(blob, index);
}

// Takes over the caller's reference to the font.
Face::Face(std::shared_ptr<const Data> data, hb_font_t* font, std::vector<int> coordinates)
    : data_(std::move(data)), font_(font), coordinates_(std::move(coordinates)) {}

// This body runs before data_ is released, so the font goes while the FreeType library and the
// bytes behind it still exist.
Face::~Face() { hb_font_destroy(font_); }

FaceRef Face::with_coordinates(std::vector<int> coordinates) const {
  // The list {0, 0} becomes empty, so has_coordinates() is false for the default instance. In 2.14
  // form 16384 stands for 1.0, so {8192} is halfway along the first axis and is kept.
  if (std::all_of(coordinates.begin(), coordinates.end(), [](int c) { return c == 0; })) coordinates.clear();
  if (is_bare_cff()) coordinates.clear();  // bare CFF has no variations
  hb_font_t* font;
  if (is_bare_cff()) {
    font = hb_font_reference(font_);
  } else {
    // An immutable font ignores later changes, so each instance gets a new one, with its
    // coordinates set before it is frozen.
    font = hb_font_create(data_->face);
    const int upem = int(hb_face_get_upem(data_->face));
    hb_font_set_scale(font, upem, upem);
    hb_ot_font_set_funcs(font);
    if (!coordinates.empty()) hb_font_set_var_coords_normalized(font, coordinates.data(), unsigned(coordinates.size()));
    hb_font_make_immutable(font);
  }
  return std::make_shared<Face>(data_, font, std::move(coordinates));
}

hb_face_t* Face::hb_face() const { return data_->face; }
bool Face::is_bare_cff() const { return data_->ft_face != nullptr; }
const CffMetrics& Face::cff_metrics() const { return data_->cff; }

// HarfBuzz returns a new reference, which TableBytes takes over; a missing table gives empty
// bytes.
TableBytes Face::table(uint32_t tag) const { return TableBytes(hb_face_reference_table(data_->face, tag)); }

uint32_t Face::glyph_count() const {
  if (is_bare_cff()) return uint32_t(data_->ft_face->num_glyphs);
  return hb_face_get_glyph_count(data_->face);
}

uint32_t Face::nominal_glyph(char32_t c) const {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(font_, hb_codepoint_t(c), &glyph) ? glyph : 0;
}

// On false, left and width keep the values the caller passed in.
bool Face::ink_box(uint32_t glyph, float& left, float& width) const {
  hb_glyph_extents_t extents{};
  if (!hb_font_get_glyph_extents(font_, glyph, &extents)) return false;
  left = float(extents.x_bearing);
  width = float(extents.width);
  return true;
}

namespace {

// The pointer must have been an OutlineSink* when it became void*, as in draw_outline; one to a
// derived class could land on the wrong address.
OutlineSink& sink_of(void* data) { return *static_cast<OutlineSink*>(data); }

// Built once, on first use, and kept until the program ends. The callbacks hold no state, since
// the sink comes with each call, so all faces can share the table.
hb_draw_funcs_t* outline_funcs() {
  static hb_draw_funcs_t* funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) { sink_of(d).move_to(x, y); },
        nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) { sink_of(d).line_to(x, y); },
        nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(
        f,
        [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
          sink_of(d).quad_to(cx, cy, x, y);
        },
        nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(
        f,
        [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x, float y,
           void*) { sink_of(d).cubic_to(c1x, c1y, c2x, c2y, x, y); },
        nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, void*) { sink_of(d).close(); }, nullptr, nullptr);
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

}  // namespace

void Face::draw_outline(uint32_t glyph, OutlineSink& sink) const {
  if (glyph >= glyph_count()) return;
  hb_font_get_glyph_shape(font_, glyph, outline_funcs(), &sink);
}

}  // namespace text_layout
