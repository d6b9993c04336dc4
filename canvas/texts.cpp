/*
 * Looks up the canvas's texts in a constant table with one row per CanvasText and one column per
 * language. Both are used as plain indexes, so the rows must keep the order of the enum and the
 * columns that of the shell's language index. The one-argument form asks the shell for the current
 * language and hands it to the other, which does the lookup. The returned views point at string
 * literals and stay valid as long as the program runs.
 */
#include "canvas/texts.h"

#include <array>

#include "shell/language.h"

namespace canvas {
namespace {

using Row = std::array<std::string_view, shell::kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian.
constexpr std::array<Row, 9> kTable{{
    {"No photo selected", "Kein Foto ausgewählt", "Aucune photo sélectionnée", "Ninguna foto seleccionada",
     "Nincs kijelölt fotó", "Nie je vybraná žiadna fotografia", "Nicio fotografie selectată"},
    {"Opening the photo…", "Foto wird geöffnet…", "Ouverture de la photo…", "Abriendo la foto…",
     "A fotó megnyitása…", "Otvára sa fotografia…", "Se deschide fotografia…"},
    {"The original file is not where it was. Put it back, or import it again from its new place.",
     "Die Originaldatei ist nicht mehr dort, wo sie war. Legen Sie sie zurück oder importieren Sie sie erneut von "
     "ihrem neuen Ort.",
     "Le fichier original n’est plus à son emplacement. Remettez-le en place ou importez-le de nouveau depuis son "
     "nouvel emplacement.",
     "El archivo original ya no está donde estaba. Vuelve a ponerlo en su sitio o impórtalo de nuevo desde su nueva "
     "ubicación.",
     "Az eredeti fájl már nincs a régi helyén. Tegye vissza, vagy importálja újra az új helyéről.",
     "Pôvodný súbor už nie je tam, kde bol. Vráťte ho späť alebo ho znova importujte z nového miesta.",
     "Fișierul original nu mai este unde era. Puneți-l la loc sau importați-l din nou din noul său loc."},
    {"Camera raw files cannot be opened yet. Use the camera’s JPEG or HEIC copy of this photo.",
     "Kamera-Rohdateien können noch nicht geöffnet werden. Verwenden Sie die JPEG- oder HEIC-Kopie dieses Fotos aus "
     "der Kamera.",
     "Les fichiers bruts d’appareil photo ne s’ouvrent pas encore. Utilisez la copie JPEG ou HEIC de cette photo "
     "faite par l’appareil.",
     "Todavía no se pueden abrir los archivos RAW de cámara. Usa la copia JPEG o HEIC que la cámara hizo de esta "
     "foto.",
     "A fényképezőgép nyers fájljai még nem nyithatók meg. Használja a fotó JPEG- vagy HEIC-másolatát, amelyet a "
     "fényképezőgép készített.",
     "Surové súbory z fotoaparátu sa zatiaľ nedajú otvoriť. Použite kópiu tejto fotografie vo formáte JPEG alebo "
     "HEIC z fotoaparátu.",
     "Fișierele brute ale camerei nu pot fi deschise încă. Folosiți copia JPEG sau HEIC a acestei fotografii, făcută "
     "de cameră."},
    {"Crop", "Zuschneiden", "Recadrage", "Recorte", "Vágás", "Orezanie", "Decupare"},
    {"Spot removed", "Fleck entfernt", "Tache retirée", "Mancha eliminada", "Folt eltávolítva", "Škvrna odstránená",
     "Pată eliminată"},
    {"Mask", "Maske", "Masque", "Máscara", "Maszk", "Maska", "Mască"},
    {"Brush stroke", "Pinselstrich", "Coup de pinceau", "Pincelada", "Ecsetvonás", "Ťah štetcom",
     "Tușă de pensulă"},
    {"Edit", "Bearbeitung", "Modification", "Edición", "Szerkesztés", "Úprava", "Editare"},
}};

}  // namespace

std::string_view canvas_text(CanvasText id, int language) {
  // An index outside the table, such as -1 or kLanguageCount itself, falls back to column 0,
  // English.
  if (language < 0 || language >= shell::kLanguageCount) language = 0;
  // CropStep is the fifth enumerator, so it reads row 4: "Crop" for language 0 and "Zuschneiden"
  // for 1. A new enumerator needs its row at the same position, and the array's size of 9 must
  // grow with it. A row or text left out of the initialiser would still compile and come back as
  // an empty view.
  return kTable[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

// The language is asked for on each call and not kept here.
std::string_view canvas_text(CanvasText id) { return canvas_text(id, shell::language_index()); }

}  // namespace canvas
