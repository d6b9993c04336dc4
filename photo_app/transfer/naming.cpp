/*
 * Turns a photo and its naming into a file name and claims that name on disk. export_base_name
 * gives the name and running number, export_stem fits them and the suffix into the character and
 * byte limits, and reserve_export_file creates the file. The stem must be built for the file type
 * whose extension is reserved, because export_stem sets aside room for that extension and the
 * largest counter. reachable_long_edge stands apart and works from the edited photo's geometry.
 */
#include "photo_app/transfer/naming.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "photo_app/develop/geometry.h"

namespace photo_app::transfer {
namespace {

// UTF-8 bytes after the first of a character have the top bits 10, so counting the other bytes
// counts characters.
bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t count_characters(std::string_view text) {
  return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return !continues_character(c); }));
}

// The longest start of `text` of at most `chars` characters and `bytes`
// bytes that ends at a character boundary.
std::string_view leading_characters(std::string_view text, std::size_t chars, std::size_t bytes) {
  std::size_t end = 0, kept = 0;
  while (end < text.size() && kept < chars) {
    // A character is taken whole or not at all: with one byte left, a two-byte "é" is dropped
    // rather than split.
    std::size_t next = end + 1;
    while (next < text.size() && continues_character(text[next])) ++next;
    if (next > bytes) break;
    end = next;
    ++kept;
  }
  return text.substr(0, end);
}

std::uint32_t round_side(double v) {
  const double r = std::round(v);  // half away from zero
  // The negated test also sends NaN to 1.
  if (!(r >= 1)) return 1;
  return r >= 4294967295.0 ? 4294967295u : std::uint32_t(r);
}

}  // namespace

std::string_view export_extension(store::FileType type) {
  switch (type) {
    case store::FileType::Jpeg: return "jpg";
    case store::FileType::Png: return "png";
    case store::FileType::Tiff: return "tif";
    case store::FileType::Heic: return "heic";
    case store::FileType::Webp: return "webp";
  }
  return "jpg";
}

std::string file_stem(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return {};
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(name);
  return std::string(name.substr(0, dot));
}

BaseName export_base_name(const library::Photo& photo, const store::Naming& naming, std::size_t position) {
  switch (naming.kind) {
    case store::Naming::Kind::Original: {
      std::string stem = file_stem(photo.file_name);
      if (stem.empty()) stem = "photo";
      if (!photo.copy_name.empty()) stem += " " + photo.copy_name;
      return {stem, {}};
    }
    case store::Naming::Kind::Numbered: {
      char number[32];
      std::snprintf(number, sizeof number, "-%03zu", position);
      return {naming.name.empty() ? std::string("photo") : naming.name, number};
    }
    case store::Naming::Kind::Taken: {
      if (photo.taken.empty()) return {"photo", {}};
      std::string base = photo.taken;
      // "2023:07:14T10:20:30" becomes "2023-07-14 10-20-30".
      for (char& c : base) {
        if (c == ':') c = '-';
        if (c == 'T') c = ' ';
      }
      return {base, {}};
    }
  }
  return {"photo", {}};
}

std::string export_stem(const BaseName& base, std::string_view suffix, store::FileType type) {
  // For "jpg" this is 255 - 6 - 1 - 3 = 245 bytes, the 6 being a blank and "99999".
  const std::size_t room = kMaxNameBytes - (1 + std::to_string(kMaxNameNumber).size()) - 1 - export_extension(type).size();
  // Characters the cleaning drops count toward neither limit, so they go first.
  const std::string name = store::keep_file_name_characters(base.name, kMaxStemChars);
  const std::string tail = store::keep_file_name_characters(suffix, kMaxStemChars);
  // The number is charged first and the suffix next, so the base gets what is left: "-001" and
  // "_web" leave it 192 characters. The min keeps the unsigned subtraction from wrapping.
  std::size_t chars = kMaxStemChars - std::min(count_characters(base.number), kMaxStemChars);
  std::size_t bytes = room - std::min(base.number.size(), room);
  const std::string_view kept_tail = leading_characters(tail, chars, bytes);
  chars -= count_characters(kept_tail);
  bytes -= kept_tail.size();
  const std::string_view kept_name = leading_characters(name, chars, bytes);
  // A cut name may end in a blank or a full stop: cleaned again, it loses them.
  std::string stem = kept_name.size() < name.size() ? store::clean_file_name_text(kept_name, kMaxStemChars)
                                                    : std::string(kept_name);
  stem.append(base.number).append(kept_tail);
  stem = store::clean_file_name_text(stem, kMaxStemChars);
  if (stem.empty()) stem = "photo";
  return stem;
}

base::Result<std::filesystem::path, shell::IoError> reserve_export_file(const std::filesystem::path& folder,
                                                                        std::string_view stem,
                                                                        std::string_view extension) {
  for (std::uint32_t number = 1; number <= kMaxNameNumber; ++number) {
    std::string name(stem);
    if (number > 1) name.append(" ").append(std::to_string(number));
    name.append(".").append(extension);
    const std::filesystem::path path = folder / name;
    // O_EXCL makes the test for an existing file and the creation one step, so two exports running
    // at once cannot claim the same name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Only a taken name is worth another number; other errors, such as a missing folder, go
    // straight back to the caller.
    if (errno != EEXIST) return base::fail(shell::IoError::from_errno(errno));
  }
  return base::fail(shell::IoError{0, "no free file name"});
}

std::uint32_t reachable_long_edge(const library::Photo& photo) {
  const develop::Geometry geometry = develop::build_geometry(photo.meta.settings, photo.width, photo.height, false);
  const double w = geometry.output_width(), h = geometry.output_height();
  const std::uint32_t long_side = round_side(std::isnan(h) ? w : std::max(w, h));
  const double ratio = w / h;
  const std::uint32_t other = round_side(ratio >= 1 ? long_side / ratio : ratio * long_side);
  // Short side over long side. The pixel limit then solves L * L * aspect = 100 million for the
  // long side L.
  const double aspect = std::max(double(std::min(long_side, other)) / double(std::max(long_side, other)), 0.000001);
  double cap = std::floor(std::sqrt(100000000.0 / aspect));
  cap = std::clamp(cap, 0.0, 4294967295.0);
  // A 6000 × 4000 output could reach 12247 by pixels, but doubling stops it at 12000. The raise to
  // long_side must come last: 12000 × 9000 has a pixel limit of 11547 and still gives 12000.
  cap = std::min(cap, 2.0 * long_side);
  cap = std::max(cap, double(long_side));
  return std::uint32_t(cap);
}

}  // namespace photo_app::transfer
