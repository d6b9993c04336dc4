#pragma once
// Rows of one channel of a PSD merged image, whatever its compression.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace photo_app::imaging {

class ChannelRows {
 public:
  enum class Compression : uint8_t { Raw, Rle, Zip };

  static ChannelRows raw(std::span<const uint8_t> channel, uint64_t first_row, uint64_t end_row, uint32_t width,
                         uint32_t bytes_per_sample);
  // `counts` is the whole row byte-count table; `data` starts at the row
  // `first_row` (the offset from the table's end is the caller's).
  static ChannelRows rle(std::span<const uint8_t> counts, bool wide_counts, std::span<const uint8_t> data,
                         uint64_t first_row, uint64_t end_row, uint32_t width, uint32_t bytes_per_sample);
  // `first_row` counts the rows of the whole stream, so a reader for a later
  // channel decodes and discards the earlier rows itself.
  static ChannelRows zip(std::span<const uint8_t> stream, bool prediction, uint64_t first_row, uint64_t end_row,
                         uint32_t width, uint32_t bytes_per_sample);

  ChannelRows(ChannelRows&&) noexcept;
  ChannelRows& operator=(ChannelRows&&) noexcept;
  ~ChannelRows();

  size_t row_length() const { return size_t(width_) * bytes_per_sample_; }
  uint64_t next_row() const { return next_row_; }

  friend base::Status read_channel_row(ChannelRows& rows, std::span<uint8_t> buffer);

 private:
  ChannelRows() = default;
  base::Status read_row_into(std::span<uint8_t> buffer);
  Compression compression_ = Compression::Raw;
  bool wide_counts_ = false;
  bool prediction_ = false;
  uint64_t next_row_ = 0;
  uint64_t end_row_ = 0;
  uint32_t width_ = 0;
  uint32_t bytes_per_sample_ = 1;
  std::span<const uint8_t> data_;
  std::span<const uint8_t> counts_;
  uint64_t offset_ = 0;
  struct Zip;
  std::unique_ptr<Zip> zip_;
};

base::Status read_channel_row(ChannelRows& rows, std::span<uint8_t> buffer);

}  // namespace photo_app::imaging
