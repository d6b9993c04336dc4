/*
 * Holds the interface language as one index and finds the desktop's language from the environment.
 * system_language only returns an index; it takes effect once passed to set_language_index. Names
 * come from a table whose row is the current language and whose column is the language being
 * named.
 */
#include "shell/language.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

namespace shell {
namespace {
// Relaxed access is enough because no other data is published along with the index.
std::atomic<int> g_language{0};
}

int language_index() { return g_language.load(std::memory_order_relaxed); }

void set_language_index(int index) {
  // Ignoring other values lets language_label index its table without a check.
  if (index >= 0 && index < kLanguageCount) g_language.store(index, std::memory_order_relaxed);
}

namespace {

// Columns: Hungarian, Romanian, German, French, Spanish, English; one row per
// interface language in index order.
constexpr std::array<std::array<std::string_view, 6>, kLanguageCount> kLanguageNames{{
    {"Hungarian", "Romanian", "German", "French", "Spanish", "English"},
    {"Ungarisch", "Rumänisch", "Deutsch", "Französisch", "Spanisch", "Englisch"},
    {"Hongrois", "Roumain", "Allemand", "Français", "Espagnol", "Anglais"},
    {"Húngaro", "Rumano", "Alemán", "Francés", "Español", "Inglés"},
    {"Magyar", "Román", "Német", "Francia", "Spanyol", "Angol"},
    {"Maďarčina", "Rumunčina", "Nemčina", "Francúzština", "Španielčina", "Angličtina"},
    {"Maghiară", "Română", "Germană", "Franceză", "Spaniolă", "Engleză"},
}};

// Columns are not in index order: German is column 2 but row 1. With Hungarian set (4), "de" gives
// "Német".
int language_column(std::string_view code) {
  if (code.size() != 2) return 5;
  if (code == "hu") return 0;
  if (code == "ro") return 1;
  if (code == "de") return 2;
  if (code == "fr") return 3;
  if (code == "es") return 4;
  return 5;
}

}  // namespace

std::string_view language_label(std::string_view code) {
  return kLanguageNames[language_index()][language_column(code)];
}

namespace {

// Positions are the language indexes, so this order must match the rows of kLanguageNames.
constexpr std::array<std::string_view, kLanguageCount> kCodes = {"en", "de", "fr", "es", "hu", "sk", "ro"};

int language_of_entry(std::string_view entry) {
  // "de_AT.UTF-8" is cut to "de" and gives 1; "C" and an empty entry match no code and give -1.
  const std::size_t end = entry.find_first_of("-_.@");
  std::string code(entry.substr(0, end));
  for (char& c : code)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (int i = 0; i < kLanguageCount; ++i)
    if (kCodes[static_cast<std::size_t>(i)] == code) return i;
  return -1;
}

}  // namespace

int system_language_from(std::span<const std::string_view> entries) {
  // An unknown language does not end the search: "it" followed by "fr_FR" gives French.
  for (std::string_view entry : entries)
    if (int language = language_of_entry(entry); language >= 0) return language;
  return 0;
}

int system_language() {
  // The views point into the environment's own strings, so it must not change before this returns.
  std::vector<std::string_view> entries;
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view rest = list;
    for (;;) {
      const std::size_t colon = rest.find(':');
      // The piece is added before the loop ends, so the last one counts too. "hu::de" gives "hu",
      // "" and "de".
      entries.push_back(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name)) entries.emplace_back(value);
  return system_language_from(entries);
}

}  // namespace shell
