/*
 * Holds the panels' texts in a constant table with one row per PanelText and one column per
 * language, and looks them up by two indices. Nothing ties a row to its name except its position,
 * so a new PanelText needs its row at the same place in the table. The compiler rejects surplus
 * rows or cells but fills absent ones with empty text. Neighbouring string literals join into one,
 * so a comma lost between two languages merges them, moves the later ones a column to the left and
 * still compiles.
 */
#include "photo_app/editor/panels/panel_texts.h"

#include <array>

#include "shell/language.h"

namespace photo_app::editor::panels {
namespace {

using Row = std::array<std::string_view, shell::kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian; one row per
// PanelText, in its order.
constexpr std::array<Row, static_cast<std::size_t>(PanelText::Count)> kTable{{
    // --- Left panel
    // Looks
    {"Looks", "Looks", "Styles", "Estilos", "Stílusok", "Štýly", "Stiluri"},
    // History
    {"History", "Verlauf", "Historique", "Historial", "Előzmények", "História", "Istoric"},
    // Versions
    {"Versions", "Versionen", "Versions", "Versiones", "Változatok", "Verzie", "Versiuni"},
    // LooksHint
    {"Previews use your photo. Click to try a look, click again to take it off.",
     "Die Vorschauen zeigen Ihr Foto. Klicken Sie, um einen Look auszuprobieren, und noch einmal, um ihn wieder "
     "zu entfernen.",
     "Les aperçus utilisent votre photo. Cliquez pour essayer un style, cliquez de nouveau pour le retirer.",
     "Las vistas previas usan tu foto. Haz clic para probar un estilo y otra vez para quitarlo.",
     "Az előnézetek a saját fotóját mutatják. Kattintson egy stílus kipróbálásához, és kattintson újra a "
     "levételéhez.",
     "Náhľady používajú vašu fotku. Kliknutím štýl vyskúšate, ďalším kliknutím ho znova odstránite.",
     "Previzualizările folosesc fotografia ta. Dă clic ca să încerci un stil și încă o dată ca să-l scoți."},
    // Strength
    {"Strength", "Stärke", "Intensité", "Fuerza", "Erősség", "Sila", "Intensitate"},
    // StrengthTip
    {"How strongly the look is applied.",
     "Wie stark der Look angewendet wird.",
     "L’intensité avec laquelle le style est appliqué.",
     "La intensidad con la que se aplica el estilo.",
     "Milyen erősen érvényesül a stílus.",
     "Ako silno sa štýl použije.",
     "Cât de puternic este aplicat stilul."},
    // MyLooks
    {"My looks", "Meine Looks", "Mes styles", "Mis estilos", "Saját stílusok", "Moje štýly", "Stilurile mele"},
    // SaveAsLook
    {"Save as a look", "Als Look sichern", "Enregistrer comme style", "Guardar como estilo", "Mentés stílusként",
     "Uložiť ako štýl", "Salvează ca stil"},
    // Delete
    {"Delete", "Löschen", "Supprimer", "Eliminar", "Törlés", "Odstrániť", "Șterge"},
    // NoSavedLooks
    {"Looks you save appear here. Crop, masks and removed spots are only kept when you choose them.",
     "Hier erscheinen die Looks, die Sie sichern. Zuschnitt, Masken und entfernte Flecken werden nur übernommen, "
     "wenn Sie sie auswählen.",
     "Les styles que vous enregistrez apparaissent ici. Le recadrage, les masques et les taches retirées ne sont "
     "gardés que si vous les choisissez.",
     "Aquí aparecen los estilos que guardes. El recorte, las máscaras y las manchas quitadas solo se guardan si "
     "los eliges.",
     "Az elmentett stílusok itt jelennek meg. A vágás, a maszkok és az eltávolított foltok csak akkor kerülnek "
     "bele, ha kiválasztja őket.",
     "Tu sa zobrazia štýly, ktoré uložíte. Orezanie, masky a odstránené škvrny sa zachovajú, len ak ich vyberiete.",
     "Stilurile pe care le salvezi apar aici. Decuparea, măștile și petele eliminate se păstrează doar dacă le "
     "alegi."},
    // HistoryHint
    {"Every change is listed here. Click one to go back to it; nothing is ever lost.",
     "Hier steht jede Änderung. Klicken Sie auf eine, um dorthin zurückzukehren; es geht nie etwas verloren.",
     "Chaque modification figure ici. Cliquez sur l’une d’elles pour y revenir ; rien n’est jamais perdu.",
     "Aquí aparece cada cambio. Haz clic en uno para volver a él; nunca se pierde nada.",
     "Itt látható minden módosítás. Kattintson egyre, hogy visszatérjen hozzá; semmi sem vész el.",
     "Tu je každá zmena. Kliknutím na ňu sa k nej vrátite; nič sa nikdy nestratí.",
     "Aici apare fiecare modificare. Dă clic pe una ca să revii la ea; nu se pierde niciodată nimic."},
    // AsItWasTaken
    {"As it was taken", "Wie aufgenommen", "Telle qu’elle a été prise", "Tal como se tomó", "Ahogy készült",
     "Tak, ako bola odfotená", "Așa cum a fost făcută"},
    // ClearTheList
    {"Clear the list", "Liste leeren", "Vider la liste", "Vaciar la lista", "A lista ürítése", "Vymazať zoznam",
     "Golește lista"},
    // NoVersionsTitle
    {"No versions yet", "Noch keine Versionen", "Aucune version pour l’instant", "Aún no hay versiones",
     "Még nincs változat", "Zatiaľ žiadne verzie", "Încă nu există versiuni"},
    // NoVersionsText
    {"Take one to keep how the photo looks now, then try something else.",
     "Behalten Sie eine, um den jetzigen Stand des Fotos zu bewahren, und probieren Sie dann etwas anderes aus.",
     "Gardez-en une pour conserver l’aspect actuel de la photo, puis essayez autre chose.",
     "Guarda una para conservar cómo se ve la foto ahora y luego prueba otra cosa.",
     "Tartson meg egyet, hogy megőrizze a fotó mostani állapotát, aztán próbáljon ki valami mást.",
     "Uložte si jednu, aby ste zachovali, ako fotka vyzerá teraz, a potom skúste niečo iné.",
     "Păstrează una ca să reții cum arată fotografia acum, apoi încearcă altceva."},
    // KeepThisVersion
    {"Keep this version", "Diese Version behalten", "Garder cette version", "Guardar esta versión",
     "Változat megtartása", "Uložiť túto verziu", "Păstrează această versiune"},
    // VersionsHint
    {"Keep a version of your edit to compare with later. The photo itself is never changed.",
     "Behalten Sie eine Version Ihrer Bearbeitung, um sie später zu vergleichen. Das Foto selbst wird nie "
     "verändert.",
     "Gardez une version de votre retouche pour la comparer plus tard. La photo elle-même n’est jamais modifiée.",
     "Guarda una versión de tu edición para compararla más tarde. La foto en sí nunca se modifica.",
     "Tartsa meg a szerkesztés egy változatát, hogy később összehasonlíthassa. Maga a fotó sosem változik.",
     "Uložte si verziu úprav a neskôr ju porovnajte. Samotná fotka sa nikdy nezmení.",
     "Păstrează o versiune a editării ca s-o compari mai târziu. Fotografia în sine nu se schimbă niciodată."},
    // --- Masks panel
    // MasksTitle
    {"Change only part of the photo", "Nur einen Teil des Fotos ändern", "Ne modifier qu’une partie de la photo",
     "Cambiar solo una parte de la foto", "Csak a fotó egy részének módosítása", "Zmeniť len časť fotky",
     "Schimbă doar o parte a fotografiei"},
    // MasksHint
    {"Add a gradient, circle or brush on the right, then drag its handles on the photo.",
     "Fügen Sie rechts einen Verlauf, einen Kreis oder einen Pinsel hinzu und ziehen Sie dann seine Griffe auf dem "
     "Foto.",
     "Ajoutez un dégradé, un cercle ou un pinceau à droite, puis faites glisser ses poignées sur la photo.",
     "Añade un degradado, un círculo o un pincel a la derecha y arrastra sus tiradores sobre la foto.",
     "Adjon hozzá jobb oldalt színátmenetet, kört vagy ecsetet, majd húzza a fogantyúit a fotón.",
     "Vpravo pridajte prechod, kruh alebo štetec a potom ťahajte jeho úchyty na fotke.",
     "Adaugă în dreapta un gradient, un cerc sau o pensulă, apoi trage de mânerele lui pe fotografie."},
    // Gradient
    {"Gradient", "Verlauf", "Dégradé", "Degradado", "Színátmenet", "Prechod", "Gradient"},
    // Circle
    {"Circle", "Kreis", "Cercle", "Círculo", "Kör", "Kruh", "Cerc"},
    // Brush
    {"Brush", "Pinsel", "Pinceau", "Pincel", "Ecset", "Štetec", "Pensulă"},
    // SubjectTip
    {"Finds the main subject with a downloaded recognition model, so your changes touch only it.",
     "Findet das Hauptmotiv mit einem heruntergeladenen Erkennungsmodell, sodass Ihre Änderungen nur es betreffen.",
     "Trouve le sujet principal avec un modèle de reconnaissance téléchargé, pour que vos modifications ne touchent "
     "que lui.",
     "Encuentra el sujeto principal con un modelo de reconocimiento descargado, para que tus cambios solo le "
     "afecten a él.",
     "Egy letöltött felismerő modellel megkeresi a főtémát, így a módosítások csak azt érintik.",
     "Nájde hlavný objekt pomocou stiahnutého modelu rozpoznávania, takže zmeny sa dotknú len jeho.",
     "Găsește subiectul principal cu un model de recunoaștere descărcat, astfel încât modificările să-l atingă "
     "doar pe el."},
    // PeopleTip
    {"Finds every person with a downloaded recognition model, so your changes touch only them.",
     "Findet jede Person mit einem heruntergeladenen Erkennungsmodell, sodass Ihre Änderungen nur sie betreffen.",
     "Trouve chaque personne avec un modèle de reconnaissance téléchargé, pour que vos modifications ne touchent "
     "qu’elles.",
     "Encuentra a cada persona con un modelo de reconocimiento descargado, para que tus cambios solo les afecten a "
     "ellas.",
     "Egy letöltött felismerő modellel megkeres minden személyt, így a módosítások csak őket érintik.",
     "Nájde každú osobu pomocou stiahnutého modelu rozpoznávania, takže zmeny sa dotknú len osôb.",
     "Găsește fiecare persoană cu un model de recunoaștere descărcat, astfel încât modificările să le atingă doar "
     "pe ele."},
    // NoRecognitionTip
    {"No recognition model is available for this computer. Paint the area with the brush instead.",
     "Für diesen Computer ist kein Erkennungsmodell verfügbar. Malen Sie den Bereich stattdessen mit dem Pinsel.",
     "Aucun modèle de reconnaissance n’est disponible pour cet ordinateur. Peignez plutôt la zone au pinceau.",
     "No hay ningún modelo de reconocimiento disponible para este ordenador. Pinta la zona con el pincel.",
     "Ehhez a számítógéphez nem érhető el felismerő modell. Fesse ki inkább a területet az ecsettel.",
     "Pre tento počítač nie je k dispozícii žiadny model rozpoznávania. Namiesto toho vymaľujte oblasť štetcom.",
     "Pentru acest computer nu este disponibil niciun model de recunoaștere. Pictează zona cu pensula."},
    // NoMasks
    {"No masks yet. Add a gradient for a sky, a circle for a face, or paint with the brush.",
     "Noch keine Masken. Fügen Sie einen Verlauf für den Himmel oder einen Kreis für ein Gesicht hinzu, oder "
     "malen Sie mit dem Pinsel.",
     "Aucun masque pour l’instant. Ajoutez un dégradé pour un ciel, un cercle pour un visage, ou peignez au "
     "pinceau.",
     "Aún no hay máscaras. Añade un degradado para un cielo, un círculo para una cara o pinta con el pincel.",
     "Még nincs maszk. Adjon hozzá színátmenetet az éghez, kört egy archoz, vagy fessen az ecsettel.",
     "Zatiaľ žiadne masky. Pridajte prechod pre oblohu, kruh pre tvár alebo maľujte štetcom.",
     "Încă nu există măști. Adaugă un gradient pentru cer, un cerc pentru o față sau pictează cu pensula."},
    // WhatMaskChanges
    {"What the mask changes", "Was die Maske ändert", "Ce que le masque modifie", "Lo que cambia la máscara",
     "Amit a maszk módosít", "Čo maska mení", "Ce schimbă masca"},
    // ShowTheArea
    {"Show the area", "Bereich zeigen", "Afficher la zone", "Mostrar la zona", "Terület mutatása", "Ukázať oblasť",
     "Arată zona"},
    // EverythingElse
    {"Everything else", "Alles andere", "Tout le reste", "Todo lo demás", "Minden más", "Všetko ostatné",
     "Tot restul"},
    // Duplicate
    {"Duplicate", "Duplizieren", "Dupliquer", "Duplicar", "Másolat", "Duplikovať", "Duplică"},
    // MaskFeatherTip
    {"How gently the effect fades out at its edge.",
     "Wie sanft die Wirkung zum Rand hin ausläuft.",
     "La douceur avec laquelle l’effet s’estompe sur son bord.",
     "Lo suave que se desvanece el efecto en su borde.",
     "Milyen lágyan halványul el a hatás a szélén.",
     "Ako jemne sa účinok stráca na okraji.",
     "Cât de lin se estompează efectul la margine."},
    // Paint
    {"Paint", "Malen", "Peindre", "Pintar", "Festés", "Maľovať", "Pictează"},
    // Erase
    {"Erase", "Radieren", "Effacer", "Borrar", "Radírozás", "Gumovať", "Șterge"},
    // BrushSize
    {"Brush size", "Pinselgröße", "Taille du pinceau", "Tamaño del pincel", "Ecsetméret", "Veľkosť štetca",
     "Mărimea pensulei"},
    // Amount
    {"Amount", "Stärke", "Quantité", "Cantidad", "Mérték", "Miera", "Cantitate"},
    // AmountTip
    {"How strongly the mask’s changes apply.",
     "Wie stark die Änderungen der Maske wirken.",
     "L’intensité avec laquelle les modifications du masque s’appliquent.",
     "La intensidad con la que se aplican los cambios de la máscara.",
     "Milyen erősen érvényesülnek a maszk módosításai.",
     "Ako silno sa zmeny masky prejavia.",
     "Cât de puternic se aplică modificările măștii."},
    // ShowOrHide
    {"Show or hide its effect", "Wirkung zeigen oder ausblenden", "Afficher ou masquer son effet",
     "Mostrar u ocultar su efecto", "Hatás megjelenítése vagy elrejtése", "Ukázať alebo skryť jej účinok",
     "Arată sau ascunde efectul"},
    // Sharpness
    {"Sharpness", "Schärfe", "Netteté", "Nitidez", "Élesség", "Ostrosť", "Claritate"},
    // SharpnessTip
    {"Sharpens or softens inside the mask.",
     "Schärft oder weicht innerhalb der Maske auf.",
     "Accentue ou adoucit la netteté à l’intérieur du masque.",
     "Enfoca o suaviza dentro de la máscara.",
     "Élesít vagy lágyít a maszkon belül.",
     "Zaostrí alebo zjemní vnútri masky.",
     "Accentuează sau estompează în interiorul măștii."},
    // --- Crop options
    // CropTitle
    {"Crop and straighten", "Zuschneiden und gerade richten", "Recadrer et redresser", "Recortar y enderezar",
     "Vágás és kiegyenesítés", "Orezať a vyrovnať", "Decupează și îndreaptă"},
    // CropHint
    {"Drag the corners or move the frame. Press Return when done.",
     "Ziehen Sie die Ecken oder verschieben Sie den Rahmen. Drücken Sie zum Abschluss die Eingabetaste.",
     "Faites glisser les coins ou déplacez le cadre. Appuyez sur Entrée pour terminer.",
     "Arrastra las esquinas o mueve el marco. Pulsa Intro al terminar.",
     "Húzza a sarkokat, vagy mozgassa a keretet. Ha kész, nyomja meg az Entert.",
     "Ťahajte rohy alebo posuňte rám. Po dokončení stlačte Enter.",
     "Trage de colțuri sau mută cadrul. Apasă Enter când ai terminat."},
    // Shape
    {"Shape", "Form", "Format", "Forma", "Forma", "Tvar", "Formă"},
    // Free
    {"Free", "Frei", "Libre", "Libre", "Szabad", "Voľný", "Liber"},
    // AsTaken
    {"As taken", "Wie aufgenommen", "D’origine", "Original", "Eredeti", "Ako odfotená", "Ca la fotografiere"},
    // Straighten
    {"Straighten", "Gerade richten", "Redresser", "Enderezar", "Kiegyenesítés", "Vyrovnať", "Îndreaptă"},
    // Angle
    {"Angle", "Winkel", "Angle", "Ángulo", "Szög", "Uhol", "Unghi"},
    // StraightenTip
    {"Turns the photo to level the horizon.",
     "Dreht das Foto, damit der Horizont gerade ist.",
     "Fait pivoter la photo pour mettre l’horizon à niveau.",
     "Gira la foto para nivelar el horizonte.",
     "Elforgatja a fotót, hogy a horizont vízszintes legyen.",
     "Otočí fotku tak, aby bol horizont vodorovný.",
     "Rotește fotografia ca orizontul să fie drept."},
    // ResetCrop
    {"Reset the crop", "Zuschnitt zurücksetzen", "Réinitialiser le recadrage", "Restablecer el recorte",
     "Vágás visszaállítása", "Obnoviť orezanie", "Resetează decuparea"},
    // --- Spot and red-eye options
    // SpotsTitle
    {"Remove spots", "Flecken entfernen", "Retirer des taches", "Quitar manchas", "Foltok eltávolítása",
     "Odstrániť škvrny", "Elimină petele"},
    // SpotsHint
    {"Click a spot to cover it with a nearby part of the photo. Drag the second circle to choose where it comes "
     "from.",
     "Klicken Sie auf einen Fleck, um ihn mit einem nahen Teil des Fotos zu überdecken. Ziehen Sie den zweiten "
     "Kreis, um zu wählen, woher er stammt.",
     "Cliquez sur une tache pour la couvrir avec une partie voisine de la photo. Faites glisser le second cercle "
     "pour choisir d’où elle vient.",
     "Haz clic en una mancha para cubrirla con una parte cercana de la foto. Arrastra el segundo círculo para "
     "elegir de dónde se toma.",
     "Kattintson egy foltra, hogy a fotó egy közeli részével takarja el. A második kört húzva választhatja ki, "
     "honnan vegye.",
     "Kliknite na škvrnu a zakryte ju blízkou časťou fotky. Ťahaním druhého kruhu vyberiete, odkiaľ sa vezme.",
     "Dă clic pe o pată ca s-o acoperi cu o parte apropiată a fotografiei. Trage al doilea cerc ca să alegi de "
     "unde se ia."},
    // RedEyesTitle
    {"Red eyes", "Rote Augen", "Yeux rouges", "Ojos rojos", "Vörös szem", "Červené oči", "Ochi roșii"},
    // RedEyesHint
    {"Click each red eye.", "Klicken Sie auf jedes rote Auge.", "Cliquez sur chaque œil rouge.",
     "Haz clic en cada ojo rojo.", "Kattintson minden vörös szemre.", "Kliknite na každé červené oko.",
     "Dă clic pe fiecare ochi roșu."},
    // BlendIn
    {"Blend in", "Angleichen", "Fondre", "Integrar", "Beolvasztás", "Splynúť", "Integrează"},
    // CopyExactly
    {"Copy exactly", "Genau kopieren", "Copier à l’identique", "Copiar tal cual", "Pontos másolás",
     "Presne skopírovať", "Copiază exact"},
    // FindRedEyes
    {"Find red eyes", "Rote Augen finden", "Trouver les yeux rouges", "Buscar ojos rojos", "Vörös szemek keresése",
     "Nájsť červené oči", "Găsește ochii roșii"},
    // FindRedEyesTip
    {"Finds the faces in the photo and fixes every eye that a flash turned red. Each fix can be deleted like a "
     "spot.",
     "Findet die Gesichter im Foto und korrigiert jedes Auge, das ein Blitz rot gefärbt hat. Jede Korrektur lässt "
     "sich wie ein Fleck löschen.",
     "Trouve les visages de la photo et corrige chaque œil rendu rouge par un flash. Chaque correction se supprime "
     "comme une tache.",
     "Encuentra las caras de la foto y corrige cada ojo que el flash volvió rojo. Cada corrección se puede "
     "eliminar como una mancha.",
     "Megkeresi a fotón az arcokat, és kijavít minden szemet, amelyet a vaku vörösre festett. Minden javítás "
     "törölhető, mint egy folt.",
     "Nájde na fotke tváre a opraví každé oko, ktoré blesk sfarbil do červena. Každú opravu možno odstrániť ako "
     "škvrnu.",
     "Găsește fețele din fotografie și corectează fiecare ochi înroșit de bliț. Fiecare corectură se poate șterge "
     "ca o pată."},
    // SpotSize
    {"Spot size", "Fleckgröße", "Taille de la tache", "Tamaño de la mancha", "Foltméret", "Veľkosť škvrny",
     "Mărimea petei"},
    // SpotsFixed
    {"Spots fixed: {n}", "Korrigierte Flecken: {n}", "Taches corrigées : {n}", "Manchas corregidas: {n}",
     "Javított foltok: {n}", "Opravené škvrny: {n}", "Pete corectate: {n}"},
    // DeleteThisSpot
    {"Delete this spot", "Diesen Fleck löschen", "Supprimer cette tache", "Eliminar esta mancha",
     "Folt törlése", "Odstrániť túto škvrnu", "Șterge această pată"},
    // RemoveAll
    {"Remove all", "Alle entfernen", "Tout retirer", "Quitar todas", "Összes eltávolítása", "Odstrániť všetky",
     "Elimină tot"},
    // --- Toolbar
    // BeforeAfter
    {"Before and after", "Vorher und nachher", "Avant et après", "Antes y después", "Előtte és utána",
     "Pred a po", "Înainte și după"},
    // BeforeAfterTip
    {"Shows the photo as it was taken while you hold it on.",
     "Zeigt das Foto wie aufgenommen, solange Sie es eingeschaltet lassen.",
     "Affiche la photo telle qu’elle a été prise tant que vous le laissez activé.",
     "Muestra la foto tal como se tomó mientras lo mantengas activado.",
     "Amíg bekapcsolva tartja, a fotót úgy mutatja, ahogy készült.",
     "Kým ho necháte zapnuté, ukazuje fotku tak, ako bola odfotená.",
     "Cât timp îl ții pornit, arată fotografia așa cum a fost făcută."},
    // Split
    {"Split", "Geteilt", "Partagé", "Dividido", "Osztott", "Rozdelené", "Împărțit"},
    // SplitTip
    {"Left half before, right half after.",
     "Linke Hälfte vorher, rechte Hälfte nachher.",
     "Moitié gauche avant, moitié droite après.",
     "Mitad izquierda antes, mitad derecha después.",
     "Bal fele előtte, jobb fele utána.",
     "Ľavá polovica pred, pravá polovica po.",
     "Jumătatea stângă înainte, jumătatea dreaptă după."},
    // SideBySide
    {"Side by side", "Nebeneinander", "Côte à côte", "Lado a lado", "Egymás mellett", "Vedľa seba",
     "Una lângă alta"},
    // SideBySideTip
    {"The photo before your changes on the left, after them on the right.",
     "Links das Foto vor Ihren Änderungen, rechts danach.",
     "À gauche la photo avant vos modifications, à droite après.",
     "A la izquierda la foto antes de tus cambios, a la derecha después.",
     "Balra a fotó a módosítások előtt, jobbra utánuk.",
     "Vľavo fotka pred vašimi zmenami, vpravo po nich.",
     "În stânga fotografia înainte de modificări, în dreapta după ele."},
    // Crop
    {"Crop", "Zuschneiden", "Recadrer", "Recortar", "Vágás", "Orezať", "Decupează"},
    // CropTip
    {"Cut away the edges and straighten the horizon.",
     "Ränder abschneiden und den Horizont gerade richten.",
     "Rognez les bords et redressez l’horizon.",
     "Recorta los bordes y endereza el horizonte.",
     "Vágja le a széleket, és egyenesítse ki a horizontot.",
     "Odrežte okraje a vyrovnajte horizont.",
     "Taie marginile și îndreaptă orizontul."},
    // Spots
    {"Spots", "Flecken", "Taches", "Manchas", "Foltok", "Škvrny", "Pete"},
    // SpotsTip
    {"Removes dust, blemishes and small distractions.",
     "Entfernt Staub, Hautunreinheiten und kleine Störungen.",
     "Retire la poussière, les imperfections et les petits détails gênants.",
     "Quita el polvo, las imperfecciones y las pequeñas distracciones.",
     "Eltávolítja a port, a bőrhibákat és az apró zavaró részleteket.",
     "Odstráni prach, nedokonalosti a drobné rušivé prvky.",
     "Elimină praful, imperfecțiunile și micile elemente care distrag."},
    // SpotHealing
    {"Spot healing", "Bereichsreparatur", "Correction des défauts", "Corrección de manchas", "Folteltávolítás",
     "Retušovanie škvŕn", "Corectarea petelor"},
    // Masks
    {"Masks", "Masken", "Masques", "Máscaras", "Maszkok", "Masky", "Măști"},
    // MasksTip
    {"Change only the sky, a face or any part you paint.",
     "Ändern Sie nur den Himmel, ein Gesicht oder einen Bereich, den Sie malen.",
     "Modifiez seulement le ciel, un visage ou toute partie que vous peignez.",
     "Cambia solo el cielo, una cara o cualquier parte que pintes.",
     "Csak az eget, egy arcot vagy egy kifestett részt módosít.",
     "Zmeňte len oblohu, tvár alebo ktorúkoľvek časť, ktorú vymaľujete.",
     "Schimbă doar cerul, o față sau orice parte pe care o pictezi."},
    // LocalAdjustments
    {"Local adjustments", "Lokale Anpassungen", "Réglages locaux", "Ajustes locales", "Helyi korrekciók",
     "Lokálne úpravy", "Ajustări locale"},
    // RedEye
    {"Red eye", "Rote Augen", "Yeux rouges", "Ojos rojos", "Vörös szem", "Červené oči", "Ochi roșii"},
    // RedEyeTip
    {"Click an eye lit red by a flash to make it dark again.",
     "Klicken Sie auf ein vom Blitz rot gefärbtes Auge, um es wieder dunkel zu machen.",
     "Cliquez sur un œil rendu rouge par un flash pour le rendre à nouveau sombre.",
     "Haz clic en un ojo que el flash volvió rojo para oscurecerlo de nuevo.",
     "Kattintson egy vakutól vörös szemre, hogy ismét sötét legyen.",
     "Kliknite na oko, ktoré blesk sfarbil do červena, aby bolo znova tmavé.",
     "Dă clic pe un ochi înroșit de bliț ca să devină din nou întunecat."},
    // ActualPixelsOrFit
    {"Actual pixels or fit", "Originalgröße oder einpassen", "Pixels réels ou ajusté", "Píxeles reales o ajustar",
     "Valós méret vagy illesztés", "Skutočné pixely alebo prispôsobiť", "Pixeli reali sau potrivire"},
}};

}  // namespace

// Finds the row by the id and the column by the language: Delete with language 1 gives "Löschen",
// with 6 "Șterge". The view points into string literals, so it stays valid for the whole run and
// needs no copy. Placeholders come back as written, as in "Spots fixed: {n}", and the caller has
// to fill them in. Different ids can share a text in some languages, for example Delete and Erase
// in Romanian or Strength and Amount in German, so a text cannot stand in for its id.
std::string_view panel_text(PanelText id, int language) {
  // An index outside the table falls back to column 0, English, so -1 with Delete gives "Delete".
  // The test has to come before the cast below, where a negative number would turn into a huge
  // index.
  if (language < 0 || language >= shell::kLanguageCount) language = 0;
  // The id is not tested as the language is: it must be a real text and not PanelText::Count,
  // which is one past the last row.
  return kTable[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

// The language is asked for on each call and not remembered here. After a switch the next call
// returns the new language, while a widget that copied an earlier text keeps it until it is given
// a new one.
std::string_view panel_text(PanelText id) { return panel_text(id, shell::language_index()); }

}  // namespace photo_app::editor::panels
