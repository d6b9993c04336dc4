#pragma once
// The files the desktop asks the application to open, given as URLs (a file
// manager's "Open with", a drop): each "file://" URL becomes the path it
// names; other schemes are dropped.

#include <filesystem>
#include <string_view>
#include <vector>

namespace photo_app::editor::sheets {

// "%" and two hexadecimal digits become that byte, everything else stays;
// bytes that are not UTF-8 become U+FFFD. A result that holds a NUL or does
// not name an absolute local path ("file://host/…", "file:relative") is
// dropped: it could only name a file other than the one meant.
std::vector<std::filesystem::path> forward_opened_urls(const std::vector<std::string_view>& urls);

}  // namespace photo_app::editor::sheets
