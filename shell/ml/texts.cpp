#include "shell/ml/texts.h"

#include <array>
#include <cstddef>

#include "shell/language.h"

namespace shell::ml {
namespace {

using Row = std::array<std::string_view, kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian.
constexpr std::array<Row, 16> kTexts{{
    {"{name} is ready.", "{name} ist bereit.", "{name} est prêt.", "{name} está listo.", "{name} használatra kész.",
     "Pripravené: {name}.", "{name} este gata."},
    {"The download did not finish: {reason}", "Der Download wurde nicht abgeschlossen: {reason}",
     "Le téléchargement n’a pas abouti\u00a0: {reason}", "La descarga no terminó: {reason}",
     "A letöltés nem fejeződött be: {reason}", "Sťahovanie sa nedokončilo: {reason}",
     "Descărcarea nu s-a terminat: {reason}"},
    {"The file arrived damaged and was thrown away. Try again.",
     "Die Datei kam beschädigt an und wurde verworfen. Versuchen Sie es erneut.",
     "Le fichier est arrivé endommagé et a été supprimé. Réessayez.",
     "El archivo llegó dañado y se descartó. Inténtalo de nuevo.",
     "A fájl sérülten érkezett, ezért törölve lett. Próbálja újra.",
     "Súbor prišiel poškodený a bol zahodený. Skúste to znova.",
     "Fișierul a sosit deteriorat și a fost șters. Încearcă din nou."},
    {"A downloaded model was damaged on this computer and was removed. Download it again to use it.",
     "Ein geladenes Modell war auf diesem Computer beschädigt und wurde entfernt. Laden Sie es erneut, um es zu "
     "verwenden.",
     "Un modèle téléchargé était endommagé sur cet ordinateur et a été supprimé. Téléchargez-le à nouveau pour "
     "l’utiliser.",
     "Un modelo descargado estaba dañado en este ordenador y se eliminó. Descárgalo de nuevo para usarlo.",
     "Egy letöltött modell megsérült ezen a számítógépen, ezért eltávolítottuk. A használatához töltse le újra.",
     "Stiahnutý model bol v tomto počítači poškodený a bol odstránený. Ak ho chcete použiť, stiahnite ho znova.",
     "Un model descărcat era deteriorat pe acest computer și a fost eliminat. Descarcă-l din nou ca să-l folosești."},
    {"{size}, once. It then works offline on this computer, and nothing you open leaves it.",
     "{size}, einmalig. Danach funktioniert es offline auf diesem Computer, und nichts, was Sie öffnen, verlässt ihn.",
     "{size}, une seule fois. Il fonctionne ensuite hors ligne sur cet ordinateur, et rien de ce que vous ouvrez "
     "n’en sort.",
     "{size}, una sola vez. Después funciona sin conexión en este ordenador, y nada de lo que abras sale de él.",
     "{size}, egyszer. Utána offline működik ezen a számítógépen, és semmi, amit megnyit, nem hagyja el.",
     "{size}, jednorazovo. Potom funguje offline v tomto počítači a nič, čo otvoríte, ho neopustí.",
     "{size}, o singură dată. Apoi funcționează offline pe acest computer și nimic din ce deschizi nu pleacă de pe el."},
    {"Download", "Laden", "Télécharger", "Descargar", "Letöltés", "Stiahnuť", "Descarcă"},
    {"Cancel", "Abbrechen", "Annuler", "Cancelar", "Mégse", "Zrušiť", "Anulează"},
    {"Download the {from} → {to} translation model?", "Das Übersetzungsmodell {from} → {to} laden?",
     "Télécharger le modèle de traduction {from} → {to}\u00a0?", "¿Descargar el modelo de traducción {from} → {to}?",
     "Letölti a(z) {from} → {to} fordítási modellt?", "Stiahnuť model prekladu {from} → {to}?",
     "Descarci modelul de traducere {from} → {to}?"},
    {"Download the people finder?", "Die Personensuche laden?", "Télécharger le détecteur de personnes\u00a0?",
     "¿Descargar el detector de personas?", "Letölti a személykeresőt?", "Stiahnuť vyhľadávač osôb?",
     "Descarci detectorul de persoane?"},
    {"Download the subject finder?", "Die Motivsuche laden?", "Télécharger le détecteur de sujet\u00a0?",
     "¿Descargar el detector de sujeto?", "Letölti a főtéma-keresőt?", "Stiahnuť vyhľadávač hlavného objektu?",
     "Descarci detectorul de subiect?"},
    {"Download the document assistant?", "Den Dokumentassistenten laden?",
     "Télécharger l’assistant de documents\u00a0?", "¿Descargar el asistente de documentos?",
     "Letölti a dokumentumasszisztenst?", "Stiahnuť asistenta pre dokumenty?", "Descarci asistentul pentru documente?"},
    {"Download the quick speech model?", "Das schnelle Sprachmodell laden?",
     "Télécharger le modèle vocal rapide\u00a0?", "¿Descargar el modelo de voz rápido?",
     "Letölti a gyors beszédmodellt?", "Stiahnuť rýchly rečový model?", "Descarci modelul de vorbire rapid?"},
    {"Download the better speech model?", "Das bessere Sprachmodell laden?",
     "Télécharger le modèle vocal amélioré\u00a0?", "¿Descargar el modelo de voz mejorado?",
     "Letölti a jobb beszédmodellt?", "Stiahnuť lepší rečový model?", "Descarci modelul de vorbire mai bun?"},
    {"Download the best speech model?", "Das beste Sprachmodell laden?",
     "Télécharger le meilleur modèle vocal\u00a0?", "¿Descargar el mejor modelo de voz?",
     "Letölti a legjobb beszédmodellt?", "Stiahnuť najlepší rečový model?", "Descarci cel mai bun model de vorbire?"},
    {"Download the picture model runtime?", "Die Laufzeit für Bildmodelle laden?",
     "Télécharger le moteur des modèles d’image\u00a0?", "¿Descargar el motor de modelos de imagen?",
     "Letölti a képmodell-futtatókörnyezetet?", "Stiahnuť prostredie pre obrazové modely?",
     "Descarci mediul de rulare pentru modelele de imagine?"},
    {"Downloading {n}%", "Wird geladen: {n}\u00a0%", "Téléchargement\u00a0: {n}\u00a0%", "Descargando: {n}\u00a0%",
     "Letöltés: {n}%", "Sťahuje sa: {n}\u00a0%", "Se descarcă: {n}\u00a0%"},
}};

// Ties the table to the enum: Downloading has to be the last value, 15, to match the 16 rows. To
// add a text, give it a value before Downloading, put its row at the same position and raise the
// array size. The sum covers only the declared size, so the order of the rows, and that each one
// is written out, is up to whoever edits them.
static_assert(kTexts.size() == static_cast<std::size_t>(MlText::Downloading) + 1);

}  // namespace

// The id is the row and the language the column: Downloading in column 6 is row 15, "Se descarcă",
// while column 0 of the same row is "Downloading {n}%". An unknown language gives the English text
// instead of an error. The id has no such fallback and must be one of the enum's values.
std::string_view ml_text(MlText id, int language) {
  // Has to come before the casts below: -1 turned into std::size_t would be a huge index, and
  // array's operator[] does not have to check its range.
  if (language < 0 || language >= kLanguageCount) language = 0;
  return kTexts[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

// Asks for the language on every call and keeps nothing. A view obtained earlier stays in the
// language it was fetched in, so a caller that wants the text in another language has to ask
// again.
std::string_view ml_text(MlText id) { return ml_text(id, language_index()); }

}  // namespace shell::ml
