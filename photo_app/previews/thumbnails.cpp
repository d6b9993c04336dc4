/*
 * Turns a loaded photo into a small JPEG and files it in the library package. The steps run in
 * order: the loaded pixels become a render source, the settings are applied and the result
 * encoded, and the bytes are written to disk before the catalog is told of them. That order means
 * a row does not name a file still to be written, and a refused record leaves just one file to
 * take back.
 */
#include "photo_app/previews/thumbnails.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "photo_app/develop/output.h"
#include "photo_app/imaging/encode.h"
#include "photo_app/library/add_photos.h"
#include "shell/atomic_file.h"

namespace photo_app::previews {
namespace {

constexpr uint32_t kThumbnailEdge = 512;
constexpr uint8_t kThumbnailQuality = 82;

// A real folder at the path, made when missing. A link in its place (from a
// package made elsewhere) would send our writes outside the package.
bool real_folder(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  if (errno != ENOENT) return false;
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  // Another thread or process can make the folder between lstat and mkdir. What appeared is looked
  // at again, since it could also be a file or a link.
  return errno == EEXIST && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

develop::SourceImage source_image(imaging::LoadedPhoto&& photo) {
  develop::SourceImage source;
  // Only the pixels are moved out, so the two size fields can still be read below.
  source.image = std::make_shared<const imaging::FloatImage>(std::move(photo.image));
  source.full_width = photo.full_width;
  source.full_height = photo.full_height;
  return source;
}

std::optional<imaging::Bytes> render_thumbnail(const develop::SourceImage& photo, const settings::Settings& settings) {
  if (!photo.image || photo.image->empty()) return std::nullopt;
  develop::RenderOptions options;
  options.has_long_edge = true;
  options.long_edge = kThumbnailEdge;
  auto rendered = develop::render_photo(photo, settings, options);
  if (!rendered || rendered->empty()) return std::nullopt;
  const imaging::PixelImage pixels = develop::quantize_output(*rendered, develop::kOutputSrgb, false);
  auto jpeg = imaging::encode_image(pixels, imaging::ImageFormat::Jpeg, {.quality = kThumbnailQuality});
  if (!jpeg) return std::nullopt;
  return std::move(jpeg.value());
}

bool store_thumbnail(library::Catalog& catalog, const std::filesystem::path& package, std::int64_t id,
                     std::string_view token, const imaging::Bytes& jpeg, std::string_view guard_text) {
  const auto path = library::preview_path(package, id, token);
  if (!path) return false;
  const std::filesystem::path bucket = path->parent_path();
  // The outer folder comes first because mkdir makes a single level; if it is refused, the inner
  // one is not attempted.
  if (!real_folder(bucket.parent_path()) || !real_folder(bucket)) return false;
  if (!shell::write_atomically(*path, std::span<const uint8_t>(jpeg))) return false;
  auto recorded = library::set_thumb(catalog, id, token, guard_text);
  // Failing here covers both a catalog error and a photo edited during the render, whose settings
  // no longer equal guard_text.
  if (recorded && *recorded) return true;
  ::unlink(path->c_str());
  return false;
}

}  // namespace photo_app::previews
