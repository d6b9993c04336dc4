/*
 * Keeps the texts of AI Connect in one compile-time table and finds them by text and language. The
 * AiText value picks the row and the language number picks the column, with English for a number
 * outside the table. One overload takes the number from its caller; the other asks
 * language_index() and goes through the first, so both share the same check. What comes back is a
 * raw template: marks such as {client}, {app} or {count} are still in it, and the caller has to
 * fill them before showing the text.
 */
#include "shell/ai/approval/texts.h"

#include <array>

#include "shell/language.h"

namespace shell::ai {
namespace {

using Row = std::array<std::string_view, kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian.
constexpr std::array<Row, 36> kTable{{
    {"{client} wants to do this", "{client} möchte Folgendes tun", "{client} souhaite faire ceci",
     "{client} quiere hacer esto", "{client} ezt szeretné tenni", "{client} chce urobiť toto",
     "{client} vrea să facă asta"},
    {"Document: {name}", "Dokument: {name}", "Document : {name}", "Documento: {name}", "Dokumentum: {name}",
     "Dokument: {name}", "Document: {name}"},
    {"and {count} more", "und {count} weitere", "et {count} de plus", "y {count} más", "és még {count}",
     "a ďalšie {count}", "și încă {count}"},
    {"You can undo this afterwards with Undo.", "Sie können das danach mit „Widerrufen“ rückgängig machen.",
     "Vous pourrez l’annuler ensuite avec Annuler.", "Después puedes deshacerlo con Deshacer.",
     "Ezt utána a Visszavonással visszacsinálhatja.", "Potom to môžete vrátiť príkazom Späť.",
     "Poți anula apoi cu Anulează."},
    {"Don’t Allow", "Nicht erlauben", "Ne pas autoriser", "No permitir", "Nem engedélyezem", "Nepovoliť",
     "Nu permite"},
    {"Allow for This Session", "Für diese Sitzung erlauben", "Autoriser pour cette session",
     "Permitir en esta sesión", "Engedélyezés erre a munkamenetre", "Povoliť pre túto reláciu",
     "Permite pentru această sesiune"},
    {"Allow Once", "Einmal erlauben", "Autoriser une fois", "Permitir una vez", "Engedélyezés egyszer",
     "Povoliť raz", "Permite o dată"},
    {"Let an AI assistant on this computer, such as Claude or Codex, work with {app}. It can read the documents you "
     "have open and make the changes you approve. Every change can be undone.",
     "Lassen Sie einen KI-Assistenten auf diesem Computer, etwa Claude oder Codex, mit {app} arbeiten. Er kann die "
     "geöffneten Dokumente lesen und die Änderungen vornehmen, die Sie erlauben. Jede Änderung lässt sich widerrufen.",
     "Laissez un assistant d’IA de cet ordinateur, comme Claude ou Codex, travailler avec {app}. Il peut lire les "
     "documents ouverts et faire les modifications que vous autorisez. Chaque modification peut être annulée.",
     "Deja que un asistente de IA de este ordenador, como Claude o Codex, trabaje con {app}. Puede leer los "
     "documentos abiertos y hacer los cambios que apruebes. Todos los cambios se pueden deshacer.",
     "Engedje, hogy egy MI-asszisztens ezen a számítógépen, például a Claude vagy a Codex, a(z) {app} alkalmazással "
     "dolgozzon. Olvashatja a megnyitott dokumentumokat, és elvégezheti a jóváhagyott módosításokat. Minden "
     "módosítás visszavonható.",
     "Nechajte asistenta AI na tomto počítači, napríklad Claude alebo Codex, pracovať s aplikáciou {app}. Môže čítať "
     "otvorené dokumenty a robiť zmeny, ktoré schválite. Každú zmenu možno vrátiť.",
     "Permite unui asistent AI de pe acest computer, precum Claude sau Codex, să lucreze cu {app}. Poate citi "
     "documentele deschise și poate face modificările pe care le aprobi. Orice modificare poate fi anulată."},
    {"AI Connect could not start. Try again, or restart {app}.",
     "AI Connect konnte nicht starten. Versuchen Sie es erneut oder starten Sie {app} neu.",
     "AI Connect n’a pas pu démarrer. Réessayez ou redémarrez {app}.",
     "AI Connect no se pudo iniciar. Inténtalo de nuevo o reinicia {app}.",
     "Az AI Connect nem tudott elindulni. Próbálja újra, vagy indítsa újra a(z) {app} alkalmazást.",
     "AI Connect sa nepodarilo spustiť. Skúste to znova alebo reštartujte {app}.",
     "AI Connect nu a putut porni. Încearcă din nou sau repornește {app}."},
    {"Off", "Aus", "Désactivé", "Desactivado", "Ki", "Vypnuté", "Oprit"},
    {"Waiting for an assistant", "Wartet auf einen Assistenten", "En attente d’un assistant",
     "Esperando a un asistente", "Asszisztensre vár", "Čaká sa na asistenta", "Se așteaptă un asistent"},
    {"Connected: {clients}", "Verbunden: {clients}", "Connecté : {clients}", "Conectado: {clients}",
     "Csatlakozva: {clients}", "Pripojené: {clients}", "Conectat: {clients}"},
    {"On for this session", "Für diese Sitzung an", "Activé pour cette session", "Activado en esta sesión",
     "Bekapcsolva erre a munkamenetre", "Zapnuté pre túto reláciu", "Pornit pentru această sesiune"},
    {"Stays on until you turn it off or quit {app}. Turning it off disconnects at once.",
     "Bleibt an, bis Sie es ausschalten oder {app} beenden. Beim Ausschalten wird sofort getrennt.",
     "Reste activé jusqu’à ce que vous le désactiviez ou quittiez {app}. Le désactiver déconnecte aussitôt.",
     "Sigue activado hasta que lo desactives o salgas de {app}. Al desactivarlo se desconecta al instante.",
     "Bekapcsolva marad, amíg ki nem kapcsolja, vagy ki nem lép a(z) {app} alkalmazásból. Kikapcsoláskor azonnal "
     "bont.",
     "Zostane zapnuté, kým ho nevypnete alebo neukončíte {app}. Vypnutím sa hneď odpojí.",
     "Rămâne pornit până îl oprești sau închizi {app}. Oprirea deconectează imediat."},
    {"Changes are allowed without asking until the end of this session.",
     "Änderungen sind bis zum Ende dieser Sitzung ohne Nachfrage erlaubt.",
     "Les modifications sont autorisées sans demander jusqu’à la fin de cette session.",
     "Los cambios se permiten sin preguntar hasta el final de esta sesión.",
     "A módosítások a munkamenet végéig kérdés nélkül engedélyezettek.",
     "Zmeny sú povolené bez pýtania až do konca tejto relácie.",
     "Modificările sunt permise fără întrebare până la sfârșitul acestei sesiuni."},
    {"Ask Every Time", "Jedes Mal fragen", "Demander à chaque fois", "Preguntar siempre", "Mindig kérdezzen",
     "Pýtať sa zakaždým", "Întreabă de fiecare dată"},
    {"Assistants on this computer", "Assistenten auf diesem Computer", "Assistants sur cet ordinateur",
     "Asistentes en este ordenador", "Asszisztensek ezen a számítógépen", "Asistenti na tomto počítači",
     "Asistenți pe acest computer"},
    {"Set Up adds {app} to the assistant. Restart the assistant afterwards.",
     "„Einrichten“ fügt {app} zum Assistenten hinzu. Starten Sie den Assistenten danach neu.",
     "Configurer ajoute {app} à l’assistant. Redémarrez ensuite l’assistant.",
     "Configurar añade {app} al asistente. Después, reinicia el asistente.",
     "A Beállítás hozzáadja a(z) {app} alkalmazást az asszisztenshez. Utána indítsa újra az asszisztenst.",
     "Nastaviť pridá {app} do asistenta. Potom asistenta reštartujte.",
     "Configurează adaugă {app} la asistent. Apoi repornește asistentul."},
    {"{app} is running from a temporary place, such as a mounted disk image or a temporary folder. Install it in a "
     "lasting place and open it from there, then set up assistants.",
     "{app} läuft von einem vorübergehenden Ort, etwa einem eingehängten Abbild oder einem temporären Ordner. "
     "Installieren Sie es an einem festen Ort, öffnen Sie es von dort und richten Sie dann Assistenten ein.",
     "{app} s’exécute depuis un emplacement temporaire, comme une image disque montée ou un dossier temporaire. "
     "Installez-le dans un emplacement durable et ouvrez-le depuis celui-ci, puis configurez les assistants.",
     "{app} se está ejecutando desde un lugar temporal, como una imagen de disco montada o una carpeta temporal. "
     "Instálalo en un lugar permanente y ábrelo desde allí; después configura los asistentes.",
     "A(z) {app} ideiglenes helyről fut, például csatolt lemezképről vagy ideiglenes mappából. Telepítse állandó "
     "helyre, és onnan nyissa meg, majd állítsa be az asszisztenseket.",
     "{app} beží z dočasného miesta, napríklad z pripojeného obrazu disku alebo dočasného priečinka. Nainštalujte ho "
     "na trvalé miesto, otvorte ho odtiaľ a potom nastavte asistentov.",
     "{app} rulează dintr-un loc temporar, cum ar fi o imagine de disc montată sau un dosar temporar. Instalează-l "
     "într-un loc permanent și deschide-l de acolo, apoi configurează asistenții."},
    {"Not found on this computer", "Auf diesem Computer nicht gefunden", "Introuvable sur cet ordinateur",
     "No se encuentra en este ordenador", "Nem található ezen a számítógépen", "Na tomto počítači sa nenašiel",
     "Nu a fost găsit pe acest computer"},
    {"Not set up yet", "Noch nicht eingerichtet", "Pas encore configuré", "Aún sin configurar", "Még nincs beállítva",
     "Zatiaľ nenastavené", "Neconfigurat încă"},
    {"Set up", "Eingerichtet", "Configuré", "Configurado", "Beállítva", "Nastavené", "Configurat"},
    {"Set up for {app} in another folder", "Für {app} in einem anderen Ordner eingerichtet",
     "Configuré pour {app} dans un autre dossier", "Configurado para {app} en otra carpeta",
     "Egy másik mappában lévő {app} alkalmazásra beállítva", "Nastavené pre {app} v inom priečinku",
     "Configurat pentru {app} din alt dosar"},
    {"Its settings file could not be read", "Seine Einstellungsdatei konnte nicht gelesen werden",
     "Son fichier de réglages n’a pas pu être lu", "No se pudo leer su archivo de ajustes",
     "A beállításfájlja nem olvasható", "Jeho súbor nastavení sa nepodarilo prečítať",
     "Fișierul său de setări nu a putut fi citit"},
    {"Set Up", "Einrichten", "Configurer", "Configurar", "Beállítás", "Nastaviť", "Configurează"},
    {"Update", "Aktualisieren", "Mettre à jour", "Actualizar", "Frissítés", "Aktualizovať", "Actualizează"},
    {"Remove", "Entfernen", "Supprimer", "Quitar", "Eltávolítás", "Odstrániť", "Elimină"},
    {"Other assistants", "Andere Assistenten", "Autres assistants", "Otros asistentes", "Más asszisztensek",
     "Iní asistenti", "Alți asistenți"},
    {"Copy the settings and paste them into any app that works with MCP servers.",
     "Kopieren Sie die Einstellungen und fügen Sie sie in eine App ein, die mit MCP-Servern arbeitet.",
     "Copiez les réglages et collez-les dans toute app qui fonctionne avec des serveurs MCP.",
     "Copia los ajustes y pégalos en cualquier app que funcione con servidores MCP.",
     "Másolja ki a beállításokat, és illessze be bármely alkalmazásba, amely MCP-kiszolgálókkal működik.",
     "Skopírujte nastavenia a vložte ich do ľubovoľnej aplikácie, ktorá pracuje so servermi MCP.",
     "Copiază setările și lipește-le în orice aplicație care lucrează cu servere MCP."},
    {"Copy Settings", "Einstellungen kopieren", "Copier les réglages", "Copiar ajustes", "Beállítások másolása",
     "Kopírovať nastavenia", "Copiază setările"},
    {"Copied", "Kopiert", "Copié", "Copiado", "Másolva", "Skopírované", "Copiat"},
    {"Done. Restart {assistant} to finish.", "Fertig. Starten Sie {assistant} neu, um abzuschließen.",
     "C’est fait. Redémarrez {assistant} pour terminer.", "Listo. Reinicia {assistant} para terminar.",
     "Kész. A befejezéshez indítsa újra: {assistant}.", "Hotovo. Na dokončenie reštartujte {assistant}.",
     "Gata. Repornește {assistant} pentru a termina."},
    {"Removed. Restart {assistant} to finish.", "Entfernt. Starten Sie {assistant} neu, um abzuschließen.",
     "Supprimé. Redémarrez {assistant} pour terminer.", "Quitado. Reinicia {assistant} para terminar.",
     "Eltávolítva. A befejezéshez indítsa újra: {assistant}.", "Odstránené. Na dokončenie reštartujte {assistant}.",
     "Eliminat. Repornește {assistant} pentru a termina."},
    {"The settings of {assistant} could not be changed. They were left as they were.",
     "Die Einstellungen von {assistant} konnten nicht geändert werden. Sie blieben unverändert.",
     "Les réglages de {assistant} n’ont pas pu être modifiés. Ils sont restés tels quels.",
     "No se pudieron cambiar los ajustes de {assistant}. Se han quedado como estaban.",
     "{assistant} beállításait nem sikerült módosítani. Változatlanok maradtak.",
     "Nastavenia aplikácie {assistant} sa nepodarilo zmeniť. Zostali bez zmeny.",
     "Setările {assistant} nu au putut fi schimbate. Au rămas cum erau."},
    {"Claude Desktop", "Claude Desktop", "Claude Desktop", "Claude Desktop", "Claude Desktop", "Claude Desktop",
     "Claude Desktop"},
    {"Codex", "Codex", "Codex", "Codex", "Codex", "Codex", "Codex"},
}};

}  // namespace

// The view points into a string literal, so it stays valid for the whole run and can be kept
// without a copy. A translation may move a mark but not rename it, because callers fill marks by
// name: the dialog passes "client" for the title, and a translated name in the braces would find
// no value. In SetUpFailed, for example, the Hungarian text starts with {assistant}, while the
// English one has it in the middle of the sentence.
std::string_view ai_text(AiText id, int language) {
  // Columns count from 0, so English is 0, Hungarian 4 and Romanian 6. Both ends are tested
  // because the number is signed: -1 would turn into a huge index in the cast below, and 7 is
  // already one past the last column. Either gives English instead of a read outside the row. The
  // column order has to agree with the numbers language_index() returns. A new language needs its
  // text at the same place in each row, since a row that is one text short still compiles and
  // yields an empty view there.
  if (language < 0 || language >= kLanguageCount) language = 0;
  // The order of the enumerators is the order of the rows. Deny is the fifth enumerator, so its
  // value is 4, and with language 4 this reads kTable[4][4], "Nem engedélyezem". An enumerator and
  // its row have to be added, moved or removed together: the compiler does not notice a mismatch,
  // and the texts after it would appear under the wrong names. The table size of 36 has to follow
  // as well; surplus rows fail to compile, but missing ones leave empty texts at the end. The id
  // is not range-checked, so it has to be one of the named enumerators.
  return kTable[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

// The language is asked for on each call and not remembered here, so once language_index() returns
// another number, the next lookup follows it. Texts fetched earlier do not change: the approval
// dialog reads its texts while it is being built, so an open one keeps the language it started
// with. Code that shows texts for longer has to fetch them again after a switch.
std::string_view ai_text(AiText id) { return ai_text(id, language_index()); }

}  // namespace shell::ai
