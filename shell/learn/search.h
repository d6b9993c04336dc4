#pragma once
// Whether an entry matches what the user typed, and how well: the learn
// list's search and the start screen's searches all use search_match. Texts
// are compared folded: lower-cased, and the accented letters of the seven
// interface languages written as their plain letters.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell::learn {

// Each character's Unicode lower-case mapping, then à, é, ő, ș and the
// other accented letters of the interface languages as plain letters. Letters
// such as ß, æ or œ are only lower-cased.
std::string fold_search_text(std::string_view text);

// The text without the white space (Unicode's White_Space characters) at
// both ends.
std::string_view trim_white_space(std::string_view text);

// The score of an entry, or none when it does not match. Every word of the
// query must be found: 3 points when a word of the title begins with it,
// else 2 when the title contains it, else 1 when the other text does; 2 more
// when the title begins with the whole trimmed query. A query without words
// matches nothing.
std::optional<std::uint32_t> search_match(std::string_view query, std::string_view title, std::string_view text);

}  // namespace shell::learn
