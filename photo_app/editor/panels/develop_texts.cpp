/*
 * Supplies the develop panel's wording in seven languages from one constant table, with a row per
 * DevelopText and a column per language. A lookup turns the id into the row and the language
 * number into the column; the shorter overload takes that number from the shell's current language
 * and passes it on. Both orders are fixed by position alone: a row inserted in the table but not
 * at the same place in the enum shifts every text after it. The row count is written out, so
 * adding a text means raising it too: with too many rows the table doesn't compile, while with too
 * few the remaining rows are silently empty.
 */
#include "photo_app/editor/panels/develop_texts.h"

#include <array>

#include "shell/language.h"

namespace photo_app::editor::panels {
namespace {

using Row = std::array<std::string_view, shell::kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian; one row per
// DevelopText, in its order.
constexpr std::array<Row, 182> kTable{{
    // AutoTip
    {"Sets brightness, contrast, highlights and shadows from the photo itself.",
     "Stellt Helligkeit, Kontrast, Lichter und Tiefen anhand des Fotos selbst ein.",
     "Règle la luminosité, le contraste, les hautes lumières et les ombres d’après la photo elle-même.",
     "Ajusta el brillo, el contraste, las luces y las sombras a partir de la propia foto.",
     "A fényerőt, a kontrasztot, a csúcsfényeket és az árnyékokat magából a fotóból állítja be.",
     "Nastaví jas, kontrast, svetlá a tiene podľa samotnej fotky.",
     "Reglează luminozitatea, contrastul, luminile și umbrele pornind de la fotografia însăși."},
    // ResetTip
    {"Takes every edit off; the photo looks as it was taken.",
     "Nimmt alle Bearbeitungen zurück; das Foto sieht wieder aus wie aufgenommen.",
     "Retire toutes les retouches ; la photo redevient telle qu’elle a été prise.",
     "Quita todos los ajustes; la foto queda como se tomó.",
     "Minden szerkesztést visszavon; a fotó olyan lesz, amilyennek készült.",
     "Odstráni všetky úpravy; fotka vyzerá tak, ako bola odfotená.",
     "Elimină toate editările; fotografia arată ca atunci când a fost făcută."},
    // QuickSky
    {"Bring out the sky",
     "Himmel hervorheben",
     "Faire ressortir le ciel",
     "Realzar el cielo",
     "Ég kiemelése",
     "Zvýrazniť oblohu",
     "Scoate în evidență cerul"},
    // QuickStraighten
    {"Straighten", "Geraderichten", "Redresser", "Enderezar", "Kiegyenesítés", "Vyrovnať", "Îndreaptă"},
    // Light
    {"Light", "Licht", "Lumière", "Luz", "Fény", "Svetlo", "Lumină"},
    // Colour
    {"Colour", "Farbe", "Couleur", "Color", "Szín", "Farba", "Culoare"},
    // ToneCurveTitle
    {"Tone curve",
     "Gradationskurve",
     "Courbe des tons",
     "Curva de tonos",
     "Tónusgörbe",
     "Tónová krivka",
     "Curbă de tonuri"},
    // ColourMixerTitle
    {"Colour mixer",
     "Farbmischer",
     "Mélangeur de couleurs",
     "Mezclador de color",
     "Színkeverő",
     "Mixér farieb",
     "Mixer de culori"},
    // ColourGradingTitle
    {"Colour grading",
     "Farbgebung",
     "Étalonnage des couleurs",
     "Gradación de color",
     "Színezés",
     "Farebné tónovanie",
     "Etalonarea culorilor"},
    // Detail
    {"Detail", "Details", "Détail", "Detalle", "Részletek", "Detail", "Detalii"},
    // Effects
    {"Effects", "Effekte", "Effets", "Efectos", "Effektek", "Efekty", "Efecte"},
    // Lens
    {"Lens", "Objektiv", "Objectif", "Objetivo", "Objektív", "Objektív", "Obiectiv"},
    // Perspective
    {"Perspective", "Perspektive", "Perspective", "Perspectiva", "Perspektíva", "Perspektíva", "Perspectivă"},
    // CameraColours
    {"Camera colours",
     "Kamerafarben",
     "Couleurs de l’appareil",
     "Colores de la cámara",
     "Fényképezőgép színei",
     "Farby fotoaparátu",
     "Culorile aparatului"},
    // BlackAndWhite
    {"Black and white", "Schwarzweiß", "Noir et blanc", "Blanco y negro", "Fekete-fehér", "Čiernobiela", "Alb-negru"},
    // LightCaption
    {"{light}: {mode}",
     "{light}: {mode}",
     "{light} : {mode}",
     "{light}: {mode}",
     "{light}: {mode}",
     "{light}: {mode}",
     "{light}: {mode}"},
    // AsTaken
    {"As taken",
     "Wie aufgenommen",
     "Tel que pris",
     "Como se tomó",
     "Ahogy készült",
     "Ako pri snímaní",
     "Ca la fotografiere"},
    // Automatic
    {"Automatic", "Automatisch", "Automatique", "Automático", "Automatikus", "Automaticky", "Automat"},
    // Daylight
    {"Daylight", "Tageslicht", "Lumière du jour", "Luz de día", "Nappali fény", "Denné svetlo", "Lumină de zi"},
    // Cloudy
    {"Cloudy", "Bewölkt", "Nuageux", "Nublado", "Felhős", "Zamračené", "Înnorat"},
    // ShadeLight
    {"Shade", "Schatten", "Ombre", "Sombra", "Árnyék", "Tieň", "Umbră"},
    // LightBulbs
    {"Light bulbs", "Glühlampen", "Ampoules", "Bombillas", "Izzók", "Žiarovky", "Becuri"},
    // FluorescentTubes
    {"Fluorescent tubes",
     "Leuchtstoffröhren",
     "Tubes fluorescents",
     "Tubos fluorescentes",
     "Fénycsövek",
     "Žiarivky",
     "Tuburi fluorescente"},
    // Flash
    {"Flash", "Blitz", "Flash", "Flash", "Vaku", "Blesk", "Bliț"},
    // YourOwn
    {"Your own", "Eigene", "Personnalisé", "Personalizado", "Saját", "Vlastné", "Personalizat"},
    // LightSource
    {"Light source",
     "Lichtquelle",
     "Source de lumière",
     "Fuente de luz",
     "Fényforrás",
     "Zdroj svetla",
     "Sursă de lumină"},
    // AllChannels
    {"All", "Alle", "Toutes", "Todos", "Mind", "Všetky", "Toate"},
    // Red
    {"Red", "Rot", "Rouge", "Rojo", "Piros", "Červená", "Roșu"},
    // Green
    {"Green", "Grün", "Vert", "Verde", "Zöld", "Zelená", "Verde"},
    // Blue
    {"Blue", "Blau", "Bleu", "Azul", "Kék", "Modrá", "Albastru"},
    // CurveHint
    {"Click to add a point, drag to move it, double-click to remove it.",
     "Klicken fügt einen Punkt hinzu, Ziehen verschiebt ihn, Doppelklicken entfernt ihn.",
     "Cliquez pour ajouter un point, faites-le glisser pour le déplacer, double-cliquez pour le retirer.",
     "Haz clic para añadir un punto, arrástralo para moverlo y haz doble clic para quitarlo.",
     "Kattintással pontot ad hozzá, húzással mozgatja, dupla kattintással eltávolítja.",
     "Kliknutím pridáte bod, potiahnutím ho presuniete, dvojitým kliknutím ho odstránite.",
     "Dă clic pentru a adăuga un punct, trage-l pentru a-l muta, dă dublu clic pentru a-l elimina."},
    // Reds
    {"Reds", "Rottöne", "Rouges", "Rojos", "Vörösek", "Červené", "Roșii"},
    // Oranges
    {"Oranges", "Orangetöne", "Oranges", "Naranjas", "Narancsok", "Oranžové", "Portocalii"},
    // Yellows
    {"Yellows", "Gelbtöne", "Jaunes", "Amarillos", "Sárgák", "Žlté", "Galbene"},
    // Greens
    {"Greens", "Grüntöne", "Verts", "Verdes", "Zöldek", "Zelené", "Verzi"},
    // Aquas
    {"Aquas", "Aquatöne", "Turquoises", "Aguamarinas", "Türkizek", "Tyrkysové", "Turcoaz"},
    // Blues
    {"Blues", "Blautöne", "Bleus", "Azules", "Kékek", "Modré", "Albastre"},
    // Purples
    {"Purples", "Lilatöne", "Violets", "Morados", "Lilák", "Fialové", "Violete"},
    // Magentas
    {"Magentas", "Magentatöne", "Magentas", "Magentas", "Bíborok", "Purpurové", "Magenta"},
    // Middle
    {"Middle", "Mitten", "Tons moyens", "Medios", "Középtónusok", "Stredné tóny", "Tonuri medii"},
    // Everything
    {"Everything", "Alles", "Tout", "Todo", "Minden", "Všetko", "Tot"},
    // WheelHint
    {"Drag on the wheel for the colour; double-click it to start over.",
     "Auf dem Rad ziehen wählt die Farbe; ein Doppelklick fängt von vorn an.",
     "Faites glisser sur la roue pour la couleur ; double-cliquez pour recommencer.",
     "Arrastra sobre la rueda para elegir el color; haz doble clic para empezar de nuevo.",
     "Húzzon a korongon a színért; dupla kattintással kezdheti újra.",
     "Ťahaním po kruhu vyberiete farbu; dvojitým kliknutím začnete odznova.",
     "Trage pe roată pentru culoare; dă dublu clic pe ea pentru a o lua de la capăt."},
    // LevelIt
    {"Level it",
     "Ausrichten",
     "Mettre à niveau",
     "Nivelar",
     "Vízszintbe állítás",
     "Vyrovnať podľa horizontu",
     "Aliniază la orizont"},
    // LevelItTip
    {"Finds the horizon or the upright lines and turns the photo to make them straight.",
     "Sucht den Horizont oder die senkrechten Linien und dreht das Foto, bis sie gerade sind.",
     "Trouve l’horizon ou les lignes verticales et fait pivoter la photo pour les redresser.",
     "Busca el horizonte o las líneas verticales y gira la foto para ponerlas rectas.",
     "Megkeresi a horizontot vagy a függőleges vonalakat, és úgy forgatja el a fotót, hogy egyenesek legyenek.",
     "Nájde horizont alebo zvislé línie a otočí fotku tak, aby boli rovné.",
     "Găsește orizontul sau liniile verticale și rotește fotografia ca să fie drepte."},
    // NoHorizon
    {"No clear horizon or straight lines found. Turn it with the Straighten slider.",
     "Kein klarer Horizont und keine geraden Linien gefunden. Drehen Sie das Foto mit dem Regler „Geraderichten“.",
     "Aucun horizon net ni aucune ligne droite trouvés. Faites pivoter la photo avec le curseur Redresser.",
     "No se encontró un horizonte claro ni líneas rectas. Gírala con el control Enderezar.",
     "Nem található egyértelmű horizont vagy egyenes vonal. Forgassa el a Kiegyenesítés csúszkával.",
     "Nenašiel sa jasný horizont ani rovné čiary. Otočte ju posuvníkom Vyrovnať.",
     "Nu s-a găsit un orizont clar sau linii drepte. Rotește-o cu glisorul Îndreaptă."},
    // Brightness
    {"Brightness", "Helligkeit", "Luminosité", "Brillo", "Fényerő", "Jas", "Luminozitate"},
    // Exposure
    {"Exposure", "Belichtung", "Exposition", "Exposición", "Expozíció", "Expozícia", "Expunere"},
    // Contrast
    {"Contrast", "Kontrast", "Contraste", "Contraste", "Kontraszt", "Kontrast", "Contrast"},
    // Highlights
    {"Highlights", "Lichter", "Hautes lumières", "Luces", "Csúcsfények", "Svetlá", "Lumini"},
    // Shadows
    {"Shadows", "Tiefen", "Ombres", "Sombras", "Árnyékok", "Tiene", "Umbre"},
    // BrightestTones
    {"Brightest tones",
     "Hellste Töne",
     "Tons les plus clairs",
     "Tonos más claros",
     "Legvilágosabb tónusok",
     "Najsvetlejšie tóny",
     "Cele mai luminoase tonuri"},
    // Whites
    {"Whites", "Weiß", "Blancs", "Blancos", "Fehérek", "Biele", "Albe"},
    // DarkestTones
    {"Darkest tones",
     "Dunkelste Töne",
     "Tons les plus sombres",
     "Tonos más oscuros",
     "Legsötétebb tónusok",
     "Najtmavšie tóny",
     "Cele mai întunecate tonuri"},
    // Blacks
    {"Blacks", "Schwarz", "Noirs", "Negros", "Feketék", "Čierne", "Negre"},
    // Warmth
    {"Warmth", "Wärme", "Chaleur", "Calidez", "Melegség", "Teplota farieb", "Căldură"},
    // Temperature
    {"Temperature", "Temperatur", "Température", "Temperatura", "Színhőmérséklet", "Teplota", "Temperatură"},
    // Tint
    {"Tint", "Tönung", "Teinte", "Matiz", "Árnyalat", "Odtieň", "Nuanță"},
    // GentleBoost
    {"Gentle colour boost",
     "Sanfte Farbverstärkung",
     "Couleurs ravivées en douceur",
     "Realce suave del color",
     "Finom színerősítés",
     "Jemné oživenie farieb",
     "Intensificare blândă a culorilor"},
    // Vibrance
    {"Vibrance", "Dynamik", "Vibrance", "Intensidad", "Élénkség", "Živosť", "Vibranță"},
    // Saturation
    {"Saturation", "Sättigung", "Saturation", "Saturación", "Telítettség", "Sýtosť", "Saturație"},
    // Sharpen
    {"Sharpen", "Schärfen", "Netteté", "Enfocar", "Élesítés", "Doostrenie", "Accentuare"},
    // SharpeningAmount
    {"Sharpening amount",
     "Schärfen: Betrag",
     "Netteté : gain",
     "Enfoque: cantidad",
     "Élesítés mértéke",
     "Miera doostrenia",
     "Cantitate accentuare"},
    // ReduceNoise
    {"Reduce noise",
     "Rauschen mindern",
     "Réduire le bruit",
     "Reducir ruido",
     "Zajcsökkentés",
     "Potlačiť šum",
     "Reducere zgomot"},
    // LuminanceNoise
    {"Luminance noise reduction",
     "Luminanz-Rauschreduzierung",
     "Réduction du bruit de luminance",
     "Reducción de ruido de luminancia",
     "Fényerőzaj csökkentése",
     "Redukcia jasového šumu",
     "Reducerea zgomotului de luminanță"},
    // SharpenSize
    {"Sharpen size",
     "Größe der Schärfung",
     "Taille de la netteté",
     "Tamaño del enfoque",
     "Élesítés mérete",
     "Veľkosť doostrenia",
     "Mărimea accentuării"},
    // Radius
    {"Radius", "Radius", "Rayon", "Radio", "Sugár", "Polomer", "Rază"},
    // EdgesOnly
    {"Edges only", "Nur Kanten", "Contours seulement", "Solo bordes", "Csak az élek", "Iba hrany", "Doar marginile"},
    // Masking
    {"Masking", "Maskieren", "Masquage", "Máscara", "Maszkolás", "Maskovanie", "Mascare"},
    // ColourSpeckles
    {"Colour speckles",
     "Farbflecken",
     "Taches de couleur",
     "Motas de color",
     "Színes pöttyök",
     "Farebné škvrny",
     "Pete de culoare"},
    // ColorNoise
    {"Color noise reduction",
     "Farb-Rauschreduzierung",
     "Réduction du bruit de couleur",
     "Reducción de ruido de color",
     "Színzaj csökkentése",
     "Redukcia farebného šumu",
     "Reducerea zgomotului de culoare"},
    // FineDetail
    {"Fine detail",
     "Feine Details",
     "Détails fins",
     "Detalle fino",
     "Finom részletek",
     "Jemné detaily",
     "Detalii fine"},
    // Texture
    {"Texture", "Struktur", "Texture", "Textura", "Textúra", "Textúra", "Textură"},
    // LocalContrast
    {"Local contrast",
     "Lokaler Kontrast",
     "Contraste local",
     "Contraste local",
     "Helyi kontraszt",
     "Miestny kontrast",
     "Contrast local"},
    // Clarity
    {"Clarity", "Klarheit", "Clarté", "Claridad", "Tisztaság", "Čistota", "Claritate"},
    // ClearHaze
    {"Clear haze",
     "Dunst lichten",
     "Dissiper la brume",
     "Quitar bruma",
     "Pára eltüntetése",
     "Odstrániť opar",
     "Limpezește ceața"},
    // Dehaze
    {"Dehaze",
     "Dunst entfernen",
     "Correction du voile",
     "Neblina",
     "Párátlanítás",
     "Odstránenie oparu",
     "Eliminare ceață"},
    // Vignette
    {"Vignette", "Vignette", "Vignette", "Viñeta", "Vignettálás", "Vinetácia", "Vignetă"},
    // PostCropVignetting
    {"Post-crop vignetting",
     "Vignettierung nach Freistellen",
     "Vignetage après recadrage",
     "Viñeta tras recorte",
     "Vignettálás vágás után",
     "Vinetácia po orezaní",
     "Vignetare după decupare"},
    // Grain
    {"Grain", "Körnung", "Grain", "Grano", "Szemcsézettség", "Zrnitosť", "Granulație"},
    // Reach
    {"Reach", "Reichweite", "Portée", "Alcance", "Kiterjedés", "Dosah", "Extindere"},
    // Midpoint
    {"Midpoint", "Mittelpunkt", "Point médian", "Punto medio", "Középpont", "Stred", "Punct median"},
    // Roundness
    {"Roundness", "Rundheit", "Rondeur", "Redondez", "Kerekség", "Okrúhlosť", "Rotunjime"},
    // Softness
    {"Softness", "Weichheit", "Douceur", "Suavidad", "Lágyság", "Jemnosť", "Finețe"},
    // Feather
    {"Feather", "Weiche Kante", "Contour progressif", "Desvanecer", "Elmosás", "Prechod", "Estompare"},
    // GrainSize
    {"Grain size",
     "Korngröße",
     "Taille du grain",
     "Tamaño del grano",
     "Szemcseméret",
     "Veľkosť zrna",
     "Mărimea granulei"},
    // Size
    {"Size", "Größe", "Taille", "Tamaño", "Méret", "Veľkosť", "Mărime"},
    // Roughness
    {"Roughness", "Unregelmäßigkeit", "Rugosité", "Aspereza", "Durvaság", "Hrubosť", "Asperitate"},
    // HighlightsCurve
    {"Highlights (curve)",
     "Lichter (Kurve)",
     "Hautes lumières (courbe)",
     "Luces (curva)",
     "Csúcsfények (görbe)",
     "Svetlá (krivka)",
     "Lumini (curbă)"},
    // LightTones
    {"Light tones",
     "Helle Töne",
     "Tons lumineux",
     "Tonos claros",
     "Világos tónusok",
     "Svetlé tóny",
     "Tonuri deschise"},
    // Lights
    {"Lights", "Helle Mitteltöne", "Tons clairs", "Claros", "Világosak", "Svetlé", "Zone luminoase"},
    // DarkTones
    {"Dark tones", "Dunkle Töne", "Tons sombres", "Tonos oscuros", "Sötét tónusok", "Tmavé tóny", "Tonuri închise"},
    // Darks
    {"Darks", "Dunkle Mitteltöne", "Tons foncés", "Oscuros", "Sötétek", "Tmavé", "Zone întunecate"},
    // ShadowsCurve
    {"Shadows (curve)",
     "Tiefen (Kurve)",
     "Ombres (courbe)",
     "Sombras (curva)",
     "Árnyékok (görbe)",
     "Tiene (krivka)",
     "Umbre (curbă)"},
    // ShadeOfColour
    {"Shade", "Nuance", "Nuance", "Matiz", "Színárnyalat", "Odtieň farby", "Tentă"},
    // Hue
    {"Hue", "Farbton", "Teinte", "Tono", "Színezet", "Farebný tón", "Ton"},
    // Strength
    {"Strength", "Stärke", "Intensité", "Fuerza", "Erősség", "Sila", "Intensitate"},
    // Luminance
    {"Luminance", "Luminanz", "Luminance", "Luminancia", "Luminancia", "Luminancia", "Luminanță"},
    // GreyLevel
    {"Grey level", "Graustufe", "Niveau de gris", "Nivel de gris", "Szürkeárnyalat", "Úroveň sivej", "Nivel de gri"},
    // BlackWhiteMix
    {"Black and white mix",
     "Schwarzweiß-Mischung",
     "Mélange noir et blanc",
     "Mezcla de blanco y negro",
     "Fekete-fehér keverés",
     "Čiernobiely mix",
     "Mixaj alb-negru"},
    // Overlap
    {"Overlap", "Überlappung", "Chevauchement", "Solapamiento", "Átfedés", "Prekrytie", "Suprapunere"},
    // Blending
    {"Blending", "Überblendung", "Fusion", "Fusión", "Keverés", "Prelínanie", "Amestecare"},
    // Balance
    {"Balance", "Abgleich", "Équilibre", "Equilibrio", "Egyensúly", "Vyváženie", "Echilibru"},
    // PurpleEdges
    {"Purple edges",
     "Violette Kanten",
     "Bords violets",
     "Bordes morados",
     "Lila szegélyek",
     "Fialové okraje",
     "Margini violete"},
    // DefringePurple
    {"Defringe purple",
     "Violett entfernen",
     "Supprimer les franges violettes",
     "Quitar halos morados",
     "Lila szegély eltávolítása",
     "Odstrániť fialové lemy",
     "Eliminare franjuri violete"},
    // GreenEdges
    {"Green edges",
     "Grüne Kanten",
     "Bords verts",
     "Bordes verdes",
     "Zöld szegélyek",
     "Zelené okraje",
     "Margini verzi"},
    // DefringeGreen
    {"Defringe green",
     "Grün entfernen",
     "Supprimer les franges vertes",
     "Quitar halos verdes",
     "Zöld szegély eltávolítása",
     "Odstrániť zelené lemy",
     "Eliminare franjuri verzi"},
    // BentLines
    {"Bent lines",
     "Gebogene Linien",
     "Lignes courbées",
     "Líneas curvadas",
     "Görbült vonalak",
     "Zakrivené čiary",
     "Linii curbate"},
    // Distortion
    {"Distortion", "Verzerrung", "Distorsion", "Distorsión", "Torzítás", "Skreslenie", "Distorsiune"},
    // DarkCorners
    {"Dark corners",
     "Dunkle Ecken",
     "Coins sombres",
     "Esquinas oscuras",
     "Sötét sarkok",
     "Tmavé rohy",
     "Colțuri întunecate"},
    // LensVignetting
    {"Lens vignetting",
     "Objektiv-Vignettierung",
     "Vignetage de l’objectif",
     "Viñeteado del objetivo",
     "Objektív vignettálása",
     "Vinetácia objektívu",
     "Vignetarea obiectivului"},
    // Lean
    {"Lean", "Neigung", "Inclinaison", "Inclinación", "Dőlés", "Náklon", "Înclinare"},
    // VerticalPerspective
    {"Vertical perspective",
     "Vertikale Perspektive",
     "Perspective verticale",
     "Perspectiva vertical",
     "Függőleges perspektíva",
     "Zvislá perspektíva",
     "Perspectivă verticală"},
    // Turn
    {"Turn", "Schwenk", "Pivotement", "Giro", "Elfordulás", "Natočenie", "Răsucire"},
    // HorizontalPerspective
    {"Horizontal perspective",
     "Horizontale Perspektive",
     "Perspective horizontale",
     "Perspectiva horizontal",
     "Vízszintes perspektíva",
     "Vodorovná perspektíva",
     "Perspectivă orizontală"},
    // Rotate
    {"Rotate", "Drehen", "Rotation", "Rotar", "Forgatás", "Otočenie", "Rotire"},
    // Stretch
    {"Stretch", "Strecken", "Étirer", "Estirar", "Nyújtás", "Natiahnutie", "Alungire"},
    // Aspect
    {"Aspect", "Seitenverhältnis", "Aspect", "Aspecto", "Képarány", "Pomer strán", "Aspect"},
    // Zoom
    {"Zoom", "Zoom", "Zoom", "Zoom", "Nagyítás", "Priblíženie", "Zoom"},
    // Scale
    {"Scale", "Skalieren", "Échelle", "Escala", "Méretezés", "Mierka", "Scalare"},
    // MoveSideways
    {"Move sideways",
     "Seitlich verschieben",
     "Déplacer latéralement",
     "Mover a los lados",
     "Oldalra mozgatás",
     "Posun do strán",
     "Mută lateral"},
    // XOffset
    {"X offset", "X-Versatz", "Décalage X", "Desplazamiento X", "X eltolás", "Posun X", "Decalaj X"},
    // MoveUpDown
    {"Move up or down",
     "Nach oben oder unten",
     "Déplacer vers le haut ou le bas",
     "Mover arriba o abajo",
     "Fel-le mozgatás",
     "Posun hore alebo dole",
     "Mută în sus sau în jos"},
    // YOffset
    {"Y offset", "Y-Versatz", "Décalage Y", "Desplazamiento Y", "Y eltolás", "Posun Y", "Decalaj Y"},
    // ShadowTint
    {"Shadow tint",
     "Schattentönung",
     "Teinte des ombres",
     "Matiz de sombras",
     "Árnyékok árnyalata",
     "Odtieň tieňov",
     "Nuanța umbrelor"},
    // ShadowsTint
    {"Shadows tint",
     "Tönung der Tiefen",
     "Teinte (ombres)",
     "Matiz de las sombras",
     "Árnyékok színezete",
     "Tónovanie tieňov",
     "Tentă umbre"},
    // RedShade
    {"Red shade",
     "Rotnuance",
     "Nuance du rouge",
     "Matiz del rojo",
     "Vörös árnyalata",
     "Odtieň červenej",
     "Nuanța roșului"},
    // RedPrimaryHue
    {"Red primary hue",
     "Rot-Primärwert: Farbton",
     "Teinte primaire rouge",
     "Tono primario rojo",
     "Vörös alapszín színezete",
     "Farebný tón primárnej červenej",
     "Ton primar roșu"},
    // RedStrength
    {"Red strength",
     "Rotstärke",
     "Intensité du rouge",
     "Fuerza del rojo",
     "Vörös erőssége",
     "Sila červenej",
     "Intensitatea roșului"},
    // RedPrimarySaturation
    {"Red primary saturation",
     "Rot-Primärwert: Sättigung",
     "Saturation primaire rouge",
     "Saturación primaria roja",
     "Vörös alapszín telítettsége",
     "Sýtosť primárnej červenej",
     "Saturație primar roșu"},
    // GreenShade
    {"Green shade",
     "Grünnuance",
     "Nuance du vert",
     "Matiz del verde",
     "Zöld árnyalata",
     "Odtieň zelenej",
     "Nuanța verdelui"},
    // GreenPrimaryHue
    {"Green primary hue",
     "Grün-Primärwert: Farbton",
     "Teinte primaire verte",
     "Tono primario verde",
     "Zöld alapszín színezete",
     "Farebný tón primárnej zelenej",
     "Ton primar verde"},
    // GreenStrength
    {"Green strength",
     "Grünstärke",
     "Intensité du vert",
     "Fuerza del verde",
     "Zöld erőssége",
     "Sila zelenej",
     "Intensitatea verdelui"},
    // GreenPrimarySaturation
    {"Green primary saturation",
     "Grün-Primärwert: Sättigung",
     "Saturation primaire verte",
     "Saturación primaria verde",
     "Zöld alapszín telítettsége",
     "Sýtosť primárnej zelenej",
     "Saturație primar verde"},
    // BlueShade
    {"Blue shade",
     "Blaunuance",
     "Nuance du bleu",
     "Matiz del azul",
     "Kék árnyalata",
     "Odtieň modrej",
     "Nuanța albastrului"},
    // BluePrimaryHue
    {"Blue primary hue",
     "Blau-Primärwert: Farbton",
     "Teinte primaire bleue",
     "Tono primario azul",
     "Kék alapszín színezete",
     "Farebný tón primárnej modrej",
     "Ton primar albastru"},
    // BlueStrength
    {"Blue strength",
     "Blaustärke",
     "Intensité du bleu",
     "Fuerza del azul",
     "Kék erőssége",
     "Sila modrej",
     "Intensitatea albastrului"},
    // BluePrimarySaturation
    {"Blue primary saturation",
     "Blau-Primärwert: Sättigung",
     "Saturation primaire bleue",
     "Saturación primaria azul",
     "Kék alapszín telítettsége",
     "Sýtosť primárnej modrej",
     "Saturație primar albastru"},
    // TipExposure
    {"Makes the whole photo lighter or darker. Every 20 is one stop (EV) of light, so 100 is five stops brighter.",
     "Macht das ganze Foto heller oder dunkler. Je 20 entsprechen einer Blendenstufe (EV), 100 ist also fünf Stufen heller.",
     "Éclaircit ou assombrit toute la photo. Chaque tranche de 20 vaut un diaphragme (IL) : 100 éclaircit donc de cinq diaphragmes.",
     "Aclara u oscurece toda la foto. Cada 20 es un paso (EV) de luz, así que 100 es cinco pasos más claro.",
     "Az egész fotót világosítja vagy sötétíti. Minden 20 egy fényértéknyi (EV) lépés, így a 100 öt lépéssel világosabb.",
     "Zosvetlí alebo stmaví celú fotku. Každých 20 je jeden stupeň (EV) svetla, takže 100 je o päť stupňov jasnejšie.",
     "Face întreaga fotografie mai luminoasă sau mai întunecată. Fiecare 20 înseamnă o treaptă (EV) de lumină, deci 100 înseamnă cinci trepte mai luminos."},
    // TipContrast
    {"The difference between the light and dark parts.",
     "Der Unterschied zwischen hellen und dunklen Bereichen.",
     "L’écart entre les parties claires et sombres.",
     "La diferencia entre las partes claras y oscuras.",
     "A világos és a sötét részek közötti különbség.",
     "Rozdiel medzi svetlými a tmavými časťami.",
     "Diferența dintre părțile luminoase și cele întunecate."},
    // TipHighlights
    {"Brings back detail in bright parts such as the sky.",
     "Holt Details in hellen Bereichen wie dem Himmel zurück.",
     "Récupère les détails des parties claires, comme le ciel.",
     "Recupera el detalle de las partes claras, como el cielo.",
     "Visszahozza a részleteket a világos részekben, például az égen.",
     "Vráti detaily vo svetlých častiach, napríklad na oblohe.",
     "Readuce detaliile în părțile luminoase, cum ar fi cerul."},
    // TipShadows
    {"Lightens or darkens the dark parts without touching the rest.",
     "Hellt dunkle Bereiche auf oder dunkelt sie ab, ohne den Rest zu verändern.",
     "Éclaircit ou assombrit les parties sombres sans toucher au reste.",
     "Aclara u oscurece las partes oscuras sin tocar el resto.",
     "A sötét részeket világosítja vagy sötétíti, a többihez nem nyúl.",
     "Zosvetlí alebo stmaví tmavé časti a zvyšok nechá tak.",
     "Luminează sau întunecă părțile întunecate fără să atingă restul."},
    // TipWhites
    {"Sets how bright the brightest parts become.",
     "Legt fest, wie hell die hellsten Bereiche werden.",
     "Règle la clarté des parties les plus claires.",
     "Fija lo claras que quedan las partes más claras.",
     "Beállítja, milyen világosak legyenek a legvilágosabb részek.",
     "Určí, aké jasné budú najsvetlejšie časti.",
     "Stabilește cât de luminoase devin cele mai luminoase părți."},
    // TipBlacks
    {"Sets how dark the darkest parts become.",
     "Legt fest, wie dunkel die dunkelsten Bereiche werden.",
     "Règle la profondeur des parties les plus sombres.",
     "Fija lo oscuras que quedan las partes más oscuras.",
     "Beállítja, milyen sötétek legyenek a legsötétebb részek.",
     "Určí, aké tmavé budú najtmavšie časti.",
     "Stabilește cât de întunecate devin cele mai întunecate părți."},
    // TipTemperature
    {"Makes colours warmer (yellow) or cooler (blue).",
     "Macht die Farben wärmer (gelb) oder kühler (blau).",
     "Rend les couleurs plus chaudes (jaune) ou plus froides (bleu).",
     "Hace los colores más cálidos (amarillo) o más fríos (azul).",
     "Melegebbé (sárga) vagy hidegebbé (kék) teszi a színeket.",
     "Urobí farby teplejšie (žltá) alebo chladnejšie (modrá).",
     "Face culorile mai calde (galben) sau mai reci (albastru)."},
    // TipTint
    {"Moves colours towards green or magenta.",
     "Verschiebt die Farben in Richtung Grün oder Magenta.",
     "Déplace les couleurs vers le vert ou le magenta.",
     "Lleva los colores hacia el verde o el magenta.",
     "A színeket a zöld vagy a bíbor felé tolja.",
     "Posunie farby smerom k zelenej alebo purpurovej.",
     "Deplasează culorile spre verde sau magenta."},
    // TipVibrance
    {"Livens up dull colours and spares skin tones.",
     "Belebt blasse Farben und schont Hauttöne.",
     "Ravive les couleurs ternes en épargnant les tons chair.",
     "Aviva los colores apagados y respeta los tonos de piel.",
     "Felélénkíti a fakó színeket, a bőrtónusokat kíméli.",
     "Oživí nevýrazné farby a šetrí tóny pleti.",
     "Înviorează culorile șterse și cruță tonurile pielii."},
    // TipSaturation
    {"Makes every colour stronger or weaker.",
     "Macht jede Farbe kräftiger oder schwächer.",
     "Renforce ou atténue toutes les couleurs.",
     "Hace todos los colores más intensos o más suaves.",
     "Minden színt erősebbé vagy gyengébbé tesz.",
     "Zosilní alebo zoslabí všetky farby.",
     "Face fiecare culoare mai puternică sau mai slabă."},
    // TipSharpen
    {"Makes edges and fine detail crisper.",
     "Macht Kanten und feine Details knackiger.",
     "Rend les contours et les détails fins plus nets.",
     "Hace más nítidos los bordes y el detalle fino.",
     "Élesebbé teszi az éleket és a finom részleteket.",
     "Zaostrí hrany a jemné detaily.",
     "Face marginile și detaliile fine mai clare."},
    // TipNoise
    {"Smooths the grainy speckles of photos taken in dim light.",
     "Glättet das körnige Rauschen von Fotos, die bei wenig Licht entstanden sind.",
     "Lisse les grains des photos prises en faible lumière.",
     "Suaviza el grano de las fotos tomadas con poca luz.",
     "Elsimítja a gyenge fényben készült fotók szemcsés foltjait.",
     "Vyhladí zrnitý šum fotiek urobených pri slabom svetle.",
     "Netezește granulația fotografiilor făcute în lumină slabă."},
    // TipRadius
    {"How wide the sharpened edges are.",
     "Wie breit die geschärften Kanten sind.",
     "La largeur des contours accentués.",
     "Lo anchos que son los bordes enfocados.",
     "Milyen szélesek az élesített élek.",
     "Aké široké sú doostrené hrany.",
     "Cât de late sunt marginile accentuate."},
    // TipMasking
    {"Keeps sharpening off smooth areas such as sky and skin.",
     "Hält das Schärfen von glatten Flächen wie Himmel und Haut fern.",
     "Épargne la netteté aux zones lisses comme le ciel et la peau.",
     "Evita enfocar zonas lisas como el cielo y la piel.",
     "Az élesítést távol tartja a sima felületektől, például az égtől és a bőrtől.",
     "Nedoostruje hladké plochy ako obloha a pleť.",
     "Ferește de accentuare zonele netede, cum ar fi cerul și pielea."},
    // TipColourNoise
    {"Removes coloured blotches in dark areas.",
     "Entfernt farbige Flecken in dunklen Bereichen.",
     "Supprime les taches colorées dans les zones sombres.",
     "Elimina las manchas de color en las zonas oscuras.",
     "Eltávolítja a színes foltokat a sötét részekről.",
     "Odstráni farebné fľaky v tmavých oblastiach.",
     "Elimină petele colorate din zonele întunecate."},
    // TipTexture
    {"Brings out or softens small detail such as skin or leaves.",
     "Betont oder glättet kleine Details wie Haut oder Blätter.",
     "Accentue ou adoucit les petits détails comme la peau ou les feuilles.",
     "Realza o suaviza el detalle pequeño, como la piel o las hojas.",
     "Kiemeli vagy lágyítja az apró részleteket, például a bőrt vagy a leveleket.",
     "Zvýrazní alebo zjemní drobné detaily, ako je pleť či listy.",
     "Scoate în evidență sau estompează detaliile mici, cum ar fi pielea sau frunzele."},
    // TipClarity
    {"Adds punch to mid-size shapes, or softens them.",
     "Gibt mittelgroßen Formen mehr Biss oder macht sie weicher.",
     "Donne du relief aux formes moyennes, ou les adoucit.",
     "Da fuerza a las formas medianas o las suaviza.",
     "Erőt ad a közepes méretű formáknak, vagy lágyítja őket.",
     "Dodá stredne veľkým tvarom razanciu alebo ich zjemní.",
     "Dă forță formelor de mărime medie sau le estompează."},
    // TipDehaze
    {"Cuts through haze and mist, or adds it for a dreamy look.",
     "Durchdringt Dunst und Nebel oder fügt ihn für eine verträumte Wirkung hinzu.",
     "Perce la brume et le brouillard, ou en ajoute pour un effet rêveur.",
     "Atraviesa la bruma y la niebla, o la añade para un aire soñador.",
     "Átlát a párán és a ködön, vagy álomszerű hatásért hozzáadja.",
     "Preráža opar a hmlu, alebo ich pridá pre snový vzhľad.",
     "Străpunge ceața și pâcla sau o adaugă pentru un aspect visător."},
    // TipVignette
    {"Darkens or lightens the corners to draw the eye in.",
     "Dunkelt die Ecken ab oder hellt sie auf, um den Blick zu lenken.",
     "Assombrit ou éclaircit les coins pour attirer le regard.",
     "Oscurece o aclara las esquinas para atraer la mirada.",
     "Sötétíti vagy világosítja a sarkokat, hogy a tekintet befelé forduljon.",
     "Stmaví alebo zosvetlí rohy, aby pritiahla pohľad.",
     "Întunecă sau luminează colțurile ca să atragă privirea."},
    // TipGrain
    {"Adds the grain of film.",
     "Fügt die Körnung eines Films hinzu.",
     "Ajoute le grain de la pellicule.",
     "Añade el grano de la película.",
     "Filmszemcsét ad hozzá.",
     "Pridá zrno filmu.",
     "Adaugă granulația filmului."},
    // TipReach
    {"How far the effect reaches into the photo.",
     "Wie weit die Wirkung ins Foto hineinreicht.",
     "Jusqu’où l’effet s’étend dans la photo.",
     "Hasta dónde llega el efecto dentro de la foto.",
     "Milyen messzire ér be a hatás a fotóba.",
     "Ako ďaleko do fotky efekt siaha.",
     "Cât de departe pătrunde efectul în fotografie."},
    // TipRoundness
    {"Makes the shape rounder or closer to the frame.",
     "Macht die Form runder oder passt sie dem Rahmen an.",
     "Rend la forme plus ronde ou plus proche du cadre.",
     "Hace la forma más redonda o más parecida al marco.",
     "Kerekebbé teszi a formát, vagy közelíti a kerethez.",
     "Urobí tvar okrúhlejší alebo bližší rámu.",
     "Face forma mai rotundă sau mai apropiată de cadru."},
    // TipFeather
    {"How gently the effect fades out at its edge.",
     "Wie sanft die Wirkung an ihrem Rand ausläuft.",
     "La douceur avec laquelle l’effet s’estompe sur son bord.",
     "Con qué suavidad se desvanece el efecto en su borde.",
     "Milyen lágyan halványul el a hatás a szélén.",
     "Ako jemne efekt na okraji doznieva.",
     "Cât de lin se estompează efectul la margine."},
    // TipGrainSize
    {"How big each grain is.",
     "Wie groß jedes Korn ist.",
     "La taille de chaque grain.",
     "Lo grande que es cada grano.",
     "Mekkora egy-egy szemcse.",
     "Aké veľké je každé zrnko.",
     "Cât de mare este fiecare granulă."},
    // TipRoughness
    {"How uneven the grain is.",
     "Wie unregelmäßig die Körnung ist.",
     "L’irrégularité du grain.",
     "Lo irregular que es el grano.",
     "Mennyire egyenetlen a szemcsézet.",
     "Aké nerovnomerné je zrno.",
     "Cât de neuniformă este granulația."},
    // TipCurveHighlights
    {"Curve: the brightest tones.",
     "Kurve: die hellsten Töne.",
     "Courbe : les tons les plus clairs.",
     "Curva: los tonos más claros.",
     "Görbe: a legvilágosabb tónusok.",
     "Krivka: najsvetlejšie tóny.",
     "Curbă: cele mai luminoase tonuri."},
    // TipCurveLights
    {"Curve: tones a bit above the middle.",
     "Kurve: Töne etwas über der Mitte.",
     "Courbe : les tons un peu au-dessus du milieu.",
     "Curva: tonos un poco por encima del medio.",
     "Görbe: a középnél kicsit világosabb tónusok.",
     "Krivka: tóny trochu nad stredom.",
     "Curbă: tonuri puțin peste mijloc."},
    // TipCurveDarks
    {"Curve: tones a bit below the middle.",
     "Kurve: Töne etwas unter der Mitte.",
     "Courbe : les tons un peu en dessous du milieu.",
     "Curva: tonos un poco por debajo del medio.",
     "Görbe: a középnél kicsit sötétebb tónusok.",
     "Krivka: tóny trochu pod stredom.",
     "Curbă: tonuri puțin sub mijloc."},
    // TipCurveShadows
    {"Curve: the darkest tones.",
     "Kurve: die dunkelsten Töne.",
     "Courbe : les tons les plus sombres.",
     "Curva: los tonos más oscuros.",
     "Görbe: a legsötétebb tónusok.",
     "Krivka: najtmavšie tóny.",
     "Curbă: cele mai întunecate tonuri."},
    // TipThisColour
    {"Changes only this colour.",
     "Ändert nur diese Farbe.",
     "Ne modifie que cette couleur.",
     "Cambia solo este color.",
     "Csak ezt a színt változtatja meg.",
     "Zmení iba túto farbu.",
     "Schimbă doar această culoare."},
    // TipRangeLuminance
    {"Lightens or darkens this range of tones.",
     "Hellt diesen Tonbereich auf oder dunkelt ihn ab.",
     "Éclaircit ou assombrit cette plage de tons.",
     "Aclara u oscurece este rango de tonos.",
     "Világosítja vagy sötétíti ezt a tónustartományt.",
     "Zosvetlí alebo stmaví tento rozsah tónov.",
     "Luminează sau întunecă această gamă de tonuri."},
    // TipBlending
    {"How much the shadow, middle and highlight colours overlap.",
     "Wie stark sich die Farben von Tiefen, Mitten und Lichtern überlappen.",
     "Dans quelle mesure les couleurs des ombres, des tons moyens et des hautes lumières se chevauchent.",
     "Cuánto se solapan los colores de sombras, medios y luces.",
     "Mennyire fedik át egymást az árnyékok, a középtónusok és a csúcsfények színei.",
     "Nakoľko sa prekrývajú farby tieňov, stredných tónov a svetiel.",
     "Cât de mult se suprapun culorile umbrelor, ale tonurilor medii și ale luminilor."},
    // TipBalance
    {"Moves the split between the shadow and highlight colours.",
     "Verschiebt die Grenze zwischen den Farben der Tiefen und der Lichter.",
     "Déplace la limite entre les couleurs des ombres et des hautes lumières.",
     "Desplaza el límite entre los colores de sombras y de luces.",
     "Eltolja a határt az árnyékok és a csúcsfények színei között.",
     "Posunie hranicu medzi farbami tieňov a svetiel.",
     "Mută granița dintre culorile umbrelor și cele ale luminilor."},
    // TipPurple
    {"Removes purple fringes along high-contrast edges.",
     "Entfernt violette Säume an kontrastreichen Kanten.",
     "Supprime les franges violettes le long des contours très contrastés.",
     "Elimina los halos morados en los bordes de alto contraste.",
     "Eltávolítja a lila szegélyeket a nagy kontrasztú élek mentén.",
     "Odstráni fialové lemy pozdĺž kontrastných hrán.",
     "Elimină franjurile violete de-a lungul marginilor cu contrast mare."},
    // TipGreen
    {"Removes green fringes along high-contrast edges.",
     "Entfernt grüne Säume an kontrastreichen Kanten.",
     "Supprime les franges vertes le long des contours très contrastés.",
     "Elimina los halos verdes en los bordes de alto contraste.",
     "Eltávolítja a zöld szegélyeket a nagy kontrasztú élek mentén.",
     "Odstráni zelené lemy pozdĺž kontrastných hrán.",
     "Elimină franjurile verzi de-a lungul marginilor cu contrast mare."},
    // TipDistortion
    {"Straightens lines the lens bent outward or inward.",
     "Begradigt Linien, die das Objektiv nach außen oder innen gebogen hat.",
     "Redresse les lignes que l’objectif a courbées vers l’extérieur ou l’intérieur.",
     "Endereza las líneas que el objetivo curvó hacia fuera o hacia dentro.",
     "Kiegyenesíti az objektív által kifelé vagy befelé hajlított vonalakat.",
     "Vyrovná čiary, ktoré objektív ohol smerom von alebo dnu.",
     "Îndreaptă liniile pe care obiectivul le-a curbat spre exterior sau spre interior."},
    // TipLensVignette
    {"Brightens corners the lens left darker.",
     "Hellt Ecken auf, die das Objektiv dunkler gelassen hat.",
     "Éclaircit les coins que l’objectif a laissés plus sombres.",
     "Aclara las esquinas que el objetivo dejó más oscuras.",
     "Világosítja a sarkokat, amelyeket az objektív sötétebben hagyott.",
     "Zosvetlí rohy, ktoré objektív nechal tmavšie.",
     "Luminează colțurile pe care obiectivul le-a lăsat mai întunecate."},
    // TipVertical
    {"Straightens buildings that lean back.",
     "Richtet Gebäude auf, die nach hinten kippen.",
     "Redresse les bâtiments qui basculent vers l’arrière.",
     "Endereza los edificios que se inclinan hacia atrás.",
     "Kiegyenesíti a hátradőlő épületeket.",
     "Vyrovná budovy, ktoré sa nakláňajú dozadu.",
     "Îndreaptă clădirile care par să se încline pe spate."},
    // TipHorizontal
    {"Fixes a photo taken at an angle to a wall.",
     "Korrigiert ein Foto, das schräg zu einer Wand aufgenommen wurde.",
     "Corrige une photo prise de biais par rapport à un mur.",
     "Corrige una foto tomada en ángulo respecto a una pared.",
     "Kijavítja a falhoz képest ferdén készült fotót.",
     "Opraví fotku urobenú šikmo k stene.",
     "Corectează o fotografie făcută în unghi față de un perete."},
    // TipRotate
    {"Turns the photo inside its frame.",
     "Dreht das Foto in seinem Rahmen.",
     "Fait pivoter la photo dans son cadre.",
     "Gira la foto dentro de su marco.",
     "Elforgatja a fotót a keretén belül.",
     "Otočí fotku v jej ráme.",
     "Rotește fotografia în cadrul ei."},
    // TipAspect
    {"Makes the photo wider or taller.",
     "Macht das Foto breiter oder höher.",
     "Rend la photo plus large ou plus haute.",
     "Hace la foto más ancha o más alta.",
     "Szélesebbé vagy magasabbá teszi a fotót.",
     "Urobí fotku širšou alebo vyššou.",
     "Face fotografia mai lată sau mai înaltă."},
    // TipScale
    {"Enlarges or shrinks the photo inside its frame.",
     "Vergrößert oder verkleinert das Foto in seinem Rahmen.",
     "Agrandit ou réduit la photo dans son cadre.",
     "Amplía o reduce la foto dentro de su marco.",
     "Nagyítja vagy kicsinyíti a fotót a keretén belül.",
     "Zväčší alebo zmenší fotku v jej ráme.",
     "Mărește sau micșorează fotografia în cadrul ei."},
    // TipOffset
    {"Moves the photo inside its frame.",
     "Verschiebt das Foto in seinem Rahmen.",
     "Déplace la photo dans son cadre.",
     "Mueve la foto dentro de su marco.",
     "Elmozdítja a fotót a keretén belül.",
     "Posunie fotku v jej ráme.",
     "Mută fotografia în cadrul ei."},
    // TipShadowTint
    {"Tints the darkest tones green or magenta.",
     "Tönt die dunkelsten Töne grün oder magenta.",
     "Teinte les tons les plus sombres en vert ou en magenta.",
     "Tiñe los tonos más oscuros de verde o magenta.",
     "Zöldre vagy bíborra színezi a legsötétebb tónusokat.",
     "Zafarbí najtmavšie tóny do zelena alebo purpurova.",
     "Colorează cele mai întunecate tonuri în verde sau magenta."},
    // TipPrimaries
    {"Changes how the camera’s base colours come out.",
     "Ändert, wie die Grundfarben der Kamera wiedergegeben werden.",
     "Modifie le rendu des couleurs de base de l’appareil.",
     "Cambia cómo salen los colores básicos de la cámara.",
     "Megváltoztatja, hogyan jelennek meg a fényképezőgép alapszínei.",
     "Zmení, ako vychádzajú základné farby fotoaparátu.",
     "Schimbă felul în care ies culorile de bază ale aparatului."},
}};

}  // namespace

// Finds the text by position: Light is the fifth row and German the second column, so Light with
// language 1 reads row 4, column 1 and gives "Licht". The id is used as an index without a check,
// so it must be a declared DevelopText that has a row in the table. The returned view points at a
// string literal, so it can be kept for the life of the program and nothing needs to be copied or
// freed.
std::string_view develop_text(DevelopText id, int language) {
  // Any language number without a column falls back to English, so -1 and kLanguageCount both read
  // column 0. The check has to come before the cast below, which would turn a negative number into
  // a huge index. It only guards the column number: if kLanguageCount grows, rows without a text
  // for the new language still compile and give an empty view in that column.
  if (language < 0 || language >= shell::kLanguageCount) language = 0;
  return kTable[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

// Asks for the language at every call and caches nothing, so a switch takes effect with the next
// lookup. Views handed out earlier, and strings copied from them into slider rows, keep the
// previous language until they are fetched again. Use the other overload when a text is needed in
// one particular language whatever the current one is.
std::string_view develop_text(DevelopText id) { return develop_text(id, shell::language_index()); }

}  // namespace photo_app::editor::panels
