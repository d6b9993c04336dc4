/*
 * Holds the window's own texts in seven languages and looks them up by text and language. The
 * table has one row per text and one column per language, and both are found by position alone, so
 * the order of the rows must match the WindowText enumeration and the order of the columns must
 * match the language numbers of the shell. Everything is constant data built at compile time, so
 * lookups allocate nothing and share no changing state. Parts in braces, such as {step}, {client}
 * and {error}, are returned as they stand, for the caller to fill in.
 */
#include "photo_app/editor/window/texts.h"

#include <array>

#include "shell/language.h"

namespace photo_app::editor::window {
namespace {

using Row = std::array<std::string_view, shell::kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian; in the order of WindowText.
constexpr std::array<Row, 36> kTable{{
    {"Home", "Start", "Accueil", "Inicio", "Kezdőlap", "Domov", "Acasă"},
    {"Undo {step}", "{step} rückgängig machen", "Annuler : {step}", "Deshacer: {step}", "Visszavonás: {step}",
     "Vrátiť späť: {step}", "Anulează: {step}"},
    {"Undo", "Rückgängig", "Annuler", "Deshacer", "Visszavonás", "Späť", "Anulează"},
    {"Redo {step}", "{step} wiederholen", "Rétablir : {step}", "Rehacer: {step}", "Újra: {step}", "Znova: {step}",
     "Refă: {step}"},
    {"Redo", "Wiederholen", "Rétablir", "Rehacer", "Újra", "Znova", "Refă"},
    {"Library", "Bibliothek", "Bibliothèque", "Biblioteca", "Könyvtár", "Knižnica", "Bibliotecă"},
    {"Browse, rate and find your photos.", "Fotos durchsehen, bewerten und finden.",
     "Parcourez, notez et retrouvez vos photos.", "Explora, valora y encuentra tus fotos.",
     "Böngéssze, értékelje és keresse meg a fotóit.", "Prezerajte, hodnoťte a hľadajte svoje fotografie.",
     "Răsfoiește, notează și găsește-ți fotografiile."},
    {"Edit", "Bearbeiten", "Retouche", "Editar", "Szerkesztés", "Úpravy", "Editare"},
    {"Light, colour, detail, crop and fixes for the selected photo.",
     "Licht, Farbe, Details, Zuschnitt und Korrekturen für das ausgewählte Foto.",
     "Lumière, couleur, détail, recadrage et corrections pour la photo sélectionnée.",
     "Luz, color, detalle, recorte y correcciones para la foto seleccionada.",
     "Fény, szín, részletek, vágás és javítások a kiválasztott fotóhoz.",
     "Svetlo, farby, detaily, orezanie a opravy pre vybranú fotografiu.",
     "Lumină, culoare, detalii, decupare și corecturi pentru fotografia selectată."},
    {"Map", "Karte", "Carte", "Mapa", "Térkép", "Mapa", "Hartă"},
    {"Shows where the photos in view were taken, for those that know it.",
     "Zeigt, wo die angezeigten Fotos aufgenommen wurden, sofern sie es wissen.",
     "Montre où les photos affichées ont été prises, pour celles qui le savent.",
     "Muestra dónde se tomaron las fotos a la vista, las que lo saben.",
     "Megmutatja, hol készültek a látható fotók, ha ezt tudják magukról.",
     "Ukazuje, kde boli zobrazené fotografie nasnímané, pokiaľ to o sebe vedia.",
     "Arată unde au fost făcute fotografiile afișate, pentru cele care știu asta."},
    {"Slideshow", "Diashow", "Diaporama", "Presentación", "Diavetítés", "Prezentácia", "Prezentare"},
    {"Shows the photos one after another, full size and with your edits.",
     "Zeigt die Fotos nacheinander, groß und mit Ihren Bearbeitungen.",
     "Montre les photos l’une après l’autre, en grand et avec vos retouches.",
     "Muestra las fotos una tras otra, a tamaño completo y con tus ediciones.",
     "Egymás után, teljes méretben és a szerkesztésekkel mutatja a fotókat.",
     "Zobrazí fotografie jednu po druhej, vo veľkom a s vašimi úpravami.",
     "Arată fotografiile una după alta, la dimensiune completă și cu editările tale."},
    {"Simple", "Einfach", "Simple", "Sencillo", "Egyszerű", "Jednoduchý", "Simplu"},
    {"Advanced", "Erweitert", "Avancé", "Avanzado", "Haladó", "Pokročilý", "Avansat"},
    {"Simple shows the tools most people need. Advanced shows every tool and panel.",
     "Einfach zeigt die Werkzeuge, die die meisten brauchen. Erweitert zeigt alle Werkzeuge und Bereiche.",
     "Simple montre les outils dont la plupart des gens ont besoin. Avancé montre tous les outils et panneaux.",
     "Sencillo muestra las herramientas que casi todos necesitan. Avanzado muestra todas las herramientas y paneles.",
     "Az Egyszerű a legtöbbek által használt eszközöket mutatja. A Haladó minden eszközt és panelt megjelenít.",
     "Jednoduchý ukazuje nástroje, ktoré potrebuje väčšina ľudí. Pokročilý ukazuje všetky nástroje a panely.",
     "Simplu arată uneltele de care au nevoie cei mai mulți. Avansat arată toate uneltele și panourile."},
    {"Help", "Hilfe", "Aide", "Ayuda", "Súgó", "Pomocník", "Ajutor"},
    {"Export", "Exportieren", "Exporter", "Exportar", "Exportálás", "Exportovať", "Exportă"},
    {"Saves the selected photos with their edits as new files. The originals stay unchanged.",
     "Speichert die ausgewählten Fotos mit ihren Bearbeitungen als neue Dateien. Die Originale bleiben unverändert.",
     "Enregistre les photos sélectionnées avec leurs retouches dans de nouveaux fichiers. Les originaux restent "
     "intacts.",
     "Guarda las fotos seleccionadas con sus ediciones como archivos nuevos. Los originales no cambian.",
     "A kiválasztott fotókat a szerkesztésekkel együtt új fájlokba menti. Az eredetik változatlanok maradnak.",
     "Uloží vybrané fotografie s úpravami ako nové súbory. Originály zostanú nezmenené.",
     "Salvează fotografiile selectate, cu editările lor, ca fișiere noi. Originalele rămân neschimbate."},
    {"{client} connected", "{client} verbunden", "{client} connecté", "{client} conectado", "{client} csatlakozott",
     "{client} pripojený", "{client} conectat"},
    {"{client} is working", "{client} arbeitet", "{client} travaille", "{client} está trabajando", "{client} dolgozik",
     "{client} pracuje", "{client} lucrează"},
    {"AI Connect on", "AI Connect an", "AI Connect activé", "AI Connect activado", "AI Connect bekapcsolva",
     "AI Connect zapnutý", "AI Connect pornit"},
    {"AI Connect is on for this session. Click to see who is connected or to turn it off.",
     "AI Connect ist für diese Sitzung an. Klicken Sie, um zu sehen, wer verbunden ist, oder um es auszuschalten.",
     "AI Connect est activé pour cette session. Cliquez pour voir qui est connecté ou pour le désactiver.",
     "AI Connect está activado en esta sesión. Haz clic para ver quién está conectado o para desactivarlo.",
     "Az AI Connect ebben a munkamenetben be van kapcsolva. Kattintson, hogy lássa, ki csatlakozott, vagy hogy "
     "kikapcsolja.",
     "AI Connect je v tejto relácii zapnutý. Kliknutím uvidíte, kto je pripojený, alebo ho vypnete.",
     "AI Connect este pornit în această sesiune. Dă clic ca să vezi cine e conectat sau ca să-l oprești."},
    {"Choose photos or folders", "Fotos oder Ordner auswählen", "Choisir des photos ou des dossiers",
     "Elegir fotos o carpetas", "Fotók vagy mappák kiválasztása", "Vybrať fotografie alebo priečinky",
     "Alege fotografii sau dosare"},
    {"Start a new library", "Neue Bibliothek anlegen", "Créer une bibliothèque", "Crear una biblioteca nueva",
     "Új könyvtár létrehozása", "Založiť novú knižnicu", "Creează o bibliotecă nouă"},
    {"Open another library", "Andere Bibliothek öffnen", "Ouvrir une autre bibliothèque", "Abrir otra biblioteca",
     "Másik könyvtár megnyitása", "Otvoriť inú knižnicu", "Deschide altă bibliotecă"},
    {"Choose…", "Auswählen…", "Choisir…", "Elegir…", "Kiválasztás…", "Vybrať…", "Alege…"},
    {"The photos could not be printed: {error}", "Die Fotos konnten nicht gedruckt werden: {error}",
     "Les photos n’ont pas pu être imprimées : {error}", "No se pudieron imprimir las fotos: {error}",
     "A fotókat nem sikerült kinyomtatni: {error}", "Fotografie sa nepodarilo vytlačiť: {error}",
     "Fotografiile nu au putut fi tipărite: {error}"},
    {"Printing…", "Wird gedruckt…", "Impression…", "Imprimiendo…", "Nyomtatás…", "Tlačí sa…", "Se tipărește…"},
    {"Any", "Alle", "Toutes", "Cualquiera", "Bármelyik", "Akákoľvek", "Oricare"},
    {"No colour", "Keine Farbe", "Aucune couleur", "Sin color", "Nincs szín", "Bez farby", "Fără culoare"},
    {"Red", "Rot", "Rouge", "Rojo", "Piros", "Červená", "Roșu"},
    {"Yellow", "Gelb", "Jaune", "Amarillo", "Sárga", "Žltá", "Galben"},
    {"Green", "Grün", "Vert", "Verde", "Zöld", "Zelená", "Verde"},
    {"Blue", "Blau", "Bleu", "Azul", "Kék", "Modrá", "Albastru"},
    {"Purple", "Lila", "Violet", "Morado", "Lila", "Fialová", "Mov"},

}};

}  // namespace

// Picks the row by the text and the column by the language. For example, the row of "Choose…" with
// language 1 gives "Auswählen…", and with 2 "Choisir…". The returned view points at a string
// literal, so it stays valid for the whole run and can be kept without a copy. Where a text has a
// part in braces, its place differs between languages: "Undo {step}" is "{step} rückgängig machen"
// in German. Callers therefore have to replace the marker inside the text and must not join a
// translated word and a value themselves.
std::string_view window_text(WindowText id, int language) {
  // A language number outside the table falls back to column 0, English, so a negative or too
  // large value still gives a readable text and does not index past the row. With the seven
  // columns here, 6 is Romanian, while 7 and -1 both become English. The lower bound has to be
  // tested before the cast below, which would turn a negative number into a huge index.
  if (language < 0 || language >= shell::kLanguageCount) language = 0;
  // Unlike the language, the text id is not checked: it must be one of the 36 rows, 0 to 35. A new
  // text needs its enumerator and its row at the same position, and the array size raised with
  // them. A row put in the wrong place still compiles and shifts each text after it by one. Too
  // many rows for the size do not compile, but too few do, and the rows left over are empty views.
  // The same holds for a row with a translation left out: the columns after the gap move up and
  // the last one is empty.
  return kTable[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

// Asks the shell for the language on each call, so a text fetched after a change of language is in
// the new one. A view that was fetched earlier keeps its old language, and whoever shows it has to
// fetch it again. Use the form with two arguments when the language must not depend on the current
// setting.
std::string_view window_text(WindowText id) { return window_text(id, shell::language_index()); }

}  // namespace photo_app::editor::window
