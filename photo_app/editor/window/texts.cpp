#include "photo_app/editor/window/texts.h"

#include <array>

#include "shell/language.h"

namespace photo_app::editor::window {
namespace {

using Row = std::array<std::string_view, shell::kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian; in the order of WindowText.
constexpr std::array<Row, 45> kTable{{
    {"Home", "Start", "Accueil", "Inicio", "Kezdőlap", "Domov", "Acasă"},
    {"Undo {step}", "{step} rückgängig machen", "Annuler : {step}", "Deshacer: {step}", "Visszavonás: {step}",
     "Vrátiť späť: {step}", "Anulează: {step}"},
    {"Undo", "Rückgängig", "Annuler", "Deshacer", "Visszavonás", "Späť", "Anulează"},
    {"Redo {step}", "{step} wiederholen", "Rétablir : {step}", "Rehacer: {step}", "Újra: {step}",
     "Znova: {step}", "Refă: {step}"},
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
    {"{client} is working", "{client} arbeitet", "{client} travaille", "{client} está trabajando",
     "{client} dolgozik", "{client} pracuje", "{client} lucrează"},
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
    {"Only camera raw files there. Raw files cannot be opened yet; use the camera’s JPEG or HEIC copies.",
     "Dort sind nur Raw-Dateien der Kamera. Raw-Dateien lassen sich noch nicht öffnen; nehmen Sie die JPEG- oder "
     "HEIC-Kopien der Kamera.",
     "Il n’y a là que des fichiers raw d’appareil photo. Ils ne s’ouvrent pas encore ; utilisez les copies JPEG ou "
     "HEIC de l’appareil.",
     "Ahí solo hay archivos raw de cámara. Aún no se pueden abrir; usa las copias JPEG o HEIC de la cámara.",
     "Ott csak a fényképezőgép nyers fájljai vannak. A nyers fájlok még nem nyithatók meg; használja a gép JPEG- vagy "
     "HEIC-másolatait.",
     "Sú tam len surové súbory z fotoaparátu. Tie sa zatiaľ nedajú otvoriť; použite kópie JPEG alebo HEIC z "
     "fotoaparátu.",
     "Acolo sunt doar fișiere raw ale aparatului. Fișierele raw nu pot fi deschise încă; folosește copiile JPEG sau "
     "HEIC ale aparatului."},
    {"No photos there that the app can open.", "Dort sind keine Fotos, die die App öffnen kann.",
     "Aucune photo que l’application sait ouvrir.", "Ahí no hay fotos que la aplicación pueda abrir.",
     "Nincs ott olyan fotó, amelyet az alkalmazás meg tud nyitni.",
     "Nie sú tam žiadne fotografie, ktoré by aplikácia vedela otvoriť.",
     "Acolo nu sunt fotografii pe care aplicația să le poată deschide."},
    {"Take photos out of the library: {n}?", "Fotos aus der Bibliothek entfernen: {n}?",
     "Retirer des photos de la bibliothèque : {n} ?", "¿Quitar fotos de la biblioteca: {n}?",
     "Fotók kivétele a könyvtárból: {n}?", "Odobrať fotografie z knižnice: {n}?",
     "Scoți fotografii din bibliotecă: {n}?"},
    {"The files stay on your computer. Their ratings, keywords and edits in this library are lost.",
     "Die Dateien bleiben auf Ihrem Computer. Ihre Bewertungen, Stichwörter und Bearbeitungen in dieser Bibliothek "
     "gehen verloren.",
     "Les fichiers restent sur votre ordinateur. Leurs notes, mots-clés et retouches dans cette bibliothèque sont "
     "perdus.",
     "Los archivos se quedan en tu ordenador. Se pierden sus valoraciones, palabras clave y ediciones en esta "
     "biblioteca.",
     "A fájlok a számítógépén maradnak. Az értékelésük, kulcsszavaik és szerkesztéseik ebben a könyvtárban elvesznek.",
     "Súbory zostanú vo vašom počítači. Ich hodnotenia, kľúčové slová a úpravy v tejto knižnici sa stratia.",
     "Fișierele rămân pe computerul tău. Notele, cuvintele cheie și editările lor din această bibliotecă se pierd."},
    {"Remove from library", "Aus der Bibliothek entfernen", "Retirer de la bibliothèque", "Quitar de la biblioteca",
     "Eltávolítás a könyvtárból", "Odobrať z knižnice", "Scoate din bibliotecă"},
    {"Cancel", "Abbrechen", "Annuler", "Cancelar", "Mégse", "Zrušiť", "Anulează"},
    {"{size}, once. It then works offline on this computer, and nothing you open leaves it.",
     "{size}, einmalig. Danach arbeitet es offline auf diesem Computer, und nichts, was Sie öffnen, verlässt ihn.",
     "{size}, une seule fois. Ensuite, il fonctionne hors ligne sur cet ordinateur, et rien de ce que vous ouvrez "
     "n’en sort.",
     "{size}, una sola vez. Después funciona sin conexión en este ordenador y nada de lo que abras sale de él.",
     "{size}, egyszer. Utána internet nélkül működik ezen a számítógépen, és semmi sem hagyja el, amit megnyit.",
     "{size}, jednorazovo. Potom funguje v tomto počítači offline a nič, čo otvoríte, ho neopustí.",
     "{size}, o singură dată. Apoi funcționează offline pe acest computer și nimic din ce deschizi nu pleacă de pe "
     "el."},
    {"Download", "Herunterladen", "Télécharger", "Descargar", "Letöltés", "Stiahnuť", "Descarcă"},
    {"This computer cannot run the picture recognition this needs. Paint the area with the brush instead.",
     "Dieser Computer kann die dafür nötige Bilderkennung nicht ausführen. Malen Sie den Bereich stattdessen mit dem "
     "Pinsel.",
     "Cet ordinateur ne peut pas faire tourner la reconnaissance d’image nécessaire. Peignez plutôt la zone au "
     "pinceau.",
     "Este ordenador no puede ejecutar el reconocimiento de imagen que hace falta. Pinta la zona con el pincel.",
     "Ez a számítógép nem tudja futtatni az ehhez szükséges képfelismerést. Fesse ki inkább a területet az ecsettel.",
     "Tento počítač nedokáže spustiť rozpoznávanie obrazu, ktoré to potrebuje. Namaľujte oblasť radšej štetcom.",
     "Acest computer nu poate rula recunoașterea de imagini necesară. Pictează zona cu pensula."},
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

std::string_view window_text(WindowText id, int language) {
  if (language < 0 || language >= shell::kLanguageCount) language = 0;
  return kTable[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

std::string_view window_text(WindowText id) { return window_text(id, shell::language_index()); }

}  // namespace photo_app::editor::window
