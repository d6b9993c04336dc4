#include "photo_app/editor/sheets/album_sheets.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include "photo_app/editor/sheets/sheet_parts.h"
#include "photo_app/editor/sheets/texts.h"
#include "shell/language.h"
#include "ui/components/button.h"
#include "ui/components/sheet_footer.h"

namespace photo_app::editor::sheets {

namespace uc = ui::components;

namespace {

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
  Count,
};

using Row = std::array<const char*, shell::kLanguageCount>;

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
};
static_assert(std::size(kTexts) == std::size_t(AlbumText::Count), "one row per text");

std::string text(AlbumText id) {
  const int language = shell::language_index();
  const int index = language < 0 || language >= shell::kLanguageCount ? 0 : language;
  return kTexts[std::size_t(id)][std::size_t(index)];
}

struct PurposeTexts {
  AlbumText heading;
  std::optional<AlbumText> note;
  AlbumText ok;
};

PurposeTexts purpose_texts(NameSheetPurpose purpose) {
  switch (purpose) {
    case NameSheetPurpose::NewAlbum: return {AlbumText::NewAlbum, AlbumText::NewAlbumNote, AlbumText::Create};
    case NameSheetPurpose::NewSmartAlbum:
      return {AlbumText::NewSmartAlbum, AlbumText::NewSmartAlbumNote, AlbumText::Create};
    case NameSheetPurpose::Rename: break;
  }
  return {AlbumText::RenameAlbum, std::nullopt, AlbumText::Rename};
}

QLabel* note_label(const std::string& note, QWidget* parent) {
  QLabel* label = text_label(note, kSheetNote, parent);
  label->setWordWrap(true);
  label->setMinimumWidth(0);
  return label;
}

}  // namespace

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

  const QPointer<NameSheet> self(this);
  if (state_.purpose == NameSheetPurpose::NewAlbum) {
    auto* toggle = uc::button::into_widget(uc::button::Button::make("with-selected", ""), this);
    with_selected_ = toggle;
    auto* row_widget = row(this, 6);
    box(row_widget)->addWidget(toggle);
    box(row_widget)->addStretch(1);
    layout->addWidget(row_widget);
  }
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
                      self->state_.with_selected = !self->state_.with_selected;
                      self->sync();
                    }));
}

AlbumPicker::AlbumPicker(std::vector<AlbumChoice> albums, Pick pick, QWidget* parent) : QWidget(parent) {
  setObjectName("album-picker");
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(8);
  layout->addWidget(text_label(text(AlbumText::AddToAlbum), kSheetTitle, this));
  const QPointer<AlbumPicker> self(this);
  auto shared_pick = std::make_shared<Pick>(std::move(pick));
  for (AlbumChoice& album : albums) {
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
  auto* close = uc::button::into_widget(
      uc::button::Button::make("album-none", text(AlbumText::Close)).on_click([](QWidget& from) {
        uc::close_topmost_dialog_layer(from);
      }),
      this);
  layout->addWidget(uc::sheet_footer(close, std::string(sheet_text(SheetText::Cancel)), this));
}

}  // namespace photo_app::editor::sheets
