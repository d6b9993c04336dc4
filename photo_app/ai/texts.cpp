/*
 * Looks up the tools' translated texts in a constant table with one row per AiText and one column
 * per language. The enum value and the language number are used directly as indices, so the rows
 * must follow the order of AiText and the columns the numbering in shell/language.h. Placeholders
 * such as {n} are returned unfilled for the caller to replace. The returned views point to string
 * literals and stay valid for the whole run.
 */
#include "photo_app/ai/texts.h"

#include <array>

#include "shell/language.h"

namespace photo_app::ai {
namespace {

using Row = std::array<std::string_view, shell::kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian; in the order of AiText.
constexpr std::array<Row, 8> kTable{{
    {"Photos: {n}", "Fotos: {n}", "Photos : {n}", "Fotos: {n}", "Fotók: {n}", "Fotografie: {n}", "Fotografii: {n}"},
    {"{step} (AI)", "{step} (KI)", "{step} (IA)", "{step} (IA)", "{step} (MI)", "{step} (AI)", "{step} (IA)"},
    {"Stars, flags, labels and keywords", "Sterne, Markierungen, Farbmarkierungen und Stichwörter",
     "Étoiles, marques, étiquettes et mots-clés", "Estrellas, marcas, etiquetas y palabras clave",
     "Csillagok, jelölések, címkék és kulcsszavak", "Hviezdičky, označenia, štítky a kľúčové slová",
     "Stele, marcaje, etichete și cuvinte cheie"},
    {"Look: {name}", "Look: {name}", "Style : {name}", "Estilo: {name}", "Stílus: {name}", "Vzhľad: {name}",
     "Aspect: {name}"},
    {"Light and colour changes", "Licht- und Farbänderungen", "Modifications de lumière et de couleur",
     "Cambios de luz y color", "Fény- és színmódosítások", "Zmeny svetla a farieb", "Modificări de lumină și culoare"},
    {"Export as {format}", "Als {format} exportieren", "Exporter en {format}", "Exportar como {format}",
     "Exportálás {format} formátumban", "Exportovať ako {format}", "Exportă ca {format}"},
    {"Changed {n} photo(s). {m} could not be saved.", "Geänderte Fotos: {n}. Nicht gespeichert werden konnten: {m}.",
     "Photos modifiées : {n}. Non enregistrées : {m}.", "Fotos cambiadas: {n}. No se pudieron guardar: {m}.",
     "Módosított fotók: {n}. Nem sikerült menteni: {m}.", "Zmenené fotografie: {n}. Nepodarilo sa uložiť: {m}.",
     "Fotografii modificate: {n}. Nu s-au putut salva: {m}."},
    {"The changes could not be saved; nothing was changed.",
     "Die Änderungen konnten nicht gespeichert werden; nichts wurde geändert.",
     "Les modifications n’ont pas pu être enregistrées ; rien n’a été modifié.",
     "No se pudieron guardar los cambios; no se ha cambiado nada.",
     "A módosításokat nem sikerült menteni; semmi sem változott.", "Zmeny sa nepodarilo uložiť; nič sa nezmenilo.",
     "Modificările nu au putut fi salvate; nu s-a schimbat nimic."},
}};

}  // namespace

// For example, LookStep is row 3 and French is column 2, which gives "Style : {name}". The id is
// not checked, so a new AiText value needs its row in the table.
std::string_view ai_text(AiText id, int language) {
  // A language number outside the table, such as -1, falls back to column 0, English.
  if (language < 0 || language >= shell::kLanguageCount) language = 0;
  return kTable[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

// Asks for the language at each call, so a text fetched after a switch is in the new language.
std::string_view ai_text(AiText id) { return ai_text(id, shell::language_index()); }

}  // namespace photo_app::ai
