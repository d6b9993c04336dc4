#pragma once
// The names of exported files: the base from the naming, the suffix behind
// it, the whole stem cleaned for file names, and the file reserved by
// creating it exclusively, so no file already in the folder is ever
// replaced. Also the count of photos that come out smaller than asked.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"
#include "photo_app/library/photo.h"
#include "photo_app/store/export_options.h"
#include "shell/io_error.h"

namespace photo_app::transfer {

inline constexpr std::size_t kMaxStemChars = 200;
inline constexpr std::uint32_t kMaxNameNumber = 99999;
// Linux's limit on one file name.
inline constexpr std::size_t kMaxNameBytes = 255;

// "jpg", "png", "tif", "heic", "webp".
std::string_view export_extension(store::FileType type);

// A file name without its last extension: none for "", "." and ".."; a name
// without a dot, or whose only dot is its first character, stays whole.
std::string file_stem(std::string_view file_name);

// The naming's base of one photo: its name, and for numbered naming the
// running number behind it, which a name that is too long never loses.
struct BaseName {
  std::string name;
  std::string number;  // "-001"; empty for the other namings
};

// The naming's base for the photo at 1-based `position` of the export list:
// the file's stem (with a virtual copy's name after a blank), the numbered
// name ("photo" when empty) with "-" and the position in at least three
// digits, or the capture time with ":" as "-" and "T" as a blank; "photo"
// when there is nothing.
BaseName export_base_name(const library::Photo& photo, const store::Naming& naming, std::size_t position);

// Base, number and suffix joined and cleaned (at most 200 characters),
// "photo" when that leaves nothing. Where the whole would not fit 200
// characters, or the longest name tried, "<stem> 99999.<extension>", would
// not fit 255 bytes, the base is cut first, then the suffix, never the
// number; a cut base is cleaned again, so it ends in no blank or full stop.
std::string export_stem(const BaseName& base, std::string_view suffix, store::FileType type);

// Creates "<stem>.<ext>", else "<stem> 2.<ext>" … "<stem> 99999.<ext>",
// exclusively with mode 0666 (less the creation mask), and returns the path
// of the empty file made. "no free file name" when every name is taken.
base::Result<std::filesystem::path, shell::IoError> reserve_export_file(const std::filesystem::path& folder,
                                                                        std::string_view stem,
                                                                        std::string_view extension);

// The longest side an export of the photo can reach: 100 million pixels,
// never more than twice the edited photo's own long side and never less.
std::uint32_t reachable_long_edge(const library::Photo& photo);

}  // namespace photo_app::transfer
