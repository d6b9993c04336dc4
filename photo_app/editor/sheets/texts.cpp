/*
 * Holds the words of the import, export and print sheets in seven languages and hands them out by
 * id and language index. Plain texts lie in a table with a row per id and a column per language;
 * sentences with a count lie in a second table that keeps several forms per language. Each lookup
 * turns an unknown language index into 0, English, and then indexes the table, so rows must follow
 * the enums and columns the shell's language order. Plain texts keep their placeholders for the
 * caller to fill, while sheet_count picks a form and puts the number in.
 */
#include "photo_app/editor/sheets/texts.h"

#include <algorithm>
#include <array>

#include "shell/language.h"

namespace photo_app::editor::sheets {
namespace {

using Row = std::array<std::string_view, shell::kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian; in the
// order of SheetText.
constexpr Row kTexts[] = {
    // Import
    {"Import photos", "Fotos importieren", "Importer des photos", "Importar fotos", "Fotók importálása",
     "Importovať fotografie", "Importă fotografii"},
    {"Photos found: {n}", "Gefundene Fotos: {n}", "Photos trouvées : {n}", "Fotos encontradas: {n}",
     "Talált fotók: {n}", "Nájdené fotografie: {n}", "Fotografii găsite: {n}"},
    {"Leave them where they are", "Dort lassen, wo sie sind", "Les laisser où elles sont", "Dejarlas donde están",
     "Maradjanak a helyükön", "Nechať ich tam, kde sú", "Lasă-le unde sunt"},
    {"Copy into a folder", "In einen Ordner kopieren", "Les copier dans un dossier", "Copiarlas en una carpeta",
     "Másolás egy mappába", "Skopírovať do priečinka", "Copiază-le într-un dosar"},
    {"The library remembers where each photo is. Keep the files there so it can find them.",
     "Die Bibliothek merkt sich, wo jedes Foto liegt. Lassen Sie die Dateien dort, damit sie sie wiederfindet.",
     "La bibliothèque retient l’emplacement de chaque photo. Laissez les fichiers là où ils sont pour qu’elle les "
     "retrouve.",
     "La biblioteca recuerda dónde está cada foto. Deja los archivos ahí para que pueda encontrarlos.",
     "A könyvtár megjegyzi, hol van az egyes fotók helye. Hagyja ott a fájlokat, hogy megtalálja őket.",
     "Knižnica si pamätá, kde je každá fotografia. Nechajte súbory tam, aby ich našla.",
     "Biblioteca reține unde se află fiecare fotografie. Lasă fișierele acolo ca să le poată găsi."},
    {"Copies go into folders by year and day, for photos from a camera card. Names are never overwritten.",
     "Kopien kommen in Ordner nach Jahr und Tag – ideal für Fotos von einer Speicherkarte. Namen werden nie "
     "überschrieben.",
     "Les copies sont rangées dans des dossiers par année et par jour, idéal pour une carte d’appareil photo. Aucun "
     "nom n’est jamais écrasé.",
     "Las copias van a carpetas por año y día, ideal para fotos de una tarjeta de cámara. Nunca se sobrescribe un "
     "nombre.",
     "A másolatok év és nap szerinti mappákba kerülnek – fényképezőgép-kártyáról érkező fotókhoz. Nevet sosem ír "
     "felül.",
     "Kópie idú do priečinkov podľa roka a dňa – pre fotografie z pamäťovej karty fotoaparátu. Názvy sa nikdy "
     "neprepíšu.",
     "Copiile merg în dosare pe an și zi, pentru fotografii de pe cardul aparatului. Numele nu sunt suprascrise "
     "niciodată."},
    {"Folder", "Ordner", "Dossier", "Carpeta", "Mappa", "Priečinok", "Dosar"},
    {"No folder chosen", "Kein Ordner gewählt", "Aucun dossier choisi", "Ninguna carpeta elegida",
     "Nincs kiválasztott mappa", "Nie je vybratý priečinok", "Niciun dosar ales"},
    {"Choose…", "Auswählen …", "Choisir…", "Elegir…", "Kiválasztás…", "Vybrať…", "Alege…"},
    {"Cancel", "Abbrechen", "Annuler", "Cancelar", "Mégse", "Zrušiť", "Anulează"},
    {"The library could not be opened: {error}", "Die Bibliothek konnte nicht geöffnet werden: {error}",
     "Impossible d’ouvrir la bibliothèque : {error}", "No se pudo abrir la biblioteca: {error}",
     "A könyvtárat nem sikerült megnyitni: {error}", "Knižnicu sa nepodarilo otvoriť: {error}",
     "Biblioteca nu a putut fi deschisă: {error}"},
    {"No new photos: they are all in the library already.",
     "Keine neuen Fotos: Alle sind schon in der Bibliothek.",
     "Aucune nouvelle photo : elles sont toutes déjà dans la bibliothèque.",
     "No hay fotos nuevas: ya están todas en la biblioteca.",
     "Nincs új fotó: mind benne van már a könyvtárban.",
     "Žiadne nové fotografie: všetky už sú v knižnici.",
     "Nicio fotografie nouă: toate sunt deja în bibliotecă."},
    {"No photos there that the app can open.", "Dort sind keine Fotos, die die App öffnen kann.",
     "Aucune photo que l’app peut ouvrir à cet endroit.", "Ahí no hay fotos que la app pueda abrir.",
     "Nincs ott olyan fotó, amelyet az alkalmazás meg tud nyitni.",
     "Nie sú tam fotografie, ktoré aplikácia dokáže otvoriť.",
     "Acolo nu sunt fotografii pe care aplicația le poate deschide."},
    {"Only camera raw files there. Raw files cannot be opened yet; use the camera’s JPEG or HEIC copies.",
     "Dort sind nur Kamera-Rohdateien. Rohdateien lassen sich noch nicht öffnen; nehmen Sie die JPEG- oder "
     "HEIC-Kopien der Kamera.",
     "Il n’y a là que des fichiers RAW. Ils ne s’ouvrent pas encore ; utilisez les copies JPEG ou HEIC de "
     "l’appareil.",
     "Solo hay archivos RAW. Aún no se pueden abrir; usa las copias JPEG o HEIC de la cámara.",
     "Csak nyers fájlok vannak ott. Ezek még nem nyithatók meg; használja a fényképezőgép JPEG- vagy "
     "HEIC-másolatait.",
     "Sú tam len súbory RAW z fotoaparátu. Tie sa zatiaľ nedajú otvoriť; použite kópie JPEG alebo HEIC z "
     "fotoaparátu.",
     "Acolo sunt doar fișiere RAW. Acestea nu pot fi încă deschise; folosește copiile JPEG sau HEIC ale aparatului."},
    {"Summer in Quebec", "Sommer in Québec", "Été au Québec", "Verano en Quebec", "Nyár Québecben",
     "Leto v Quebecu", "Vară în Quebec"},
    {"Choose photos or folders", "Fotos oder Ordner auswählen", "Choisir des photos ou des dossiers",
     "Elegir fotos o carpetas", "Fotók vagy mappák kiválasztása", "Vybrať fotografie alebo priečinky",
     "Alege fotografii sau dosare"},
    // Export
    {"Export the photo", "Foto exportieren", "Exporter la photo", "Exportar la foto", "Fotó exportálása",
     "Exportovať fotografiu", "Exportă fotografia"},
    {"Export photos: {n}", "Fotos exportieren: {n}", "Exporter des photos : {n}", "Exportar fotos: {n}",
     "Fotók exportálása: {n}", "Exportovať fotografie: {n}", "Exportă fotografii: {n}"},
    {"File type", "Dateityp", "Type de fichier", "Tipo de archivo", "Fájltípus", "Typ súboru", "Tip de fișier"},
    {"Quality", "Qualität", "Qualité", "Calidad", "Minőség", "Kvalita", "Calitate"},
    {"Colours for", "Farben für", "Couleurs pour", "Colores para", "Színek ehhez", "Farby pre", "Culori pentru"},
    {"Any screen (sRGB)", "Jeder Bildschirm (sRGB)", "Tout écran (sRGB)", "Cualquier pantalla (sRGB)",
     "Bármilyen kijelző (sRGB)", "Akákoľvek obrazovka (sRGB)", "Orice ecran (sRGB)"},
    {"Wide-colour screens (Display P3)", "Bildschirme mit großem Farbraum (Display P3)",
     "Écrans à large gamme (Display P3)", "Pantallas de gama amplia (Display P3)",
     "Széles színterű kijelzők (Display P3)", "Obrazovky so širokým gamutom (Display P3)",
     "Ecrane cu gamă largă (Display P3)"},
    {"Size", "Größe", "Taille", "Tamaño", "Méret", "Veľkosť", "Dimensiune"},
    {"Full size", "Volle Größe", "Taille réelle", "Tamaño completo", "Teljes méret", "Plná veľkosť",
     "Dimensiune completă"},
    {"Web 2048 px", "Web 2048 px", "Web 2048 px", "Web 2048 px", "Web 2048 px", "Web 2048 px", "Web 2048 px"},
    {"Social 1080 px", "Social Media 1080 px", "Réseaux 1080 px", "Redes 1080 px", "Közösségi 1080 px",
     "Sociálne siete 1080 px", "Social 1080 px"},
    {"Print 4096 px", "Druck 4096 px", "Impression 4096 px", "Impresión 4096 px", "Nyomtatás 4096 px",
     "Tlač 4096 px", "Tipar 4096 px"},
    {"Own size", "Eigene Größe", "Taille libre", "Tamaño propio", "Saját méret", "Vlastná veľkosť",
     "Dimensiune proprie"},
    {"Long side in pixels", "Lange Seite in Pixeln", "Grand côté en pixels", "Lado largo en píxeles",
     "Hosszabbik oldal képpontban", "Dlhšia strana v pixeloch", "Latura lungă în pixeli"},
    {"Never more than twice the photo’s own size.", "Nie mehr als das Doppelte der eigenen Größe des Fotos.",
     "Jamais plus du double de la taille de la photo.", "Nunca más del doble del tamaño propio de la foto.",
     "Soha nem több, mint a fotó saját méretének kétszerese.",
     "Nikdy viac ako dvojnásobok vlastnej veľkosti fotografie.",
     "Niciodată mai mult decât dublul dimensiunii fotografiei."},
    {"Sharpen for", "Schärfen für", "Netteté pour", "Enfocar para", "Élesítés ehhez", "Doostriť pre",
     "Claritate pentru"},
    {"Nothing extra", "Nichts zusätzlich", "Rien de plus", "Nada más", "Semmi extra", "Nič navyše",
     "Nimic în plus"},
    {"Screens", "Bildschirme", "Écrans", "Pantallas", "Kijelzők", "Obrazovky", "Ecrane"},
    {"Paper", "Papier", "Papier", "Papel", "Papír", "Papier", "Hârtie"},
    {"File names", "Dateinamen", "Noms de fichier", "Nombres de archivo", "Fájlnevek", "Názvy súborov",
     "Nume de fișiere"},
    {"As they are", "Wie sie sind", "Tels quels", "Tal como están", "Ahogy vannak", "Ako sú", "Așa cum sunt"},
    {"Name and number", "Name und Nummer", "Nom et numéro", "Nombre y número", "Név és sorszám", "Názov a číslo",
     "Nume și număr"},
    {"Date taken", "Aufnahmedatum", "Date de prise de vue", "Fecha de captura", "Készítés dátuma",
     "Dátum snímania", "Data fotografierii"},
    {"Name", "Name", "Nom", "Nombre", "Név", "Názov", "Nume"},
    {"Such as Holiday", "Etwa Urlaub", "Par exemple Vacances", "Por ejemplo Vacaciones", "Például Nyaralás",
     "Napríklad Dovolenka", "De exemplu Vacanță"},
    {"Add to the name", "An den Namen anhängen", "Ajouter au nom", "Añadir al nombre", "Hozzáfűzés a névhez",
     "Pridať k názvu", "Adaugă la nume"},
    {"Such as -edited", "Etwa -bearbeitet", "Par exemple -retouche", "Por ejemplo -editada", "Például -szerkesztett",
     "Napríklad -upravená", "De exemplu -editată"},
    {"Include", "Mitgeben", "Inclure", "Incluir", "Melléklet", "Zahrnúť", "Include"},
    {"Camera, date and place", "Kamera, Datum und Ort", "Appareil, date et lieu", "Cámara, fecha y lugar",
     "Fényképezőgép, dátum és hely", "Fotoaparát, dátum a miesto", "Aparat, dată și loc"},
    {"Keywords, title and stars", "Stichwörter, Titel und Sterne", "Mots-clés, titre et étoiles",
     "Palabras clave, título y estrellas", "Kulcsszavak, cím és csillagok", "Kľúčové slová, názov a hviezdičky",
     "Cuvinte cheie, titlu și stele"},
    {"Watermark", "Wasserzeichen", "Filigrane", "Marca de agua", "Vízjel", "Vodoznak", "Filigran"},
    {"Such as © Your Name", "Etwa © Ihr Name", "Par exemple © Votre nom", "Por ejemplo © Tu nombre",
     "Például © Az Ön neve", "Napríklad © Vaše meno", "De exemplu © Numele tău"},
    {"Top left", "Oben links", "En haut à gauche", "Arriba a la izquierda", "Bal felső", "Vľavo hore",
     "Stânga sus"},
    {"Top right", "Oben rechts", "En haut à droite", "Arriba a la derecha", "Jobb felső", "Vpravo hore",
     "Dreapta sus"},
    {"Bottom left", "Unten links", "En bas à gauche", "Abajo a la izquierda", "Bal alsó", "Vľavo dole",
     "Stânga jos"},
    {"Bottom right", "Unten rechts", "En bas à droite", "Abajo a la derecha", "Jobb alsó", "Vpravo dole",
     "Dreapta jos"},
    {"Middle", "Mitte", "Au milieu", "En el centro", "Középen", "V strede", "La mijloc"},
    {"Text size", "Textgröße", "Taille du texte", "Tamaño del texto", "Szövegméret", "Veľkosť textu",
     "Dimensiunea textului"},
    {"Opacity", "Deckkraft", "Opacité", "Opacidad", "Átlátszatlanság", "Krytie", "Opacitate"},
    {"Originals stay unchanged, and files already in the folder are never overwritten.",
     "Die Originale bleiben unverändert, und Dateien im Ordner werden nie überschrieben.",
     "Les originaux restent intacts, et les fichiers déjà présents dans le dossier ne sont jamais écrasés.",
     "Los originales no cambian y los archivos que ya están en la carpeta nunca se sobrescriben.",
     "Az eredetik változatlanok maradnak, és a mappában lévő fájlokat sosem írja felül.",
     "Originály zostanú nezmenené a súbory, ktoré už sú v priečinku, sa nikdy neprepíšu.",
     "Originalele rămân neschimbate, iar fișierele deja aflate în dosar nu sunt suprascrise niciodată."},
    {"Full size JPEG", "JPEG in voller Größe", "JPEG en taille réelle", "JPEG a tamaño completo",
     "Teljes méretű JPEG", "JPEG v plnej veľkosti", "JPEG la dimensiune completă"},
    {"For the web", "Fürs Web", "Pour le web", "Para la web", "Webre", "Pre web", "Pentru web"},
    {"For Instagram", "Für Instagram", "Pour Instagram", "Para Instagram", "Instagramra", "Pre Instagram",
     "Pentru Instagram"},
    {"For printing", "Zum Drucken", "Pour l’impression", "Para imprimir", "Nyomtatáshoz", "Na tlač",
     "Pentru tipar"},
    {"Name for these settings", "Name für diese Einstellungen", "Nom de ces réglages", "Nombre para estos ajustes",
     "Név ezekhez a beállításokhoz", "Názov pre tieto nastavenia", "Nume pentru aceste setări"},
    {"Save these settings", "Diese Einstellungen sichern", "Enregistrer ces réglages", "Guardar estos ajustes",
     "Beállítások mentése", "Uložiť tieto nastavenia", "Salvează aceste setări"},
    {"Exported {n} of {total}. The others are missing or could not be read.",
     "{n} von {total} exportiert. Die übrigen fehlen oder ließen sich nicht lesen.",
     "{n} sur {total} exportées. Les autres sont introuvables ou illisibles.",
     "Se exportaron {n} de {total}. Las demás faltan o no se pudieron leer.",
     "{total} fotóból {n} exportálva. A többi hiányzik, vagy nem olvasható.",
     "Exportované: {n} z {total}. Ostatné chýbajú alebo sa nedali prečítať.",
     "S-au exportat {n} din {total}. Celelalte lipsesc sau nu au putut fi citite."},
    {"Photos exported: {n}", "Exportierte Fotos: {n}", "Photos exportées : {n}", "Fotos exportadas: {n}",
     "Exportált fotók: {n}", "Exportované fotografie: {n}", "Fotografii exportate: {n}"},
    {"Show in Files", "In Dateien zeigen", "Afficher dans Fichiers", "Mostrar en Archivos", "Megjelenítés a Fájlokban",
     "Zobraziť v Súboroch", "Arată în Fișiere"},
    {"No photo selected", "Kein Foto ausgewählt", "Aucune photo sélectionnée", "Ninguna foto seleccionada",
     "Nincs kiválasztott fotó", "Nie je vybratá žiadna fotografia", "Nicio fotografie selectată"},
    // Print
    {"Print", "Drucken", "Imprimer", "Imprimir", "Nyomtatás", "Tlač", "Tipărește"},
    {"Photos: {photos}, pages: {pages}", "Fotos: {photos}, Seiten: {pages}", "Photos : {photos}, pages : {pages}",
     "Fotos: {photos}, páginas: {pages}", "Fotók: {photos}, oldalak: {pages}",
     "Fotografie: {photos}, strany: {pages}", "Fotografii: {photos}, pagini: {pages}"},
    {"Paper", "Papier", "Papier", "Papel", "Papír", "Papier", "Hârtie"},
    {"Letter", "Letter", "Lettre US", "Carta", "Letter", "Letter", "Letter"},
    {"Photos per page", "Fotos pro Seite", "Photos par page", "Fotos por página", "Fotó oldalanként",
     "Fotografie na stranu", "Fotografii pe pagină"},
    {"Margin", "Rand", "Marge", "Margen", "Margó", "Okraj", "Margine"},
    {"Fill each place (crops)", "Jeden Platz füllen (beschneidet)", "Remplir chaque case (recadre)",
     "Llenar cada hueco (recorta)", "Minden hely kitöltése (vág)", "Vyplniť každé miesto (oreže)",
     "Umple fiecare loc (decupează)"},
    {"Name under each photo", "Name unter jedem Foto", "Nom sous chaque photo", "Nombre bajo cada foto",
     "Név minden fotó alatt", "Názov pod každou fotografiou", "Nume sub fiecare fotografie"},
    {"Select the photos to print in the grid first. Hold Ctrl to pick several.",
     "Wählen Sie zuerst im Raster die Fotos zum Drucken aus. Mit gedrückter Strg-Taste wählen Sie mehrere.",
     "Sélectionnez d’abord dans la grille les photos à imprimer. Maintenez Ctrl pour en choisir plusieurs.",
     "Primero selecciona en la cuadrícula las fotos que quieres imprimir. Mantén Ctrl para elegir varias.",
     "Előbb jelölje ki a rácsban a nyomtatandó fotókat. Többet a Ctrl lenyomva tartásával választhat.",
     "Najprv v mriežke vyberte fotografie na tlač. Podržaním klávesu Ctrl vyberiete viacero.",
     "Mai întâi selectează în grilă fotografiile de tipărit. Ține apăsat Ctrl ca să alegi mai multe."},
    {"This print takes the first {photos} of the {selected} selected photos. Print the rest after it.",
     "Dieser Druck nimmt die ersten {photos} der {selected} ausgewählten Fotos. Drucken Sie den Rest danach.",
     "Cette impression prend les {photos} premières des {selected} photos sélectionnées. Imprimez le reste ensuite.",
     "Esta impresión toma las primeras {photos} de las {selected} fotos seleccionadas. Imprime el resto después.",
     "Ez a nyomtatás a {selected} kijelölt fotóból az első {photos} fotót veszi. A többit utána nyomtassa ki.",
     "Táto tlač zoberie prvých {photos} z {selected} vybratých fotografií. Zvyšok vytlačte potom.",
     "Această tipărire ia primele {photos} din cele {selected} fotografii selectate. Tipărește restul după aceea."},
    {"Save as PDF …", "Als PDF sichern …", "Enregistrer en PDF…", "Guardar como PDF…", "Mentés PDF-ként…",
     "Uložiť ako PDF…", "Salvează ca PDF…"},
    {"Print …", "Drucken …", "Imprimer…", "Imprimir…", "Nyomtatás…", "Tlačiť…", "Tipărește…"},
    {"The print could not be prepared.", "Der Druck konnte nicht vorbereitet werden.",
     "L’impression n’a pas pu être préparée.", "No se pudo preparar la impresión.",
     "A nyomtatást nem sikerült előkészíteni.", "Tlač sa nepodarilo pripraviť.",
     "Tipărirea nu a putut fi pregătită."},
    {"Photos that could not be read: {n}. Their places stay empty.",
     "Fotos, die sich nicht lesen ließen: {n}. Ihre Plätze bleiben leer.",
     "Photos illisibles : {n}. Leurs cases restent vides.",
     "Fotos que no se pudieron leer: {n}. Sus huecos quedan vacíos.",
     "Nem olvasható fotók: {n}. A helyük üresen marad.",
     "Fotografie, ktoré sa nedali prečítať: {n}. Ich miesta zostanú prázdne.",
     "Fotografii care nu au putut fi citite: {n}. Locurile lor rămân goale."},
    {"The PDF is saved.", "Das PDF ist gesichert.", "Le PDF est enregistré.", "El PDF está guardado.",
     "A PDF mentve.", "PDF je uložené.", "PDF-ul este salvat."},
    {"The pages are open in your PDF viewer. Print them from there.",
     "Die Seiten sind in Ihrem PDF-Programm geöffnet. Drucken Sie sie von dort aus.",
     "Les pages sont ouvertes dans votre lecteur PDF. Imprimez-les depuis celui-ci.",
     "Las páginas están abiertas en tu visor de PDF. Imprímelas desde ahí.",
     "Az oldalak megnyíltak a PDF-nézegetőben. Onnan nyomtassa ki őket.",
     "Strany sú otvorené vo vašom prehliadači PDF. Vytlačte ich odtiaľ.",
     "Paginile sunt deschise în vizualizatorul PDF. Tipărește-le de acolo."},
    {"Photos", "Fotos", "Photos", "Fotos", "Fotók", "Fotografie", "Fotografii"},
};
// Compares only the number of rows. A new id goes before PdfFileName, with its row at the same
// place in the table; an id put after PdfFileName would escape the check. Two swapped rows still
// compile and show the wrong words. So does a row with a missing translation, because std::array
// fills the rest with empty views. Neighbouring literals join, which the long texts use on
// purpose, so a forgotten comma between two translations merges them, moves the later languages
// one column to the left and leaves the last one empty.
static_assert(std::size(kTexts) == std::size_t(SheetText::PdfFileName) + 1, "one row per text");

// One sentence with a count, in all languages, in the same language order as the columns of
// kTexts. The struct adds a brace level of its own, which is why each row below opens with four
// braces: the struct, the std::array, the plain array inside it, and the forms of the first
// language.
struct PluralRow {
  std::array<shell::PluralForms, shell::kLanguageCount> forms;
};

// Rows are picked by the value of SheetPlural and must keep its order. Each language has a
// singular, a form for small numbers and a general form. The middle one is filled for Slovak and
// Romanian and empty elsewhere: Slovak has 1 fotografia, 3 fotografie, 5 fotografií, and Romanian
// needs "de" before the noun in the general form, as in 25 de fotografii. Forms that read the
// same, such as the Hungarian ones, are still written out twice, because an empty singular or
// general form would show as no text. Each filled form needs {n}, or the number is lost.
const PluralRow kPlurals[] = {
    {{{{"{n} camera raw file skipped.", "", "{n} camera raw files skipped."},
       {"{n} Kamera-Rohdatei übersprungen.", "", "{n} Kamera-Rohdateien übersprungen."},
       {"{n} fichier RAW ignoré.", "", "{n} fichiers RAW ignorés."},
       {"{n} archivo RAW omitido.", "", "{n} archivos RAW omitidos."},
       {"{n} nyers fájl kihagyva.", "", "{n} nyers fájl kihagyva."},
       {"{n} súbor RAW bol preskočený.", "{n} súbory RAW boli preskočené.", "{n} súborov RAW bolo preskočených."},
       {"{n} fișier RAW omis.", "{n} fișiere RAW omise.", "{n} de fișiere RAW omise."}}}},
    {{{{"{n} photo imported.", "", "{n} photos imported."},
       {"{n} Foto importiert.", "", "{n} Fotos importiert."},
       {"{n} photo importée.", "", "{n} photos importées."},
       {"{n} foto importada.", "", "{n} fotos importadas."},
       {"{n} fotó importálva.", "", "{n} fotó importálva."},
       {"{n} fotografia importovaná.", "{n} fotografie importované.", "{n} fotografií importovaných."},
       {"{n} fotografie importată.", "{n} fotografii importate.", "{n} de fotografii importate."}}}},
    {{{{"{n} was already in the library.", "", "{n} were already in the library."},
       {"{n} war schon in der Bibliothek.", "", "{n} waren schon in der Bibliothek."},
       {"{n} était déjà dans la bibliothèque.", "", "{n} étaient déjà dans la bibliothèque."},
       {"{n} ya estaba en la biblioteca.", "", "{n} ya estaban en la biblioteca."},
       {"{n} már a könyvtárban volt.", "", "{n} már a könyvtárban volt."},
       {"{n} už bola v knižnici.", "{n} už boli v knižnici.", "{n} už bolo v knižnici."},
       {"{n} era deja în bibliotecă.", "{n} erau deja în bibliotecă.", "{n} erau deja în bibliotecă."}}}},
    {{{{"{n} could not be read.", "", "{n} could not be read."},
       {"{n} konnte nicht gelesen werden.", "", "{n} konnten nicht gelesen werden."},
       {"{n} n’a pas pu être lue.", "", "{n} n’ont pas pu être lues."},
       {"{n} no se pudo leer.", "", "{n} no se pudieron leer."},
       {"{n} nem olvasható.", "", "{n} nem olvasható."},
       {"{n} sa nedala prečítať.", "{n} sa nedali prečítať.", "{n} sa nedalo prečítať."},
       {"{n} nu a putut fi citită.", "{n} nu au putut fi citite.", "{n} nu au putut fi citite."}}}},
};

// Keeps an index from 0 to kLanguageCount - 1 and turns any other into 0, the English column: 5
// stays Slovak, while -1 and kLanguageCount both become 0. The lookups depend on this, because
// operator[] of std::array does not promise a bounds check. The test has to happen on the signed
// value, before the cast to std::size_t, where -1 would become a huge index.
int valid_language(int language) { return language < 0 || language >= shell::kLanguageCount ? 0 : language; }

}  // namespace

// Gives the text as it stands in the table, with placeholders such as {n} or {error} still inside.
// The view points at a string literal, so it stays valid for the whole run and nobody has to free
// it. The language may be any number, but the id is not checked: a value beyond PdfFileName, made
// by a cast, would read past the end of the table.
std::string_view sheet_text(SheetText id, int language) {
  // The id picks the row and the language the column within it. ExportedSome in language 4 gives
  // the Hungarian sentence, where {total} comes before {n}, while English has them the other way
  // round. Callers therefore have to replace placeholders by name and not by position.
  return kTexts[std::size_t(id)][std::size_t(valid_language(language))];
}

// Asks the shell for the language at the moment of the call. A text fetched earlier does not
// follow a later change of language, so whoever shows it has to fetch it again. Pass the index
// explicitly where the result must not depend on the program's current language.
std::string_view sheet_text(SheetText id) { return sheet_text(id, shell::language_index()); }

// Gives the untouched forms of one sentence, with {n} still in them and without regard to a
// number. The middle form can be empty, so a caller must not show it without applying the plural
// rule of that language; sheet_count does both steps. As with plain texts, the language may be any
// number.
shell::PluralForms sheet_plural(SheetPlural id, int language) {
  // The id is used as a row number without a check, so it has to be a real SheetPlural value with
  // its row in kPlurals. For example, Imported is row 1, and language 6 in that row gives the
  // three Romanian forms.
  return kPlurals[std::size_t(id)].forms[std::size_t(valid_language(language))];
}

// Builds the finished sentence for a number: it limits the number, fetches the forms and lets the
// shell choose one by the rule of the language. Callers should not decide between singular and
// plural themselves, because the rule is not simply "n is 1". Zero imported photos read "0 photos
// imported." in English but "0 photo importée." in French, and 3 skipped raw files take the middle
// form in Slovak while 5 take the general one. The result is a string of its own, not a view into
// the table.
std::string sheet_count(SheetPlural id, std::uint64_t n, int language) {
  // The count goes on as a 32-bit number, so larger values are held at 4294967295 first. A bare
  // cast would wrap: 6000000000 would read 1705032704, and 4294967297 would become 1 and even take
  // the singular. The type of std::min is spelled out because its two arguments have different
  // types, and the comparison has to be made in 64 bits.
  const auto count = std::uint32_t(std::min<std::uint64_t>(n, 4294967295u));
  // The language is checked here again because sheet_plural corrects only its own copy. The forms
  // and the rule that chooses between them must belong to the same language: for index 99 the
  // forms are the English ones, so the rule has to be asked for language 0 too.
  return shell::plural_text(sheet_plural(id, language), count, valid_language(language));
}

// Reads the current language once and passes it down, so the forms and the plural rule cannot come
// from two different languages. The finished sentence keeps that language; after a change it has
// to be built again from the number.
std::string sheet_count(SheetPlural id, std::uint64_t n) { return sheet_count(id, n, shell::language_index()); }

}  // namespace photo_app::editor::sheets
