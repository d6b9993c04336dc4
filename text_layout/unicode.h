#pragma once
// The Unicode services of the text layout, all from ICU so that every property
// comes from one Unicode version: UTF-8 walking, grapheme clusters and words
// (UAX #29), line-break opportunities with strict breaking (UAX #14), scripts
// (UAX #24), bidirectional levels (UAX #9) and the full upper-case mapping.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text_layout {

// --- UTF-8 -----------------------------------------------------------------

inline bool is_utf8_continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The code point starting at byte i and its length in bytes. The text is valid
// UTF-8 (layout_text repairs it); a stray byte still decodes as U+FFFD of
// length 1 so that no walk can leave the text.
char32_t decode_utf8(std::string_view text, size_t i, size_t* length = nullptr);

// The length in bytes of the character that ends at byte i (0 when i is 0).
size_t utf8_length_before(std::string_view text, size_t i);

void append_utf8(std::string& out, char32_t c);

// Whether the text is well-formed UTF-8, and a copy with every ill-formed
// sequence replaced by U+FFFD.
bool is_valid_utf8(std::string_view text);
std::string repair_utf8(std::string_view text);

// --- Character properties ----------------------------------------------------

bool is_white_space(char32_t c);  // Unicode White_Space
bool is_lowercase(char32_t c);    // Unicode Lowercase
bool is_alphabetic(char32_t c);   // Unicode Alphabetic

// The Unicode Script property as an ISO 15924 tag read big-endian ("Latn").
// Characters above U+E01EF count as Zzzz.
uint32_t script_tag(char32_t c);
inline constexpr uint32_t kScriptLatin = 0x4C61746E;      // Latn
inline constexpr uint32_t kScriptCommon = 0x5A797979;     // Zyyy
inline constexpr uint32_t kScriptInherited = 0x5A696E68;  // Zinh
inline constexpr uint32_t kScriptUnknown = 0x5A7A7A7A;    // Zzzz
inline constexpr uint32_t kScriptHan = 0x48616E69;        // Hani
inline bool is_neutral_script(uint32_t tag) {
  return tag == kScriptCommon || tag == kScriptInherited || tag == kScriptUnknown;
}

// The characters after which a line must break: line feed, vertical tab, form
// feed, carriage return, next line, line and paragraph separators.
inline bool ends_paragraph(char32_t c) {
  return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Appends the default full upper-case mapping of c (one to three characters;
// ß → SS). With `turkic` set, i becomes İ.
void append_full_uppercase(std::string& out, char32_t c, bool turkic);

// --- Segmentation ------------------------------------------------------------

// Extended grapheme cluster boundaries as byte offsets, from 0 to the text
// length inclusive; the empty text gives the single offset 0.
std::vector<uint64_t> grapheme_bounds(std::string_view text);

// Line-break opportunities (strict line breaking, no Chinese or Japanese
// tailoring) as increasing byte offsets greater than 0.
std::vector<uint64_t> line_break_offsets(std::string_view text);

// Word segments with their word-like status (letters or numbers).
struct WordSegment {
  uint64_t start = 0;
  uint64_t end = 0;
  bool word_like = false;
};
std::vector<WordSegment> word_segments(std::string_view text);

// --- Bidirectional levels ----------------------------------------------------

struct BidiLevels {
  std::vector<uint8_t> levels;  // one per byte of the text
  uint8_t base_level = 0;       // the level of the first paragraph
};

// Resolved embedding levels paragraph by paragraph; `direction` 0 finds each
// paragraph's level from its first strong character, 1 makes every paragraph
// left-to-right, 2 right-to-left. Characters removed by rule X9 take the level
// of the character before them.
BidiLevels bidi_levels(std::string_view text, uint8_t direction);

}  // namespace text_layout
