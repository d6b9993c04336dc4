/*
 * Reads a photo file, decodes it and converts the samples to the floating-point working image.
 * load_photo chains read_photo_file and decode_photo; the format comes from the bytes, or from the
 * extension when they are not recognised. For a JPEG, StreamedConversion can convert finished rows
 * in tasks while decode_jpeg produces the next ones; whatever it does not take is converted after
 * the decode. RowLoad instead keeps the decoded samples and converts the ranges its caller asks
 * for. Streamed and row-wise conversion both give up the decoded rows' pages, so those samples can
 * be used only once.
 */
#include "photo_app/imaging/load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tbb/task_group.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "photo_app/imaging/codecs.h"
#include "photo_app/imaging/decode.h"
#include "photo_app/imaging/exif.h"
#include "photo_app/imaging/page_release.h"
#include "photo_app/imaging/samples.h"
#include "photo_app/imaging/working_image.h"

namespace photo_app::imaging {
namespace {

IoError system_error(int code) { return {code, std::strerror(code)}; }

// The lead byte gives the length n, and each following byte adds six bits: C3 A9 gives 3 << 6 | 29
// hex, which is E9. A stray continuation byte gets n = 0, and a sequence cut off by the end fails
// too. An empty string is valid.
bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1f : n == 3 ? c & 0x0f : c & 0x07;
    for (size_t k = 1; k < n; ++k) {
      unsigned char d = s[i + k];
      if ((d >> 6) != 2) return false;
      cp = cp << 6 | (d & 0x3f);
    }
    // Refuses code points written longer than needed (C0 80 would be 0), values above 10FFFF and
    // the surrogate range.
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    i += n;
  }
  return true;
}

// Entries are lower case and three characters long; is_camera_raw relies on both.
constexpr std::array<std::string_view, 23> kCameraRaw = {
    "dng", "cr2", "cr3", "crw", "nef", "nrw", "arw", "srf", "sr2", "raf", "orf", "rw2",
    "pef", "srw", "3fr", "erf", "kdc", "mrw", "raw", "rwl", "iiq", "x3f", "mos"};

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Gives the memory of decoded rows [first, end) back to the system. Only for
// rows nothing reads again.
void release_rows(const PixelImage& pixels, uint32_t first, uint32_t end) {
  const size_t row = size_t(pixels.width) * pixels.channels() * bytes_per_sample(sample_kind(pixels.samples));
  const void* data = std::visit([](const auto& v) { return static_cast<const void*>(v.data()); }, pixels.samples);
  release_pages(data, first * row, end * row);
}

// Converts a JPEG's rows on the pool while the decoder goes on with the next
// ones, and gives the decoded rows' memory back once they are converted: the
// caller reads only the working image. Only for pictures the EXIF orientation
// leaves as they are.
class StreamedConversion final : public JpegRowSink {
 public:
  explicit StreamedConversion(uint32_t factor) : factor_(factor) {}
  // The tasks use this object's members, so they have to end before the members are destroyed; a
  // task_group must also be waited for before it goes away.
  ~StreamedConversion() noexcept override { tasks_.wait(); }

  // Runs on the decoding thread once size, model and metadata are in `image`. Orientations 2 to 8
  // move pixels, so rows could not be converted in place as they arrive. After a refusal used()
  // stays false and decode_photo converts the finished picture. `image` must stay where it is
  // until finish, which reads it through image_.
  bool begin(const DecodedImage& image) override {
    if (image.exif) {
      auto info = read_exif(*image.exif);
      if (info && info->orientation && *info->orientation >= 2 && *info->orientation <= 8) return false;
    }
    auto plan = ConversionPlan::make(image.pixels, image.icc, factor_);
    if (!plan) return false;
    plan_.emplace(std::move(plan.value()));
    image_ = &image;
    // The output is allocated beside the decoding of the first rows.
    tasks_.run([this] {
      out_ = make_float_image(plan_->output_width(), plan_->output_height());
      // The release store pairs with the acquire load in rows_done: whoever sees true also sees
      // the finished out_.
      ready_.store(true, std::memory_order_release);
    });
    return true;
  }

