#pragma once
// What the import needs of each file besides its pixels: the capture data for
// the catalog row, the XMP data that comes with it, a free name to copy it
// to, and the name of its format.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "photo_app/imaging/image.h"
#include "photo_app/imaging/xmp.h"
#include "shell/io_error.h"

namespace photo_app::previews {

struct ImportCapture {
  std::optional<double> aperture;      // f-number
  std::optional<double> focal_length;  // millimetres
  std::optional<std::pair<double, double>> position;  // latitude, longitude
  std::string taken;    // YYYY-MM-DDTHH:MM:SS, always 19 characters
  std::string camera;   // empty when unknown
  std::string lens;     // empty when unknown
  std::string shutter;  // "1/250", "2", "2.5"; empty when unknown
  std::optional<uint32_t> iso;
};

// Never fails: without a readable EXIF block every field is unknown and the
// taken time is the file's modification time in local time.
ImportCapture capture_from_exif(const std::optional<imaging::Bytes>& exif, int64_t modified_seconds,
                                uint32_t modified_nanoseconds);

// The photo's sidecar when it has one, else its own embedded packet when
// that reads; the two are never merged.
std::optional<imaging::SidecarInfo> sidecar_for_import(std::optional<imaging::SidecarInfo> sidecar,
                                                       const std::optional<imaging::Bytes>& embedded_xmp);

// Gives `file`, a finished copy that lies in `folder`, its free name there
// and returns the new path: "name.ext", else "name-2.ext", "name-3.ext" … up
// to 99999. Each name is taken by a rename that never replaces, so an
// existing file, folder or link is never reused and two imports cannot take
// one name. A name without a usable stem ("", ".", "..", one holding "/")
// counts as "photo.jpg". Fails with "no free file name" or the system's
// error; `file` then stays where it was.
base::Result<std::filesystem::path, shell::IoError> move_to_free_name(const std::filesystem::path& file,
                                                                      const std::filesystem::path& folder,
                                                                      std::string_view name);

// "Png", "Jpeg", "Tiff", "WebP", "Gif", "Bmp", "Tga", "Exr", "Hdr", "Heif", "Psd".
std::string_view format_name(imaging::ImageFormat format);

}  // namespace photo_app::previews
