#include "photo_app/transfer/output_render.h"

#include <memory>

#include "photo_app/develop/render.h"

namespace photo_app::transfer {

imaging::LoadResult<OutputRender> render_for_output(const std::string& path, const settings::Settings& settings,
                                                    std::optional<std::uint32_t> long_edge) {
  auto bytes = imaging::read_photo_file(path);
  if (!bytes) return base::fail(bytes.error());
  develop::RenderOptions options;
  options.has_long_edge = long_edge.has_value();
  options.long_edge = long_edge.value_or(0);
  options.bicubic = true;
  OutputRender out;
  std::optional<imaging::FloatImage> rendered;
  if (!long_edge) {
    // Full size: the whole load is converted beside its decoder, and the
    // render, its only user, may work in those pixels and frees them once
    // the geometry pass has read them.
    auto decoded = imaging::decode_photo(*bytes, imaging::file_extension(path), std::nullopt);
    if (!decoded) return base::fail(decoded.error());
    *bytes = {};
    out.exif = std::move(decoded->exif);
    rendered = develop::render_photo(std::move(decoded->image), decoded->full_width, decoded->full_height, settings,
                                     options);
  } else {
    // A smaller output: the render converts the source rows as its geometry
    // pass comes to them, so the full-size working image is never held.
    auto load = imaging::RowLoad::decode(*bytes, imaging::file_extension(path));
    if (!load) return base::fail(load.error());
    *bytes = {};
    out.exif = load->decoded().exif;
    const uint32_t width = load->width(), height = load->height();
    develop::SourceRows rows;
    rows.width = width;
    rows.height = height;
    rows.fill = [held = std::make_shared<const imaging::RowLoad>(std::move(*load))](
                    imaging::FloatImage& image, uint32_t first, uint32_t end) { held->convert_rows(image, first, end); };
    rendered = develop::render_photo(std::move(rows), width, height, settings, options);
  }
  if (!rendered || rendered->empty()) return base::fail(imaging::LoadError::colour());
  out.image = std::move(*rendered);
  return out;
}

}  // namespace photo_app::transfer
