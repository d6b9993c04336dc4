/*
 * PsdCursor hands out views rather than copies, and the structs below hold spans from it, so the
 * file's bytes must outlive them. read_psd drives the other functions, giving each the section it
 * is to parse. Two take their cursor by value and leave the caller's alone; read_layer_blocks
 * takes a reference, because its caller goes on from where it stopped.
 */
#pragma once
// The PSD/PSB reader: the merged image of a Photoshop document held in memory,
// with its metadata. Layers are walked only to check them against the limits.

#include <cstddef>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "photo_app/imaging/image.h"

namespace photo_app::imaging {

// A bounds-checked big-endian cursor over a byte slice.
class PsdCursor {
 public:
  PsdCursor() = default;
  PsdCursor(const uint8_t* data, size_t size, bool psb = false) : data_(data), size_(size), psb_(psb) {}

  ImageResult<uint8_t> read_u8();
  ImageResult<uint16_t> read_u16();
  ImageResult<uint32_t> read_u32();
  ImageResult<uint64_t> read_length();
  ImageResult<std::array<uint8_t, 4>> read_signature();
  struct Rect { int32_t top, left, bottom, right; };
  ImageResult<Rect> read_rect();
  base::Result<void, ImageError> skip_bytes(uint64_t count);
  ImageResult<PsdCursor> take_section(uint64_t count);
  ImageResult<std::span<const uint8_t>> read_pascal_string(uint32_t pad);

  uint64_t position() const { return pos_; }
  // Can't wrap, because pos_ never exceeds size_.
  uint64_t remaining() const { return size_ - pos_; }
  size_t size() const { return size_; }
  const uint8_t* data() const { return data_; }
  bool psb() const { return psb_; }
  // A target past the end lands on the end, so the next read fails instead of running out of
  // bounds.
  void seek(uint64_t pos) { pos_ = pos <= size_ ? pos : size_; }

 private:
  ImageResult<const uint8_t*> take(uint64_t count);
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  uint64_t pos_ = 0;
  // Makes read_length take 8 bytes instead of 4; sections inherit it.
  bool psb_ = false;
};

struct PsdHeader {
  uint16_t version = 1;
  uint16_t channels = 0;
  uint32_t height = 0;
  uint32_t width = 0;
  uint16_t depth = 8;
  uint16_t mode = 3;
  bool psb() const { return version == 2; }
};

struct ImageResource {
  uint16_t id = 0;
  std::span<const uint8_t> name;
  std::span<const uint8_t> data;
};

struct LayerBlock {
  std::array<uint8_t, 4> key{};
  std::span<const uint8_t> data;
};

// The default, no records and no alpha flag, also stands for a file without layer data.
struct LayerWalk {
  uint32_t records = 0;
  bool merged_alpha = false;
};

ImageResult<DecodedImage> read_psd(const uint8_t* data, size_t size, const LoadLimits& limits);
ImageResult<std::vector<ImageResource>> read_image_resources(PsdCursor section, uint64_t block_limit);
ImageResult<LayerWalk> walk_layer_info(PsdCursor section, const PsdHeader& header, const LoadLimits& limits);
ImageResult<std::vector<LayerBlock>> read_layer_blocks(PsdCursor& cursor, uint64_t end, bool psb,
                                                       uint64_t block_limit);

}  // namespace photo_app::imaging
