/*
 * Looks up the learn panel's wording in constant tables, first by text id and then by language
 * column. Plain texts come straight from their table as views. Counted texts go through a second
 * table of plural forms, from which plural_text builds the finished string. The overloads without
 * a language ask language_index() on each call, so a change of language shows in the next lookup
 * but not in texts fetched earlier.
 */
#include "shell/learn/texts.h"

#include <array>
#include <cstddef>

#include "shell/language.h"

namespace shell::learn {
namespace {

using Row = std::array<std::string_view, kLanguageCount>;

// Maps an index outside the table to column 0, which is English: with seven languages, both -1 and
// 7 become 0. Both table lookups rely on this, because operator[] on std::array does no range
// check of its own.
int checked(int language) { return language < 0 || language >= kLanguageCount ? 0 : language; }

// English, German, French, Spanish, Hungarian, Slovak, Romanian.
constexpr std::array<Row, 13> kTexts{{
    {"Search the guides", "Anleitungen durchsuchen", "Rechercher dans les guides", "Buscar en las guías",
     "Keresés az útmutatókban", "Hľadať v návodoch", "Caută în ghiduri"},
    {"Start here", "Hier anfangen", "Pour commencer", "Empieza aquí", "Kezdje itt", "Začnite tu", "Începe aici"},
    {"{done} of {all} read", "{done} von {all} gelesen", "{done} sur {all} lus", "{done} de {all} leídas",
     "{done}/{all} elolvasva", "Prečítané: {done} z {all}", "{done} din {all} citite"},
    {"No guide matches that word.", "Keine Anleitung passt zu diesem Wort.", "Aucun guide ne correspond à ce mot.",
     "Ninguna guía coincide con esa palabra.", "Egyik útmutató sem illik erre a szóra.",
     "Tomuto slovu nezodpovedá žiadny návod.", "Niciun ghid nu se potrivește cu acest cuvânt."},
    {"Try another word, or clear the search to see every guide.",
     "Versuchen Sie ein anderes Wort, oder leeren Sie die Suche, um alle Anleitungen zu sehen.",
     "Essayez un autre mot, ou effacez la recherche pour voir tous les guides.",
     "Prueba con otra palabra o borra la búsqueda para ver todas las guías.",
     "Próbáljon másik szót, vagy törölje a keresést, hogy minden útmutatót lásson.",
     "Skúste iné slovo alebo vymažte hľadanie a uvidíte všetky návody.",
     "Încearcă alt cuvânt sau șterge căutarea ca să vezi toate ghidurile."},
    {"Read", "Gelesen", "Lu", "Leída", "Elolvasva", "Prečítané", "Citit"},
    {"All guides", "Alle Anleitungen", "Tous les guides", "Todas las guías", "Minden útmutató", "Všetky návody",
     "Toate ghidurile"},
    {"Guide {n} of {all}", "Anleitung {n} von {all}", "Guide {n} sur {all}", "Guía {n} de {all}",
     "Útmutató: {n}/{all}", "Návod {n} z {all}", "Ghidul {n} din {all}"},
    {"Show me", "Zeig es mir", "Montre-moi", "Muéstramelo", "Mutasd meg", "Ukáž mi to", "Arată-mi"},
    {"Opens a file to practise on and shows where to begin.",
     "Öffnet eine Datei zum Üben und zeigt, wo Sie anfangen.",
     "Ouvre un fichier pour s’exercer et montre par où commencer.",
     "Abre un archivo para practicar y te muestra por dónde empezar.",
     "Megnyit egy gyakorlófájlt, és megmutatja, hol kezdje.",
     "Otvorí súbor na precvičenie a ukáže, kde začať.",
     "Deschide un fișier pentru exersare și îți arată de unde să începi."},
    {"Previous", "Zurück", "Précédent", "Anterior", "Előző", "Predchádzajúci", "Anterior"},
    {"Next", "Weiter", "Suivant", "Siguiente", "Következő", "Ďalší", "Următorul"},
    {"Good to know", "Gut zu wissen", "Bon à savoir", "Conviene saber", "Jó tudni", "Dobré vedieť", "Bine de știut"},
}};

struct CountRow {
  std::array<PluralForms, kLanguageCount> forms;
};

// Indexed by LearnCount, then by language; the three strings are the one, few and other forms.
// Languages that need fewer forms repeat a string, as Hungarian does with "{n} lépés" three times,
// while Slovak has krok, kroky and krokov.
constexpr std::array<CountRow, 2> kCounts{{
    {{{{"{n} min read", "{n} min read", "{n} min read"},
       {"{n} Min. Lesezeit", "{n} Min. Lesezeit", "{n} Min. Lesezeit"},
       {"{n} min de lecture", "{n} min de lecture", "{n} min de lecture"},
       {"{n} min de lectura", "{n} min de lectura", "{n} min de lectura"},
       {"{n} perc olvasás", "{n} perc olvasás", "{n} perc olvasás"},
       {"{n} min čítania", "{n} min čítania", "{n} min čítania"},
       {"{n} min de citit", "{n} min de citit", "{n} min de citit"}}}},
    {{{{"{n} step", "{n} steps", "{n} steps"},
       {"{n} Schritt", "{n} Schritte", "{n} Schritte"},
       {"{n} étape", "{n} étapes", "{n} étapes"},
       {"{n} paso", "{n} pasos", "{n} pasos"},
       {"{n} lépés", "{n} lépés", "{n} lépés"},
       {"{n} krok", "{n} kroky", "{n} krokov"},
       {"{n} pas", "{n} pași", "{n} de pași"}}}},
}};

}  // namespace

// The id itself is not checked, so it must be a declared enumerator. The returned view points at a
// string literal and stays valid for the whole run.
std::string_view learn_text(LearnText id, int language) {
  return kTexts[static_cast<std::size_t>(id)][static_cast<std::size_t>(checked(language))];
}

std::string_view learn_text(LearnText id) { return learn_text(id, language_index()); }

PluralForms learn_count_forms(LearnCount id, int language) {
  return kCounts[static_cast<std::size_t>(id)].forms[static_cast<std::size_t>(checked(language))];
}

std::string learn_count(LearnCount id, std::uint32_t n) {
  // Read once, so that the forms and the plural rule applied to them belong to the same language.
  const int language = language_index();
  return plural_text(learn_count_forms(id, language), n, language);
}

}  // namespace shell::learn
