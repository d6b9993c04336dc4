/*
 * Provides the German wording for the learning pages as a single constant table that is only data.
 * Sections, topics, sample photos and cards stand in the same order as in the French table, and
 * matching topics have the same number of steps, so an entry at a given position means the same
 * thing in both languages. Shortcut tokens keep identical key names across the two, while the
 * bracketed control names are translated. A token may sit wherever German word order needs it,
 * because it is part of the sentence and not a separate field.
 */
#include "shell/learn/content/words.h"

namespace shell::learn::content {

// Designated initialisers have to follow the member order of Words, so a new field goes at its
// declared place, not at the end. Inside a topic the values are positional: swapping summary and
// introduction still compiles and shows the wrong text. Some wording depends on other entries.
// "Schritt 2" counts to the step that raises [Schatten], the mask tip about the horse relies on
// the sample "Pferd am Stall", and [Ab 3 Sternen] appears in two topics, so a renamed filter needs
// both changed. "Strg" is ordinary text, not a {key:...} token, and is therefore translated by
// hand.
const Words kGerman{
    .sections = {"Sortieren und finden", "Licht und Farbe", "Korrigieren und zuschneiden"},
    .topics = {{
        {"Fotos hereinholen", "Einen Ordner oder eine Speicherkarte zur Bibliothek hinzufügen.",
         "Die Bibliothek merkt sich Ihre Fotos und Ihre Bearbeitungen. Beim Importieren kommen Fotos hinzu; Ihre "
         "Originaldateien werden nie verändert.",
         {"Drücken Sie {key:secondary-shift-i} oder klicken Sie auf [Fotos importieren] und wählen Sie Fotos oder "
          "ganze Ordner.",
          "Wählen Sie [Dort lassen, wo sie sind] für Fotos, die schon auf Ihrem Computer liegen, oder [In einen "
          "Ordner kopieren] für eine Speicherkarte.",
          "Starten Sie den Import. Die Fotos erscheinen nach und nach im Raster, links unter [Letzter Import].",
          "Zum Ausprobieren öffnen Sie ein Foto aus [Beispiele]: Die ganze Reise kommt als Album Sommer in Québec."},
         "Raw-Dateien der Kamera werden vorerst übersprungen. Importieren Sie die JPEG- oder HEIC-Fassungen, die die "
         "Kamera daneben gespeichert hat."},
        {"Sich zurechtfinden", "Bibliothek zum Sortieren, Bearbeiten zum Ändern, Diashow zum Zeigen.",
         "Es gibt drei Arbeitsbereiche, oben im Fenster umgeschaltet: [Bibliothek] zum Finden und Sortieren, "
         "[Bearbeiten] zum Ändern eines Fotos und [Diashow] zum Vorführen.",
         {"Wählen Sie in der [Bibliothek] links [Alle Fotos], einen Ordner oder ein Album.",
          "Drücken Sie {key:g} für das Raster, {key:e} für ein großes Einzelfoto und {key:left} oder {key:right}, um "
          "zwischen Fotos zu wechseln.",
          "Mit den Filtern über dem Raster, etwa [Ausgewählt] oder [Ab 3 Sternen], sehen Sie weniger Fotos.",
          "Drücken Sie {key:d}, um das ausgewählte Foto in [Bearbeiten] zu öffnen, und {key:secondary-alt-1} für "
          "den Weg zurück zur [Bibliothek].",
          "Drücken Sie {key:tab}, um die Seitenleisten auszublenden und dem Foto das ganze Fenster zu geben."},
         "Mit {key:secondary-/} sehen Sie alle Tastenkürzel auf einer Seite."},
        {"Ein Foto bearbeiten", "Regler, die das Original nie verändern.",
         "Jede Bearbeitung ist eine Reihe von Reglerstellungen, die in der Bibliothek gespeichert wird. Die "
         "Originaldatei bleibt, wie sie war, Sie können also jederzeit zurück.",
         {"Wählen Sie ein Foto aus und drücken Sie {key:d}, um es in [Bearbeiten] zu öffnen.",
          "Drücken Sie [Auto] ({key:secondary-shift-u}) für einen Ausgangspunkt, der vom Foto selbst ausgeht.",
          "Verfeinern Sie [Helligkeit], [Kontrast] und [Schatten] unter [Licht], dann [Wärme] und [Sättigung] unter "
          "[Farbe].",
          "Drücken Sie {key:\\}, um das Foto wie aufgenommen zu sehen, oder klicken Sie auf [Vorher und nachher].",
          "Ein Doppelklick setzt einen Regler zurück. [Zurücksetzen] ({key:secondary-shift-r}) nimmt alle "
          "Bearbeitungen weg."},
         "{key:secondary-z} macht einen Schritt nach dem anderen rückgängig, und der Reiter [Verlauf] links listet "
         "jede Änderung auf."},
        {"Exportieren und teilen", "Neue Dateien mit Ihren Bearbeitungen, in der passenden Größe.",
         "Beim Export entstehen neue Dateien mit Ihren Bearbeitungen. Die Originale bleiben unberührt, Sie können "
         "also so oft exportieren, wie Sie möchten.",
         {"Wählen Sie ein oder mehrere Fotos aus und drücken Sie {key:secondary-shift-e}, oder klicken Sie oben "
          "rechts auf [Exportieren].",
          "Nehmen Sie eine fertige Vorgabe wie [Fürs Web] oder [Für Instagram], oder legen Sie [Größe] und "
          "[Qualität] selbst fest.",
          "Fügen Sie ein [Wasserzeichen] hinzu, wenn die Fotos öffentlich gezeigt werden.",
          "Wählen Sie einen Ordner und exportieren Sie. Eine Meldung sagt Ihnen, wann die Dateien fertig sind."},
         "{key:secondary-alt-shift-e} exportiert noch einmal mit den letzten Einstellungen, praktisch für eine "
         "Serie."},
        {"Bewerten und die besten auswählen", "Sterne, Markierungen und Farben trennen die Treffer vom Rest.",
         "Gehen Sie ein Shooting einmal durch und markieren Sie, was Sie behalten möchten. Dann zeigen die Filter nur "
         "noch diese Fotos.",
         {"Drücken Sie {key:1} bis {key:5}, um Sterne zu vergeben, und {key:0}, um sie zu entfernen.",
          "Drücken Sie {key:p}, um ein Foto auszuwählen, und {key:x}, um es als nicht verwendet zu markieren. "
          "{key:u} entfernt die Markierung.",
          "Die Tasten {key:6} bis {key:9} vergeben eine Farbmarkierung. Geben Sie jeder Farbe Ihre eigene Bedeutung, "
          "etwa zum Drucken.",
          "Klicken Sie über dem Raster auf [Ausgewählt] oder [Ab 3 Sternen], um nur Ihre besten zu sehen."},
         "Als nicht verwendet markierte Fotos werden nicht gelöscht. Im Modus [Erweitert] zeigt der Filter [Nicht "
         "verwendet] sie wieder."},
        {"Ähnliche Fotos vergleichen", "Ähnliche Fotos zusammen ansehen und das beste behalten.",
         "Wenn Sie denselben Moment mehrmals fotografiert haben, zeigt der Vergleich nebeneinander schnell, welches "
         "Foto am schärfsten ist.",
         {"Klicken Sie auf ein Foto, halten Sie dann Strg gedrückt und klicken Sie auf ein ähnliches.",
          "Drücken Sie {key:c}, um beide nebeneinander zu sehen. Ein Doppelklick auf eine Stelle zoomt beide darauf.",
          "Um mehr auf einmal zu sehen, wählen Sie mehrere aus und drücken {key:n}. Entfernen Sie die, die Sie nicht "
          "möchten.",
          "Wählen Sie den Sieger mit {key:p} aus und markieren Sie die anderen mit {key:x}."},
         "Mit {key:e} geht es zurück zu einem Foto, mit {key:g} zum Raster."},
        {"Fotos in Alben ordnen", "Alben, intelligente Alben und Stichwörter.",
         "Alben sammeln Fotos aus beliebigen Ordnern, ohne sie zu verschieben, und ein Foto kann in mehreren Alben "
         "sein.",
         {"Drücken Sie {key:secondary-n} für ein [Neues Album] und geben Sie ihm einen Namen.",
          "Wählen Sie Fotos aus und wählen Sie [Zum Album hinzufügen], um sie hineinzulegen.",
          "Ein intelligentes Album ({key:secondary-alt-n}) füllt sich nach Regeln, etwa ab vier Sternen oder in "
          "diesem Jahr aufgenommen.",
          "Tippen Sie Stichwörter in die Infoleiste rechts. [Stichwörter] links listet sie alle auf."},
         "Die Suche findet Fotos über Stichwörter, ein paar Wörter pro Foto sparen später also Zeit."},
        {"Ein dunkles Foto retten", "Details zurückholen, ohne die hellen Stellen zu verlieren.",
         "Heben Sie die Schatten an statt des ganzen Bildes, dann behalten helle Stellen wie Lampen und Himmel ihre "
         "Farbe.",
         {"Öffnen Sie das Foto in [Bearbeiten] und drücken Sie [Auto].",
          "Heben Sie [Schatten] an, bis die dunklen Bereiche Details zeigen. Senken Sie [Lichter], wenn helle Stellen "
          "weiß werden.",
          "Ist das ganze Foto noch zu dunkel, heben Sie die [Helligkeit] ein wenig an.",
          "Drücken Sie {key:j}, um verlorene Details zu zeigen: Stellen, die rein weiß oder rein schwarz wurden, "
          "leuchten farbig auf."},
         "Im Modus [Einfach] erledigt [Schatten aufhellen] Schritt 2 mit einem Klick."},
        {"Einen Look ausprobieren", "Ein ganzer Stil mit einem Klick, in der Stärke, die Ihnen gefällt.",
         "Ein Look stellt viele Regler auf einmal ein, wie ein Film oder eine Stimmung. Jeder wird auf Ihrem eigenen "
         "Foto gezeigt, Sie sehen das Ergebnis also, bevor Sie wählen.",
         {"Öffnen Sie ein Foto in [Bearbeiten]. Der Reiter [Looks] links zeigt jeden Look auf Ihrem Foto.",
          "Klicken Sie auf einen Look, um ihn auszuprobieren, und noch einmal, um ihn wieder zu entfernen.",
          "Mit [Stärke] legen Sie fest, wie kräftig er wirkt.",
          "Gefallen Ihnen Ihre eigenen Bearbeitungen? [Als Look sichern] bewahrt sie für andere Fotos auf.",
          "Um anderen Fotos dieselben Bearbeitungen zu geben, kopiert {key:secondary-shift-c} sie und "
          "{key:secondary-shift-v} fügt sie ein."},
         "Ein Look besteht nur aus Reglerstellungen: Nach dem Ausprobieren können Sie jeden Regler weiter ändern."},
        {"In Schwarzweiß umwandeln", "Bestimmen, wie jede Farbe zu Grau wird.",
         "Ohne Farbe lebt ein Foto von Licht und Kontrast. Wenn Sie festlegen, welche Farben hell- oder dunkelgrau "
         "werden, geben Sie dem Bild seine Form.",
         {"Drücken Sie {key:v} oder wählen Sie in [Bearbeiten] unter [Farbe] die Option [Schwarzweiß].",
          "Öffnen Sie im Modus [Erweitert] den [Farbmischer] und ziehen Sie die [Graustufe] einer Farbe, um diese "
          "Farbe heller oder dunkler zu machen.",
          "Heben Sie den [Kontrast] an für ein kräftigeres Bild, oder probieren Sie die Looks [Kräftiges "
          "Schwarzweiß] und [Sepia]."},
         "Himmel wirken dramatisch, wenn Sie Blau im Mischer abdunkeln."},
        {"Gerade richten und zuschneiden", "Den Horizont ausrichten und das Wichtige einrahmen.",
         "Ein gerader Horizont und ein engerer Ausschnitt helfen einem Foto oft mehr als jede Farbänderung. "
         "Zuschneiden löscht nie etwas: Sie können es später ändern.",
         {"Öffnen Sie das Foto in [Bearbeiten] und drücken Sie {key:r} oder klicken Sie auf [Zuschneiden].",
          "Klicken Sie auf [Ausrichten], um den Horizont automatisch gerade zu richten, oder ziehen Sie [Gerade "
          "richten] selbst.",
          "Wählen Sie eine [Form], etwa 4:5 für Instagram, oder [Wie aufgenommen], um die ursprüngliche zu behalten.",
          "Ziehen Sie an den Ecken oder verschieben Sie den Rahmen, dann drücken Sie {key:enter}."},
         "Öffnen Sie [Zuschneiden] jederzeit wieder, um den Rahmen zu ändern; die weggeschnittenen Teile sind noch "
         "da."},
        {"Nur einen Teil des Fotos ändern", "Einen Himmel abdunkeln, ein Gesicht aufhellen, malen, wo Sie es brauchen.",
         "Eine Maske beschränkt eine Änderung auf einen Bereich. Jede Maske hat eigene Regler, so bekommen ein heller "
         "Himmel und ein dunkles Feld jeweils, was sie brauchen.",
         {"Öffnen Sie das Foto in [Bearbeiten] und drücken Sie {key:m} oder klicken Sie auf [Masken].",
          "Fügen Sie einen [Verlauf] für einen Himmel hinzu, einen [Kreis] für ein Gesicht oder einen [Pinsel], um "
          "einen Bereich zu malen.",
          "Oder lassen Sie [Motiv] oder [Personen] den Bereich für Sie finden.",
          "Ziehen Sie die Anfasser der Maske auf dem Foto und bewegen Sie dann ihre Regler, etwa [Helligkeit] oder "
          "[Wärme].",
          "Schalten Sie [Bereich zeigen] ein, um zu sehen, was die Maske abdeckt, und [Alles andere], um sie "
          "umzukehren."},
         "Das Pferdefoto ist ein guter Anfang: Ein Verlauf von oben dunkelt den hellen Himmel mit einem Zug ab."},
        {"Flecken und Staub entfernen", "Auf einen Fleck klicken, und er ist verdeckt.",
         "[Flecken] verdeckt Staub auf dem Objektiv, einen Makel oder eine kleine Störung mit einem Stück aus der "
         "Nähe. Wie jede Bearbeitung lässt es sich später ändern oder entfernen.",
         {"Öffnen Sie das Foto in [Bearbeiten] und drücken Sie {key:q} oder klicken Sie auf [Flecken].",
          "Klicken Sie auf einen Fleck. Er wird mit einem Stück aus der Nähe verdeckt.",
          "Passt das Stück nicht, ziehen Sie den zweiten Kreis auf eine bessere Stelle.",
          "Drücken Sie {key:enter}, wenn Sie fertig sind."},
         "Im Modus [Erweitert] dunkelt [Rote Augen] Augen ab, die ein Blitz rot beleuchtet hat."},
    }},
    .sample_caption = "Foto, {size}",
    .samples = {{
        {"Château in der Dämmerung", "Licht der blauen Stunde zum Wärmer- oder Kühlermachen."},
        {"Altstadtgasse bei Nacht", "Eine dunkle Szene zum Aufhellen, ohne die Laternen zu verlieren."},
        {"Segelboot bei Sonnenuntergang", "Ein weiter Flusshorizont zum Geraderichten und Zuschneiden."},
        {"Lavendelfeld", "Kräftige Farben, um Looks auszuprobieren."},
        {"Pferd am Stall", "Ein heller Himmel zum Abdunkeln mit einer Verlaufsmaske."},
        {"Kajaks im Tal", "Sattes Grün, um Auto und die Farbregler auszuprobieren."},
        {"Feld bei Sonnenuntergang", "Warmes Abendlicht zum Umwandeln in Schwarzweiß."},
    }},
    .cards = {{
        {"Bibliothek", "Hier stehen Ordner, Alben und Ihr letzter Import."},
        {"Arbeitsbereiche", "Bibliothek zum Finden und Sortieren, Bearbeiten zum Ändern des ausgewählten Fotos."},
        {"Bearbeiten", "Beginnen Sie mit Auto, dann bewegen Sie die Regler unter Licht und Farbe. Das Original wird "
                       "nie verändert."},
        {"Exportieren", "Speichert die ausgewählten Fotos mit Ihren Bearbeitungen als neue Dateien. Die Originale "
                        "bleiben, wie sie sind."},
        {"Sterne", "Zeigen Sie nur ausgewählte Fotos oder die mit drei Sternen und mehr."},
        {"Alben", "Hier stehen Ordner, Alben und Ihr letzter Import."},
        {"Looks", "Jeder Look wird auf Ihrem Foto gezeigt. Einmal klicken zum Ausprobieren, noch einmal zum "
                  "Entfernen."},
        {"Zuschneiden", "Ränder wegschneiden und den Horizont gerade richten."},
        {"Masken", "Nur den Himmel, ein Gesicht oder einen selbst gemalten Bereich ändern."},
        {"Flecken", "Entfernt Staub, Makel und kleine Störungen."},
    }},
};

}  // namespace shell::learn::content
