/*
 * Shows the print options beside a preview of the first page and hands the chosen photos and
 * layout to the window's handlers. The constructor builds the widgets once, mostly without
 * content, and sync() fills them from state_. A control reports its new value through change(),
 * which edits the state, brings the layout into range and calls sync() again, so the widgets
 * follow the state and not the other way round. The two buttons close the sheet before they call
 * their handler.
 */
#include "photo_app/editor/print/print_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "photo_app/editor/sheets/sheet_parts.h"
#include "photo_app/editor/sheets/texts.h"
#include "photo_app/transfer/page_geometry.h"
#include "ui/components/button.h"
#include "ui/components/paint.h"
#include "ui/components/segmented.h"
#include "ui/components/sheet_footer.h"
#include "ui/components/slider.h"
#include "ui/components/theme.h"

namespace photo_app::editor::print {

namespace uc = ui::components;
namespace seg = ui::components::segmented;
using sheets::SheetText;
using sheets::sheet_text;
using T = SheetText;

PrintPreview::PrintPreview(QWidget* parent) : QWidget(parent) { setObjectName("print-preview"); }

// Layout, photos and page are replaced together, since paintEvent uses the indexes in page_ to
// look into photos_.
void PrintPreview::apply(const store::Layout& layout, std::vector<PreviewPhoto> photos) {
  layout_ = layout;
  photos_ = std::move(photos);
  page_ = preview_page(layout_, photos_);
  // One pixel on each side is for the border. The extra height makes room for a name under a place
  // at the lower edge: its box ends 10 below the place, and the drawing is shifted by 1. An A4
  // page of about 212.1 by 300 gives a widget of 215 by 312.
  setFixedSize(int(std::ceil(page_.page.width())) + 2, int(std::ceil(page_.page.height())) + 12);
  update();
}

// apply() fixes the size, so the hint simply repeats it.
QSize PrintPreview::sizeHint() const { return size(); }

void PrintPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const uc::Palette& palette = uc::current_palette();
  // Matches the spare pixel in the widget's size, so the left and top border lines are not cut
  // off.
  p.translate(1, 1);
  p.setPen(QPen(uc::to_qcolor(palette.border), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(QPointF(0, 0), page_.page));
  QFont small = font();
  small.setPixelSize(7);
  p.setFont(small);
  for (const PreviewPlace& place : page_.places) {
    if (place.image) {
      p.save();
      // In fill mode the image rectangle is larger than its place, and the clip cuts off the
      // overhang. The restore below lifts the clip again, because the name lies outside the place.
      p.setClipRect(place.place);
      p.drawImage(*place.image, photos_[place.photo].thumbnail);
      p.restore();
    }
    if (place.name) {
      p.setPen(QColor(40, 40, 40));
      const QString name = QString::fromStdString(photos_[place.photo].name);
      p.drawText(*place.name, Qt::AlignLeft | Qt::AlignTop,
                 p.fontMetrics().elidedText(name, Qt::ElideRight, int(place.name->width())));
    }
  }
}

// Creates the widgets in their screen order, preview on the left and controls on the right, and
// leaves texts, values and most handlers to the closing sync().
PrintSheet::PrintSheet(PrintSheetState state, PrintSheetHandlers handlers, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), handlers_(std::move(handlers)) {
  setObjectName("print-sheet");
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(14);
  layout->addWidget(sheets::text_label(sheet_text(T::PrintTitle), sheets::kSheetTitle, this));
  QWidget* row = sheets::row(this, 20);
  layout->addWidget(row);

  QWidget* left = sheets::column(row, 6);
  preview_ = new PrintPreview(left);
  sheets::box(left)->addWidget(preview_);
  summary_ = sheets::text_label("", sheets::kSheetNote, left);
  summary_->setObjectName("print-summary");
  sheets::box(left)->addWidget(summary_);
  sheets::box(left)->addStretch(1);
  sheets::box(row)->addWidget(left);

  QWidget* right = sheets::column(row, 12);
  sheets::box(row)->addWidget(right, 1);
  // The callbacks hold a guarded pointer, so one that fires after the sheet is destroyed does
  // nothing.
  const QPointer<PrintSheet> self(this);
  // Adapts a plain state function taking an index, such as set_print_paper, to the callback form
  // of the segmented controls and routes it through change().
  auto on = [self](void (*fn)(PrintSheetState&, std::size_t)) {
    return [self, fn](std::size_t index, QWidget&) {
      if (self) self->change([&](PrintSheetState& s) { fn(s, index); });
    };
  };
  // Stacks a caption above a control and moves the control from `right` into that new column.
  auto labelled = [&](T label, QWidget* control) {
    QWidget* field = sheets::column(right, 6);
    sheets::box(field)->addWidget(sheets::text_label(sheet_text(label), uc::LABEL, field));
    control->setParent(field);
    sheets::box(field)->addWidget(control);
    sheets::box(right)->addWidget(field);
  };
  paper_ = seg::into_widget(seg::SegmentedControl::make("print-paper", {}).on_change(on(set_print_paper)), right);
  labelled(T::PaperLabel, paper_);
  per_page_ =
      seg::into_widget(seg::SegmentedControl::make("print-per-page", {}).on_change(on(set_print_per_page)), right);
  labelled(T::PhotosPerPage, per_page_);
  // Made without a range or value; sync() supplies both.
  margin_ = uc::slider::into_widget(uc::slider::Slider::make("print-margin", ""), right);
  sheets::box(right)->addWidget(margin_);
  QWidget* checks = sheets::column(right, 6);
  fill_ = new sheets::CheckRow("print-fill", checks);
  names_ = new sheets::CheckRow("print-names", checks);
  // The check rows get their click handlers only here, as sync() just passes them the value and
  // the text.
  fill_->on_click = [self] {
    if (self) self->change(toggle_print_fill);
  };
  names_->on_click = [self] {
    if (self) self->change(toggle_print_names);
  };
  sheets::box(checks)->addWidget(fill_);
  sheets::box(checks)->addWidget(names_);
  sheets::box(right)->addWidget(checks);
  hint_ = sheets::text_label(sheet_text(T::PrintHint), uc::BODY, right);
  hint_->setObjectName("print-hint");
  sheets::box(right)->addWidget(hint_);
  cut_down_ = sheets::text_label("", uc::BODY, right);
  cut_down_->setObjectName("print-cut-down");
  sheets::box(right)->addWidget(cut_down_);
  sheets::box(right)->addStretch(1);

  // Cancel, "Save as PDF …" and "Print …".
  QWidget* footer = sheets::row(this, 8);
  sheets::box(footer)->addStretch(1);
  sheets::box(footer)->addWidget(uc::button::into_widget(
      uc::button::Button::make("cancel", std::string(sheet_text(T::Cancel))).on_click([](QWidget& window) {
        uc::close_topmost_dialog_layer(window);
      }),
      footer));
  pdf_ = uc::button::into_widget(uc::button::Button::make("print-pdf", ""), footer);
  go_ = uc::button::into_widget(uc::button::Button::make("print-go", ""), footer);
  sheets::box(footer)->addWidget(pdf_);
  sheets::box(footer)->addWidget(go_);
  layout->addWidget(footer);
  // Has to come last, because sync() uses the widgets created above without checking for null.
  sync();
}

// The one way to edit the state. It sanitises the layout again after the edit, so a caller's own
// function can't leave a value out of range, and then refreshes the whole sheet.
void PrintSheet::change(const std::function<void(PrintSheetState&)>& edit) {
  edit(state_);
  state_.layout = store::sanitized_layout(state_.layout);
  sync();
}

// Rebuilds what the sheet shows from state_ alone. Calling it again without a change in between
// gives the same result.
void PrintSheet::sync() {
  const QPointer<PrintSheet> self(this);
  const store::Layout& l = state_.layout;
  auto on = [self](void (*fn)(PrintSheetState&, std::size_t)) {
    return [self, fn](std::size_t index, QWidget&) {
      if (self) self->change([&](PrintSheetState& s) { fn(s, index); });
    };
  };
  // Only the first page is previewed, so thumbnails are requested for no more photos than fit on
  // it: 3 selected photos at 2 per page request the first 2.
  const std::size_t shown = std::min<std::size_t>(state_.ids.size(), transfer::photos_per_page(l));
  std::vector<PreviewPhoto> photos;
  // Without a handler or a selection the list stays empty and the preview is a blank page.
  if (handlers_.preview_photos && shown > 0)
    photos = handlers_.preview_photos(std::vector<std::int64_t>(state_.ids.begin(), state_.ids.begin() + long(shown)));
  preview_->apply(l, std::move(photos));
  sheets::set_label_text(summary_, print_summary_text(state_));
  paper_->apply(seg::SegmentedControl::make("print-paper", {{"A4"}, {std::string(sheet_text(T::Letter))}})
                    .selected(l.paper == store::Paper::Letter ? 1 : 0)
                    .on_change(on(set_print_paper)));
  per_page_->apply(seg::SegmentedControl::make("print-per-page", {{"1"}, {"2"}, {"4"}})
                       .selected(per_page_choice(l))
                       .on_change(on(set_print_per_page)));
  // The range matches the limits the layout is held to, 0 to 50 mm, and a reset goes back to 10.
  margin_->apply(uc::slider::Slider::make("print-margin", std::string(sheet_text(T::Margin)))
                     .range(0, 50)
                     .step_by(1)
                     .reset_to(10)
                     .units("mm")
                     .current(l.margin_mm)
                     .on_change([self](double value, QWidget&) {
                       if (self) self->change([&](PrintSheetState& s) { set_print_margin(s, value); });
                     }));
  fill_->apply(l.fill, sheet_text(T::FillPlaces));
  names_->apply(l.names, sheet_text(T::NameUnder));
  hint_->setVisible(state_.ids.empty());
  // Having no note means the print takes the whole selection, and the label is then hidden as well
  // as emptied.
  const std::optional<std::string> note = print_cut_down_text(state_);
  cut_down_->setVisible(note.has_value());
  sheets::set_label_text(cut_down_, note.value_or(""));
  const bool can = print_can_start(state_);
  // Disabling is for the user's eye; save_as_pdf() and start_print() check the same condition
  // again for direct calls.
  pdf_->apply(uc::button::Button::make("print-pdf", std::string(sheet_text(T::SaveAsPdf))).disabled(!can).on_click(
      [self](QWidget&) {
        if (self) self->save_as_pdf();
      }));
  go_->apply(uc::button::Button::make("print-go", std::string(sheet_text(T::PrintButton)))
                 .variant(uc::button::ButtonVariant::Primary)
                 .disabled(!can)
                 .on_click([self](QWidget&) {
                   if (self) self->start_print();
                 }));
}

void PrintSheet::start_print() {
  if (!print_can_start(state_)) return;
  // The ids, the layout and the handler are copied out before the layer closes, as closing may
  // destroy this sheet. Nothing after the close may touch a member.
  PrintSheetState chosen = state_;
  auto print = handlers_.print;
  uc::close_topmost_dialog_layer(*this);
  if (print) print(std::move(chosen.ids), chosen.layout);
}

void PrintSheet::save_as_pdf() {
  if (!print_can_start(state_)) return;
  // Copies first and closes second, for the same reason as in start_print().
  PrintSheetState chosen = state_;
  auto save = handlers_.save_pdf;
  uc::close_topmost_dialog_layer(*this);
  if (save) save(std::move(chosen.ids), chosen.layout);
}

}  // namespace photo_app::editor::print
