#pragma once
// Small text rules of the catalog: Unicode white space, cutting to a number of
// characters (scalar values), and path texts.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace photo_app::library {

bool is_unicode_white_space(char32_t c);
// Trims Unicode white space at both ends of UTF-8 text.
std::string_view trim_white_space(std::string_view text);
// The first `limit` characters of UTF-8 text.
std::string_view first_chars(std::string_view text, std::size_t limit);
// Splits at runs of Unicode white space; no empty words.
std::vector<std::string_view> split_white_space(std::string_view text);

// The text as it may be stored: every byte that does not begin a well-formed
// UTF-8 sequence becomes U+FFFD. Stored rows are read strictly, so one bad
// byte from a damaged sidecar or tag would make the photo unreadable for good.
std::string storable_text(std::string_view text);

// Decodes one character of valid UTF-8 at `i`, moving `i` past it.
char32_t next_char(std::string_view text, std::size_t& i);

}  // namespace photo_app::library
