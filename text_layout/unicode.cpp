/*
 * Answers the layout's questions about text by walking UTF-8 with one strict decoder and handing
 * the harder properties to ICU. Positions are given as byte offsets of the input, so text turned
 * into UTF-16 for the level lookup is walked a second time to carry the answers back to bytes.
 * Plain text takes short cuts that never reach ICU: ASCII in case mapping and scripts, low code
 * points in grapheme and level lookups. ICU objects that hold state are kept per thread, which
 * lets threads call these functions at the same time. When ICU fails, the functions fall back to a
 * simpler answer and raise no error.
 */
#include "text_layout/unicode.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include <array>
#include <memory>

namespace text_layout {

// --- UTF-8 -----------------------------------------------------------------

namespace {

// Decodes one well-formed sequence at i; 0 length when the bytes there are not one.
char32_t decode_checked(std::string_view text, size_t i, size_t& length) {
  // The byte at i must exist; the callers check that. The cast matters because char may be signed,
  // and a negative value would upset the range tests below.
  const auto at = [&](size_t k) { return uint8_t(text[i + k]); };
  const uint8_t b0 = at(0);
  length = 0;
  if (b0 < 0x80) {
    length = 1;
    return b0;
  }
  size_t n;
  char32_t c;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0xFFFD;
  }
  if (i + n > text.size()) return 0xFFFD;
  for (size_t k = 1; k < n; ++k) {
    if (!is_utf8_continuation(at(k))) return 0xFFFD;
    // Each continuation byte adds six bits: E2 80 A8 goes from 0x2 to 0x80 to 0x2028.
    c = (c << 6) | (at(k) & 0x3F);
  }
  // Rejects values that a shorter sequence could hold, those past the last code point, and UTF-16
  // surrogates. The length is still 0 here, which is what tells callers the bytes are ill-formed.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
  length = n;
  return c;
}

}  // namespace

char32_t decode_utf8(std::string_view text, size_t i, size_t* length) {
  size_t n = 0;
  char32_t c = i < text.size() ? decode_checked(text, i, n) : 0;
  // An ill-formed byte advances the walk by one; at the end of the text the length is 0 along with
  // the code point 0.
  if (n == 0) n = i < text.size() ? 1 : 0;
  if (length) *length = n;
  return c;
}

size_t utf8_length_before(std::string_view text, size_t i) {
  if (i == 0 || i > text.size()) return 0;
  size_t start = i - 1;
  while (start > 0 && i - start < 4 && is_utf8_continuation(uint8_t(text[start]))) --start;
  size_t n = 0;
  decode_checked(text, start, n);
  // The sequence found by stepping back over at most three continuation bytes must end exactly at
  // i; otherwise the last byte stands alone. For a, C3, A9 and i = 3, start is 1 and the result 2.
  return start + n == i ? i - start : 1;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(char(c));
  } else if (c < 0x800) {
    out.push_back(char(0xC0 | (c >> 6)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(char(0xE0 | (c >> 12)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (c >> 18)));
    out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  }
}

bool is_valid_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (uint8_t(text[i]) < 0x80) {
      ++i;
      continue;
    }
    size_t n = 0;
    decode_checked(text, i, n);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string repair_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size();) {
    size_t n = 0;
    decode_checked(text, i, n);
    // Each undecodable byte gets its own U+FFFD, so a cut-off E2 80 becomes two of them, and the
    // walk resumes at the very next byte.
    if (n == 0) {
      append_utf8(out, 0xFFFD);
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

// --- Character properties ----------------------------------------------------

bool is_white_space(char32_t c) { return u_hasBinaryProperty(UChar32(c), UCHAR_WHITE_SPACE); }
bool is_lowercase(char32_t c) { return u_hasBinaryProperty(UChar32(c), UCHAR_LOWERCASE); }
bool is_alphabetic(char32_t c) { return u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC); }

uint32_t script_tag(char32_t c) {
  if (c < 0x80) {
    // Setting bit 0x20 folds both cases onto a to z; the neighbours @ and [ land just outside, on
    // 0x60 and 0x7B.
    const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    return letter ? kScriptLatin : kScriptCommon;
  }
  if (c > 0xE01EF) return kScriptUnknown;
  UErrorCode error = U_ZERO_ERROR;
  const UScriptCode code = uscript_getScript(UChar32(c), &error);
  const char* name = U_SUCCESS(error) ? uscript_getShortName(code) : nullptr;
  if (!name || std::char_traits<char>::length(name) != 4) return kScriptUnknown;
  return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16) |
         (uint32_t(uint8_t(name[2])) << 8) | uint32_t(uint8_t(name[3]));
}

