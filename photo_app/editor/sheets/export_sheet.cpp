/*
 * Builds the export sheet's widgets and keeps them in step with one ExportSheetState. The
 * constructor makes the controls mostly empty, and sync gives them labels, values and handlers
 * from that state. A control's handler goes through change, which reads the text inputs, applies
 * one edit and calls sync again. Saving a preset also rebuilds the preset grid, while starting the
 * export closes the sheet before handing ids and options on. Callbacks hold a QPointer to the
 * sheet, so one that fires after the sheet is gone does nothing.
 */
#include "photo_app/editor/sheets/export_sheet.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "photo_app/editor/sheets/texts.h"
#include "ui/components/button.h"
#include "ui/components/segmented.h"
#include "ui/components/sheet_footer.h"
#include "ui/components/slider.h"

namespace photo_app::editor::sheets {

namespace uc = ui::components;
namespace seg = ui::components::segmented;
namespace sl = ui::components::slider;
using T = SheetText;

namespace {

std::vector<seg::Segment> segments(std::initializer_list<std::string_view> labels) {
  std::vector<seg::Segment> out;
  for (std::string_view label : labels) out.push_back({std::string(label)});
  return out;
}

std::vector<seg::Segment> segments(std::initializer_list<T> labels) {
  std::vector<seg::Segment> out;
  for (T label : labels) out.push_back({std::string(sheet_text(label))});
  return out;
}

// A label above its control.
QWidget* labelled(QWidget* parent, T label, QWidget* control) {
  QWidget* field = column(parent, 6);
  box(field)->addWidget(text_label(sheet_text(label), uc::LABEL, field));
  // Controls are created under another parent. Moving them into the field means that hiding the
  // field hides label and control together, which is how sync hides the name row.
  control->setParent(field);
  box(field)->addWidget(control);
  return field;
}

}  // namespace

// The order at the end matters: rebuild_presets casts the layout of presets_ to a grid, and sync
// uses the controls without checking for null, so both run once the widgets exist.
ExportSheet::ExportSheet(ExportSheetState state, ExportSheetHandlers handlers, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), handlers_(std::move(handlers)) {
  setObjectName("export-sheet");
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(14);
  title_ = text_label("", kSheetTitle, this);
  outer->addWidget(title_);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  QWidget* body = column(scroll, 14);
  box(body)->setContentsMargins(0, 0, 16, 0);  // clear of the scroll bar
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);
  QBoxLayout* b = box(body);
  const QPointer<ExportSheet> self(this);

  format_ = seg::into_widget(seg::SegmentedControl::make("export-format", {}), body);
  b->addWidget(labelled(body, T::FileType, format_));
  quality_ = sl::into_widget(sl::Slider::make("export-quality", ""), body);
  b->addWidget(quality_);
  space_ = seg::into_widget(seg::SegmentedControl::make("export-space", {}), body);
  b->addWidget(labelled(body, T::ColoursFor, space_));
  size_ = seg::into_widget(seg::SegmentedControl::make("export-size", {}), body);
  b->addWidget(labelled(body, T::Size, size_));

  long_side_row_ = column(body, 6);
  long_side_ = text_input("export-long-side", "", state_.inputs.long_side, long_side_row_);
  box(long_side_row_)->addWidget(labelled(long_side_row_, T::LongSide, long_side_));
  box(long_side_row_)->addWidget(text_label(sheet_text(T::LongSideHint), kSheetNote, long_side_row_));
  b->addWidget(long_side_row_);

  sharpen_ = seg::into_widget(seg::SegmentedControl::make("export-sharpen", {}), body);
  b->addWidget(labelled(body, T::SharpenFor, sharpen_));
  naming_ = seg::into_widget(seg::SegmentedControl::make("export-naming", {}), body);
  b->addWidget(labelled(body, T::FileNames, naming_));
  name_ = text_input("export-name", sheet_text(T::SuchAsHoliday), state_.inputs.name, body);
  name_row_ = labelled(body, T::Name, name_);
  b->addWidget(name_row_);
  suffix_ = text_input("export-suffix", sheet_text(T::SuchAsEdited), state_.inputs.suffix, body);
  b->addWidget(labelled(body, T::AddToName, suffix_));