  // Queues the output rows whose source rows are all decoded. Only the decoding side touches next_
  // and complete_, never a task, so they need no lock.
  void rows_done(const DecodedImage& image, uint32_t done) override {
    if (done >= image.pixels.height) complete_ = true;
    // Nothing is lost by returning early: next_ has not moved, so a later call or finish picks up
    // these rows.
    if (!ready_.load(std::memory_order_acquire)) return;
    const uint32_t out_rows = plan_->output_height();
    // Only full blocks count until the picture is complete: factor 3 with 16 rows decoded gives 5
    // output rows. At the end all the output rows are due, including one from a partial block.
    const uint32_t ready_rows = complete_ ? out_rows : done / plan_->factor();
    while (next_ < ready_rows) {
      const uint32_t end = std::min(ready_rows, next_ + kBand);
      // A short band waits for more rows. With factor 3 and 32 rows decoded, 10 output rows are
      // ready: 0 to 7 are queued, 8 and 9 stay for a later call.
      if (end - next_ < kBand && !complete_) break;
      const PixelImage* pixels = &image.pixels;
      const uint32_t first = next_;
      tasks_.run([this, pixels, first, end] {
        plan_->convert_rows(*pixels, out_, first, end);
        const uint32_t f = plan_->factor();
        // The last block may reach past the picture, so its end is cut: output end 34 at factor 3
        // is 102, limited to a height of 100.
        release_rows(*pixels, first * f, uint32_t(std::min<uint64_t>(uint64_t(end) * f, pixels->height)));
      });
      next_ = end;
    }
  }

  // The first wait also covers the allocation task. If that was slow, rows_done may have queued
  // little or nothing, so it is called again for the rest and waited for. A decode that broke off
  // before the last row leaves done_ false.
  void finish() override {
    tasks_.wait();
    if (complete_ && next_ < plan_->output_height()) {
      rows_done(*image_, image_->pixels.height);
      tasks_.wait();
    }
    done_ = complete_;
  }

  bool used() const { return done_; }
  FloatImage take() { return std::move(out_); }

 private:
  static constexpr uint32_t kBand = 8;
  uint32_t factor_;
  std::optional<ConversionPlan> plan_;
  const DecodedImage* image_ = nullptr;
  tbb::task_group tasks_;
  FloatImage out_;
  std::atomic<bool> ready_{false};
  bool complete_ = false;
  bool done_ = false;
  uint32_t next_ = 0;
};

}  // namespace

std::string LoadError::message() const {
  switch (kind) {
    case Kind::NotFound: return "the file is not there";
    case Kind::TooLarge: return "the file is too large";
    case Kind::CameraRaw: return "camera raw files cannot be opened yet";
    case Kind::Read: return "the file could not be read: " + io.message;
    case Kind::Decode: return "the picture could not be read: " + image.message();
    case Kind::Colour: return "the picture's colours could not be read";
  }
  return {};
}