void append_full_uppercase(std::string& out, char32_t c, bool turkic) {
  if (c < 0x80) {
    if (c >= 'a' && c <= 'z') {
      if (turkic && c == 'i') {
        append_utf8(out, 0x130);
      } else {
        out.push_back(char(c - 0x20));
      }
    } else {
      out.push_back(char(c));
    }
    return;
  }
  UChar source[2];
  int32_t source_length = 0;
  UBool unused = false;
  U16_APPEND(source, source_length, 2, UChar32(c), unused);
  (void)unused;
  UChar upper[8];
  UErrorCode error = U_ZERO_ERROR;
  const int32_t n = u_strToUpper(upper, 8, source, source_length, turkic ? "tr" : "", &error);
  // On failure, or when the result exceeds the eight units, the character is kept as it was rather
  // than lost.
  if (U_FAILURE(error) || n <= 0 || n > 8) {
    append_utf8(out, c);
    return;
  }
  for (int32_t i = 0; i < n;) {
    UChar32 u;
    U16_NEXT(upper, i, n, u);
    append_utf8(out, char32_t(u));
  }
}

// --- Segmentation ------------------------------------------------------------

namespace {

enum Segmenter { kGrapheme, kWord, kLine, kSegmenterCount };

// The segmenters are built once per process; ICU's iterators keep a position,
// so every thread works on its own copy of them.
icu::BreakIterator* segmenter(Segmenter kind) {
  static const auto prototypes = [] {
    std::array<std::unique_ptr<icu::BreakIterator>, kSegmenterCount> made;
    UErrorCode error = U_ZERO_ERROR;
    made[kGrapheme].reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), error));
    // ICU calls do nothing when entered with a failed code, so it is reset to let one segmenter's
    // failure leave the others usable.
    error = U_ZERO_ERROR;
    made[kWord].reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), error));
    error = U_ZERO_ERROR;
    made[kLine].reset(icu::BreakIterator::createLineInstance(icu::Locale("und@lb=strict"), error));
    if (U_FAILURE(error)) made[kLine].reset();
    return made;
  }();
  thread_local std::array<std::unique_ptr<icu::BreakIterator>, kSegmenterCount> copies;
  auto& copy = copies[kind];
  if (!copy && prototypes[kind]) copy.reset(prototypes[kind]->clone());
  return copy.get();
}

// Runs `visit(offset, iterator)` for every boundary after the start.
template <class Visit>
bool for_each_boundary(Segmenter kind, std::string_view text, Visit&& visit) {
  icu::BreakIterator* it = segmenter(kind);
  if (!it) return false;
  UErrorCode error = U_ZERO_ERROR;
  UText ut = UTEXT_INITIALIZER;
  // Opening the bytes as UTF-8 text makes ICU report native positions, that is byte offsets. The
  // UText only refers to the caller's bytes, so they must outlive the walk.
  utext_openUTF8(&ut, text.data(), int64_t(text.size()), &error);
  it->setText(&ut, error);
  if (U_SUCCESS(error)) {
    it->first();
    for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next()) visit(uint64_t(p), *it);
  }
  utext_close(&ut);
  return U_SUCCESS(error);
}

