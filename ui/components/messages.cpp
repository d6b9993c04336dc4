/*
 * Holds the controls' texts in a constant table with one row per ControlText and one column per
 * language index. The enum value is used directly as the row number, so rows must stay in the
 * order of the enumerators, and a new enumerator needs its row at the same position. The returned
 * views point at string literals and stay valid for the whole run.
 */
#include "ui/components/messages.h"

#include <array>

#include "shell/language.h"

namespace ui::components {
namespace {

using Row = std::array<std::string_view, shell::kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian.
constexpr std::array<Row, 11> kTable{{
    {"Step {current} of {total}", "Schritt {current} von {total}", "Étape {current} sur {total}",
     "Paso {current} de {total}", "Lépés: {current}/{total}", "Krok {current} z {total}",
     "Pasul {current} din {total}"},
    {"Next", "Weiter", "Suivant", "Siguiente", "Tovább", "Ďalej", "Înainte"},
    {"Back", "Zurück", "Retour", "Atrás", "Vissza", "Späť", "Înapoi"},
    {"Done", "Fertig", "Terminé", "Listo", "Kész", "Hotovo", "Gata"},
    {"Skip tour", "Tour überspringen", "Passer la visite", "Saltar el recorrido", "Bemutató kihagyása",
     "Preskočiť prehliadku", "Sari peste tur"},
    {"Also called: {name}", "Auch genannt: {name}", "Aussi appelé : {name}", "También llamado: {name}",
     "Más néven: {name}", "Nazýva sa aj: {name}", "Numit și: {name}"},
    {"Dismiss", "Schließen", "Ignorer", "Descartar", "Elvetés", "Zavrieť", "Închide"},
    {"Reset", "Zurücksetzen", "Réinitialiser", "Restablecer", "Visszaállítás", "Obnoviť", "Resetează"},
    {"Close the guide", "Anleitung schließen", "Fermer le guide", "Cerrar la guía", "Útmutató bezárása",
     "Zavrieť sprievodcu", "Închide ghidul"},
    {"Type a number, or a sum such as 12+4 or 50%.", "Zahl eingeben oder rechnen, etwa 12+4 oder 50%.",
     "Tapez un nombre ou un calcul, comme 12+4 ou 50%.", "Escribe un número o una cuenta, como 12+4 o 50%.",
     "Írjon be egy számot vagy műveletet, például 12+4 vagy 50%.",
     "Zadajte číslo alebo výpočet, napríklad 12+4 alebo 50%.",
     "Scrie un număr sau un calcul, de exemplu 12+4 sau 50%."},
    {"More", "Mehr", "Plus", "Más", "Továbbiak", "Viac", "Mai multe"},
}};

}  // namespace

std::string_view control_text(ControlText id, int language) {
  // Any index outside the table's columns falls back to column 0, English.
  if (language < 0 || language >= shell::kLanguageCount) language = 0;
  // Back is enumerator 2, so with language 2 this reads row 2, column 2: "Retour". The id is not
  // range-checked.
  return kTable[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

// The language is asked for at each call, so a text fetched earlier does not follow a later
// change.
std::string_view control_text(ControlText id) { return control_text(id, shell::language_index()); }

}  // namespace ui::components
