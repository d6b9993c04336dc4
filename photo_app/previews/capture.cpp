/*
 * Gathers what an import records about a photo and gives its file a place. capture_from_exif turns
 * EXIF fields into display texts and falls back to the file's modification time for the date, and
 * sidecar_for_import chooses between a sidecar and embedded XMP. Metadata that can't be read
 * counts as absent and does not stop the import, whereas move_to_free_name reports its failures to
 * the caller.
 */
#include "photo_app/previews/capture.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "photo_app/imaging/exif.h"
#include "photo_app/library/clock.h"
#include "photo_app/library/text.h"
#include "shell/file_moves.h"

namespace photo_app::previews {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Folds only the letters A to Z; other bytes, including those of accented letters, must match
// exactly.
bool starts_without_case(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (lower(text[i]) != lower(prefix[i])) return false;
  return true;
}

// "YYYY:MM:DD HH:MM:SS…" as "YYYY-MM-DDTHH:MM:SS", or none for another shape.
std::optional<std::string> iso_date(std::string_view stored) {
  const std::string_view t = library::trim_white_space(stored);
  // The 19 characters are the date and time up to the seconds. "2024:05:06 07:08:09.50" passes and
  // gives "2024-05-06T07:08:09", with the fraction dropped.
  if (t.size() < 19 || t[4] != ':' || t[10] != ' ') return std::nullopt;
  std::string out;
  out.append(t.substr(0, 4)).append("-").append(t.substr(5, 2)).append("-").append(t.substr(8, 2));
  out.append("T").append(t.substr(11, 8));
  // Catches fields filled with blanks, which have the right length and colons but no digits.
  for (char c : out)
    if (!((c >= '0' && c <= '9') || c == '-' || c == ':' || c == 'T')) return std::nullopt;
  return out;
}

std::string camera_name(const std::optional<std::string>& make, const std::optional<std::string>& model) {
  if (!make && !model) return {};
  if (!make) return *model;
  if (!model) return *make;
  // Avoids naming the maker twice: make "ABC" with model "abc 10" gives "abc 10", while model "X
  // 10" gives "ABC X 10".
  if (starts_without_case(*model, *make)) return *model;
  return *make + " " + *model;
}

std::string shutter_text(const std::optional<std::pair<uint32_t, uint32_t>>& exposure) {
  if (!exposure || exposure->second == 0) return {};
  const auto [num, den] = *exposure;
  // Below one second the time is shown as a rounded reciprocal: 10/2500 gives "1/250". A numerator
  // of 0 is raised to 1 to keep the divisor from being zero.
  if (num < den) return "1/" + std::to_string(std::llround(double(den) / double(std::max<uint32_t>(num, 1))));
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", double(num) / double(den));
  std::string out = text;
  // One decimal is kept only when it says something: 5/2 gives "2.5", 2/1 gives "2".
  if (out.ends_with(".0")) out.resize(out.size() - 2);
  return out;
}

}  // namespace

ImportCapture capture_from_exif(const std::optional<imaging::Bytes>& exif, int64_t modified_seconds,
                                uint32_t modified_nanoseconds) {
  ImportCapture out;
  std::optional<imaging::ExifInfo> info;
  if (exif)
    if (auto read = imaging::read_exif(*exif)) info = std::move(read.value());
  std::optional<std::string> taken;
  if (info) {
    out.aperture = info->f_number;
    out.focal_length = info->focal_length;
    out.position = info->gps;
    out.lens = info->lens.value_or("");
    out.iso = info->iso;
    out.camera = camera_name(info->make, info->model);
    out.shutter = shutter_text(info->exposure_time);
    if (info->date_time) taken = iso_date(*info->date_time);
  }
  // Also reached when the EXIF data was read but its date is missing or has another shape.
  out.taken = taken ? *taken : library::local_time_string(modified_seconds, modified_nanoseconds);
  return out;
}

std::optional<imaging::SidecarInfo> sidecar_for_import(std::optional<imaging::SidecarInfo> sidecar,
                                                       const std::optional<imaging::Bytes>& embedded_xmp) {
  // A sidecar wins outright; the embedded XMP is not merged into it or even read.
  if (sidecar) return sidecar;
  if (!embedded_xmp) return std::nullopt;
  auto read = imaging::read_xmp(embedded_xmp->data(), embedded_xmp->size());
  if (!read) return std::nullopt;
  return std::move(read.value());
}

base::Result<std::filesystem::path, shell::IoError> move_to_free_name(const std::filesystem::path& file,
                                                                      const std::filesystem::path& folder,
                                                                      std::string_view name) {
  // Such a name could point outside the folder, mean the folder itself, or be cut short at the
  // zero byte, so a fixed name takes its place.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    name = "photo.jpg";
  const size_t dot = name.rfind('.');
  // Only the last dot splits the name, and a leading dot does not count: "a.b.jpg" becomes
  // "a.b-2.jpg", ".raw" becomes ".raw-2".
  const bool has_extension = dot != std::string_view::npos && dot != 0;
  const std::string stem(has_extension ? name.substr(0, dot) : name);
  const std::string extension(has_extension ? name.substr(dot + 1) : std::string_view());
  auto candidate = [&](uint32_t number) {
    std::string free = stem;
    if (number > 1) free.append("-").append(std::to_string(number));
    if (has_extension) free.append(".").append(extension);
    return folder / free;
  };
  // 1 is the name itself, then -2, -3 and so on.
  for (uint32_t number = 1; number <= 99999; ++number) {
    const std::filesystem::path path = candidate(number);
    // The rename itself tells whether the name is taken, so there is no gap between a check and
    // the move. Only file_exists leads to the next number; other errors end the search at once.
    const std::error_code moved = shell::rename_no_replace(file, path);
    if (!moved) return path;
    if (moved != std::errc::file_exists) return base::fail(shell::IoError::from_errno(moved.value()));
  }
  // No system error belongs to this case, hence the code 0.
  return base::fail(shell::IoError{0, "no free file name"});
}

std::string_view format_name(imaging::ImageFormat format) {
  // Indexed by the enum's numeric value, so the order here must follow ImageFormat; a value past
  // the end is named "Png".
  static constexpr std::string_view names[] = {"Png", "Jpeg", "Tiff", "WebP", "Gif", "Bmp",
                                               "Tga", "Exr",  "Hdr",  "Heif", "Psd"};
  const size_t index = size_t(format);
  return index < std::size(names) ? names[index] : std::string_view("Png");
}

}  // namespace photo_app::previews
