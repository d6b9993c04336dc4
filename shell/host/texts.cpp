/*
 * Looks up the host's texts in a constant table, with the text id choosing the row and the
 * language the column.
 */
#include "shell/host/texts.h"

#include <array>

#include "shell/language.h"

namespace shell::host {
namespace {

using Row = std::array<std::string_view, kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian.
constexpr std::array<Row, 1> kTable{{
    {"This app cannot open that kind of file.", "Diese App kann diese Art von Datei nicht öffnen.",
     "Cette app ne peut pas ouvrir ce type de fichier.", "Esta app no puede abrir ese tipo de archivo.",
     "Ez az alkalmazás nem tudja megnyitni ezt a fájltípust.", "Táto aplikácia nevie otvoriť tento typ súboru.",
     "Această aplicație nu poate deschide acest tip de fișier."},
}};

}  // namespace

// Languages outside 0 to 6 fall back to English; the id is not checked, so kTable needs one row
// per HostText value, in the same order.
std::string_view host_text(HostText id, int language) {
  if (language < 0 || language >= kLanguageCount) language = 0;
  return kTable[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

std::string_view host_text(HostText id) { return host_text(id, language_index()); }

}  // namespace shell::host