bool all_ascii(std::string_view text) {
  for (char ch : text) {
    if (uint8_t(ch) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::vector<uint64_t> grapheme_bounds(std::string_view text) {
  std::vector<uint64_t> bounds;
  bounds.reserve(text.size() + 1);
  bounds.push_back(0);
  if (all_ascii(text)) {
    // Only a carriage return before a line feed joins two ASCII characters.
    for (size_t i = 1; i <= text.size(); ++i) {
      if (i < text.size() && text[i - 1] == '\r' && text[i] == '\n') continue;
      bounds.push_back(i);
    }
    return bounds;
  }
  // Below the combining marks (U+0300) every character but CR before LF is a
  // cluster of its own.
  bool simple = true;
  for (size_t i = 0, n = 0; i < text.size() && simple; i += n) {
    simple = decode_utf8(text, i, &n) < 0x300;
    bounds.push_back(i + n);
    // The line feed's end has just been added, so the second-last entry is the offset between CR
    // and LF; erasing it keeps the pair whole.
    if (i > 0 && text[i] == '\n' && text[i - 1] == '\r') bounds.erase(bounds.end() - 2);
  }
  if (simple) return bounds;
  // Keeps only the leading 0, since the quick walk may have split clusters before it met a
  // character it can't judge.
  bounds.resize(1);
  const bool segmented = for_each_boundary(kGrapheme, text, [&](uint64_t p, icu::BreakIterator&) {
    if (p > bounds.back()) bounds.push_back(p);
  });
  if (!segmented) {
    bounds.resize(1);
    for (size_t i = 0, n = 0; i < text.size(); i += n) {
      decode_utf8(text, i, &n);
      bounds.push_back(i + n);
    }
  }
  if (bounds.back() != text.size()) bounds.push_back(text.size());
  return bounds;
}

std::vector<uint64_t> line_break_offsets(std::string_view text) {
  std::vector<uint64_t> offsets;
  for_each_boundary(kLine, text, [&](uint64_t p, icu::BreakIterator&) {
    if (p > 0 && (offsets.empty() || p > offsets.back())) offsets.push_back(p);
  });
  return offsets;
}

std::vector<WordSegment> word_segments(std::string_view text) {
  std::vector<WordSegment> segments;
  uint64_t previous = 0;
  for_each_boundary(kWord, text, [&](uint64_t p, icu::BreakIterator& it) {
    const int32_t status = it.getRuleStatus();
    // Rule statuses from the number range up to the end of the ideographic range mark word-like
    // segments; spaces and punctuation fall below it. Each segment starts where the last one
    // ended, so they leave no gap.
    segments.push_back({previous, p, status >= UBRK_WORD_NUMBER && status < UBRK_WORD_IDEO_LIMIT});
    previous = p;
  });
  return segments;
}

// --- Bidirectional levels ----------------------------------------------------

namespace {

bool removed_by_x9(char32_t c) {
  switch (u_charDirection(UChar32(c))) {
    case U_LEFT_TO_RIGHT_EMBEDDING:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_LEFT_TO_RIGHT_OVERRIDE:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_POP_DIRECTIONAL_FORMAT:
    case U_BOUNDARY_NEUTRAL:
      return true;
    default:
      return false;
  }
}

struct BidiHandle {
  UBiDi* bidi = ubidi_open();
  ~BidiHandle() { ubidi_close(bidi); }
};

}  // namespace

BidiLevels bidi_levels(std::string_view text, uint8_t direction) {
  BidiLevels result;
  const uint8_t fixed_level = direction == 2 ? 1 : 0;
  result.base_level = fixed_level;
  result.levels.assign(text.size(), fixed_level);
  if (text.empty()) return result;

  // Nothing below the Hebrew block can raise a level in a left-to-right paragraph.
  if (direction != 2) {
    bool low = true;
    for (size_t i = 0, n = 0; i < text.size() && low; i += n) low = decode_utf8(text, i, &n) < 0x0590;
    if (low) return result;
  }

  std::vector<UChar> units;
  units.reserve(text.size());
  for (size_t i = 0, n = 0; i < text.size(); i += n) {
    const char32_t c = decode_utf8(text, i, &n);
    if (c >= 0x10000) {
      units.push_back(UChar(U16_LEAD(c)));
      units.push_back(UChar(U16_TRAIL(c)));
    } else {
      units.push_back(UChar(c));
    }
  }
  thread_local BidiHandle handle;
  UErrorCode error = U_ZERO_ERROR;
  const UBiDiLevel para_level = direction == 0 ? UBIDI_DEFAULT_LTR : fixed_level;
  // ICU keeps pointing at units rather than copying them, so the vector must stay unchanged until
  // the levels are read.
  ubidi_setPara(handle.bidi, units.data(), int32_t(units.size()), para_level, nullptr, &error);
  const UBiDiLevel* levels = U_SUCCESS(error) ? ubidi_getLevels(handle.bidi, &error) : nullptr;
  if (!levels || U_FAILURE(error)) return result;
  result.base_level = ubidi_getParaLevel(handle.bidi);

  // Two positions advance together, i in bytes and unit in UTF-16: alef moves them by 2 and 1,
  // U+1F600 by 4 and 2.
  size_t unit = 0;
  uint8_t previous = result.base_level;
  for (size_t i = 0, n = 0; i < text.size(); i += n) {
    const char32_t c = decode_utf8(text, i, &n);
    uint8_t level = levels[unit];
    // The first character has no predecessor and keeps ICU's level. As previous is updated after
    // each character, a run of such controls carries one level along.
    if (i > 0 && removed_by_x9(c)) level = previous;
    for (size_t k = 0; k < n; ++k) result.levels[i + k] = level;
    previous = level;
    unit += c >= 0x10000 ? 2 : 1;
  }
  return result;
}

}  // namespace text_layout