  QWidget* include = column(body, 6);
  box(include)->addWidget(text_label(sheet_text(T::Include), uc::LABEL, include));
  keep_capture_ = new CheckRow("keep-capture", include);
  write_info_ = new CheckRow("write-info", include);
  watermark_ = new CheckRow("watermark", include);
  for (CheckRow* check : {keep_capture_, write_info_, watermark_}) box(include)->addWidget(check);
  // The check rows get their click handlers once, here; sync only passes them a value and a label,
  // whereas segmented controls and sliders get a new handler with each apply.
  keep_capture_->on_click = [self] {
    if (self) self->change(toggle_keep_capture);
  };
  write_info_->on_click = [self] {
    if (self) self->change(toggle_write_info);
  };
  watermark_->on_click = [self] {
    if (self) self->change(toggle_watermark);
  };
  b->addWidget(include);

  watermark_section_ = column(body, 8);
  QBoxLayout* w = box(watermark_section_);
  w->addWidget(text_label(sheet_text(T::Watermark), uc::LABEL, watermark_section_));
  mark_text_ = text_input("mark-text", sheet_text(T::SuchAsYourName), state_.inputs.watermark_text, watermark_section_);
  w->addWidget(mark_text_);
  corner_ = seg::into_widget(seg::SegmentedControl::make("mark-corner", {}), watermark_section_);
  w->addWidget(corner_);
  mark_size_ = sl::into_widget(sl::Slider::make("mark-size", ""), watermark_section_);
  mark_opacity_ = sl::into_widget(sl::Slider::make("mark-opacity", ""), watermark_section_);
  w->addWidget(mark_size_);
  w->addWidget(mark_opacity_);
  b->addWidget(watermark_section_);

  QWidget* folder = row(body, 8);
  folder_text_ = text_label("", kSheetNote, folder);
  folder_text_->setObjectName("export-folder-path");
  box(folder)->addWidget(folder_text_, 1);
  box(folder)->addWidget(uc::button::into_widget(
      uc::button::Button::make("export-folder", std::string(sheet_text(T::Choose))).on_click([self](QWidget&) {
        if (self) self->choose_export_folder();
      }),
      folder));
  QWidget* folder_field = labelled(body, T::Folder, folder);
  b->addWidget(folder_field);
  b->addWidget(text_label(sheet_text(T::ExportNote), kSheetNote, body));