// Examples: "/a/Photo.JPG/" gives "jpg", ".profile" gives nothing because its only dot comes
// first, and "a." gives an empty string. Only ASCII letters are lowered, so the result does not
// depend on the locale.
std::string file_extension(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return {};
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string_view ext = name.substr(dot + 1);
  if (!valid_utf8(ext)) return {};
  std::string out(ext);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

bool is_camera_raw(std::string_view path) {
  std::string ext = file_extension(path);
  if (ext.size() != 3) return false;
  for (auto raw : kCameraRaw)
    if (ext == raw) return true;
  return false;
}

// Camera raw files are refused by name before the disk is touched. The size and type are then
// checked on the open descriptor, because the path may lead to another file by the time it is
// opened.
LoadResult<Bytes> read_photo_file(const std::string& path) {
  if (is_camera_raw(path)) return base::fail(LoadError::camera_raw());
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    int e = errno;
    if (e == ENOENT) return base::fail(LoadError::not_found());
    return base::fail(LoadError::read(system_error(e)));
  }
  if (uint64_t(st.st_size) > kMaxPhotoFileBytes) return base::fail(LoadError::too_large());
  // Non-blocking open: a FIFO or a device must not hold the job thread.
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) {
    int e = errno;
    // The file can vanish between stat and open, so ENOENT is handled here as well.
    if (e == ENOENT) return base::fail(LoadError::not_found());
    return base::fail(LoadError::read(system_error(e)));
  }
  struct stat fst{};
  if (::fstat(file.fd, &fst) != 0) return base::fail(LoadError::read(system_error(errno)));
  if (S_ISDIR(fst.st_mode)) return base::fail(LoadError::read(system_error(EISDIR)));
  if (!S_ISREG(fst.st_mode)) return base::fail(LoadError::read({0, "not a regular file"}));
  if (uint64_t(fst.st_size) > kMaxPhotoFileBytes) return base::fail(LoadError::too_large());
  // Read at most the limit plus one byte: a file that grew since the size
  // check cannot slip past the limit.
  Bytes bytes = zeroed_vector<uint8_t>(size_t(fst.st_size) + 1);
  size_t got = 0;
  for (;;) {
    // The extra byte in the buffer lets an unchanged file reach its end without growing it: 100
    // bytes go into 101, and the next read returns 0. A full buffer means the file grew. It is
    // enlarged up to the limit plus one byte, and filling that proves the file too large.
    if (got == bytes.size()) {
      if (bytes.size() > kMaxPhotoFileBytes) return base::fail(LoadError::too_large());
      bytes.resize(std::min<size_t>(bytes.size() * 2 + 4096, kMaxPhotoFileBytes + 1));
    }
    ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      // A signal interrupted the read before any data came; the same read is tried again.
      if (errno == EINTR) continue;
      return base::fail(LoadError::read(system_error(errno)));
    }
    if (n == 0) break;
    got += size_t(n);
  }
  if (got > kMaxPhotoFileBytes) return base::fail(LoadError::too_large());
  bytes.resize(got);
  return bytes;
}

// Doubles while the factor stays divisible and at least 2 is left over: 12 gives 4 (leaving 3), 16
// gives 8, 8 gives 4, and 2 stays at 1.
uint32_t draft_scale(uint32_t factor) {
  uint32_t scale = 1;
  while (scale < 8 && factor % (scale * 2) == 0 && factor / (scale * 2) >= 2) scale *= 2;
  return scale;
}

namespace {

// The content outranks the name, so a recognised PNG called "x.jpg" is decoded as PNG.
LoadResult<ImageFormat> format_of(const Bytes& bytes, std::string_view extension) {
  std::optional<ImageFormat> format = sniff_format(bytes);
  if (!format) format = format_from_extension(extension);
  if (!format) return base::fail(LoadError::decode(ImageError::unsupported()));
  return *format;
}

}  // namespace

LoadResult<RowLoad> RowLoad::decode(const Bytes& bytes, std::string_view extension) {
  const LoadLimits limits;
  auto format = format_of(bytes, extension);
  if (!format) return base::fail(format.error());
  ImageResult<DecodedImage> decoded = *format == ImageFormat::Jpeg
                                          ? decode_jpeg(bytes.data(), bytes.size(), limits)
                                          : decode_image(bytes.data(), bytes.size(), *format, limits);
  if (!decoded) return base::fail(LoadError::decode(decoded.error()));
  // The pixels are turned before the plan is made, so the plan and the row numbers refer to the
  // upright picture.
  if (*format == ImageFormat::Jpeg) decoded = apply_exif_orientation(std::move(decoded.value()));
  auto plan = ConversionPlan::make(decoded->pixels, decoded->icc, 1);
  if (!plan) return base::fail(plan.error());
  return RowLoad(std::move(decoded.value()), std::make_shared<const ConversionPlan>(std::move(plan.value())));
}

