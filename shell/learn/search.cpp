/*
 * Scores how well an entry matches a typed query, on text folded to lower case without common
 * accents. search_match folds the query, title and text with fold_search_text, then cuts the query
 * at white space and the title at everything that is not alphanumeric. The pieces are views into
 * the folded strings, which therefore have to outlive them. trim_white_space reuses the same
 * splitter on the unfolded text.
 */
#include "shell/learn/search.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace shell::learn {
namespace {

// Accented lower-case letters and their plain letters, sorted by code point.
constexpr std::array<std::pair<char32_t, char>, 54> kPlainLetters{{
    {0x00E0, 'a'}, {0x00E1, 'a'}, {0x00E2, 'a'}, {0x00E3, 'a'}, {0x00E4, 'a'}, {0x00E5, 'a'}, {0x00E7, 'c'},
    {0x00E8, 'e'}, {0x00E9, 'e'}, {0x00EA, 'e'}, {0x00EB, 'e'}, {0x00EC, 'i'}, {0x00ED, 'i'}, {0x00EE, 'i'},
    {0x00EF, 'i'}, {0x00F1, 'n'}, {0x00F2, 'o'}, {0x00F3, 'o'}, {0x00F4, 'o'}, {0x00F5, 'o'}, {0x00F6, 'o'},
    {0x00F8, 'o'}, {0x00F9, 'u'}, {0x00FA, 'u'}, {0x00FB, 'u'}, {0x00FC, 'u'}, {0x00FD, 'y'}, {0x00FF, 'y'},
    {0x0103, 'a'}, {0x0105, 'a'}, {0x0107, 'c'}, {0x010D, 'c'}, {0x010F, 'd'}, {0x0119, 'e'}, {0x011B, 'e'},
    {0x013A, 'l'}, {0x013E, 'l'}, {0x0142, 'l'}, {0x0144, 'n'}, {0x0148, 'n'}, {0x0151, 'o'}, {0x0159, 'r'},
    {0x015B, 's'}, {0x015F, 's'}, {0x0161, 's'}, {0x0163, 't'}, {0x0165, 't'}, {0x016F, 'u'}, {0x0171, 'u'},
    {0x017A, 'z'}, {0x017C, 'z'}, {0x017E, 'z'}, {0x0219, 's'}, {0x021B, 't'},
}};

// The binary search in append_folded needs this order, so an entry added out of place stops the
// build.
static_assert(std::is_sorted(kPlainLetters.begin(), kPlainLetters.end()));

// A value that cannot be encoded, such as a surrogate, sets the error flag and adds nothing.
void append_utf8(std::string& out, UChar32 c) {
  char buffer[U8_MAX_LENGTH];
  std::int32_t length = 0;
  UBool error = false;
  U8_APPEND(buffer, length, U8_MAX_LENGTH, c, error);
  if (!error) out.append(buffer, static_cast<std::size_t>(length));
}

// Expects a character that is already lower case, since the table has no capitals; one without an
// entry is written unchanged.
void append_folded(std::string& out, UChar32 c) {
  const auto end = kPlainLetters.end();
  auto found = std::lower_bound(kPlainLetters.begin(), end, static_cast<char32_t>(c),
                                [](const auto& entry, char32_t key) { return entry.first < key; });
  if (found != end && found->first == static_cast<char32_t>(c))
    out.push_back(found->second);
  else
    append_utf8(out, c);
}

// Calls `each` with every code point of the text; a byte that does not begin
// a well-formed sequence stands for U+FFFD.
template <class Each>
void for_each_code_point(std::string_view text, Each&& each) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::int32_t length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    each(c < 0 ? UChar32{0xFFFD} : c);
  }
}

bool is_white_space(UChar32 c) { return u_isUWhiteSpace(c); }

