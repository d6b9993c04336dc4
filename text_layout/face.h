#pragma once
// The font-table reader: one face of a font file, possibly at a variable-font
// instance. OpenType and TrueType fonts and collections are read by HarfBuzz
// itself; data in any other format is opened by FreeType, which accepts bare
// CFF fonts (shaped through HarfBuzz's FreeType glue) and refuses the rest,
// PostScript Type 1 and CID-keyed fonts among them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

namespace text_layout {

// A table's bytes, kept alive while the view is.
class TableBytes {
 public:
  TableBytes() = default;
  explicit TableBytes(hb_blob_t* blob);
  TableBytes(TableBytes&& other) noexcept;
  TableBytes& operator=(TableBytes&& other) noexcept;
  TableBytes(const TableBytes&) = delete;
  TableBytes& operator=(const TableBytes&) = delete;
  ~TableBytes();

  std::string_view bytes() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }
  size_t size() const { return bytes_.size(); }

 private:
  hb_blob_t* blob_ = nullptr;
  std::string_view bytes_;
};

// Values a bare CFF font supplies from its own dictionaries in place of the
// "head" and "hhea" tables it lacks.
struct CffMetrics {
  float units_per_em = 0;
  float ascender = 0;
  float descender = 0;
};

// Receives a glyph outline in font units, y upwards.
class OutlineSink {
 public:
  virtual ~OutlineSink() = default;
  virtual void move_to(float x, float y) = 0;
  virtual void line_to(float x, float y) = 0;
  virtual void quad_to(float cx, float cy, float x, float y) = 0;
  virtual void cubic_to(float c1x, float c1y, float c2x, float c2y, float x, float y) = 0;
  virtual void close() = 0;
};

class Face;
using FaceRef = std::shared_ptr<const Face>;

class Face {
 public:
  struct Data;  // the file's bytes and the reader's face, shared by its instances

  // The face at `index` of a font file, or null when the reader refuses it.
  static FaceRef load_file(const std::string& path, uint32_t index);
  // The same from bytes in memory (copied).
  static FaceRef load_bytes(std::string_view bytes, uint32_t index);

  // This face at normalised axis coordinates (2.14); all zeros gives the plain face.
  FaceRef with_coordinates(std::vector<int> coordinates) const;

  Face(std::shared_ptr<const Data> data, hb_font_t* font, std::vector<int> coordinates);
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  ~Face();

  // The shaping font at a scale of one unit per font unit.
  hb_font_t* hb_font() const { return font_; }
  hb_face_t* hb_face() const;
  bool is_bare_cff() const;
  const CffMetrics& cff_metrics() const;

  const std::vector<int>& coordinates() const { return coordinates_; }
  bool has_coordinates() const { return !coordinates_.empty(); }

  TableBytes table(uint32_t tag) const;
  uint32_t glyph_count() const;
  // The glyph the character map gives c; 0 when none.
  uint32_t nominal_glyph(char32_t c) const;
  // Ink box left edge and width in font units; false for a glyph without ink box.
  bool ink_box(uint32_t glyph, float& left, float& width) const;
  // The unhinted outline in font units; draws nothing for an unknown glyph.
  void draw_outline(uint32_t glyph, OutlineSink& sink) const;

 private:
  std::shared_ptr<const Data> data_;
  hb_font_t* font_ = nullptr;
  std::vector<int> coordinates_;
};

// Whether a file's data is an OpenType or TrueType font or a font collection.
bool is_sfnt_data(std::string_view bytes);

}  // namespace text_layout
