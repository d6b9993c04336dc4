/*
 * Decodes one channel row by row from raw, run-length or zlib data. A factory sets up the state
 * for one row range, then read_channel_row checks the range and buffer, has read_row_into decode,
 * and advances the row number. Rows come strictly in order, since each decoder continues where the
 * last row ended. Samples stay big-endian, for the caller to convert.
 */
#include "photo_app/imaging/psd_rows.h"

#include <zlib.h>

#include <cstring>

namespace photo_app::imaging {

// Lives on the heap because zlib's state points back at its z_stream, which must not change
// address when a ChannelRows is moved. `open` says whether the destructor still has to end the
// stream.
struct ChannelRows::Zip {
  z_stream stream{};
  bool open = false;
  std::span<const uint8_t> input;
  size_t fed = 0;
  uint8_t buffer[32768];
  ~Zip() {
    if (open) inflateEnd(&stream);
  }
};

ChannelRows::ChannelRows(ChannelRows&&) noexcept = default;
ChannelRows& ChannelRows::operator=(ChannelRows&&) noexcept = default;
ChannelRows::~ChannelRows() = default;

ChannelRows ChannelRows::raw(std::span<const uint8_t> channel, uint64_t first_row, uint64_t end_row, uint32_t width,
                             uint32_t bps) {
  ChannelRows r;
  r.compression_ = Compression::Raw;
  r.data_ = channel;
  r.next_row_ = first_row;
  r.end_row_ = end_row;
  r.width_ = width;
  r.bytes_per_sample_ = bps;
  return r;
}

// `counts` is the table for all channels and is indexed by absolute row, while `data` must begin
// at the packed bytes of first_row.
ChannelRows ChannelRows::rle(std::span<const uint8_t> counts, bool wide_counts, std::span<const uint8_t> data,
                             uint64_t first_row, uint64_t end_row, uint32_t width, uint32_t bps) {
  ChannelRows r = raw(data, first_row, end_row, width, bps);
  r.compression_ = Compression::Rle;
  r.counts_ = counts;
  r.wide_counts_ = wide_counts;
  return r;
}

ChannelRows ChannelRows::zip(std::span<const uint8_t> stream, bool prediction, uint64_t first_row, uint64_t end_row,
                             uint32_t width, uint32_t bps) {
  // Starts at row 0 whatever first_row is, because the stream can only be inflated from its
  // beginning.
  ChannelRows r = raw(stream, 0, end_row, width, bps);
  r.compression_ = Compression::Zip;
  r.prediction_ = prediction;
  r.zip_ = std::make_unique<Zip>();
  r.zip_->input = stream;
  r.zip_->open = inflateInit(&r.zip_->stream) == Z_OK;
  // Rows of earlier channels are decoded and dropped; the stream holds every
  // channel in order. A failure here shows on the first read.
  std::vector<uint8_t> scratch(r.row_length());
  while (r.next_row_ < first_row) {
    if (!r.read_row_into(scratch)) {
      // Setting the row lets the next read pass the range check and meet the closed stream, which
      // reports the error. Clearing `open` keeps the destructor from ending the stream twice.
      r.next_row_ = first_row;
      r.zip_->open = false;
      inflateEnd(&r.zip_->stream);
      break;
    }
    ++r.next_row_;
  }
  return r;
}

base::Status ChannelRows::read_row_into(std::span<uint8_t> buffer) {
  const size_t len = row_length();
  uint8_t* out = buffer.data();
  switch (compression_) {
    case Compression::Raw: {
      if (data_.size() < offset_ || data_.size() - offset_ < len) return base::fail(base::Error{"short raw channel"});
      std::memcpy(out, data_.data() + offset_, len);
      offset_ += len;
      return {};
    }
    case Compression::Rle: {
      uint64_t count = 0;
      if (wide_counts_) {
        if ((next_row_ + 1) * 4 > counts_.size()) return base::fail(base::Error{"short RLE data"});
        const uint8_t* p = counts_.data() + next_row_ * 4;
        count = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
      } else {
        if ((next_row_ + 1) * 2 > counts_.size()) return base::fail(base::Error{"short RLE data"});
        const uint8_t* p = counts_.data() + next_row_ * 2;
        count = uint32_t(p[0]) << 8 | p[1];
      }
      if (offset_ > data_.size() || count > data_.size() - offset_) return base::fail(base::Error{"short RLE data"});
      const uint8_t* in = data_.data() + offset_;
      size_t pos = 0, filled = 0;
      // PackBits: a header of 2 copies the next 3 bytes, -3 repeats the next byte 4 times, and
      // -128 does nothing. Both the row's packed size and the output length are checked before
      // each copy.
      while (filled < len) {
        if (pos >= count) return base::fail(base::Error{"short RLE row"});
        int8_t h = int8_t(in[pos++]);
        if (h >= 0) {
          size_t n = size_t(h) + 1;
          if (count - pos < n) return base::fail(base::Error{"short RLE literal"});
          if (filled + n > len) return base::fail(base::Error{"RLE row too long"});
          std::memcpy(out + filled, in + pos, n);
          pos += n;
          filled += n;
        } else if (h != -128) {
          size_t n = size_t(1 - h);
          if (pos >= count) return base::fail(base::Error{"short RLE run"});
          if (filled + n > len) return base::fail(base::Error{"RLE row too long"});
          std::memset(out + filled, in[pos++], n);
          filled += n;
        }
      }
      // Advances by the table's count, not by what was used, so spare bytes at the end of a row
      // don't shift the next one.
      offset_ += count;
      return {};
    }
    case Compression::Zip: {
      Zip& z = *zip_;
      if (!z.open) return base::fail(base::Error{"broken zip channel data"});
      z.stream.next_out = out;
      z.stream.avail_out = uInt(len);
      while (z.stream.avail_out > 0) {
        // Input left over from one row stays in the buffer for the next, so it is refilled only
        // when empty.
        if (z.stream.avail_in == 0) {
          size_t n = std::min(sizeof z.buffer, z.input.size() - z.fed);
          if (n == 0) return base::fail(base::Error{"broken zip channel data"});
          std::memcpy(z.buffer, z.input.data() + z.fed, n);
          z.fed += n;
          z.stream.next_in = z.buffer;
          z.stream.avail_in = uInt(n);
        }
        int rc = inflate(&z.stream, Z_NO_FLUSH);
        // The stream may end exactly with the row, but not before the row is full.
        if (rc == Z_STREAM_END && z.stream.avail_out > 0) return base::fail(base::Error{"broken zip channel data"});
        if (rc != Z_OK && rc != Z_STREAM_END) return base::fail(base::Error{"broken zip channel data"});
      }
      // Rows are stored as differences from the left neighbour, with wraparound: 10, 5, 255
      // becomes 10, 15, 14. 16-bit samples are summed as whole values so that carries reach the
      // high byte.
      if (prediction_) {
        const size_t w = width_;
        if (bytes_per_sample_ == 1) {
          for (size_t i = 1; i < len; ++i) out[i] = uint8_t(out[i] + out[i - 1]);
        } else if (bytes_per_sample_ == 2) {
          uint16_t prev = uint16_t(out[0] << 8 | out[1]);
          for (size_t i = 1; i < w; ++i) {
            uint16_t v = uint16_t((out[i * 2] << 8 | out[i * 2 + 1]) + prev);
            out[i * 2] = uint8_t(v >> 8), out[i * 2 + 1] = uint8_t(v);
            prev = v;
          }
        } else {
          // Floats are differenced bytewise over a row that holds all first bytes, then all second
          // bytes, and so on. After summing, the four planes are regrouped: for w = 2, sample 1
          // takes bytes 1, 3, 5 and 7.
          for (size_t i = 1; i < len; ++i) out[i] = uint8_t(out[i] + out[i - 1]);
          std::vector<uint8_t> planes(out, out + len);
          for (size_t i = 0; i < w; ++i)
            for (size_t b = 0; b < 4; ++b) out[i * 4 + b] = planes[b * w + i];
        }
      }
      return {};
    }
  }
  return {};
}

// The row number moves only on success, as it also selects the entry in the RLE table.
base::Status read_channel_row(ChannelRows& rows, std::span<uint8_t> buffer) {
  if (rows.next_row_ >= rows.end_row_) return base::fail(base::Error{"read past the last row"});
  if (buffer.size() < rows.row_length()) return base::fail(base::Error{"row buffer too small"});
  auto status = rows.read_row_into(buffer);
  if (!status) return status;
  ++rows.next_row_;
  return {};
}

}  // namespace photo_app::imaging
