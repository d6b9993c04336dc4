#include "photo_app/transfer/output_render.h"

#include "photo_app/develop/render.h"

namespace photo_app::transfer {

imaging::LoadResult<OutputRender> render_for_output(const std::string& path, const settings::Settings& settings,
                                                    std::optional<std::uint32_t> long_edge) {
  auto bytes = imaging::read_photo_file(path);
  if (!bytes) return base::fail(bytes.error());
  auto decoded = imaging::decode_photo(*bytes, imaging::file_extension(path), std::nullopt);
  if (!decoded) return base::fail(decoded.error());
  *bytes = {};
  OutputRender out;
  out.exif = std::move(decoded->exif);
  develop::RenderOptions options;
  options.has_long_edge = long_edge.has_value();
  options.long_edge = long_edge.value_or(0);
  options.bicubic = true;
  // The render is the load's only user: it may work in the loaded pixels and
  // frees them once the geometry pass has read them.
  auto rendered = develop::render_photo(std::move(decoded->image), decoded->full_width, decoded->full_height,
                                        settings, options);
  if (!rendered || rendered->empty()) return base::fail(imaging::LoadError::colour());
  out.image = std::move(*rendered);
  return out;
}

}  // namespace photo_app::transfer
