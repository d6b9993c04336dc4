#include "photo_app/editor/thumbnail_cache.h"

#include <QPointer>
#include <utility>
#include <variant>

#include "photo_app/editor/update.h"
#include "photo_app/imaging/codecs.h"
#include "photo_app/imaging/xmp.h"
#include "photo_app/library/catalog.h"

namespace photo_app::editor {

namespace {

bool names_no_file(std::string_view key) { return key.empty() || key == library::kUnreadableThumb; }

// 8-bit grey or RGB samples as B, G, R, A.
canvas::SharedImage to_bgra(const imaging::PixelImage& pixels) {
  const auto* samples = std::get_if<std::vector<std::uint8_t>>(&pixels.samples);
  const std::size_t channels = pixels.channels();
  if (!samples || (pixels.model != imaging::ColorModel::Gray && pixels.model != imaging::ColorModel::Rgb)) return {};
  const std::size_t count = std::size_t(pixels.width) * pixels.height;
  if (samples->size() < count * channels) return {};
  auto image = std::make_shared<canvas::RgbaImage>();
  image->width = pixels.width;
  image->height = pixels.height;
  image->pixels.resize(count * 4);
  const std::uint8_t* in = samples->data();
  std::uint8_t* out = image->pixels.data();
  const bool grey = pixels.model == imaging::ColorModel::Gray;
  for (std::size_t i = 0; i < count; ++i, in += channels, out += 4) {
    out[0] = grey ? in[0] : in[2];
    out[1] = grey ? in[0] : in[1];
    out[2] = in[0];
    out[3] = 255;
  }
  return image;
}

}  // namespace

canvas::SharedImage load_thumbnail_file(const std::filesystem::path& file) {
  std::optional<imaging::Bytes> bytes = imaging::read_small_file(file);
  if (!bytes) return {};
  auto decoded = imaging::decode_jpeg(bytes->data(), bytes->size(), imaging::LoadLimits{});
  if (!decoded) return {};
  return to_bgra(decoded->pixels);
}

canvas::SharedImage thumbnail_image(Editor& editor, std::int64_t id, std::string_view key) {
  ThumbnailCache& cache = editor.thumbnails;
  const auto cached = cache.thumbnails.find(id);
  if (cached != cache.thumbnails.end()) {
    if (cached->second.key == key || names_no_file(key)) return cached->second.image;
  } else if (names_no_file(key)) {
    return {};
  }
  canvas::SharedImage stale = cached != cache.thumbnails.end() ? cached->second.image : canvas::SharedImage{};
  if (cache.loading.contains(id) || !editor.library) return stale;
  if (const auto failed = cache.failed.find(id); failed != cache.failed.end() && failed->second == key) return stale;
  // Keys of any other shape (a package from elsewhere) name no file of ours.
  std::optional<std::filesystem::path> file = library::preview_path(editor.library->catalog.package, id, key);
  if (!file) return stale;

  cache.loading.insert(id);
  editor.host().run_in_background([weak = QPointer<Editor>(&editor), serial = editor.library_serial(), id,
                                   key = std::string(key), file = std::move(*file)]() mutable {
    canvas::SharedImage image = load_thumbnail_file(file);
    post_to_editor(std::move(weak), [serial, id, key = std::move(key), image = std::move(image)](Editor& e) mutable {
      keep_loaded_thumbnail(e, serial, id, std::move(key), std::move(image));
    });
  });
  return stale;
}

void keep_loaded_thumbnail(Editor& editor, std::uint64_t library_serial, std::int64_t id, std::string key,
                           canvas::SharedImage image) {
  // The caches were emptied when the other library opened; the id names
  // another photo there.
  if (library_serial != editor.library_serial()) return;
  ThumbnailCache& cache = editor.thumbnails;
  cache.loading.erase(id);
  if (!image) {
    cache.failed.insert_or_assign(id, std::move(key));
    return;
  }
  cache.failed.erase(id);
  cache.thumbnails.insert_or_assign(id, KeyedPicture{std::move(key), std::move(image)});
  editor.notify();
}

}  // namespace photo_app::editor
