/*
 * Looks up interface texts in a constant table, where the id picks the row and the language index
 * the column, so new rows must follow the order of ChromeText.
 */
#include "ui/chrome/messages.h"

#include <array>

#include "shell/language.h"

namespace ui::chrome {
namespace {

using Row = std::array<std::string_view, shell::kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian.
constexpr std::array<Row, 2> kTable{{
    {"Menu", "Menü", "Menu", "Menú", "Menü", "Ponuka", "Meniu"},
    {"Photos: {n}", "Fotos: {n}", "Photos : {n}", "Fotos: {n}", "Fotók: {n}", "Fotky: {n}", "Fotografii: {n}"},
}};

}  // namespace

std::string_view chrome_text(ChromeText id, int language) {
  // An index out of range falls back to English, the first column.
  if (language < 0 || language >= shell::kLanguageCount) language = 0;
  // The view points at a string literal, so it stays valid.
  return kTable[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

std::string_view chrome_text(ChromeText id) { return chrome_text(id, shell::language_index()); }

}  // namespace ui::chrome
