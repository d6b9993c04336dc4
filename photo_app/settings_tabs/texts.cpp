/*
 * Answers each text lookup from one table fixed at compile time, with a row for each TabText and a
 * column for each language. A call without a language takes the shell's current index and passes
 * it to the two-argument form, which brings the index into range and picks the cell. Nothing has
 * to be set up before the first call, and no lookup changes the table. The returned views point at
 * string literals, so they stay valid for the whole run. Rows must follow the order of TabText and
 * columns the order of the shell's language indexes, because position is the only link between
 * them.
 */
#include "photo_app/settings_tabs/texts.h"

#include <array>
#include <cstddef>

#include "shell/language.h"

namespace photo_app::settings_tabs {
namespace {

using Row = std::array<std::string_view, shell::kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian.
constexpr std::array<Row, 17> kTexts{{
    {"Library", "Bibliothek", "Bibliothèque", "Biblioteca", "Könyvtár", "Knižnica", "Bibliotecă"},
    {"Editing", "Bearbeitung", "Retouche", "Edición", "Szerkesztés", "Úpravy", "Editare"},
    {"Copy imported photos", "Importierte Fotos kopieren", "Copier les photos importées",
     "Copiar las fotos importadas", "Importált fotók másolása", "Kopírovať importované fotky",
     "Copiază fotografiile importate"},
    {"Start imports with copying into a folder by date instead of leaving photos where they are.",
     "Importe beginnen mit dem Kopieren in einen Ordner nach Datum, statt die Fotos dort zu lassen, wo sie sind.",
     "Les importations commencent par une copie dans un dossier par date, au lieu de laisser les photos où elles "
     "sont.",
     "Las importaciones empiezan copiando en una carpeta por fecha en lugar de dejar las fotos donde están.",
     "Az importálás dátum szerinti mappába másolással indul, ahelyett hogy a fotók a helyükön maradnának.",
     "Importy začnú kopírovaním do priečinka podľa dátumu namiesto ponechania fotiek tam, kde sú.",
     "Importurile încep cu copierea într-un dosar după dată, în loc să lase fotografiile unde sunt."},
    {"Keep an XMP file next to each photo", "Neben jedem Foto eine XMP-Datei führen",
     "Garder un fichier XMP à côté de chaque photo", "Guardar un archivo XMP junto a cada foto",
     "XMP-fájl minden fotó mellett", "Ukladať súbor XMP vedľa každej fotky",
     "Păstrează un fișier XMP lângă fiecare fotografie"},
    {"Writes ratings, keywords and edits into a small file beside the original, so other apps can read them. The "
     "photo itself is never changed.",
     "Schreibt Bewertungen, Stichwörter und Bearbeitungen in eine kleine Datei neben dem Original, damit andere Apps "
     "sie lesen können. Das Foto selbst wird nie verändert.",
     "Écrit les notes, mots-clés et retouches dans un petit fichier à côté de l’original, pour que d’autres apps "
     "puissent les lire. La photo elle-même n’est jamais modifiée.",
     "Escribe valoraciones, palabras clave y ediciones en un pequeño archivo junto al original, para que otras apps "
     "puedan leerlas. La foto en sí nunca se modifica.",
     "Az értékeléseket, kulcsszavakat és szerkesztéseket egy kis fájlba írja az eredeti mellé, hogy más "
     "alkalmazások is olvashassák. Magát a fotót sosem módosítja.",
     "Zapisuje hodnotenia, kľúčové slová a úpravy do malého súboru vedľa originálu, aby ich mohli čítať aj iné "
     "aplikácie. Samotná fotka sa nikdy nemení.",
     "Scrie notele, cuvintele cheie și editările într-un fișier mic lângă original, ca alte aplicații să le poată "
     "citi. Fotografia însăși nu se schimbă niciodată."},
    {"Ask before taking photos out of the library", "Fragen, bevor Fotos aus der Bibliothek genommen werden",
     "Demander avant de retirer des photos de la bibliothèque", "Preguntar antes de quitar fotos de la biblioteca",
     "Kérdezzen, mielőtt fotókat vesz ki a könyvtárból", "Pýtať sa pred vyňatím fotiek z knižnice",
     "Întreabă înainte de a scoate fotografii din bibliotecă"},
    {"Without it, removing shows a message with Undo instead. Files on disk are never deleted.",
     "Ohne diese Option erscheint beim Entfernen stattdessen eine Meldung mit „Widerrufen“. Dateien auf dem "
     "Datenträger werden nie gelöscht.",
     "Sans cette option, un message avec Annuler s’affiche à la place. Les fichiers sur le disque ne sont jamais "
     "supprimés.",
     "Sin esto, al quitar fotos aparece un mensaje con Deshacer. Los archivos del disco nunca se borran.",
     "Enélkül eltávolításkor egy Visszavonás gombos üzenet jelenik meg. A lemezen lévő fájlok sosem törlődnek.",
     "Bez toho sa pri vyňatí zobrazí správa s možnosťou Späť. Súbory na disku sa nikdy neodstránia.",
     "Fără aceasta, la scoatere apare un mesaj cu Anulează. Fișierele de pe disc nu se șterg niciodată."},
    {"Where your ratings, keywords and edits are kept. A copy is saved every day; the newest five stay.",
     "Hier liegen Ihre Bewertungen, Stichwörter und Bearbeitungen. Jeden Tag wird eine Kopie gesichert; die neuesten "
     "fünf bleiben.",
     "Là où sont conservés vos notes, mots-clés et retouches. Une copie est enregistrée chaque jour ; les cinq plus "
     "récentes sont gardées.",
     "Donde se guardan tus valoraciones, palabras clave y ediciones. Cada día se guarda una copia; se conservan las "
     "cinco más recientes.",
     "Itt vannak az értékelések, kulcsszavak és szerkesztések. Minden nap készül egy másolat; a legújabb öt "
     "megmarad.",
     "Tu sa uchovávajú vaše hodnotenia, kľúčové slová a úpravy. Každý deň sa uloží kópia; ponechá sa päť "
     "najnovších.",
     "Aici se păstrează notele, cuvintele cheie și editările tale. Zilnic se salvează o copie; rămân cele mai noi "
     "cinci."},
    {"No library is open.", "Es ist keine Bibliothek geöffnet.", "Aucune bibliothèque n’est ouverte.",
     "No hay ninguna biblioteca abierta.", "Nincs megnyitott könyvtár.", "Nie je otvorená žiadna knižnica.",
     "Nicio bibliotecă nu este deschisă."},
    {"Open another library", "Andere Bibliothek öffnen", "Ouvrir une autre bibliothèque", "Abrir otra biblioteca",
     "Másik könyvtár megnyitása", "Otvoriť inú knižnicu", "Deschide altă bibliotecă"},
    {"Start a new library", "Neue Bibliothek anlegen", "Créer une bibliothèque", "Crear una biblioteca nueva",
     "Új könyvtár létrehozása", "Založiť novú knižnicu", "Creează o bibliotecă nouă"},
    {"Back up now", "Jetzt sichern", "Sauvegarder maintenant", "Hacer una copia ahora", "Mentés most",
     "Zálohovať teraz", "Fă o copie acum"},
    {"Check the library", "Bibliothek prüfen", "Vérifier la bibliothèque", "Comprobar la biblioteca",
     "A könyvtár ellenőrzése", "Skontrolovať knižnicu", "Verifică biblioteca"},
    {"Show industry names", "Fachbegriffe anzeigen", "Afficher les termes du métier", "Mostrar los términos del sector",
     "Szakmai elnevezések", "Zobraziť odborné názvy", "Arată termenii de specialitate"},
    {"Labels sliders with the terms other photo apps use, such as Exposure and Dehaze. The plain names stay in the "
     "tooltips.",
     "Beschriftet Regler mit den Begriffen anderer Foto-Apps, etwa Belichtung und Dunst entfernen. Die einfachen "
     "Namen bleiben in den Tooltips.",
     "Nomme les curseurs avec les termes des autres apps photo, comme Exposition et Correction du voile. Les noms "
     "simples restent dans les info-bulles.",
     "Rotula los controles con los términos de otras apps de fotos, como Exposición y Eliminar neblina. Los nombres "
     "sencillos quedan en las descripciones emergentes.",
     "A csúszkákat más fotós alkalmazások kifejezéseivel nevezi el, például Expozíció és Párátlanítás. Az egyszerű "
     "nevek az elemleírásokban maradnak.",
     "Označí posuvníky výrazmi iných fotoaplikácií, napríklad Expozícia a Odstránenie oparu. Jednoduché názvy "
     "zostanú v popisoch.",
     "Denumește glisoarele cu termenii altor aplicații foto, precum Expunere și Eliminare ceață. Numele simple rămân "
     "în indicii."},
    {"Thumbnail size", "Miniaturgröße", "Taille des vignettes", "Tamaño de las miniaturas", "Bélyegképméret",
     "Veľkosť miniatúr", "Dimensiunea miniaturilor"},
}};

// ThumbnailSize is the last enumerator, with value 16, so the table must have 17 rows. A new
// enumerator placed before it makes the right side 18 and stops the build until the array grows;
// one placed after it has to be named here instead. Only the declared size is compared. Rows in
// the wrong order still compile and show the wrong text, and a row or a translation left out at
// the end is filled with empty views, so add the text in all seven languages together with the
// enumerator and in the same position.
static_assert(kTexts.size() == static_cast<std::size_t>(TabText::ThumbnailSize) + 1);

}  // namespace

// An index outside the table falls back to 0, English, so a caller gets readable text and not an
// error. The check has to come before the cast, because -1 as a std::size_t would be a huge column
// number. For TabText::Editing, language 1 picks row 1, column 1, "Bearbeitung"; language 6 picks
// "Editare"; both 7 and -1 become 0 and give "Editing". The id gets no such fallback: it must be
// one of the declared enumerators, which the assertion above ties to the number of rows.
std::string_view tab_text(TabText id, int language) {
  if (language < 0 || language >= shell::kLanguageCount) language = 0;
  return kTexts[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

// The language is read at each call and not remembered, so the same id can give different texts
// over time. With index 1, TabText::Library gives "Bibliothek"; after a change to index 0 the next
// call gives "Library", while a view kept from the first call still reads "Bibliothek". Code that
// shows these texts therefore has to ask again after a language change. An index out of range is
// handled by the other overload.
std::string_view tab_text(TabText id) { return tab_text(id, shell::language_index()); }

}  // namespace photo_app::settings_tabs
