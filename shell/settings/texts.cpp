/*
 * Turns a text id and a language number into the wording for the Settings window, the update check
 * and the downloadable models. Two compile-time tables hold the texts, with a row for each text
 * and a column for each language. shell_text() and model_text() hand their id to lookup() as the
 * row and the language as the column; the overloads without a language take the current one from
 * language_index(). Position alone links a text to its id and language, so a new text needs its
 * row exactly where its enumerator stands. The returned views point at string literals and stay
 * valid for the whole run.
 */
#include "shell/settings/texts.h"

#include <array>
#include <cstddef>

#include "shell/language.h"

namespace shell::settings {
namespace {

using Row = std::array<std::string_view, kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian.
constexpr std::array<Row, 12> kShellTexts{{
    {"Settings", "Einstellungen", "Paramètres", "Ajustes", "Beállítások", "Nastavenia", "Setări"},
    {"General", "Allgemein", "Général", "General", "Általános", "Všeobecné", "General"},
    {"Appearance", "Darstellung", "Apparence", "Apariencia", "Megjelenés", "Vzhľad", "Aspect"},
    {"About", "Über", "À propos", "Acerca de", "Névjegy", "O aplikácii", "Despre"},
    {"AI Connect", "AI Connect", "AI Connect", "AI Connect", "AI Connect", "AI Connect", "AI Connect"},
    {"OK", "OK", "OK", "Aceptar", "OK", "OK", "OK"},
    {"{app} is up to date", "{app} ist auf dem neuesten Stand", "{app} est à jour", "{app} está actualizado",
     "{app} naprakész", "{app} je aktuálna", "{app} este actualizat"},
    {"Version {version} is the newest one.", "Version {version} ist die neueste.",
     "La version {version} est la plus récente.", "La versión {version} es la más reciente.",
     "Ez a legújabb verzió ({version}).", "Verzia {version} je najnovšia.", "Versiunea {version} este cea mai nouă."},
    {"Couldn’t check for updates", "Suche nach Updates nicht möglich", "Impossible de rechercher les mises à jour",
     "No se pudieron buscar actualizaciones", "Nem sikerült frissítéseket keresni",
     "Aktualizácie sa nepodarilo vyhľadať", "Nu s-au putut căuta actualizări"},
    {"Check your internet connection and try again.", "Prüfen Sie Ihre Internetverbindung und versuchen Sie es erneut.",
     "Vérifiez votre connexion Internet et réessayez.", "Comprueba tu conexión a internet e inténtalo de nuevo.",
     "Ellenőrizze az internetkapcsolatot, és próbálja újra.", "Skontrolujte pripojenie na internet a skúste to znova.",
     "Verifică conexiunea la internet și încearcă din nou."},
    {"This version doesn’t check for updates.", "Diese Version sucht nicht nach Updates.",
     "Cette version ne recherche pas de mises à jour.", "Esta versión no busca actualizaciones.",
     "Ez a verzió nem keres frissítéseket.", "Táto verzia nevyhľadáva aktualizácie.",
     "Această versiune nu caută actualizări."},
    {"Version {version} is available.", "Version {version} ist verfügbar.", "La version {version} est disponible.",
     "La versión {version} está disponible.", "Új verzió érhető el: {version}.", "K dispozícii je verzia {version}.",
     "Versiunea {version} este disponibilă."},
}};

// Rows follow the order of ModelText, columns that of kShellTexts. Give each row all seven texts:
// std::array accepts fewer and leaves the last views empty, and a text forgotten in the middle
// moves the later ones one language to the left, while the row count checked below stays right.
// Units belong to the text and not to the number, because French writes Mo and Go where the other
// languages write MB and GB. Placeholders are filled by name, so {n}, {from} and {to} must be
// spelled alike in every column.
constexpr std::array<Row, 19> kModelTexts{{
    {"On-device models", "Modelle auf dem Gerät", "Modèles sur l’appareil", "Modelos en el dispositivo",
     "Eszközön futó modellek", "Modely v zariadení", "Modele pe dispozitiv"},
    {"{n} MB", "{n} MB", "{n} Mo", "{n} MB", "{n} MB", "{n} MB", "{n} MB"},
    {"{n} GB", "{n} GB", "{n} Go", "{n} GB", "{n} GB", "{n} GB", "{n} GB"},
    {"Translation {from} → {to}", "Übersetzung {from} → {to}", "Traduction {from} → {to}", "Traducción {from} → {to}",
     "Fordítás: {from} → {to}", "Preklad {from} → {to}", "Traducere {from} → {to}"},
    {"Translates documents on this computer.", "Übersetzt Dokumente auf diesem Computer.",
     "Traduit les documents sur cet ordinateur.", "Traduce documentos en este ordenador.",
     "Dokumentumokat fordít ezen a számítógépen.", "Prekladá dokumenty v tomto počítači.",
     "Traduce documente pe acest computer."},
    {"People finder", "Personensuche", "Détecteur de personnes", "Detector de personas", "Személykereső",
     "Vyhľadávač osôb", "Detector de persoane"},
    {"Finds people in each frame, quickly enough for whole clips.",
     "Findet Personen in jedem Bild, schnell genug für ganze Clips.",
     "Trouve les personnes dans chaque image, assez vite pour des clips entiers.",
     "Encuentra personas en cada fotograma, lo bastante rápido para clips enteros.",
     "Minden képkockán megtalálja az embereket, elég gyorsan akár egész klipekhez is.",
     "Nájde osoby v každom zábere, dosť rýchlo aj pre celé klipy.",
     "Găsește persoanele din fiecare cadru, suficient de rapid pentru clipuri întregi."},
    {"Subject finder", "Motivsuche", "Détecteur de sujet", "Detector de sujeto", "Főtéma-kereső",
     "Vyhľadávač hlavného objektu", "Detector de subiect"},
    {"Finds the main subject of a picture to cut it out.", "Findet das Hauptmotiv eines Bildes, um es freizustellen.",
     "Trouve le sujet principal d’une image pour le détourer.",
     "Encuentra el sujeto principal de una imagen para recortarlo.",
     "Megtalálja a kép fő témáját, hogy ki lehessen vágni.",
     "Nájde hlavný objekt obrázka, aby ste ho mohli vystrihnúť.",
     "Găsește subiectul principal al unei imagini pentru a-l decupa."},
    {"Document assistant", "Dokumentassistent", "Assistant de documents", "Asistente de documentos",
     "Dokumentumasszisztens", "Asistent pre dokumenty", "Asistent pentru documente"},
    {"Summarises documents and answers questions about them, in many languages.",
     "Fasst Dokumente zusammen und beantwortet Fragen dazu, in vielen Sprachen.",
     "Résume les documents et répond aux questions à leur sujet, dans de nombreuses langues.",
     "Resume documentos y responde preguntas sobre ellos, en muchos idiomas.",
     "Összefoglalja a dokumentumokat, és válaszol a kérdésekre róluk, sok nyelven.",
     "Zhŕňa dokumenty a odpovedá na otázky o nich, v mnohých jazykoch.",
     "Rezumă documentele și răspunde la întrebări despre ele, în multe limbi."},
    {"Quick speech model", "Schnelles Sprachmodell", "Modèle vocal rapide", "Modelo de voz rápido",
     "Gyors beszédmodell", "Rýchly rečový model", "Model de vorbire rapid"},
    {"Writes down what is said, quickly. Best for clear English.",
     "Schreibt Gesprochenes schnell mit. Am besten für deutliches Englisch.",
     "Transcrit rapidement ce qui est dit. Idéal pour un anglais clair.",
     "Transcribe rápido lo que se dice. Ideal para un inglés claro.",
     "Gyorsan leírja, amit mondanak. Tiszta angol beszédhez a legjobb.",
     "Rýchlo zapíše, čo zaznie. Najlepší pre zreteľnú angličtinu.",
     "Notează rapid ce se spune. Cel mai bun pentru o engleză clară."},
    {"Better speech model", "Besseres Sprachmodell", "Modèle vocal amélioré", "Modelo de voz mejorado",
     "Jobb beszédmodell", "Lepší rečový model", "Model de vorbire mai bun"},
    {"More accurate, also for Hungarian, German and other languages.",
     "Genauer, auch für Ungarisch, Deutsch und andere Sprachen.",
     "Plus précis, aussi pour le hongrois, l’allemand et d’autres langues.",
     "Más preciso, también para húngaro, alemán y otros idiomas.", "Pontosabb, magyarul, németül és más nyelveken is.",
     "Presnejší, aj pre maďarčinu, nemčinu a ďalšie jazyky.", "Mai precis, și pentru maghiară, germană și alte limbi."},
    {"Best speech model", "Bestes Sprachmodell", "Meilleur modèle vocal", "El mejor modelo de voz",
     "Legjobb beszédmodell", "Najlepší rečový model", "Cel mai bun model de vorbire"},
    {"The most accurate in every language. Takes longer.", "Am genauesten in jeder Sprache. Dauert länger.",
     "Le plus précis dans toutes les langues. Plus lent.", "El más preciso en todos los idiomas. Tarda más.",
     "Minden nyelven a legpontosabb. Tovább tart.", "Najpresnejší v každom jazyku. Trvá dlhšie.",
     "Cel mai precis în orice limbă. Durează mai mult."},
    {"Picture model runtime", "Laufzeit für Bildmodelle", "Moteur des modèles d’image", "Motor de modelos de imagen",
     "Képmodell-futtatókörnyezet", "Prostredie pre obrazové modely", "Mediu de rulare pentru modelele de imagine"},
    {"Runs the picture models. Downloaded with the first one.",
     "Führt die Bildmodelle aus. Wird mit dem ersten geladen.",
     "Exécute les modèles d’image. Téléchargé avec le premier.",
     "Ejecuta los modelos de imagen. Se descarga con el primero.",
     "Ez futtatja a képmodelleket. Az elsővel együtt töltődik le.",
     "Spúšťa obrazové modely. Stiahne sa s prvým z nich.", "Rulează modelele de imagine. Se descarcă odată cu primul."},
}};

// Stops the build when a row is added or dropped without its enumerator, or the other way round.
// UpdateAvailable has the value 11, counted from Settings at 0, so the table must have 12 rows.
// Only the number is compared: two rows in swapped order pass this check and show each other's
// text.
static_assert(kShellTexts.size() == static_cast<std::size_t>(ShellText::UpdateAvailable) + 1);
// The same check for the models: RuntimeDescription has the value 18, which asks for 19 rows. A
// row added at the end needs this line to name that row's enumerator.
static_assert(kModelTexts.size() == static_cast<std::size_t>(ModelText::RuntimeDescription) + 1);

// N is deduced from the argument, so one function serves both tables, which are different types
// because one has 12 rows and the other 19. The id is used as the row number just as it comes;
// only the language is corrected. No text is copied: the result is a view of the literal in the
// table.
template <std::size_t N>
std::string_view lookup(const std::array<Row, N>& table, std::size_t id, int language) {
  // A language outside the columns becomes 0, which is English, so -1 and 7 both give the first
  // column. The test has to come before the cast below, where a negative number would turn into a
  // huge unsigned index.
  if (language < 0 || language >= kLanguageCount) language = 0;
  // For ShellText::About and language 1 this reads row 3, column 1, which is "Über"; with language
  // 9 the line above has already changed the column to 0 and the result is "About".
  return table[id][static_cast<std::size_t>(language)];
}

}  // namespace

// For callers that need a certain language whatever the current one is. The enumerator's value
// becomes the row number, so moving an enumerator without its row changes the text it gives.
std::string_view shell_text(ShellText id, int language) {
  return lookup(kShellTexts, static_cast<std::size_t>(id), language);
}
// The current language is read anew on every call, so a switch shows in the next call, while a
// view or string kept from an earlier one stays in the old language.
std::string_view shell_text(ShellText id) { return shell_text(id, language_index()); }

// Works as shell_text() does, on the other table. ModelText is a type of its own, so an id of one
// table cannot be used on the other by mistake.
std::string_view model_text(ModelText id, int language) {
  return lookup(kModelTexts, static_cast<std::size_t>(id), language);
}
// An index from language_index() passes the same range check as one given by the caller.
std::string_view model_text(ModelText id) { return model_text(id, language_index()); }

}  // namespace shell::settings