// The plan has factor 1, so output and decoded rows share their numbers and the same range can be
// released.
void RowLoad::convert_rows(FloatImage& out, uint32_t first, uint32_t end) const {
  plan_->convert_rows(decoded_.pixels, out, first, end);
  release_rows(decoded_.pixels, first, end);
}

LoadResult<LoadedPhoto> decode_photo(const Bytes& bytes, std::string_view extension, std::optional<uint32_t> max_side,
                                     LoadQuality quality) {
  const LoadLimits limits;
  auto format = format_of(bytes, extension);
  if (!format) return base::fail(format.error());
  // A JPEG's rows are converted beside its decoder; the factor of a reduced
  // load is known before decoding only from the header.
  std::optional<std::pair<uint32_t, uint32_t>> header_size;
  if (*format == ImageFormat::Jpeg && max_side) header_size = jpeg_dimensions(bytes.data(), bytes.size());
  // Stays 1 for other formats, for a load without max_side and for an unreadable header. A scale
  // above 1 therefore implies that header_size is set, which the size correction below relies on.
  const uint32_t factor = header_size ? reduction_factor(header_size->first, header_size->second, max_side) : 1;
  const uint32_t scale = quality == LoadQuality::draft ? draft_scale(factor) : 1;
  // draft_scale returns a divisor of the factor, so nothing is lost: 12 becomes 4 in the decoder
  // and 3 here.
  StreamedConversion stream(factor / scale);
  ImageResult<DecodedImage> decoded = [&]() -> ImageResult<DecodedImage> {
    if (*format != ImageFormat::Jpeg) return decode_image(bytes.data(), bytes.size(), *format, limits);
    // With max_side given but no header size the factor is unknown, so no sink is passed and the
    // conversion waits for the decoded picture.
    auto jpeg = decode_jpeg(bytes.data(), bytes.size(), limits, !max_side || header_size ? &stream : nullptr, scale);
    if (!jpeg) return jpeg;
    return apply_exif_orientation(std::move(jpeg.value()));
  }();
  if (!decoded) return base::fail(LoadError::decode(decoded.error()));
  DecodedImage& d = decoded.value();
  LoadResult<FloatImage> image =
      stream.used() ? LoadResult<FloatImage>(stream.take()) : convert_to_working_image(d.pixels, d.icc, max_side);
  if (!image) return base::fail(image.error());
  LoadedPhoto photo;
  photo.resolution = d.resolution;
  photo.icc = std::move(d.icc);
  photo.exif = std::move(d.exif);
  photo.xmp = std::move(d.xmp);
  photo.iptc = std::move(d.iptc);
  photo.image = std::move(image.value());
  photo.full_width = d.pixels.width;
  photo.full_height = d.pixels.height;
  if (scale > 1) {
    // The photo's own size is the header's, turned as the pixels were.
    const bool turned = d.pixels.width != (header_size->first + scale - 1) / scale ||
                        d.pixels.height != (header_size->second + scale - 1) / scale;
    photo.full_width = turned ? header_size->second : header_size->first;
    photo.full_height = turned ? header_size->first : header_size->second;
  }
  photo.format = d.format;
  return photo;
}

LoadResult<LoadedPhoto> load_photo(const std::string& path, std::optional<uint32_t> max_side, LoadQuality quality) {
  auto bytes = read_photo_file(path);
  if (!bytes) return base::fail(bytes.error());
  return decode_photo(bytes.value(), file_extension(path), max_side, quality);
}

IoError io_error_from_message(std::string_view text) { return {0, std::string(text)}; }

LoadError library_error_to_io(std::string_view library_error_text) {
  return LoadError::read(io_error_from_message(library_error_text));
}

}  // namespace photo_app::imaging
