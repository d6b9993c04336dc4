/*
 * Holds every short text the Editor shows, from step names and undo notes to error messages and
 * filter names, and hands out one of them by id and language. The texts sit in a constexpr table
 * with one row for each EditorText and one column for each language, so a lookup is two array
 * indexings with no search and no allocation. The one-argument editor_text asks the shell for the
 * current language and passes it to the two-argument one, which does the range check and the
 * lookup. Placeholders such as {n} or {error} come back unfilled, for the caller to replace.
 */
#include "photo_app/editor/texts.h"

#include <array>

#include "shell/language.h"

namespace photo_app::editor {
namespace {

using Row = std::array<std::string_view, shell::kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian; in the order of EditorText.
constexpr std::array<Row, 41> kTable{{
    {"Stars: {n}", "Sterne: {n}", "Étoiles : {n}", "Estrellas: {n}", "Csillagok: {n}", "Hviezdičky: {n}", "Stele: {n}"},
    {"Picked", "Ausgewählt", "Retenue", "Elegida", "Kiválasztva", "Vybraná", "Aleasă"},
    {"Marked not used", "Als nicht verwendet markiert", "Marquée comme non utilisée", "Marcada como no usada",
     "Nem használtként megjelölve", "Označená ako nepoužitá", "Marcată ca nefolosită"},
    {"Flag cleared", "Markierung entfernt", "Marque retirée", "Marca quitada", "Jelölés törölve", "Označenie zrušené",
     "Marcaj șters"},
    {"Colour label", "Farbmarkierung", "Étiquette de couleur", "Etiqueta de color", "Színcímke", "Farebný štítok",
     "Etichetă de culoare"},
    {"Title", "Titel", "Titre", "Título", "Cím", "Názov", "Titlu"},
    {"Caption", "Bildunterschrift", "Légende", "Pie de foto", "Képaláírás", "Popis", "Descriere"},
    {"Keywords", "Stichwörter", "Mots-clés", "Palabras clave", "Kulcsszavak", "Kľúčové slová", "Cuvinte cheie"},
    {"Turn right", "Nach rechts drehen", "Pivoter à droite", "Girar a la derecha", "Forgatás jobbra", "Otočiť doprava",
     "Rotire la dreapta"},
    {"Turn left", "Nach links drehen", "Pivoter à gauche", "Girar a la izquierda", "Forgatás balra", "Otočiť doľava",
     "Rotire la stânga"},
    {"Mirror", "Spiegeln", "Miroir", "Reflejar", "Tükrözés", "Zrkadliť", "Oglindire"},
    {"Back to the original", "Zurück zum Original", "Retour à l’original", "Volver al original", "Vissza az eredetihez",
     "Späť na originál", "Înapoi la original"},
    {"Auto", "Automatisch", "Auto", "Automático", "Automatikus", "Automaticky", "Automat"},
    {"Straightened", "Begradigt", "Redressée", "Enderezada", "Kiegyenesítve", "Vyrovnaná", "Îndreptată"},
    {"Levelled", "Ausgerichtet", "Mise à niveau", "Nivelada", "Vízszintbe állítva", "Vyrovnaná podľa horizontu",
     "Adusă la orizontală"},
    {"Crop", "Zuschneiden", "Recadrage", "Recorte", "Vágás", "Orezanie", "Decupare"},
    {"Undone: {step}", "Rückgängig: {step}", "Annulé : {step}", "Deshecho: {step}", "Visszavonva: {step}",
     "Vrátené späť: {step}", "Anulat: {step}"},
    {"Redone: {step}", "Wiederholt: {step}", "Rétabli : {step}", "Rehecho: {step}", "Újra végrehajtva: {step}",
     "Znova vykonané: {step}", "Refăcut: {step}"},
    {"Photo taken out of the library", "Foto aus der Bibliothek entfernt", "Photo retirée de la bibliothèque",
     "Foto quitada de la biblioteca", "A fotó kikerült a könyvtárból", "Fotografia bola odobratá z knižnice",
     "Fotografie scoasă din bibliotecă"},
    {"Photos taken out of the library: {n}", "Fotos aus der Bibliothek entfernt: {n}",
     "Photos retirées de la bibliothèque : {n}", "Fotos quitadas de la biblioteca: {n}",
     "A könyvtárból kivett fotók: {n}", "Fotografie odobraté z knižnice: {n}", "Fotografii scoase din bibliotecă: {n}"},
    {"{what}. The files are still on your computer.", "{what}. Die Dateien sind weiterhin auf Ihrem Computer.",
     "{what}. Les fichiers restent sur votre ordinateur.", "{what}. Los archivos siguen en tu ordenador.",
     "{what}. A fájlok továbbra is a számítógépén vannak.", "{what}. Súbory zostávajú vo vašom počítači.",
     "{what}. Fișierele sunt în continuare pe computerul tău."},
    {"Undo", "Rückgängig", "Annuler", "Deshacer", "Visszavonás", "Späť", "Anulează"},
    {"Version {n}", "Version {n}", "Version {n}", "Versión {n}", "{n}. változat", "Verzia {n}", "Versiunea {n}"},
    {"Kept: {name}", "Behalten: {name}", "Conservée : {name}", "Guardada: {name}", "Megtartva: {name}",
     "Uložená: {name}", "Păstrată: {name}"},
    {"XMP files that could not be written: {n}. Check that the photo folders can be written to.",
     "XMP-Dateien, die nicht geschrieben werden konnten: {n}. Prüfen Sie, ob in die Fotoordner geschrieben werden "
     "darf.",
     "Fichiers XMP qui n’ont pas pu être écrits : {n}. Vérifiez que les dossiers des photos sont accessibles en "
     "écriture.",
     "Archivos XMP que no se pudieron escribir: {n}. Comprueba que se puede escribir en las carpetas de las fotos.",
     "Nem írható XMP-fájlok: {n}. Ellenőrizze, hogy a fotók mappái írhatók-e.",
     "Súbory XMP, ktoré sa nepodarilo zapísať: {n}. Skontrolujte, či sa dá do priečinkov s fotografiami "
     "zapisovať.",
     "Fișiere XMP care nu au putut fi scrise: {n}. Verifică dacă se poate scrie în dosarele fotografiilor."},
    {"The library was damaged, so its newest backup was opened. The damaged copy was kept next to it.",
     "Die Bibliothek war beschädigt, daher wurde ihre neueste Sicherung geöffnet. Die beschädigte Kopie liegt "
     "daneben.",
     "La bibliothèque était endommagée : sa sauvegarde la plus récente a été ouverte. La copie endommagée a été "
     "conservée à côté.",
     "La biblioteca estaba dañada, así que se abrió su copia de seguridad más reciente. La copia dañada se guardó "
     "al lado.",
     "A könyvtár megsérült, ezért a legfrissebb biztonsági mentése nyílt meg. A sérült példány mellette maradt.",
     "Knižnica bola poškodená, preto sa otvorila jej najnovšia záloha. Poškodená kópia zostala vedľa nej.",
     "Biblioteca era deteriorată, așa că s-a deschis cea mai recentă copie de rezervă. Copia deteriorată a fost "
     "păstrată alături."},
    {"The library was damaged and had no backup yet, so it starts empty. The damaged copy was kept next to it.",
     "Die Bibliothek war beschädigt und hatte noch keine Sicherung, daher beginnt sie leer. Die beschädigte Kopie "
     "liegt daneben.",
     "La bibliothèque était endommagée et n’avait pas encore de sauvegarde : elle repart vide. La copie "
     "endommagée a été conservée à côté.",
     "La biblioteca estaba dañada y aún no tenía copia de seguridad, así que empieza vacía. La copia dañada se "
     "guardó al lado.",
     "A könyvtár megsérült, és még nem volt biztonsági mentése, ezért üresen indul. A sérült példány mellette "
     "maradt.",
     "Knižnica bola poškodená a ešte nemala zálohu, preto začína prázdna. Poškodená kópia zostala vedľa nej.",
     "Biblioteca era deteriorată și nu avea încă o copie de rezervă, așa că pornește goală. Copia deteriorată a "
     "fost păstrată alături."},
    {"This library was made by a newer version of the app. Update the app to open it.",
     "Diese Bibliothek wurde mit einer neueren Version der App erstellt. Aktualisieren Sie die App, um sie zu "
     "öffnen.",
     "Cette bibliothèque a été créée par une version plus récente de l’application. Mettez l’application à jour "
     "pour l’ouvrir.",
     "Esta biblioteca se creó con una versión más reciente de la aplicación. Actualiza la aplicación para abrirla.",
     "Ezt a könyvtárat az alkalmazás újabb verziója készítette. Frissítse az alkalmazást a megnyitásához.",
     "Túto knižnicu vytvorila novšia verzia aplikácie. Ak ju chcete otvoriť, aktualizujte aplikáciu.",
     "Această bibliotecă a fost creată de o versiune mai nouă a aplicației. Actualizează aplicația ca s-o "
     "deschizi."},
    {"The library could not be opened: {error}", "Die Bibliothek konnte nicht geöffnet werden: {error}",
     "La bibliothèque n’a pas pu être ouverte : {error}", "No se pudo abrir la biblioteca: {error}",
     "A könyvtárat nem sikerült megnyitni: {error}", "Knižnicu sa nepodarilo otvoriť: {error}",
     "Biblioteca nu a putut fi deschisă: {error}"},
    {"Some changes could not be saved: {error}", "Einige Änderungen konnten nicht gespeichert werden: {error}",
     "Certaines modifications n’ont pas pu être enregistrées : {error}",
     "Algunos cambios no se pudieron guardar: {error}", "Néhány módosítást nem sikerült menteni: {error}",
     "Niektoré zmeny sa nepodarilo uložiť: {error}", "Unele modificări nu au putut fi salvate: {error}"},
    {"Undo could not restore every photo: {error}", "Rückgängig konnte nicht jedes Foto wiederherstellen: {error}",
     "L’annulation n’a pas pu rétablir toutes les photos : {error}",
     "Deshacer no pudo restaurar todas las fotos: {error}",
     "A visszavonás nem tudott minden fotót visszaállítani: {error}",
     "Krok späť nedokázal obnoviť všetky fotografie: {error}",
     "Anularea nu a putut restaura toate fotografiile: {error}"},
    {"Redo could not change every photo: {error}", "Wiederholen konnte nicht jedes Foto ändern: {error}",
     "Le rétablissement n’a pas pu modifier toutes les photos : {error}",
     "Rehacer no pudo cambiar todas las fotos: {error}",
     "Az újra végrehajtás nem tudott minden fotót módosítani: {error}",
     "Krok znova nedokázal zmeniť všetky fotografie: {error}",
     "Refacerea nu a putut modifica toate fotografiile: {error}"},
    {"The photos could not be taken out of the library: {error}",
     "Die Fotos konnten nicht aus der Bibliothek entfernt werden: {error}",
     "Les photos n’ont pas pu être retirées de la bibliothèque : {error}",
     "No se pudieron quitar las fotos de la biblioteca: {error}",
     "A fotókat nem sikerült kivenni a könyvtárból: {error}", "Fotografie sa nepodarilo odobrať z knižnice: {error}",
     "Fotografiile nu au putut fi scoase din bibliotecă: {error}"},
    {"No photos there that the app can open.", "Dort sind keine Fotos, die die App öffnen kann.",
     "Il n’y a là aucune photo que l’app peut ouvrir.", "Ahí no hay fotos que la app pueda abrir.",
     "Nincs ott olyan fotó, amelyet az alkalmazás meg tud nyitni.",
     "Nie sú tam žiadne fotografie, ktoré aplikácia dokáže otvoriť.",
     "Acolo nu sunt fotografii pe care aplicația le poate deschide."},
    {"Only camera raw files there. Raw files cannot be opened yet; use the camera’s JPEG or HEIC copies.",
     "Dort sind nur Kamera-Rohdateien. Rohdateien können noch nicht geöffnet werden; verwenden Sie die JPEG- oder "
     "HEIC-Kopien der Kamera.",
     "Il n’y a là que des fichiers bruts d’appareil photo. Les fichiers bruts ne peuvent pas encore être ouverts ; "
     "utilisez les copies JPEG ou HEIC de l’appareil.",
     "Ahí solo hay archivos RAW de cámara. Los archivos RAW aún no se pueden abrir; usa las copias JPEG o HEIC de "
     "la cámara.",
     "Ott csak nyers fényképezőgép-fájlok vannak. A nyers fájlok még nem nyithatók meg; használja a "
     "fényképezőgép JPEG- vagy HEIC-másolatait.",
     "Sú tam iba súbory RAW z fotoaparátu. Súbory RAW sa zatiaľ nedajú otvoriť; použite kópie JPEG alebo HEIC "
     "z fotoaparátu.",
     "Acolo sunt doar fișiere RAW de la aparatul foto. Fișierele RAW nu pot fi deschise încă; folosește copiile "
     "JPEG sau HEIC ale aparatului."},
    {"The print could not be prepared: {error}", "Der Druck konnte nicht vorbereitet werden: {error}",
     "L’impression n’a pas pu être préparée : {error}", "No se pudo preparar la impresión: {error}",
     "A nyomtatást nem sikerült előkészíteni: {error}", "Tlač sa nepodarilo pripraviť: {error}",
     "Tipărirea nu a putut fi pregătită: {error}"},
    {"All", "Alle", "Toutes", "Todas", "Mind", "Všetky", "Toate"},
    {"Picked", "Ausgewählt", "Retenues", "Elegidas", "Kiválasztott", "Vybrané", "Alese"},
    {"3 stars and up", "Ab 3 Sternen", "3 étoiles et plus", "3 estrellas o más", "Legalább 3 csillag",
     "3 hviezdičky a viac", "3 stele și peste"},
    {"Edited", "Bearbeitet", "Retouchées", "Editadas", "Szerkesztett", "Upravené", "Editate"},
    {"Not used", "Nicht verwendet", "Non utilisées", "No usadas", "Nem használt", "Nepoužité", "Nefolosite"},
}};

}  // namespace

// The id is used directly as the row number, so the table's rows and the enumerators must stay in
// the same order: Version has the value 22, and with language 4 it gives row 22, column 4, "{n}.
// változat". A new text needs its enumerator, its row at the same place and a larger array size.
// Two swapped rows still compile and show the wrong message, and a row left out at the end reads
// as an empty view. The word order differs between languages, so fill the placeholder rather than
// joining a number to a fixed prefix.
std::string_view editor_text(EditorText id, int language) {
  // An index outside the table falls back to column 0, English, so a bad language setting still
  // gives readable text. The check has to come before the cast below: -1 turned into std::size_t
  // would be a huge index. With seven languages 6 is the last index accepted, and 7 becomes 0.
  if (language < 0 || language >= shell::kLanguageCount) language = 0;
  // Only the language is range-checked, so id must be one of the declared enumerators. Both casts
  // are explicit because an enum class does not convert to an index by itself. The view returned
  // points at a string literal, so it stays valid for the whole run and callers may keep it
  // without copying. Texts that look alike keep separate rows where grammar needs them: Picked and
  // ChipPicked are both "Picked" in English, but "Retenue" and "Retenues" in French.
  return kTable[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

// The language is asked for at each call and not remembered here, so a text fetched after a
// language change comes in the new language, while a view fetched earlier keeps pointing at the
// old one. Whatever index the shell reports goes through the range check of the other overload.
std::string_view editor_text(EditorText id) { return editor_text(id, shell::language_index()); }

}  // namespace photo_app::editor
