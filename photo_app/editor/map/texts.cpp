/*
 * Holds the map workspace's texts in a table with one row for each MapText and one column for each
 * language, and looks them up by both. Rows follow the order of the enum and columns that of the
 * language index, and both serve as plain array indexes, so an entry added or moved in one place
 * has to move in the other. A row with too few texts still compiles and leaves the rest empty. The
 * returned views point at string literals and stay valid for the whole run.
 */
#include "photo_app/editor/map/texts.h"

#include <array>

#include "shell/language.h"

namespace photo_app::editor::map {
namespace {

using Row = std::array<std::string_view, shell::kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian.
constexpr std::array<Row, 9> kTable{{
    {"{n} photos here. Click to look closer.", "{n} Fotos hier. Klicken, um näher heranzugehen.",
     "{n} photos ici. Cliquez pour vous rapprocher.", "{n} fotos aquí. Haz clic para acercarte.",
     "{n} fotó itt. Kattintson a közelebbi nézethez.", "{n} fotiek tu. Kliknutím sa priblížite.",
     "{n} fotografii aici. Dă clic pentru a te apropia."},
    {"Photos with a position: {n}", "Fotos mit Ort: {n}", "Photos avec un lieu : {n}", "Fotos con ubicación: {n}",
     "Helyadattal rendelkező fotók: {n}", "Fotky s polohou: {n}", "Fotografii cu locație: {n}"},
    {"No photos with a position here", "Hier gibt es keine Fotos mit Ort", "Aucune photo avec un lieu ici",
     "No hay fotos con ubicación aquí", "Itt nincs helyadattal rendelkező fotó", "Nie sú tu žiadne fotky s polohou",
     "Nu există aici fotografii cu locație"},
    {"Phones and many cameras store where a photo was taken. Photos without that do not show on the map.",
     "Telefone und viele Kameras speichern, wo ein Foto entstanden ist. Fotos ohne diese Angabe erscheinen nicht "
     "auf der Karte.",
     "Les téléphones et de nombreux appareils photo enregistrent le lieu de la prise de vue. Les photos sans cette "
     "information n’apparaissent pas sur la carte.",
     "Los teléfonos y muchas cámaras guardan dónde se tomó una foto. Las fotos sin ese dato no aparecen en el mapa.",
     "A telefonok és sok fényképezőgép rögzíti, hol készült a fotó. Az ilyen adat nélküli fotók nem jelennek meg a "
     "térképen.",
     "Telefóny a mnohé fotoaparáty ukladajú, kde bola fotka urobená. Fotky bez tohto údaja sa na mape nezobrazia.",
     "Telefoanele și multe aparate foto rețin locul în care a fost făcută o fotografie. Fotografiile fără această "
     "informație nu apar pe hartă."},
    {"Library", "Bibliothek", "Bibliothèque", "Biblioteca", "Könyvtár", "Knižnica", "Bibliotecă"},
    {"Zoom out", "Verkleinern", "Zoom arrière", "Alejar", "Kicsinyítés", "Oddialiť", "Micșorează"},
    {"Zoom in", "Vergrößern", "Zoom avant", "Acercar", "Nagyítás", "Priblížiť", "Mărește"},
    {"Show all", "Alle zeigen", "Tout afficher", "Mostrar todo", "Összes mutatása", "Zobraziť všetko",
     "Arată tot"},
    {"Moves the map so every pin shows.", "Verschiebt die Karte so, dass jede Markierung zu sehen ist.",
     "Déplace la carte pour que chaque repère soit visible.", "Mueve el mapa para que se vean todos los marcadores.",
     "Úgy mozgatja a térképet, hogy minden jelölő látsszon.", "Posunie mapu tak, aby bolo vidieť každý špendlík.",
     "Mută harta astfel încât să se vadă fiecare marcaj."},
}};

}  // namespace

// A language below 0 or past the last column falls back to column 0, English. The id must be one
// of the enum's nine values, as it is used unchecked: ZoomIn is value 6, so with language 1 it
// gives "Vergrößern", and with language -1 "Zoom in".
std::string_view map_text(MapText id, int language) {
  if (language < 0 || language >= shell::kLanguageCount) language = 0;
  return kTable[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

// Reads the language at the time of the call. A view kept across a language switch stays in the
// old language, so texts have to be asked for again.
std::string_view map_text(MapText id) { return map_text(id, shell::language_index()); }

}  // namespace photo_app::editor::map
