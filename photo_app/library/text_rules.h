#pragma once
// How SQLite compares and matches the catalog's texts, so that lists and
// counts worked out in memory give what its statements give. The rules here
// are SQLite's for plain text: valid UTF-8 without the characters SQLite
// reads in ways of its own (NUL ends its LIKE, U+FFFE and U+FFFF read as
// U+FFFD). Callers keep to plain text and leave anything else to SQLite.

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;

namespace photo_app::library {

bool is_plain_text(std::string_view text);

// A to Z become a to z, every other byte stays: the folding of LIKE and of
// COLLATE NOCASE.
std::string folded_ascii(std::string_view text);

// Whether `value LIKE like_pattern(word) ESCAPE '\'` holds, given both folded
// and plain: the word occurs in the value.
bool contains_folded(std::string_view folded_value, std::string_view folded_word);

// The orders of COLLATE BINARY (bytes, then the shorter first) and, on folded
// texts, of COLLATE NOCASE; negative, zero or positive.
int compare_binary(std::string_view a, std::string_view b);

// The longest LIKE pattern the connection accepts; a longer one fails its statement.
std::size_t like_pattern_limit(sqlite3* db);

}  // namespace photo_app::library
