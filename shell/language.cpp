#include "shell/language.h"

#include <array>
#include <atomic>

namespace shell {
namespace {
std::atomic<int> g_language{0};
}

int language_index() { return g_language.load(std::memory_order_relaxed); }

void set_language_index(int index) {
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

}  // namespace shell