  presets_ = new QWidget(body);
  auto* grid = new QGridLayout(presets_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(6);
  grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  b->addWidget(presets_);
  QWidget* save = row(body, 8);
  preset_name_ = text_input("export-preset-name", sheet_text(T::PresetName), state_.inputs.preset_name, save);
  box(save)->addWidget(preset_name_, 1);
  box(save)->addWidget(uc::button::into_widget(
      uc::button::Button::make("save-export-preset", std::string(sheet_text(T::SavePreset))).on_click([self](QWidget&) {
        if (self) self->save_preset();
      }),
      save));
  b->addWidget(save);
  b->addStretch(1);

  go_ = uc::button::into_widget(uc::button::Button::make("export-go", ""), this);
  outer->addWidget(uc::sheet_footer(go_, std::string(sheet_text(T::Cancel)), this));

  rebuild_presets();
  sync();
  // The body scrolls up and down only: the sheet is as wide as its widest row.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A layout leaves hidden widgets out of its size hint, so the section counts in the width only
  // while it is shown. Its visibility is set back from the options once the width is taken.
  watermark_section_->setVisible(true);
  scroll->setMinimumWidth(body->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() + 4);
  watermark_section_->setVisible(state_.options.watermark.has_value());
}

// Typing does not update the state by itself, so code that edits, saves or exports it calls this
// first; otherwise it would work on the texts of the previous pull.
void ExportSheet::pull_inputs() {
  state_.inputs.name = input_text(name_);
  state_.inputs.suffix = input_text(suffix_);
  state_.inputs.watermark_text = input_text(mark_text_);
  state_.inputs.long_side = input_text(long_side_);
  state_.inputs.preset_name = input_text(preset_name_);
}

const ExportSheetState& ExportSheet::state() {
  pull_inputs();
  return state_;
}

store::Options ExportSheet::read_form() { return read_export_form(state()); }

// The pull must come before the edit. If the user typed 2500 as the long side and then moved the
// quality slider, the state would still hold the old text, say 3000, and sync would write that
// back over the typing. The edit runs at once, so it may capture locals by reference.
void ExportSheet::change(const std::function<void(ExportSheetState&)>& edit) {
  pull_inputs();
  edit(state_);
  sync();
}

// Applies the whole state whatever changed, so edit functions need not say which control they
// affected. Of the text inputs only the long side is written back; a change to another text in the
// state would not show in its field.
void ExportSheet::sync() {
  const QPointer<ExportSheet> self(this);
  const store::Options& o = state_.options;
  // Wraps an edit function into a segmented control's handler: the picked index goes through
  // change, so the inputs are pulled before the edit and the widgets synced after it. on_value
  // does the same for a slider's number.
  auto on = [self](void (*fn)(ExportSheetState&, std::size_t)) {
    return [self, fn](std::size_t index, QWidget&) {
      if (self) self->change([&](ExportSheetState& s) { fn(s, index); });
    };
  };
  auto on_value = [self](void (*fn)(ExportSheetState&, double)) {
    return [self, fn](double value, QWidget&) {
      if (self) self->change([&](ExportSheetState& s) { fn(s, value); });
    };
  };
  const std::string title = export_sheet_title(state_.ids.size());
  set_label_text(title_, title);
  format_->apply(seg::SegmentedControl::make("export-format", segments({"JPEG", "HEIC", "PNG", "TIFF (16-bit)", "WebP"}))
                     .selected(file_type_choice(o.file_type))
                     .on_change(on(set_file_type)));
  quality_->setVisible(shows_quality(state_));
  quality_->apply(sl::Slider::make("export-quality", std::string(sheet_text(T::Quality)))
                      .range(10, 100)
                      .step_by(1)
                      .reset_to(88)
                      .current(o.quality)
                      .on_change(on_value(set_quality)));
  space_->apply(seg::SegmentedControl::make("export-space", segments({T::AnyScreen, T::WideColour}))
                    .selected(o.space == store::ColorSpace::DisplayP3 ? 1 : 0)
                    .on_change(on(set_space)));
  const SizeChoice size = size_choice(o.long_edge);
  // The segments must stand in the order of SizeChoice, as the enumerator's value is used as the
  // index: Full is 0 and Own is 4. Sharpening, naming and the watermark corner rely on the same
  // match with their own enums.
  size_->apply(seg::SegmentedControl::make("export-size",
                                           segments({T::FullSize, T::Web2048, T::Social1080, T::Print4096, T::OwnSize}))
                   .selected(std::size_t(size))
                   .on_change(on(set_size)));
  long_side_row_->setVisible(size == SizeChoice::Own);
  // setText moves the cursor to the end and clears the undo history, so the field is written only
  // when the texts differ, as after a preset brought its own long side.
  if (input_text(long_side_) != state_.inputs.long_side) long_side_->setText(qstr(state_.inputs.long_side));
  sharpen_->apply(seg::SegmentedControl::make("export-sharpen", segments({T::NothingExtra, T::Screens, T::Paper}))
                      .selected(std::size_t(o.sharpen))
                      .on_change(on(set_sharpen)));
  naming_->apply(seg::SegmentedControl::make("export-naming", segments({T::AsTheyAre, T::NameAndNumber, T::DateTaken}))
                     .selected(std::size_t(o.naming.kind))
                     .on_change(on(set_naming)));
  name_row_->setVisible(o.naming.kind == store::Naming::Kind::Numbered);
  keep_capture_->apply(o.keep_capture, sheet_text(T::CameraDatePlace));
  write_info_->apply(o.write_info, sheet_text(T::KeywordsTitleStars));
  watermark_->apply(o.watermark.has_value(), sheet_text(T::Watermark));
  watermark_section_->setVisible(o.watermark.has_value());
  if (o.watermark) {
    corner_->apply(seg::SegmentedControl::make(
                       "mark-corner", segments({T::TopLeft, T::TopRight, T::BottomLeft, T::BottomRight, T::Middle}))
                       .selected(std::size_t(o.watermark->corner))
                       .on_change(on(set_mark_corner)));
    mark_size_->apply(sl::Slider::make("mark-size", std::string(sheet_text(T::TextSize)))
                          .range(1, 30)
                          .step_by(1)
                          .reset_to(4)
                          .current(o.watermark->size)
                          .on_change(on_value(set_mark_size)));
    mark_opacity_->apply(sl::Slider::make("mark-opacity", std::string(sheet_text(T::Opacity)))
                             .range(5, 100)
                             .step_by(1)
                             .reset_to(70)
                             .current(o.watermark->opacity)
                             .on_change(on_value(set_mark_opacity)));
  }
  set_label_text(folder_text_, o.folder ? o.folder->string() : std::string(sheet_text(T::NoFolderChosen)));
  go_->apply(uc::button::Button::make("export-go", title)
                 .variant(uc::button::ButtonVariant::Primary)
                 .disabled(!o.folder)
                 .on_click([self](QWidget&) {
                   if (self) self->start_export();
                 }));
}

// Runs only from the constructor and from save_preset. A preset button's click goes to change,
// which does not rebuild, so no button is deleted inside its own handler.
void ExportSheet::rebuild_presets() {
  auto* grid = static_cast<QGridLayout*>(presets_->layout());
  while (QLayoutItem* item = grid->takeAt(0)) {
    // takeAt hands over the layout item, but the item does not own its widget, so both are
    // deleted.
    delete item->widget();
    delete item;
  }
  // Built-in presets come first, and a button's index counts through the joined list, three to a
  // row. With four built-ins, index 5 is the second saved preset, in row 1 and column 2, counted
  // from zero.
  std::vector<store::Preset> all = builtin_presets();
  all.insert(all.end(), state_.presets.begin(), state_.presets.end());
  const QPointer<ExportSheet> self(this);
  for (std::size_t i = 0; i < all.size(); ++i) {
    auto* button = uc::button::into_widget(
        uc::button::Button::make("export-preset-" + std::to_string(i), all[i].name)
            .size(uc::button::ButtonSize::Small)
            .on_click([self, i](QWidget&) {
              if (self) self->apply_preset_at(i);
            }),
        presets_);
    grid->addWidget(button, int(i / 3), int(i % 3));
  }
}

// Undoes the joined numbering of rebuild_presets: with four built-ins, index 5 becomes
// state_.presets.at(1). An index past the list makes at throw.
void ExportSheet::apply_preset_at(std::size_t index) {
  const std::vector<store::Preset> builtin = builtin_presets();
  const store::Preset& chosen =
      index < builtin.size() ? builtin[index] : state_.presets.at(index - builtin.size());
  // chosen may refer into the state's own preset list, so apply_preset gets a copy that stays
  // whole whatever happens to the state.
  change([&](ExportSheetState& s) { apply_preset(s, store::Preset(chosen)); });
}

void ExportSheet::choose_export_folder() {
  if (!handlers_.choose_folder) return;
  const QPointer<ExportSheet> self(this);
  // The answer may come after the sheet is destroyed, hence the guard. A missing folder is passed
  // on as it is, for set_export_folder to handle.
  handlers_.choose_folder(*this, [self](std::optional<std::filesystem::path> folder) {
    if (self) self->change([&](ExportSheetState& s) { set_export_folder(s, std::move(folder)); });
  });
}

// A blank name ends here without a message, while a full list is reported through presets_full.
// After a save the grid is rebuilt from state_.presets, not from the list handed to the window.
void ExportSheet::save_preset() {
  pull_inputs();
  PresetSave saved = save_export_preset(state_, state_.inputs.preset_name);
  if (saved.outcome == PresetSave::Outcome::ListFull && handlers_.presets_full) handlers_.presets_full();
  if (saved.outcome != PresetSave::Outcome::Saved) return;
  if (handlers_.store_presets) handlers_.store_presets(std::move(saved.presets));
  rebuild_presets();
  sync();
}

void ExportSheet::start_export() {
  pull_inputs();
  if (!state_.options.folder) return;
  // Options, ids and handler are copied out before the dialog closes, because closing may destroy
  // this sheet. After the close nothing here may touch a member.
  store::Options options = read_export_form(state_);
  std::vector<std::int64_t> ids = state_.ids;
  auto start = handlers_.start_export;
  uc::close_topmost_dialog_layer(*this);
  if (start) start(std::move(ids), std::move(options));
}

}  // namespace photo_app::editor::sheets
