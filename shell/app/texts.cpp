/*
 * Holds the application's menu and label texts in seven languages and hands them out by text id
 * and language number. kTable has one row per text and one column per language, and kStars uses
 * the same language order for its counted forms, so a language number means the same in both. The
 * two app_text overloads end in one table lookup, with the shorter one taking the language from
 * language_index(). stars_text draws on both tables: kTable for zero and kStars for other counts.
 * The tables are compile-time constants that no call changes.
 */
#include "shell/app/texts.h"

#include <array>

#include "shell/language.h"
#include "shell/placeholders.h"

namespace shell::app {
namespace {

using Row = std::array<std::string_view, kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian; in the order
// of AppText.
constexpr std::array<Row, 77> kTable{{
    {"About {app}", "Über {app}", "À propos de {app}", "Acerca de {app}", "A(z) {app} névjegye", "O aplikácii {app}",
     "Despre {app}"},
    {"Settings…", "Einstellungen…", "Réglages…", "Ajustes…", "Beállítások…", "Nastavenia…", "Setări…"},
    {"Check for Updates…", "Nach Updates suchen…", "Rechercher des mises à jour…", "Buscar actualizaciones…",
     "Frissítések keresése…", "Vyhľadať aktualizácie…", "Caută actualizări…"},
    {"Contact Support…", "Support kontaktieren…", "Contacter l’assistance…", "Contactar con soporte…",
     "Kapcsolatfelvétel az ügyfélszolgálattal…", "Kontaktovať podporu…", "Contactează asistența…"},
    {"Hide {app}", "{app} ausblenden", "Masquer {app}", "Ocultar {app}", "A(z) {app} elrejtése", "Skryť {app}",
     "Ascunde {app}"},
    {"Show All", "Alle einblenden", "Tout afficher", "Mostrar todo", "Összes megjelenítése", "Zobraziť všetko",
     "Arată tot"},
    {"Quit {app}", "{app} beenden", "Quitter {app}", "Salir de {app}", "Kilépés a(z) {app} alkalmazásból",
     "Ukončiť {app}", "Ieși din {app}"},
    // File
    {"File", "Datei", "Fichier", "Archivo", "Fájl", "Súbor", "Fișier"},
    {"Import photos…", "Fotos importieren…", "Importer des photos…", "Importar fotos…", "Fotók importálása…",
     "Importovať fotografie…", "Importă fotografii…"},
    {"New library…", "Neue Bibliothek…", "Nouvelle bibliothèque…", "Nueva biblioteca…", "Új könyvtár…",
     "Nová knižnica…", "Bibliotecă nouă…"},
    {"Open library…", "Bibliothek öffnen…", "Ouvrir une bibliothèque…", "Abrir biblioteca…", "Könyvtár megnyitása…",
     "Otvoriť knižnicu…", "Deschide o bibliotecă…"},
    {"Export…", "Exportieren…", "Exporter…", "Exportar…", "Exportálás…", "Exportovať…", "Exportă…"},
    {"Export again with the last settings", "Erneut mit den letzten Einstellungen exportieren",
     "Exporter à nouveau avec les derniers réglages", "Exportar de nuevo con los últimos ajustes",
     "Újra exportálás az utolsó beállításokkal", "Exportovať znova s poslednými nastaveniami",
     "Exportă din nou cu ultimele setări"},
    {"Print …", "Drucken …", "Imprimer …", "Imprimir …", "Nyomtatás …", "Tlačiť …", "Tipărește …"},
    {"Show in Files", "In Dateien zeigen", "Afficher dans Fichiers", "Mostrar en Archivos", "Megjelenítés a Fájlokban",
     "Zobraziť v Súboroch", "Arată în Fișiere"},
    {"Look for new photos in this folder", "In diesem Ordner nach neuen Fotos suchen",
     "Chercher de nouvelles photos dans ce dossier", "Buscar fotos nuevas en esta carpeta",
     "Új fotók keresése ebben a mappában", "Hľadať nové fotografie v tomto priečinku",
     "Caută fotografii noi în acest dosar"},
    {"Write XMP files now", "XMP-Dateien jetzt schreiben", "Écrire les fichiers XMP maintenant",
     "Escribir los archivos XMP ahora", "XMP-fájlok írása most", "Zapísať súbory XMP teraz", "Scrie fișierele XMP acum"},
    {"Remove from library", "Aus der Bibliothek entfernen", "Retirer de la bibliothèque", "Quitar de la biblioteca",
     "Eltávolítás a könyvtárból", "Odstrániť z knižnice", "Elimină din bibliotecă"},
    // Edit
    {"Edit", "Bearbeiten", "Édition", "Edición", "Szerkesztés", "Upraviť", "Editare"},
    {"Select all", "Alle auswählen", "Tout sélectionner", "Seleccionar todo", "Összes kijelölése", "Vybrať všetko",
     "Selectează tot"},
    {"Select only the current photo", "Nur das aktuelle Foto auswählen", "Sélectionner seulement la photo actuelle",
     "Seleccionar solo la foto actual", "Csak az aktuális fotó kijelölése", "Vybrať iba aktuálnu fotografiu",
     "Selectează doar fotografia curentă"},
    // Photo
    {"Photo", "Foto", "Photo", "Foto", "Fotó", "Fotografia", "Fotografie"},
    {"Edit the photo", "Foto bearbeiten", "Retoucher la photo", "Editar la foto", "A fotó szerkesztése",
     "Upraviť fotografiu", "Editează fotografia"},
    {"Auto", "Automatisch", "Auto", "Automático", "Automatikus", "Automaticky", "Automat"},
    {"Auto colour balance", "Automatischer Farbabgleich", "Balance des couleurs auto",
     "Equilibrio de color automático", "Automatikus színegyensúly", "Automatické vyváženie farieb",
     "Echilibru automat al culorilor"},
    {"Black and white", "Schwarzweiß", "Noir et blanc", "Blanco y negro", "Fekete-fehér", "Čiernobiela", "Alb-negru"},
    {"Reset", "Zurücksetzen", "Réinitialiser", "Restablecer", "Visszaállítás", "Obnoviť", "Resetează"},
    {"Turn left", "Nach links drehen", "Pivoter à gauche", "Girar a la izquierda", "Forgatás balra", "Otočiť doľava",
     "Rotește la stânga"},
    {"Turn right", "Nach rechts drehen", "Pivoter à droite", "Girar a la derecha", "Forgatás jobbra",
     "Otočiť doprava", "Rotește la dreapta"},
    {"Mirror", "Spiegeln", "Miroir", "Reflejar", "Tükrözés", "Zrkadliť", "Oglindește"},
    {"Copy edits…", "Bearbeitungen kopieren…", "Copier les retouches…", "Copiar ediciones…",
     "Szerkesztések másolása…", "Kopírovať úpravy…", "Copiază editările…"},
    {"Paste edits", "Bearbeitungen einfügen", "Coller les retouches", "Pegar ediciones", "Szerkesztések beillesztése",
     "Vložiť úpravy", "Lipește editările"},
    {"Use the edits of the previous photo", "Bearbeitungen des vorherigen Fotos übernehmen",
     "Reprendre les retouches de la photo précédente", "Usar las ediciones de la foto anterior",
     "Az előző fotó szerkesztéseinek átvétele", "Použiť úpravy predchádzajúcej fotografie",
     "Folosește editările fotografiei anterioare"},
    {"Match the selected photos…", "Ausgewählte Fotos angleichen…", "Harmoniser les photos sélectionnées…",
     "Igualar las fotos seleccionadas…", "A kijelölt fotók egyeztetése…", "Zladiť vybraté fotografie…",
     "Potrivește fotografiile selectate…"},
    {"Stars", "Sterne", "Étoiles", "Estrellas", "Csillagok", "Hviezdičky", "Stele"},
    {"No stars", "Keine Sterne", "Aucune étoile", "Sin estrellas", "Nincs csillag", "Bez hviezdičiek", "Fără stele"},
    {"Colour label", "Farbmarkierung", "Étiquette de couleur", "Etiqueta de color", "Színcímke", "Farebný štítok",
     "Etichetă de culoare"},
    {"Pick", "Auswählen", "Retenir", "Elegir", "Kiválasztás", "Vybrať", "Alege"},
    {"Not used", "Nicht verwendet", "Non utilisée", "No usada", "Nem használt", "Nepoužitá", "Nefolosită"},
    {"Clear the flag", "Markierung entfernen", "Retirer la marque", "Quitar la marca", "Jelölés törlése",
     "Zrušiť označenie", "Șterge marcajul"},
    {"Make another version", "Weitere Version anlegen", "Créer une autre version", "Crear otra versión",
     "Újabb változat készítése", "Vytvoriť ďalšiu verziu", "Creează altă versiune"},
    {"Keep this version", "Diese Version behalten", "Garder cette version", "Conservar esta versión",
     "A változat megtartása", "Ponechať túto verziu", "Păstrează această versiune"},
    {"Save as a look", "Als Look speichern", "Enregistrer comme style", "Guardar como estilo", "Mentés stílusként",
     "Uložiť ako vzhľad", "Salvează ca aspect"},
    // Library
    {"New album", "Neues Album", "Nouvel album", "Álbum nuevo", "Új album", "Nový album", "Album nou"},
    {"New smart album", "Neues intelligentes Album", "Nouvel album intelligent", "Álbum inteligente nuevo",
     "Új intelligens album", "Nový inteligentný album", "Album inteligent nou"},
    {"Add to album…", "Zum Album hinzufügen…", "Ajouter à l’album…", "Añadir al álbum…", "Hozzáadás albumhoz…",
     "Pridať do albumu…", "Adaugă la album…"},
    {"Remove from this album", "Aus diesem Album entfernen", "Retirer de cet album", "Quitar de este álbum",
     "Eltávolítás ebből az albumból", "Odstrániť z tohto albumu", "Elimină din acest album"},
    // View
    {"View", "Ansicht", "Affichage", "Ver", "Nézet", "Zobraziť", "Vizualizare"},
    {"Play the slideshow", "Diashow abspielen", "Lancer le diaporama", "Reproducir la presentación",
     "Diavetítés indítása", "Spustiť prezentáciu", "Pornește prezentarea"},
    {"Grid", "Raster", "Grille", "Cuadrícula", "Rács", "Mriežka", "Grilă"},
    {"One photo, large", "Ein Foto, groß", "Une photo, en grand", "Una foto, grande", "Egy fotó, nagyban",
     "Jedna fotografia, veľká", "O fotografie, mare"},
    {"Two side by side", "Zwei nebeneinander", "Deux côte à côte", "Dos en paralelo", "Kettő egymás mellett",
     "Dve vedľa seba", "Două alăturate"},
    {"All selected", "Alle ausgewählten", "Toutes les sélectionnées", "Todas las seleccionadas", "Az összes kijelölt",
     "Všetky vybraté", "Toate cele selectate"},
    {"Before and after", "Vorher und nachher", "Avant et après", "Antes y después", "Előtte és utána", "Pred a po",
     "Înainte și după"},
    {"Split", "Geteilt", "Partagé", "Dividido", "Osztott", "Rozdelené", "Împărțit"},
    {"Side by side", "Nebeneinander", "Côte à côte", "En paralelo", "Egymás mellett", "Vedľa seba", "Alăturat"},
    {"Show lost detail", "Verlorene Details zeigen", "Afficher les détails perdus", "Mostrar el detalle perdido",
     "Elveszett részletek mutatása", "Zobraziť stratené detaily", "Arată detaliile pierdute"},
    {"Actual pixels or fit", "Originalpixel oder einpassen", "Pixels réels ou ajusté", "Píxeles reales o ajustar",
     "Tényleges képpontok vagy igazítás", "Skutočné pixely alebo prispôsobiť", "Pixeli reali sau încadrare"},
    {"Fit to the window", "An das Fenster anpassen", "Ajuster à la fenêtre", "Ajustar a la ventana",
     "Igazítás az ablakhoz", "Prispôsobiť oknu", "Încadrează în fereastră"},
    {"Crop", "Zuschneiden", "Recadrage", "Recorte", "Vágás", "Orezanie", "Decupare"},
    {"Spots", "Flecken", "Taches", "Manchas", "Foltok", "Škvrny", "Pete"},
    {"Masks", "Masken", "Masques", "Máscaras", "Maszkok", "Masky", "Măști"},
    {"Red eye", "Rote Augen", "Yeux rouges", "Ojos rojos", "Vörös szem", "Červené oči", "Ochi roșii"},
    {"Show or hide the side panels", "Seitenleisten ein- oder ausblenden", "Afficher ou masquer les panneaux latéraux",
     "Mostrar u ocultar los paneles laterales", "Oldalpanelek megjelenítése vagy elrejtése",
     "Zobraziť alebo skryť bočné panely", "Arată sau ascunde panourile laterale"},
    {"Filmstrip", "Filmstreifen", "Pellicule", "Tira de película", "Filmszalag", "Filmový pás", "Bandă de film"},
    {"Keyboard shortcuts", "Tastenkürzel", "Raccourcis clavier", "Atajos de teclado", "Billentyűparancsok",
     "Klávesové skratky", "Comenzi rapide de la tastatură"},
    {"System", "System", "Système", "Sistema", "Rendszer", "Systém", "Sistem"},
    {"Light", "Hell", "Clair", "Claro", "Világos", "Svetlý", "Luminos"},
    {"Dark", "Dunkel", "Sombre", "Oscuro", "Sötét", "Tmavý", "Întunecat"},
    {"Turn Off AI Connect", "AI Connect ausschalten", "Désactiver AI Connect", "Desactivar AI Connect",
     "AI Connect kikapcsolása", "Vypnúť AI Connect", "Dezactivează AI Connect"},
    {"Turn On for This Session", "Für diese Sitzung einschalten", "Activer pour cette session",
     "Activar para esta sesión", "Bekapcsolás erre a munkamenetre", "Zapnúť pre túto reláciu",
     "Activează pentru această sesiune"},
    {"AI Connect Settings…", "AI Connect-Einstellungen…", "Réglages d’AI Connect…", "Ajustes de AI Connect…",
     "AI Connect beállításai…", "Nastavenia AI Connect…", "Setări AI Connect…"},
    // Window
    {"Window", "Fenster", "Fenêtre", "Ventana", "Ablak", "Okno", "Fereastră"},
    {"Minimize", "Minimieren", "Réduire", "Minimizar", "Kis méret", "Minimalizovať", "Minimizează"},
    {"Zoom", "Zoomen", "Zoom", "Zoom", "Nagyítás", "Zväčšiť", "Zoom"},
    // Elsewhere
    {"Version {version}", "Version {version}", "Version {version}", "Versión {version}", "{version}. verzió",
     "Verzia {version}", "Versiunea {version}"},
}};

// Counted star texts, one row per language in the column order of kTable, so adding or moving a
// language means changing both tables together. The first form is for one; the second and third
// differ only where the grammar needs it. Slovak has 1 hviezdička, 2 to 4 hviezdičky and 5 or more
// hviezdičiek; Romanian puts "de" in the third form, as in 20 de stele. English, German, French
// and Spanish repeat their plural, and Hungarian keeps the same noun after a number, so its three
// forms are equal. {n} marks the place of the number.
constexpr std::array<PluralForms, kLanguageCount> kStars{{
    {"{n} star", "{n} stars", "{n} stars"},
    {"{n} Stern", "{n} Sterne", "{n} Sterne"},
    {"{n} étoile", "{n} étoiles", "{n} étoiles"},
    {"{n} estrella", "{n} estrellas", "{n} estrellas"},
    {"{n} csillag", "{n} csillag", "{n} csillag"},
    {"{n} hviezdička", "{n} hviezdičky", "{n} hviezdičiek"},
    {"{n} stea", "{n} stele", "{n} de stele"},
}};

}  // namespace

// Finds a text by using id as the row and language as the column of kTable. With an id of value 1,
// language 1 gives "Einstellungen…" and language 2 gives "Réglages…". The result views a string
// literal, so it stays valid for the whole run and the caller must not free it. Marks such as
// {app} and {version} come back unfilled, and putting the values in is left to the caller. A new
// AppText value needs its row at the same position: a row put in the wrong place still compiles
// and shifts the texts after it.
std::string_view app_text(AppText id, int language) {
  // A language number outside 0 to kLanguageCount - 1 falls back to column 0, English, instead of
  // reading outside the row. With a kLanguageCount of 7, both -1 and 7 give English, while 6 gives
  // Romanian. The lower bound is needed because language is a signed int, and the check must come
  // before the cast below, where a negative value would turn into a huge index.
  if (language < 0 || language >= kLanguageCount) language = 0;
  // The casts give std::array the unsigned index it takes. Unlike language, id is not checked, and
  // operator[] does no bounds check of its own, so id must be a value that has a row in kTable. A
  // cell left out of a row, for instance after kLanguageCount grows, is no compile error: it is
  // filled with an empty view, and this line then returns an empty text, not the English one.
  return kTable[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

// Asks language_index() again on each call, so if the language number changes, later calls read
// the new column while views returned earlier keep their old wording. A caller that stores texts
// has to fetch them again after such a change. The fallback to English in the other overload
// applies here too. Use the two-argument form where the language must be chosen by the caller.
std::string_view app_text(AppText id) { return app_text(id, language_index()); }

// Builds the label for a star count in the language that language_index() gives. It returns an
// owned std::string, unlike app_text, because a text with its number filled in stands in no table.
// In English, 0 takes the NoStars row of kTable, while 1 and 5 both go to plural_text with the
// English row of kStars. There is no upper limit on the count here, so values up to 255 take the
// same path as 5.
std::string stars_text(std::uint8_t stars) {
  // Zero has a wording of its own without a number, which none of the forms in kStars offers, so
  // it has to be caught before the plural lookup. The std::string is spelled out because a
  // string_view does not convert to one implicitly.
  if (stars == 0) return std::string(app_text(AppText::NoStars));
  // language_index() picks the row directly here, without the fallback in app_text, so it must lie
  // within 0 to kLanguageCount - 1. The three forms of that row are passed on together with the
  // count, and the choice between them is left to plural_text. For Slovak, row 5, a count of 3
  // calls for the second form and a count of 5 for the third.
  return plural_text(kStars[static_cast<std::size_t>(language_index())], stars);
}

}  // namespace shell::app
