/*
 * Holds the translated texts of the listeners in one constant table and looks them up by text and
 * language. A ListenerText value picks the row and a language index picks the column, so both the
 * order of the rows and the order of the strings within a row carry meaning. The lookup that takes
 * a language does the work; the shorter one feeds it the shell's current language, and text_of
 * copies that result into a string of its own. Nothing here is written at run time: the only state
 * that changes the answers is the language index kept by the shell.
 */
#include "photo_app/editor/listeners/texts.h"

#include <array>

#include "shell/language.h"

namespace photo_app::editor::listeners {
namespace {

using Row = std::array<std::string_view, shell::kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian; in the order of ListenerText.
constexpr Row kTable[] = {
    // The grid tile's menu
    {"Remove from this album", "Aus diesem Album entfernen", "Retirer de cet album", "Quitar de este álbum",
     "Eltávolítás ebből az albumból", "Odstrániť z tohto albumu", "Scoate din acest album"},
    {"Edit the photo", "Foto bearbeiten", "Retoucher la photo", "Editar la foto", "A fotó szerkesztése",
     "Upraviť fotografiu", "Editează fotografia"},
    {"Pick", "Auswählen", "Retenir", "Elegir", "Kiválasztás", "Vybrať", "Alege"},
    {"Not used", "Nicht verwendet", "Non utilisée", "No usada", "Nem használt", "Nepoužitá", "Nefolosită"},
    {"Clear the flag", "Markierung entfernen", "Retirer la marque", "Quitar la marca", "Jelölés törlése",
     "Zrušiť označenie", "Șterge marcajul"},
    {"5 stars", "5 Sterne", "5 étoiles", "5 estrellas", "5 csillag", "5 hviezdičiek", "5 stele"},
    {"4 stars", "4 Sterne", "4 étoiles", "4 estrellas", "4 csillag", "4 hviezdičky", "4 stele"},
    {"3 stars", "3 Sterne", "3 étoiles", "3 estrellas", "3 csillag", "3 hviezdičky", "3 stele"},
    {"No stars", "Keine Sterne", "Aucune étoile", "Sin estrellas", "Nincs csillag", "Bez hviezdičiek", "Fără stele"},
    {"Make another version", "Weitere Version anlegen", "Créer une autre version", "Crear otra versión",
     "Újabb változat készítése", "Vytvoriť ďalšiu verziu", "Creează altă versiune"},
    {"Add to album…", "Zu Album hinzufügen …", "Ajouter à un album…", "Añadir a un álbum…", "Hozzáadás albumhoz…",
     "Pridať do albumu…", "Adaugă la album…"},
    {"Show in Folder", "Im Ordner zeigen", "Afficher dans le dossier", "Mostrar en la carpeta",
     "Megjelenítés a mappában", "Zobraziť v priečinku", "Arată în dosar"},
    {"Remove from library", "Aus der Bibliothek entfernen", "Retirer de la bibliothèque", "Quitar de la biblioteca",
     "Eltávolítás a könyvtárból", "Odstrániť z knižnice", "Scoate din bibliotecă"},
    // Folder and album rows' menus
    {"Look for new photos in this folder", "In diesem Ordner nach neuen Fotos suchen",
     "Chercher de nouvelles photos dans ce dossier", "Buscar fotos nuevas en esta carpeta",
     "Új fotók keresése ebben a mappában", "Hľadať nové fotografie v tomto priečinku",
     "Caută fotografii noi în acest dosar"},
    {"Rename", "Umbenennen", "Renommer", "Cambiar el nombre", "Átnevezés", "Premenovať", "Redenumește"},
    {"Delete album", "Album löschen", "Supprimer l’album", "Eliminar el álbum", "Album törlése", "Odstrániť album",
     "Șterge albumul"},
    // Sort orders
    {"Newest first", "Neueste zuerst", "Plus récentes d’abord", "Más recientes primero", "Legújabb elöl",
     "Najnovšie prvé", "Cele mai noi întâi"},
    {"Oldest first", "Älteste zuerst", "Plus anciennes d’abord", "Más antiguas primero", "Legrégebbi elöl",
     "Najstaršie prvé", "Cele mai vechi întâi"},
    {"File name", "Dateiname", "Nom du fichier", "Nombre de archivo", "Fájlnév", "Názov súboru", "Numele fișierului"},
    {"Last edited", "Zuletzt bearbeitet", "Dernière retouche", "Última edición", "Utoljára szerkesztve",
     "Naposledy upravené", "Ultima editare"},
    {"Stars", "Sterne", "Étoiles", "Estrellas", "Csillagok", "Hviezdičky", "Stele"},
    {"Colour label", "Farbmarkierung", "Étiquette de couleur", "Etiqueta de color", "Színcímke", "Farebný štítok",
     "Etichetă de culoare"},
    // Tips
    {"Show only photos with this colour; click again to show all.",
     "Nur Fotos mit dieser Farbe zeigen; erneut klicken zeigt wieder alle.",
     "N’afficher que les photos de cette couleur ; cliquez à nouveau pour tout afficher.",
     "Mostrar solo las fotos con este color; vuelve a hacer clic para verlas todas.",
     "Csak az ilyen színű fotók megjelenítése; újabb kattintásra mind látszik.",
     "Zobraziť iba fotografie s touto farbou; ďalším kliknutím sa zobrazia všetky.",
     "Arată doar fotografiile cu această culoare; clic din nou pentru a le vedea pe toate."},
    {"Zoom both", "Beide vergrößern", "Zoomer les deux", "Ampliar ambas", "Mindkettő nagyítása", "Priblížiť obe",
     "Mărește-le pe amândouă"},
    {"Double-click a spot to zoom both photos in on it; scroll to move around; double-click again to see them whole.",
     "Auf eine Stelle doppelklicken, um beide Fotos dort zu vergrößern; scrollen, um sich umzusehen; erneut "
     "doppelklicken, um sie ganz zu sehen.",
     "Double-cliquez sur un endroit pour zoomer les deux photos dessus ; faites défiler pour vous déplacer ; "
     "double-cliquez à nouveau pour les voir en entier.",
     "Haz doble clic en un punto para ampliar ambas fotos en él; desplázate para moverte; vuelve a hacer doble clic "
     "para verlas enteras.",
     "Kattintson duplán egy pontra, hogy mindkét fotót ráközelítse; görgetéssel mozoghat; újabb dupla kattintásra "
     "ismét egészben látszanak.",
     "Dvojitým kliknutím na miesto priblížite obe fotografie; posúvaním sa pohybujete; ďalším dvojitým kliknutím ich "
     "uvidíte celé.",
     "Dublu clic pe un punct pentru a mări ambele fotografii acolo; derulează pentru a te deplasa; dublu clic din nou "
     "pentru a le vedea întregi."},
    {"Take out of this view", "Aus dieser Ansicht nehmen", "Retirer de cette vue", "Quitar de esta vista",
     "Kivétel ebből a nézetből", "Vyňať z tohto zobrazenia", "Scoate din această vedere"},
    {"Show the folders inside", "Enthaltene Ordner zeigen", "Afficher les dossiers qu’il contient",
     "Mostrar las carpetas que contiene", "A benne lévő mappák megjelenítése", "Zobraziť priečinky vo vnútri",
     "Arată dosarele din interior"},
    {"Hide the folders inside", "Enthaltene Ordner ausblenden", "Masquer les dossiers qu’il contient",
     "Ocultar las carpetas que contiene", "A benne lévő mappák elrejtése", "Skryť priečinky vo vnútri",
     "Ascunde dosarele din interior"},
    {"Remove keyword", "Stichwort entfernen", "Retirer le mot-clé", "Quitar la palabra clave", "Kulcsszó eltávolítása",
     "Odstrániť kľúčové slovo", "Elimină cuvântul cheie"},
    {"Brings photos or whole folders into your library. Your originals stay where they are and are never changed.",
     "Holt Fotos oder ganze Ordner in Ihre Bibliothek. Ihre Originale bleiben, wo sie sind, und werden nie verändert.",
     "Ajoute des photos ou des dossiers entiers à votre bibliothèque. Vos originaux restent où ils sont et ne sont "
     "jamais modifiés.",
     "Trae fotos o carpetas enteras a tu biblioteca. Tus originales se quedan donde están y nunca se modifican.",
     "Fotókat vagy teljes mappákat hoz a könyvtárába. Az eredetik a helyükön maradnak, és sosem változnak.",
     "Prenesie fotografie alebo celé priečinky do vašej knižnice. Originály zostanú tam, kde sú, a nikdy sa nezmenia.",
     "Aduce fotografii sau dosare întregi în biblioteca ta. Originalele rămân unde sunt și nu sunt modificate "
     "niciodată."},
    {"Remove colour fringes", "Farbsäume entfernen", "Supprimer les franges colorées", "Quitar los bordes de color",
     "Színes szegélyek eltávolítása", "Odstrániť farebné lemy", "Elimină marginile colorate"},
    {"Fixes the coloured edges a lens adds near the corners.",
     "Behebt die farbigen Kanten, die ein Objektiv zu den Ecken hin erzeugt.",
     "Corrige les bords colorés qu’un objectif ajoute près des coins.",
     "Corrige los bordes de color que un objetivo añade cerca de las esquinas.",
     "Kijavítja a színes széleket, amelyeket az objektív a sarkok közelében okoz.",
     "Opraví farebné okraje, ktoré objektív pridáva pri rohoch.",
     "Corectează marginile colorate pe care un obiectiv le adaugă lângă colțuri."},
    {"Remove chromatic aberration", "Chromatische Aberration entfernen", "Supprimer l’aberration chromatique",
     "Eliminar la aberración cromática", "Kromatikus aberráció eltávolítása", "Odstrániť chromatickú aberáciu",
     "Elimină aberația cromatică"},
    // Colour-mixer bands
    {"Reds", "Rottöne", "Rouges", "Rojos", "Pirosak", "Červené", "Roșii"},
    {"Oranges", "Orangetöne", "Oranges", "Naranjas", "Narancsok", "Oranžové", "Portocalii"},
    {"Yellows", "Gelbtöne", "Jaunes", "Amarillos", "Sárgák", "Žlté", "Galbene"},
    {"Greens", "Grüntöne", "Verts", "Verdes", "Zöldek", "Zelené", "Verzi"},
    {"Aquas", "Türkistöne", "Turquoises", "Aguamarinas", "Türkizek", "Tyrkysové", "Turcoaze"},
    {"Blues", "Blautöne", "Bleus", "Azules", "Kékek", "Modré", "Albastre"},
    {"Purples", "Lilatöne", "Violets", "Morados", "Lilák", "Fialové", "Violete"},
    {"Magentas", "Magentatöne", "Magentas", "Magentas", "Bíborok", "Purpurové", "Magenta"},
    // The keyboard shortcuts sheet
    {"Keyboard shortcuts", "Tastenkürzel", "Raccourcis clavier", "Atajos de teclado", "Billentyűparancsok",
     "Klávesové skratky", "Comenzi rapide de la tastatură"},
    {"Stars", "Sterne", "Étoiles", "Estrellas", "Csillagok", "Hviezdičky", "Stele"},
    {"Colour labels", "Farbmarkierungen", "Étiquettes de couleur", "Etiquetas de color", "Színcímkék",
     "Farebné štítky", "Etichete de culoare"},
    {"Pick, not used, clear the flag", "Auswählen, nicht verwendet, Markierung entfernen",
     "Retenir, non utilisée, retirer la marque", "Elegir, no usada, quitar la marca",
     "Kiválasztás, nem használt, jelölés törlése", "Vybrať, nepoužitá, zrušiť označenie",
     "Alege, nefolosită, șterge marcajul"},
    {"Grid, one large, two side by side, all selected", "Raster, eins groß, zwei nebeneinander, alle ausgewählten",
     "Grille, une en grand, deux côte à côte, toutes les sélectionnées",
     "Cuadrícula, una grande, dos lado a lado, todas las seleccionadas",
     "Rács, egy nagyban, kettő egymás mellett, az összes kijelölt",
     "Mriežka, jedna veľká, dve vedľa seba, všetky vybrané", "Grilă, una mare, două alăturate, toate cele selectate"},
    {"Edit the photo", "Foto bearbeiten", "Retoucher la photo", "Editar la foto", "A fotó szerkesztése",
     "Upraviť fotografiu", "Editează fotografia"},
    {"Crop, spots, masks", "Zuschnitt, Flecken, Masken", "Recadrage, taches, masques", "Recorte, manchas, máscaras",
     "Vágás, foltok, maszkok", "Orezanie, škvrny, masky", "Decupare, pete, măști"},
    {"Before and after, split", "Vorher und nachher, geteilt", "Avant et après, partagé", "Antes y después, dividido",
     "Előtte és utána, osztott", "Pred a po, rozdelené", "Înainte și după, împărțit"},
    {"Show lost detail", "Verlorene Details zeigen", "Afficher les détails perdus", "Mostrar el detalle perdido",
     "Elveszett részletek megjelenítése", "Zobraziť stratené detaily", "Arată detaliile pierdute"},
    {"Actual pixels or fit", "Originalpixel oder einpassen", "Pixels réels ou ajusté", "Píxeles reales o ajustar",
     "Tényleges képpontok vagy illesztés", "Skutočné pixely alebo prispôsobiť", "Pixeli reali sau încadrare"},
    {"Black and white", "Schwarzweiß", "Noir et blanc", "Blanco y negro", "Fekete-fehér", "Čiernobiela",
     "Alb-negru"},
    {"Previous or next photo", "Vorheriges oder nächstes Foto", "Photo précédente ou suivante",
     "Foto anterior o siguiente", "Előző vagy következő fotó", "Predchádzajúca alebo ďalšia fotografia",
     "Fotografia anterioară sau următoare"},
    {"Side panels, filmstrip", "Seitenleisten, Filmstreifen", "Panneaux latéraux, pellicule",
     "Paneles laterales, tira de fotos", "Oldalpanelek, filmszalag", "Bočné panely, filmový pás",
     "Panouri laterale, bandă de film"},
    {"Copy and paste edits", "Bearbeitungen kopieren und einfügen", "Copier et coller les retouches",
     "Copiar y pegar ediciones", "Szerkesztések másolása és beillesztése", "Kopírovať a vložiť úpravy",
     "Copiază și lipește editările"},
    {"Export", "Exportieren", "Exporter", "Exportar", "Exportálás", "Exportovať", "Exportă"},
    {"Close", "Schließen", "Fermer", "Cerrar", "Bezárás", "Zavrieť", "Închide"},
    {"Cancel", "Abbrechen", "Annuler", "Cancelar", "Mégse", "Zrušiť", "Anulează"},
    // The export sheet's saved settings
    {"Saved settings are full: {n} are kept. Save under a name already in the list to replace it.",
     "Gespeicherte Einstellungen sind voll: {n} werden aufbewahrt. Unter einem Namen aus der Liste speichern, um ihn "
     "zu ersetzen.",
     "Les réglages enregistrés sont au complet : {n} sont gardés. Enregistrez sous un nom déjà dans la liste pour le "
     "remplacer.",
     "Los ajustes guardados están llenos: se guardan {n}. Guarda con un nombre que ya esté en la lista para "
     "reemplazarlo.",
     "A mentett beállítások listája megtelt: {n} marad meg. Mentsen a listában már szereplő néven, hogy lecserélje.",
     "Uložené nastavenia sú plné: uchováva sa ich {n}. Uložte pod názvom, ktorý už v zozname je, a nahradíte ho.",
     "Setările salvate sunt pline: se păstrează {n}. Salvează sub un nume aflat deja în listă pentru a-l înlocui."},
    // Steps of the start screen's task guides
    {"Import a folder of photos", "Einen Ordner mit Fotos importieren", "Importer un dossier de photos",
     "Importar una carpeta de fotos", "Egy fotómappa importálása", "Importovať priečinok s fotografiami",
     "Importă un dosar cu fotografii"},
    {"Give a photo stars (keys 1 to 5)", "Einem Foto Sterne geben (Tasten 1 bis 5)",
     "Donner des étoiles à une photo (touches 1 à 5)", "Dar estrellas a una foto (teclas 1 a 5)",
     "Csillagok adása egy fotónak (1–5 billentyűk)", "Dať fotografii hviezdičky (klávesy 1 až 5)",
     "Dă stele unei fotografii (tastele 1–5)"},
    {"Add a keyword", "Ein Stichwort hinzufügen", "Ajouter un mot-clé", "Añadir una palabra clave",
     "Kulcsszó hozzáadása", "Pridať kľúčové slovo", "Adaugă un cuvânt cheie"},
    {"Put photos in an album", "Fotos in ein Album legen", "Mettre des photos dans un album",
     "Poner fotos en un álbum", "Fotók albumba tétele", "Vložiť fotografie do albumu", "Pune fotografii într-un album"},
    {"Open a photo in Edit", "Ein Foto in „Bearbeiten“ öffnen", "Ouvrir une photo dans Retouche",
     "Abrir una foto en Editar", "Egy fotó megnyitása a Szerkesztésben", "Otvoriť fotografiu v Úpravách",
     "Deschide o fotografie în Editare"},
    {"Press Auto", "Auf „Auto“ drücken", "Appuyer sur Auto", "Pulsar Auto", "Az Auto gomb megnyomása",
     "Stlačiť Auto", "Apasă Auto"},
    {"Try a look", "Einen Look ausprobieren", "Essayer un style", "Probar un estilo", "Egy stílus kipróbálása",
     "Vyskúšať štýl", "Încearcă un stil"},
    {"Compare before and after", "Vorher und nachher vergleichen", "Comparer avant et après",
     "Comparar antes y después", "Előtte és utána összehasonlítása", "Porovnať pred a po",
     "Compară înainte și după"},
    {"Export it", "Exportieren", "L’exporter", "Exportarla", "Exportálás", "Exportovať ju", "Export-o"},
    {"Raise Brightness or Shadows", "Helligkeit oder Schatten anheben", "Augmenter la luminosité ou les ombres",
     "Subir el brillo o las sombras", "A fényerő vagy az árnyékok emelése", "Zvýšiť jas alebo tiene",
     "Crește luminozitatea sau umbrele"},
    {"Level the horizon", "Den Horizont ausrichten", "Redresser l’horizon", "Nivelar el horizonte",
     "A horizont vízszintbe állítása", "Vyrovnať horizont", "Aliniază orizontul"},
    {"Drag the frame to crop", "Den Rahmen zum Zuschneiden ziehen", "Faire glisser le cadre pour recadrer",
     "Arrastrar el marco para recortar", "A keret húzása a vágáshoz", "Potiahnuť rámček na orezanie",
     "Trage cadrul pentru a decupa"},
    {"Switch to black and white", "Zu Schwarzweiß wechseln", "Passer en noir et blanc", "Cambiar a blanco y negro",
     "Váltás fekete-fehérre", "Prepnúť na čiernobielu", "Treci la alb-negru"},
    {"Frame it in 4 by 5", "Im Format 4 zu 5 rahmen", "La cadrer en 4 sur 5", "Encuadrarla en 4 por 5",
     "4:5 arányú keretezés", "Orámovať vo formáte 4 ku 5", "Încadreaz-o în 4 pe 5"},
    {"Export with For Instagram", "Mit „Für Instagram“ exportieren", "Exporter avec Pour Instagram",
     "Exportar con Para Instagram", "Exportálás a Instagramhoz beállítással", "Exportovať s Pre Instagram",
     "Exportă cu Pentru Instagram"},
    {"Pick a favourite (key P)", "Einen Favoriten auswählen (Taste P)", "Retenir une favorite (touche P)",
     "Elegir una favorita (tecla P)", "Kedvenc kiválasztása (P billentyű)", "Vybrať obľúbenú (kláves P)",
     "Alege o favorită (tasta P)"},
    {"Compare two look-alikes (key C)", "Zwei ähnliche Fotos vergleichen (Taste C)",
     "Comparer deux photos semblables (touche C)", "Comparar dos fotos parecidas (tecla C)",
     "Két hasonló fotó összehasonlítása (C billentyű)", "Porovnať dve podobné fotografie (kláves C)",
     "Compară două fotografii asemănătoare (tasta C)"},
};
// kTable takes its size from the rows written above, so a text added to the enum without a row, or
// a row without an enum value, stops the build here. Only the number is compared: two swapped rows
// would still compile and show each other's texts, so a new row must go in at the same position as
// its enum value. A row's own length isn't covered either. Too many strings are a compile error,
// but too few leave empty views at the end of the row. A forgotten comma has that effect, since
// neighbouring literals join into one, as the long texts do on purpose.
static_assert(std::size(kTable) == static_cast<std::size_t>(ListenerText::Count), "one row for each text");

}  // namespace

// The view points at a string literal, so it stays valid for the whole run and the caller has
// nothing to free. The text comes back exactly as written in the table: the row about full saved
// settings still contains {n}, which has to be replaced before it is shown. The id must be a real
// text below Count, because only the language is checked here. Some wordings occur in two rows,
// such as "Stars" for the sort order and for the shortcuts sheet, so tell texts apart by their id
// and not by their wording.
std::string_view listener_text(ListenerText id, int language) {
  // An unknown language falls back to column 0, which is English, instead of failing. Both ends
  // need the check: with seven languages the valid indexes are 0 to 6, so 7 would read past the
  // row, and -1 would turn into a huge number in the cast below. The fallback covers only the
  // index; a translation left empty in a valid column is returned empty.
  if (language < 0 || language >= shell::kLanguageCount) language = 0;
  // The enum value is used directly as the row number, which relies on the values counting up from
  // 0 without gaps. For example, value 2 is the third row, "Pick", and language 1 is its second
  // string, so the result is "Auswählen"; with language 9 the line above has already made it 0 and
  // the result is "Pick".
  return kTable[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

// The language is asked for on each call and not remembered, so a switch takes effect from the
// next lookup on. A view fetched earlier keeps pointing at the old language's string, so a label
// already on screen has to be looked up again to change. An index out of range from the shell ends
// up as English through the check in the other overload.
std::string_view listener_text(ListenerText id) { return listener_text(id, shell::language_index()); }

// Makes a copy the caller owns, for places that need a std::string or want to change the text,
// such as filling in {n}; the table itself is constant. Where reading is enough, listener_text
// gives the same characters without the copy. The language is fixed at the moment of the call, so
// a stored string doesn't follow a later switch.
std::string text_of(ListenerText id) { return std::string(listener_text(id)); }

}  // namespace photo_app::editor::listeners