// The three number categories are added because digits are not alphabetic; with them, signs such
// as ½ also belong to a word.
bool is_alphanumeric(UChar32 c) {
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  const auto type = static_cast<UCharCategory>(u_charType(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// Splits a text at every character `separates` accepts, dropping empty pieces.
template <class Separates>
std::vector<std::string_view> split(std::string_view text, Separates&& separates) {
  std::vector<std::string_view> pieces;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::int32_t length = static_cast<std::int32_t>(text.size());
  std::int32_t start = 0;
  std::int32_t i = 0;
  while (i < length) {
    const std::int32_t at = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // An ill-formed sequence gives a negative value and never separates, so its bytes stay inside
    // the piece. Two separators in a row leave at equal to start, and no empty piece is added.
    if (c >= 0 && separates(c)) {
      if (at > start)
        pieces.push_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
      start = i;
    }
  }
  if (length > start) pieces.push_back(text.substr(static_cast<std::size_t>(start)));
  return pieces;
}

}  // namespace

// Takes the stretch from the start of the first piece to the end of the last, so inner spacing
// survives: "  red  sky " gives "red  sky". The result views the caller's text.
std::string_view trim_white_space(std::string_view text) {
  auto pieces = split(text, is_white_space);
  if (pieces.empty()) return {};
  const char* first = pieces.front().data();
  const char* last = pieces.back().data() + pieces.back().size();
  return std::string_view(first, static_cast<std::size_t>(last - first));
}

std::string fold_search_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for_each_code_point(text, [&](UChar32 c) {
    // ASCII needs neither ICU nor the table, so most Latin text takes this short path.
    if (c < 0x80) {
      out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
      return;
    }
    // A code point outside the basic plane needs two UTF-16 units. The unchecked append is fine
    // here because for_each_code_point passes on only valid code points or U+FFFD.
    UChar source[U16_MAX_LENGTH];
    std::int32_t source_length = 0;
    U16_APPEND_UNSAFE(source, source_length, c);
    UChar lower[8];
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t lower_length = u_strToLower(lower, 8, source, source_length, "", &status);
    if (U_FAILURE(status)) {
      append_folded(out, c);
      return;
    }
    // One character can lower-case to several, so each result is folded in turn. É becomes é and
    // then e.
    for (std::int32_t i = 0; i < lower_length;) {
      UChar32 mapped;
      U16_NEXT(lower, i, lower_length, mapped);
      append_folded(out, mapped);
    }
  });
  return out;
}

std::optional<std::uint32_t> search_match(std::string_view query, std::string_view title, std::string_view text) {
  const std::string folded_query = fold_search_text(query);
  const std::vector<std::string_view> words = split(folded_query, is_white_space);
  // Without this, an empty query would pass the loop below untouched and match every entry.
  if (words.empty()) return std::nullopt;
  const std::string folded_title = fold_search_text(title);
  const std::string folded_text = fold_search_text(text);
  const std::vector<std::string_view> title_words = split(folded_title, [](UChar32 c) { return !is_alphanumeric(c); });

  std::uint32_t score = 0;
  for (std::string_view word : words) {
    // Title words hold only alphanumeric characters, while query words are cut at white space
    // alone. A query word such as "black-and" can therefore not earn 3 points and falls through to
    // the substring tests.
    const bool begins_a_title_word =
        std::any_of(title_words.begin(), title_words.end(), [&](std::string_view w) { return w.starts_with(word); });
    if (begins_a_title_word)
      score += 3;
    else if (folded_title.find(word) != std::string::npos)
      score += 2;
    else if (folded_text.find(word) != std::string::npos)
      score += 1;
    else
      return std::nullopt;
  }
  // For the title "Crop and straighten", "crop" scores 3 + 2 = 5, while "crop st" scores 3 + 3 = 6
  // without the bonus, as the title does not begin with that whole phrase. Trimming lets " crop"
  // earn it too.
  if (std::string_view(folded_title).starts_with(fold_search_text(trim_white_space(query)))) score += 2;
  return score;
}

}  // namespace shell::learn
