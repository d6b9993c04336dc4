/*
 * Builds three small dialog sheets with their texts in seven languages. The name and groups sheets
 * keep their answers in a state struct: a click changes the state, then sync() redraws the
 * affected controls from it, so the widgets are not the source of truth for toggles. Typed text is
 * the exception and is read from its field at confirmation. The picker holds no state and reports
 * the clicked album at once. Click handlers that use a sheet hold it through a QPointer, which
 * turns null when the sheet is destroyed.
 */
#include "photo_app/editor/sheets/album_sheets.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include "photo_app/editor/sheets/sheet_parts.h"
#include "photo_app/editor/sheets/texts.h"
#include "shell/language.h"
#include "ui/components/button.h"
#include "ui/components/sheet_footer.h"
#include "ui/components/text_style.h"

namespace photo_app::editor::sheets {

namespace uc = ui::components;

namespace {

// Each value is the row index of its text in kTexts, so a new entry must go to the same position
// in both. The group entries must also stay together and in the order of settings::SettingsGroup,
// because group_label() computes their position instead of looking it up.
enum class AlbumText : std::uint8_t {
  NewAlbum,
  NewAlbumNote,
  NewSmartAlbum,
  NewSmartAlbumNote,
  RenameAlbum,
  Create,
  Rename,
  AddSelected,
  AddToAlbum,
  Close,
  CopyHeading,
  CopyNote,
  CopyOk,
  MatchHeading,
  MatchNote,
  MatchOk,
  LookHeading,
  LookNote,
  LookOk,
  All,
  None,
  // The fourteen groups, in their order
  GroupWhiteBalance,
  GroupTone,
  GroupPresence,
  GroupCurve,
  GroupMixer,
  GroupGrading,
  GroupDetail,
  GroupLens,
  GroupTransform,
  GroupEffects,
  GroupCalibration,
  GroupCrop,
  GroupMasks,
  GroupSpots,
  // Not a text of its own: as the last value it equals the number of entries before it, so it has
  // to stay last.
  Count,
};

using Row = std::array<const char*, shell::kLanguageCount>;

// Rows follow AlbumText and columns follow the index from shell::language_index().
// AlbumText::Create is 5, so with language index 1 the lookup gives "Erstellen". Each row needs a
// string for each language: a shorter row would compile with null pointers at its end, and text()
// builds a std::string straight from the entry.
constexpr Row kTexts[] = {
    {"New album", "Neues Album", "Nouvel album", "Álbum nuevo", "Új album", "Nový album", "Album nou"},
    {"An album groups photos from any folder. A photo can be in several albums.",
     "Ein Album fasst Fotos aus beliebigen Ordnern zusammen. Ein Foto kann in mehreren Alben sein.",
     "Un album réunit des photos de n’importe quel dossier. Une photo peut figurer dans plusieurs albums.",
     "Un álbum reúne fotos de cualquier carpeta. Una foto puede estar en varios álbumes.",
     "Egy album bármely mappából gyűjthet fotókat. Egy fotó több albumban is lehet.",
     "Album zoskupuje fotografie z ľubovoľného priečinka. Jedna fotografia môže byť vo viacerých albumoch.",
     "Un album adună fotografii din orice dosar. O fotografie poate fi în mai multe albume."},
    {"New smart album", "Neues intelligentes Album", "Nouvel album intelligent", "Álbum inteligente nuevo",
     "Új intelligens album", "Nový inteligentný album", "Album inteligent nou"},
    {"A smart album fills itself with every photo that matches its rules. You set the rules on the right after "
     "making it.",
     "Ein intelligentes Album füllt sich selbst mit jedem Foto, das seinen Regeln entspricht. Die Regeln legen Sie "
     "danach rechts fest.",
     "Un album intelligent se remplit tout seul de chaque photo qui répond à ses règles. Vous réglez les règles à "
     "droite une fois l’album créé.",
     "Un álbum inteligente se llena solo con cada foto que cumple sus reglas. Las reglas se ajustan a la derecha "
     "después de crearlo.",
     "Az intelligens album magától megtelik minden fotóval, amely megfelel a szabályainak. A szabályokat "
     "létrehozás után jobb oldalt állíthatja be.",
     "Inteligentný album sa sám plní každou fotografiou, ktorá spĺňa jeho pravidlá. Pravidlá nastavíte vpravo po "
     "jeho vytvorení.",
     "Un album inteligent se umple singur cu fiecare fotografie care se potrivește regulilor sale. Regulile le "
     "stabiliți în dreapta după ce l-ați creat."},
    {"Rename album", "Album umbenennen", "Renommer l’album", "Cambiar el nombre del álbum", "Album átnevezése",
     "Premenovať album", "Redenumește albumul"},
    {"Create", "Erstellen", "Créer", "Crear", "Létrehozás", "Vytvoriť", "Creează"},
    {"Rename", "Umbenennen", "Renommer", "Cambiar nombre", "Átnevezés", "Premenovať", "Redenumește"},
    {"Add the selected photos", "Ausgewählte Fotos hinzufügen", "Ajouter les photos sélectionnées",
     "Añadir las fotos seleccionadas", "A kijelölt fotók hozzáadása", "Pridať vybraté fotografie",
     "Adaugă fotografiile selectate"},
    {"Add to album…", "Zu Album hinzufügen …", "Ajouter à un album…", "Añadir a un álbum…", "Hozzáadás albumhoz…",
     "Pridať do albumu…", "Adaugă în album…"},
    {"Close", "Schließen", "Fermer", "Cerrar", "Bezárás", "Zavrieť", "Închide"},
    {"Copy edits…", "Bearbeitungen kopieren …", "Copier les retouches…", "Copiar ediciones…", "Szerkesztések másolása…",
     "Kopírovať úpravy…", "Copiază editările…"},
    {"Choose which edits to copy from this photo. Paste them on other photos afterwards.",
     "Wählen Sie, welche Bearbeitungen dieses Fotos kopiert werden. Fügen Sie sie danach bei anderen Fotos ein.",
     "Choisissez les retouches à copier depuis cette photo. Collez-les ensuite sur d’autres photos.",
     "Elija qué ediciones copiar de esta foto. Después péguelas en otras fotos.",
     "Válassza ki, mely szerkesztéseket másolja erről a fotóról. Utána illessze be őket más fotókra.",
     "Vyberte, ktoré úpravy z tejto fotografie skopírovať. Potom ich vložte do iných fotografií.",
     "Alegeți ce editări copiați de la această fotografie. Apoi lipiți-le pe alte fotografii."},
    {"Copy", "Kopieren", "Copier", "Copiar", "Másolás", "Kopírovať", "Copiază"},
    {"Match the selected photos…", "Ausgewählte Fotos angleichen …", "Harmoniser les photos sélectionnées…",
     "Igualar las fotos seleccionadas…", "A kijelölt fotók egységesítése…", "Zladiť vybraté fotografie…",
     "Potrivește fotografiile selectate…"},
    {"The chosen edits of the photo you are on go to every other selected photo.",
     "Die gewählten Bearbeitungen des aktuellen Fotos gehen an jedes andere ausgewählte Foto.",
     "Les retouches choisies de la photo affichée passent à chaque autre photo sélectionnée.",
     "Las ediciones elegidas de la foto en la que está pasan a todas las demás fotos seleccionadas.",
     "Az aktuális fotó kiválasztott szerkesztései minden más kijelölt fotóra átkerülnek.",
     "Vybraté úpravy aktuálnej fotografie prejdú na každú ďalšiu vybratú fotografiu.",
     "Editările alese ale fotografiei curente trec la fiecare altă fotografie selectată."},
    {"Apply", "Anwenden", "Appliquer", "Aplicar", "Alkalmazás", "Použiť", "Aplică"},
    {"Save as a look", "Als Look speichern", "Enregistrer comme style", "Guardar como estilo", "Mentés stílusként",
     "Uložiť ako štýl", "Salvează ca stil"},
    {"Saves these settings so you can use them on other photos in one click. Choose what the look holds.",
     "Speichert diese Einstellungen, damit Sie sie mit einem Klick bei anderen Fotos nutzen können. Wählen Sie, "
     "was der Look enthält.",
     "Enregistre ces réglages pour les appliquer à d’autres photos d’un clic. Choisissez ce que contient le style.",
     "Guarda estos ajustes para usarlos en otras fotos con un clic. Elija qué contiene el estilo.",
     "Elmenti ezeket a beállításokat, hogy egy kattintással más fotókon is használhassa. Válassza ki, mit "
     "tartalmazzon a stílus.",
     "Uloží tieto nastavenia, aby ste ich mohli jedným kliknutím použiť na iné fotografie. Vyberte, čo má štýl "
     "obsahovať.",
     "Salvează aceste setări ca să le folosiți pe alte fotografii dintr-un clic. Alegeți ce conține stilul."},
    {"Save", "Speichern", "Enregistrer", "Guardar", "Mentés", "Uložiť", "Salvează"},
    {"All", "Alle", "Tout", "Todo", "Mind", "Všetko", "Toate"},
    {"None", "Keine", "Aucun", "Nada", "Egyik sem", "Nič", "Niciunul"},
    {"White balance", "Weißabgleich", "Balance des blancs", "Balance de blancos", "Fehéregyensúly",
     "Vyváženie bielej", "Balansul de alb"},
    {"Brightness and tone", "Helligkeit und Tonwerte", "Luminosité et tons", "Brillo y tono", "Fényerő és tónus",
     "Jas a tóny", "Luminozitate și ton"},
    {"Detail and colour strength", "Details und Farbstärke", "Détail et intensité des couleurs",
     "Detalle e intensidad del color", "Részletek és színerősség", "Detaily a sýtosť farieb",
     "Detaliu și intensitatea culorilor"},
    {"Tone curve", "Gradationskurve", "Courbe des tonalités", "Curva de tonos", "Tónusgörbe", "Tónová krivka",
     "Curba de ton"},
    {"Colour mixer and black and white", "Farbmischer und Schwarzweiß", "Mélangeur de couleurs et noir et blanc",
     "Mezclador de color y blanco y negro", "Színkeverő és fekete-fehér", "Mixér farieb a čiernobiela",
     "Mixer de culori și alb-negru"},
    {"Colour grading", "Farbkorrektur", "Étalonnage des couleurs", "Gradación de color", "Színezés",
     "Farebné tónovanie", "Gradarea culorilor"},
    {"Sharpening and noise", "Schärfe und Rauschen", "Netteté et bruit", "Nitidez y ruido", "Élesítés és zaj",
     "Zaostrenie a šum", "Claritate și zgomot"},
    {"Lens", "Objektiv", "Objectif", "Objetivo", "Objektív", "Objektív", "Obiectiv"},
    {"Perspective", "Perspektive", "Perspective", "Perspectiva", "Perspektíva", "Perspektíva", "Perspectivă"},
    {"Effects", "Effekte", "Effets", "Efectos", "Effektusok", "Efekty", "Efecte"},
    {"Camera colours", "Kamerafarben", "Couleurs de l’appareil", "Colores de la cámara", "Fényképezőgép színei",
     "Farby fotoaparátu", "Culorile camerei"},
    {"Crop and turn", "Zuschneiden und drehen", "Recadrer et pivoter", "Recortar y girar", "Vágás és forgatás",
     "Orezanie a otočenie", "Decupare și rotire"},
    {"Masks", "Masken", "Masques", "Máscaras", "Maszkok", "Masky", "Măști"},
    {"Removed spots", "Entfernte Flecken", "Taches retirées", "Manchas eliminadas", "Eltávolított foltok",
     "Odstránené škvrny", "Pete eliminate"},
};
// The array takes its length from its rows, so a text added on one side alone stops the build.
// Only the count is compared; two rows in swapped order would pass and show the wrong words.
static_assert(std::size(kTexts) == std::size_t(AlbumText::Count), "one row per text");

// A language index outside the table falls back to column 0, the English text, so the array access
// stays in bounds. The language is asked for on each call, which means a label built later can
// differ in language from one built earlier.
std::string text(AlbumText id) {
  const int language = shell::language_index();
  const int index = language < 0 || language >= shell::kLanguageCount ? 0 : language;
  return kTexts[std::size_t(id)][std::size_t(index)];
}

// The AlbumText ids are kept here rather than finished strings, so the translation happens when
// the sheet is built.
struct PurposeTexts {
  AlbumText heading;
  std::optional<AlbumText> note;
  AlbumText ok;
};

// Rename leaves the switch by break and shares the final return, which also gives a value outside
// the enumerators a defined result. Renaming has no note, and the empty optional makes the
// constructor skip that label altogether instead of adding a blank one.
PurposeTexts purpose_texts(NameSheetPurpose purpose) {
  switch (purpose) {
    case NameSheetPurpose::NewAlbum: return {AlbumText::NewAlbum, AlbumText::NewAlbumNote, AlbumText::Create};
    case NameSheetPurpose::NewSmartAlbum:
      return {AlbumText::NewSmartAlbum, AlbumText::NewSmartAlbumNote, AlbumText::Create};
    case NameSheetPurpose::Rename: break;
  }
  return {AlbumText::RenameAlbum, std::nullopt, AlbumText::Rename};
}

// Wrapping matters because the notes are whole sentences whose length varies by language; on a
// single line the longest translation would set the width of the sheet.
QLabel* note_label(const std::string& note, QWidget* parent) {
  QLabel* label = text_label(note, kSheetNote, parent);
  label->setWordWrap(true);
  label->setMinimumWidth(0);
  return label;
}

}  // namespace

// Widgets are added from top to bottom in the order they appear, and their Qt parent owns them, so
// the raw pointers kept in members need no delete. The state is moved into the member first, and
// everything below reads state_, since the parameter has been emptied by then.
NameSheet::NameSheet(NameSheetState state, Confirm confirm, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), confirm_(std::move(confirm)) {
  setObjectName("name-sheet");
  const PurposeTexts texts = purpose_texts(state_.purpose);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(12);
  layout->addWidget(text_label(text(texts.heading), kSheetTitle, this));
  if (texts.note) layout->addWidget(note_label(text(*texts.note), this));
  field_ = text_input("name-input", state_.placeholder, state_.name, this);
  layout->addWidget(field_);

  // The handlers capture this guarded pointer instead of a bare this. They test it before touching
  // a member, so a click that arrives after the sheet is gone does nothing.
  const QPointer<NameSheet> self(this);
  // Only a new album offers to take the selected photos along. For the other purposes
  // with_selected_ stays null, and the confirmation passes on whatever with_selected value the
  // opener put in the state. The label is empty here because the sync() at the end of the
  // constructor supplies it with the style and the click handler.
  if (state_.purpose == NameSheetPurpose::NewAlbum) {
    auto* toggle = uc::button::into_widget(uc::button::Button::make("with-selected", ""), this);
    with_selected_ = toggle;
    auto* row_widget = row(this, 6);
    // The stretch after the button takes up the remaining width, so the button stays at its own
    // size at the start of the row.
    box(row_widget)->addWidget(toggle);
    box(row_widget)->addStretch(1);
    layout->addWidget(row_widget);
  }
  // The field is read at the moment of the click, so state_.name still holds the opening text
  // after the user has typed. The text goes out as typed, without trimming or a check for
  // emptiness; the handler has to decide about a blank name.
  auto* ok = uc::button::into_widget(
      uc::button::Button::make("name-ok", text(texts.ok))
          .variant(uc::button::ButtonVariant::Primary)
          .on_click([self](QWidget&) {
            if (self && self->confirm_) self->confirm_(*self, input_text(self->field_), self->state_.with_selected);
          }),
      this);
  layout->addWidget(uc::sheet_footer(ok, std::string(sheet_text(SheetText::Cancel)), this));
  // Enter in the field is the same as "name-ok".
  connect(field_, &QLineEdit::returnPressed, this, [self] {
    if (self && self->confirm_) self->confirm_(*self, input_text(self->field_), self->state_.with_selected);
  });
  sync();
}

// Describes the toggle afresh from state_ each time: Primary style when the photos are to be
// added, Ghost when not. The cast is valid because the constructor stores nothing but a button
// widget in with_selected_, and the null test covers the purposes that have no toggle.
void NameSheet::sync() {
  auto* toggle = static_cast<uc::button::ButtonWidget*>(with_selected_);
  if (!toggle) return;
  const QPointer<NameSheet> self(this);
  toggle->apply(uc::button::Button::make("with-selected", text(AlbumText::AddSelected))
                    .size(uc::button::ButtonSize::Small)
                    .variant(state_.with_selected ? uc::button::ButtonVariant::Primary
                                                  : uc::button::ButtonVariant::Ghost)
                    .on_click([self](QWidget&) {
                      if (!self) return;
                      // The state has to flip before sync() runs, since sync() picks the button
                      // style from it.
                      self->state_.with_selected = !self->state_.with_selected;
                      self->sync();
                    }));
}

// std::erase reports how many elements it removed, so one call both tests and removes. Starting
// from {Tone, Crop}, toggling Tone leaves {Crop}, and toggling it again gives {Crop, Tone}. A
// group is appended only when none was found, which keeps the list free of duplicates.
void toggle_group(std::vector<settings::SettingsGroup>& groups, settings::SettingsGroup group) {
  if (std::erase(groups, group) == 0) groups.push_back(group);
}

namespace {

struct GroupsTexts {
  AlbumText heading, note, ok;
};

// Called by the constructor for the heading and note and again by sync() for the confirm button,
// so both agree on the purpose. Copy shares the final return with a value outside the enumerators.
GroupsTexts groups_texts(GroupsSheetPurpose purpose) {
  switch (purpose) {
    case GroupsSheetPurpose::Match: return {AlbumText::MatchHeading, AlbumText::MatchNote, AlbumText::MatchOk};
    case GroupsSheetPurpose::SaveLook: return {AlbumText::LookHeading, AlbumText::LookNote, AlbumText::LookOk};
    case GroupsSheetPurpose::Copy: break;
  }
  return {AlbumText::CopyHeading, AlbumText::CopyNote, AlbumText::CopyOk};
}

// Adds the group's number to the position of the first group text. A group with value 2 lands two
// entries after GroupWhiteBalance, on GroupPresence, and reads "Detail and colour strength" in
// English. Reordering either enum alone would put wrong labels beside the checkboxes without a
// build error.
std::string group_label(settings::SettingsGroup group) {
  return text(static_cast<AlbumText>(std::size_t(AlbumText::GroupWhiteBalance) + std::size_t(group)));
}

}  // namespace

// Creates the controls first and leaves their changing parts to sync(): the check rows get their
// labels and ticks there, and the confirm button its style, enabled state and handler. That is why
// sync() comes last, after checks_ is filled and ok_ is set; it uses ok_ without a null test.
GroupsSheet::GroupsSheet(GroupsSheetState state, Confirm confirm, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), confirm_(std::move(confirm)) {
  setObjectName("groups-sheet");
  const GroupsTexts texts = groups_texts(state_.purpose);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(12);
  layout->addWidget(text_label(text(texts.heading), kSheetTitle, this));
  layout->addWidget(note_label(text(texts.note), this));
  // The name field exists only when the opener supplies a heading, whatever the purpose is.
  // Otherwise field_ stays null, and the confirmation reports no name at all.
  if (state_.name_heading) {
    layout->addWidget(text_label(*state_.name_heading, uc::BODY, this));
    field_ = text_input("groups-name", "", "", this);
    layout->addWidget(field_);
  }

  const QPointer<GroupsSheet> self(this);
  auto* grid_widget = new QWidget(this);
  auto* grid = new QGridLayout(grid_widget);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(6);
  // The rows are made in the order of all_groups(), and checks_ keeps that order. sync() depends
  // on it, because it pairs checks_[i] with all_groups()[i].
  for (const settings::SettingsGroup group : settings::all_groups()) {
    auto* check = new CheckRow("group-" + std::string(settings::group_name(group)), grid_widget);
    check->on_click = [self, group] {
      if (self) self->change([group](GroupsSheetState& s) { toggle_group(s.groups, group); });
    };
    // The count before the push is the index of this row, and it fills a grid of two columns from
    // left to right. Index 5 goes to row 2, column 1, and the last of fourteen groups, index 13,
    // to row 6, column 1.
    const int index = static_cast<int>(checks_.size());
    grid->addWidget(check, index / 2, index % 2);
    checks_.push_back(check);
  }
  layout->addWidget(grid_widget);

  auto* buttons = row(this, 8);
  box(buttons)->addWidget(uc::button::into_widget(
      uc::button::Button::make("groups-all", text(AlbumText::All)).size(uc::button::ButtonSize::Small).on_click(
          [self](QWidget&) {
            if (self)
              self->change([](GroupsSheetState& s) {
                // A named copy makes begin() and end() refer to the same container. The assignment
                // replaces the list, so the order in which groups were ticked before gives way to
                // the order of all_groups().
                const auto all = settings::all_groups();
                s.groups.assign(all.begin(), all.end());
              });
          }),
      buttons));
  box(buttons)->addWidget(uc::button::into_widget(
      uc::button::Button::make("groups-none", text(AlbumText::None)).size(uc::button::ButtonSize::Small).on_click(
          [self](QWidget&) {
            // An empty choice is allowed while the sheet is open; the sync() that follows disables
            // the confirm button until a group is ticked again.
            if (self) self->change([](GroupsSheetState& s) { s.groups.clear(); });
          }),
      buttons));
  box(buttons)->addStretch(1);
  layout->addWidget(buttons);

  ok_ = uc::button::into_widget(uc::button::Button::make("groups-ok", text(texts.ok)), this);
  layout->addWidget(uc::sheet_footer(ok_, std::string(sheet_text(SheetText::Cancel)), this));
  sync();
}

// Every edit of the chosen groups goes through here, from a single tick to "All" and "None".
// Changing state_ without this step would leave ticks and the confirm button showing the old
// choice.
void GroupsSheet::change(const std::function<void(GroupsSheetState&)>& edit) {
  edit(state_);
  sync();
}

// Recomputes every tick from the list instead of tracking which one changed, so the same code
// serves a single click, "All" and "None". The name field is left alone, and text typed into it
// survives a change of groups.
void GroupsSheet::sync() {
  for (std::size_t i = 0; i < checks_.size(); ++i) {
    const auto group = settings::all_groups()[i];
    checks_[i]->apply(std::find(state_.groups.begin(), state_.groups.end(), group) != state_.groups.end(),
                      group_label(group));
  }
  const QPointer<GroupsSheet> self(this);
  ok_->apply(uc::button::Button::make("groups-ok", text(groups_texts(state_.purpose).ok))
                 .variant(uc::button::ButtonVariant::Primary)
                 .disabled(state_.groups.empty())
                 .on_click([self](QWidget&) {
                   // The empty test repeats the button's disabled condition, so the handler is
                   // never called with no groups, even if a click gets through.
                   if (!self || !self->confirm_ || self->state_.groups.empty()) return;
                   // An absent name and an empty one stay distinct: without a field the handler
                   // receives nullopt, while a field left blank gives an empty string.
                   std::optional<std::string> typed;
                   if (self->field_) typed = input_text(self->field_);
                   // The groups are copied out, so the handler can keep or change its list without
                   // affecting the sheet's state.
                   self->confirm_(*self, self->state_.groups, std::move(typed));
                 }));
}

// An empty album list still gives a usable sheet with its heading and the close button. Picking an
// album only calls the handler; the sheet does not close itself.
AlbumPicker::AlbumPicker(std::vector<AlbumChoice> albums, Pick pick, QWidget* parent) : QWidget(parent) {
  setObjectName("album-picker");
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(8);
  layout->addWidget(text_label(text(AlbumText::AddToAlbum), kSheetTitle, this));
  const QPointer<AlbumPicker> self(this);
  // The row handlers share one Pick through this pointer, where a plain capture would copy the
  // function object and its captures into each row. It lives as long as some handler still holds
  // it.
  auto shared_pick = std::make_shared<Pick>(std::move(pick));
  for (AlbumChoice& album : albums) {
    // The album is captured by value, because the vector is a parameter and is gone once the
    // constructor returns. The id in the widget name keeps rows apart when two albums have the
    // same name.
    auto* row_button = uc::button::into_widget(
        uc::button::Button::make("pick-album-" + std::to_string(album.id), album.name)
            .variant(uc::button::ButtonVariant::Ghost)
            .full_width(true)
            .on_click([self, shared_pick, album](QWidget&) {
              if (self && *shared_pick) (*shared_pick)(*self, album);
            }),
        this);
    row_button->setCursor(Qt::PointingHandCursor);
    layout->addWidget(row_button);
  }
  // This handler needs no pointer to the sheet: it closes the topmost dialog layer starting from
  // the clicked button, and pick is not called.
  auto* close = uc::button::into_widget(
      uc::button::Button::make("album-none", text(AlbumText::Close)).on_click([](QWidget& from) {
        uc::close_topmost_dialog_layer(from);
      }),
      this);
  layout->addWidget(uc::sheet_footer(close, std::string(sheet_text(SheetText::Cancel)), this));
}

}  // namespace photo_app::editor::sheets
