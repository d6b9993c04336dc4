/*
 * Keeps the user's choice in one state struct and draws the controls from it: the setters change
 * state_ and then call sync(), which pushes mode, note, folder row and start button into widgets
 * the constructor built once. Callbacks given to the controls and to the folder chooser hold a
 * QPointer, so an answer that comes after the sheet is gone does nothing. Starting copies the
 * choice out, closes the dialog layer and only then calls the window's handler.
 */
#include "photo_app/editor/sheets/import_sheet.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>

#include "photo_app/editor/sheets/texts.h"
#include "shell/placeholders.h"
#include "ui/components/button.h"
#include "ui/components/segmented.h"
#include "ui/components/sheet_footer.h"

namespace photo_app::editor::sheets {

namespace uc = ui::components;
using T = SheetText;

std::string import_count_line(std::uint64_t found, std::uint64_t raw) {
  // Caps the shown number at the 32-bit maximum: 5000000000 found is shown as 4294967295. The raw
  // count is passed on as it is.
  const auto shown = std::min<std::uint64_t>(found, 4294967295u);
  std::string line = shell::fill_placeholders(sheet_text(T::PhotosFound), {{"n", std::to_string(shown)}});
  if (raw > 0) line += " " + sheet_count(SheetPlural::RawSkipped, raw);
  return line;
}

// Only copy mode without a folder blocks the start; a found count of 0 does not.
bool import_can_start(const ImportSheetState& state) { return !(state.copy && !state.folder); }

ImportSheet::ImportSheet(ImportSheetState state, ImportSheetHandlers handlers, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), handlers_(std::move(handlers)) {
  setObjectName("import-sheet");
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(14);
  layout->addWidget(text_label(sheet_text(T::ImportTitle), kSheetTitle, this));
  layout->addWidget(text_label(import_count_line(state_.found, state_.raw), uc::BODY, this));

  // Made without segments; sync() at the end of the constructor supplies the labels, the selection
  // and the change handler. The same holds for the start button below.
  mode_ = uc::segmented::into_widget(uc::segmented::SegmentedControl::make("import-mode", {}), this);
  layout->addWidget(mode_);
  note_ = text_label("", kSheetNote, this);
  layout->addWidget(note_);

  folder_row_ = row(this, 8);
  box(folder_row_)->addWidget(text_label(sheet_text(T::Folder), uc::BODY, folder_row_));
  folder_text_ = text_label("", kSheetNote, folder_row_);
  folder_text_->setObjectName("import-folder-path");
  box(folder_row_)->addWidget(folder_text_, 1);
  QPointer<ImportSheet> self(this);
  box(folder_row_)->addWidget(uc::button::into_widget(
      uc::button::Button::make("import-folder", std::string(sheet_text(T::Choose))).on_click([self](QWidget&) {
        if (self) self->choose_import_folder();
      }),
      folder_row_));
  layout->addWidget(folder_row_);

  go_ = uc::button::into_widget(uc::button::Button::make("import-go", ""), this);
  layout->addWidget(uc::sheet_footer(go_, std::string(sheet_text(T::Cancel)), this));
  sync();
}

void ImportSheet::sync() {
  QPointer<ImportSheet> self(this);
  mode_->apply(uc::segmented::SegmentedControl::make(
                   "import-mode", {{std::string(sheet_text(T::LeaveWhereTheyAre))},
                                   {std::string(sheet_text(T::CopyIntoFolder))}})
                   .selected(state_.copy ? 1 : 0)
                   .on_change([self](std::size_t index, QWidget&) {
                     if (self) self->set_import_mode(index);
                   }));
  set_label_text(note_, sheet_text(state_.copy ? T::CopyNote : T::LeaveNote));
  folder_row_->setVisible(state_.copy);
  set_label_text(folder_text_, state_.folder ? state_.folder->string() : std::string(sheet_text(T::NoFolderChosen)));
  go_->apply(uc::button::Button::make("import-go", std::string(sheet_text(T::ImportTitle)))
                 .variant(uc::button::ButtonVariant::Primary)
                 .disabled(!import_can_start(state_))
                 .on_click([self](QWidget&) {
                   if (self) self->start_import();
                 }));
}

void ImportSheet::set_import_mode(std::size_t index) {
  // Segment 1 is the copy mode, any other index leaves the photos in place. The folder stays in
  // state_, so switching away and back does not lose it.
  state_.copy = index == 1;
  sync();
}

void ImportSheet::set_import_folder(std::optional<std::filesystem::path> folder) {
  if (!folder) return;  // a cancelled chooser keeps the folder
  state_.folder = std::move(folder);
  sync();
}

void ImportSheet::choose_import_folder() {
  if (!handlers_.choose_folder) return;
  QPointer<ImportSheet> self(this);
  handlers_.choose_folder(*this, [self](std::optional<std::filesystem::path> folder) {
    if (self) self->set_import_folder(std::move(folder));
  });
}

void ImportSheet::start_import() {
  // The method is public and can be called without the button, so the disabled button alone would
  // not keep the rule.
  if (!import_can_start(state_)) return;
  // State and handler are copied first because closing the layer may destroy the sheet; nothing
  // after the close may touch a member.
  ImportSheetState chosen = state_;
  auto start = handlers_.start;
  uc::close_topmost_dialog_layer(*this);
  // A folder chosen in copy mode is withheld once the mode is back to leaving the photos where
  // they are.
  if (start) start(std::move(chosen.paths), chosen.copy ? chosen.folder : std::nullopt, chosen.copy);
}

}  // namespace photo_app::editor::sheets
