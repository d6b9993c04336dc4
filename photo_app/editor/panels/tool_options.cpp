/*
 * Builds the widgets of the right column once, then keeps them in step with the Editor by repeated
 * syncs. Editor::changed leads to EditRightPanel::sync, which picks a page from the open tool and
 * calls that page's own sync, and the page reads the shown photo and updates its controls. Input
 * travels the other way: a click or a slider move runs an edit or command on the Editor through a
 * weak pointer. Pages start with blank or unfilled controls, so a sync has to follow construction
 * before they show anything meaningful.
 */
#include "photo_app/editor/panels/tool_options.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "photo_app/editor/commands/analysis_results.h"
#include "photo_app/editor/commands/crop_spot_commands.h"
#include "photo_app/editor/commands/edit_panel_commands.h"
#include "photo_app/editor/commands/view_commands.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/geometry_edits.h"
#include "photo_app/editor/panels/auto_straighten.h"
#include "photo_app/editor/panels/crop_model.h"
#include "photo_app/editor/panels/develop_panel.h"
#include "photo_app/editor/panels/develop_rows.h"
#include "photo_app/editor/panels/develop_texts.h"
#include "photo_app/editor/panels/masks_panel.h"
#include "photo_app/editor/panels/panel_parts.h"
#include "photo_app/editor/panels/panel_texts.h"
#include "photo_app/editor/panels/spot_model.h"
#include "photo_app/editor/texts.h"
#include "photo_app/editor/update.h"
#include "ui/components/button.h"
#include "ui/components/click_box.h"
#include "ui/components/messages.h"
#include "ui/components/paint.h"
#include "ui/components/palette.h"
#include "ui/components/segmented.h"
#include "ui/components/theme.h"
#include "ui/components/wrapped_text.h"
#include "ui/tour/anchors.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor::panels {

namespace uc = ui::components;
using uc::button::Button;
using uc::button::ButtonSize;
using uc::button::ButtonVariant;
using uc::button::ButtonWidget;

namespace {

// Wraps a plain callback as a small button. The button hands its handler a QWidget&, which the
// wrapper drops, so callers such as done_button can pass an action that takes no arguments.
ButtonWidget* button(std::string id, std::string label, ButtonVariant variant, std::function<void()> click) {
  return uc::button::into_widget(Button::make(std::move(id), std::move(label))
                                     .size(ButtonSize::Small)
                                     .variant(variant)
                                     .on_click([click = std::move(click)](QWidget&) { click(); }));
}

ButtonWidget* done_button(std::string id, const QPointer<Editor>& editor) {
  return button(std::move(id), std::string(uc::control_text(uc::ControlText::Done)), ButtonVariant::Primary,
                editor_action(editor, [](Editor& e) { commands::close_tool(e); }));
}

QWidget* caption(PanelText text) { return padded(muted_text(panel_string(text)), 0, 12, 0, 4); }

}  // namespace

// --- Crop ------------------------------------------------------------------------------

CropOptions::CropOptions(Editor& editor, QWidget* parent) : QWidget(parent), editor_(&editor) {
  // Builds the layout with no photo data. Chip faces and the angle row stay unset until sync,
  // which is also where their handlers are attached.
  QVBoxLayout* column = options_column(this, 12, &body_);
  column->addWidget(options_header(title_text(panel_string(PanelText::CropTitle)), muted_text(panel_string(PanelText::CropHint))));
  auto* shape = new QWidget;
  auto* shape_column = new QVBoxLayout(shape);
  shape_column->setContentsMargins(0, 0, 0, 0);
  shape_column->setSpacing(0);
  shape_column->addWidget(caption(PanelText::Shape));
  auto* chips = new FlowRow(6);
  // The 1 by 1 size is a placeholder: this pass needs just the number of chips and their ids. Sync
  // matches chips to boxes by position, so aspect_chips has to give the same order and count for
  // any photo size.
  for (const AspectChip& chip : aspect_chips(1, 1, std::nullopt)) {
    auto* box = new uc::ClickBox;
    box->setObjectName(QString::fromStdString(chip.id));
    chips_.push_back(box);
    chips->add(box);
  }
  shape_column->addWidget(chips);
  column->addWidget(shape);
  angle_ = new DevelopSliderWidget;
  column->addWidget(angle_);

  auto* tools = new FlowRow(8);
  tools->add(uc::button::into_widget(
      Button::make("crop-level", std::string(develop_text(DevelopText::LevelIt)))
          .icon("icons/ruler.svg")
          .size(ButtonSize::Small)
          .variant(ButtonVariant::Secondary)
          .tip(uc::Tip::titled(std::string(develop_text(DevelopText::LevelIt))).with_detail(std::string(develop_text(DevelopText::LevelItTip))))
          .on_click([weak = editor_](QWidget&) { update_editor(weak, [](Editor& e) { auto_straighten(e); }); })));
  // The lambda captures this but runs only during construction. The click handler it makes holds
  // its own copies of the weak pointer and the body, so it doesn't reach back into the panel.
  const auto icon = [this](std::string id, std::string icon, std::string tip, std::function<void(Editor&)> body) {
    return ui::widgets::into_widget(ui::widgets::IconButton::make(std::move(id), std::move(icon))
                                        .tooltip(std::move(tip))
                                        .on_click([weak = editor_, body = std::move(body)](QWidget&) {
                                          update_editor(weak, body);
                                        }));
  };
  // The second argument is the direction of the turn: -1 for left here, 1 for right below.
  tools->add(icon("crop-left", "icons/rotate-ccw.svg", std::string(editor_text(EditorText::TurnLeft)),
                  [](Editor& e) { rotate_photos(e, -1); }));
  tools->add(icon("crop-right", "icons/rotate-cw.svg", std::string(editor_text(EditorText::TurnRight)),
                  [](Editor& e) { rotate_photos(e, 1); }));
  tools->add(icon("crop-flip", "icons/flip-horizontal-2.svg", std::string(editor_text(EditorText::Mirror)),
                  [](Editor& e) { flip_photos(e); }));
  column->addWidget(tools);

  auto* last = new FlowRow(8);
  last->add(button("crop-reset", panel_string(PanelText::ResetCrop), ButtonVariant::Ghost,
                   editor_action(editor_, [](Editor& e) { commands::reset_crop(e); })));
  last->add(done_button("crop-done", editor_));
  column->addWidget(last);
}

// Refreshes the crop controls from the shown photo. With no editor or no photo the body is hidden
// and nothing else is touched, so the cached chip faces and a pending restyle survive until a
// photo is back.
void CropOptions::sync() {
  Editor* editor = editor_.data();
  const bool shown = editor && editor->shown;
  body_->setVisible(shown);
  if (!shown) return;
  const ShownPhoto& photo = *editor->shown;
  const std::vector<AspectChip> chips = aspect_chips(photo.full_width, photo.full_height, photo.crop_aspect);
  for (std::size_t i = 0; i < chips.size() && i < chips_.size(); ++i) {
    // This pair hides the outer bool of the same name. It is the chip's face, label and lit state,
    // compared with what was last drawn so that an unchanged chip is not rebuilt at every editor
    // change.
    const auto shown = std::make_pair(chips[i].label, chips[i].selected);
    // The cache starts empty and grows by one at each new index during the first sync.
    if (i >= shown_chips_.size()) shown_chips_.resize(i + 1);
    if (shown_chips_[i] == shown && !restyle_) continue;
    shown_chips_[i] = shown;
      chips_[i]->apply(lit_chip_spec(chips[i].label, chips[i].selected, editor_action(editor_, [ratio = chips[i].ratio](Editor& e) {
                                     commit_crop(e, ratio);
                                   })));
  }
  // Cleared after the loop, not inside it, because one theme change has to redraw all the chips
  // and not just the first.
  restyle_ = false;
  angle_->show_row(crop_angle_row(photo.settings.crop.angle, editor->host().preferences().pro_names),
                   [weak = editor_](const SliderRow&, double value) {
                     // The slider reports a double and the angle is applied as a float. The edit
                     // gets the Straightened text along with the value.
                     update_editor(weak, [value](Editor& e) {
                       apply_straighten(e, std::string(editor_text(EditorText::Straightened)), float(value));
                     });
                   });
}

// --- Spots and red eyes ----------------------------------------------------------------

SpotOptions::SpotOptions(Editor& editor, QWidget* parent) : QWidget(parent), editor_(&editor) {
  // Title, hint and count are created blank because one widget serves both the spots tool and the
  // red-eye tool. Sync fills them in and decides which of mode_ and find_ is visible.
  QVBoxLayout* column = options_column(this, 12, &body_);
  title_ = title_text({});
  hint_ = muted_text({});
  column->addWidget(options_header(title_, hint_));
  mode_ = two_way_choice("spot-mode", panel_string(PanelText::BlendIn), panel_string(PanelText::CopyExactly), editor_,
                         [](Editor& e, bool copy) { commands::set_spot_copy(e, copy); });
  column->addWidget(mode_);
  find_ = uc::button::into_widget(
      Button::make("find-red-eyes", panel_string(PanelText::FindRedEyes))
          .icon("icons/scan-face.svg")
          .size(ButtonSize::Small)
          .variant(ButtonVariant::Secondary)
          .tip(uc::Tip::titled(panel_string(PanelText::FindRedEyes)).with_detail(panel_string(PanelText::FindRedEyesTip)))
          .on_click([weak = editor_](QWidget&) { update_editor(weak, [](Editor& e) { commands::find_red_eyes(e); }); }));
  column->addWidget(find_);
  size_ = new DevelopSliderWidget;
  feather_ = new DevelopSliderWidget;
  opacity_ = new DevelopSliderWidget;
  for (QWidget* slider : {size_, feather_, opacity_}) column->addWidget(slider);
  count_ = muted_text({});
  column->addWidget(count_);
  auto* row = new FlowRow(8);
  // The chosen spot is worked out at the moment of the click from the editor's current state, not
  // remembered from the last sync, so a selection that has moved in between is respected. With no
  // photo shown the click does nothing.
  delete_ = button("delete-spot", panel_string(PanelText::DeleteThisSpot), ButtonVariant::Secondary, [weak = editor_] {
    update_editor(weak, [](Editor& e) {
      if (e.shown) commands::delete_spot(e, chosen_spot(e.shown->settings, e.shown->selected_spot));
    });
  });
  row->add(delete_);
  row->add(button("remove-spots", panel_string(PanelText::RemoveAll), ButtonVariant::Ghost,
                  editor_action(editor_, [](Editor& e) { commands::remove_spots(e); })));
  row->add(done_button("spots-done", editor_));
  column->addWidget(row);
}

// Refreshes the spot controls for whichever of the two tools is open. The size slider and the
// count apply with or without a chosen spot, while feather, opacity and delete are hidden when
// there is none.
void SpotOptions::sync() {
  Editor* editor = editor_.data();
  const bool shown = editor && editor->shown;
  body_->setVisible(shown);
  if (!shown) return;
  const ShownPhoto& photo = *editor->shown;
  const bool red_eye = editor->tool == EditTool::RedEye;
  const SpotTexts texts = spot_texts(editor->tool);
  // Texts are compared before being set, so an editor change that leaves them alone does not touch
  // the widgets. The count at the end is treated the same way.
  if (title_->text().toStdString() != texts.title) title_->set_text(QString::fromStdString(texts.title));
  if (hint_->text().toStdString() != texts.hint) hint_->set_text(QString::fromStdString(texts.hint));
  mode_->setVisible(!red_eye);
  find_->setVisible(red_eye);
  // The finder is disabled while a detection is running. Its record is copied, changed and applied
  // only when the state differs, and the check is skipped in the spots tool, where the button is
  // hidden.
  if (red_eye && find_->record().disabled_ != photo.detecting) {
    Button record = find_->record();
    record.disabled_ = photo.detecting;
    find_->apply(std::move(record));
  }
  // Clone is index 1 because the copying choice was given second when mode_ was built. Any other
  // mode selects index 0, the blending choice.
  show_choice(mode_, photo.spot_mode == settings::SpotMode::Clone ? 1 : 0);
  size_->show_row(spot_size_row(photo.spot_size), [weak = editor_](const SliderRow&, double value) {
    update_editor(weak, [value](Editor& e) { commands::set_spot_size(e, value); });
  });
  // Empty when there is no spot to work on. Otherwise it is an index into settings.spots, used
  // below without a further range check, so it must come from these same settings.
  const std::optional<std::size_t> spot = chosen_spot(photo.settings, photo.selected_spot);
  feather_->setVisible(spot.has_value());
  opacity_->setVisible(spot.has_value());
  delete_->setVisible(spot.has_value());
  if (spot) {
    const settings::Spot& chosen = photo.settings.spots[*spot];
    // The handler carries the index chosen at this sync, so a drag addresses the spot whose value
    // the slider was showing. Opacity works the same way.
    feather_->show_row(spot_feather_row(chosen.feather), [weak = editor_, spot](const SliderRow&, double value) {
      update_editor(weak, [&](Editor& e) { commands::spot_feather(e, spot, value); });
    });
    opacity_->show_row(spot_opacity_row(chosen.opacity), [weak = editor_, spot](const SliderRow&, double value) {
      update_editor(weak, [&](Editor& e) { commands::spot_opacity(e, spot, value); });
    });
  }
  const QString count = QString::fromStdString(spots_fixed_text(photo.settings));
  if (count_->text() != count) count_->set_text(count);
}

// --- The panel -------------------------------------------------------------------------

EditRightPanel::EditRightPanel(Editor& editor, QWidget* parent) : QWidget(parent), editor_(&editor) {
  uc::install_control_support();
  setObjectName(QStringLiteral("edit-right-panel"));
  setFixedWidth(kRightPanelWidth);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  ui::components::tour::make_tour_anchor(this, "develop");
  auto* column = new QVBoxLayout(this);
  // The one pixel on the left keeps the pages off the border line that paintEvent draws there.
  column->setContentsMargins(1, 0, 0, 0);
  column->setSpacing(0);
  pages_ = new QWidget;
  // Only the page on show takes room, so the scroll range fits it.
  auto* stack = new QVBoxLayout(pages_);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  develop_ = make_develop_panel(editor, pages_);
  crop_ = new CropOptions(editor, pages_);
  spots_ = new SpotOptions(editor, pages_);
  masks_ = new MasksPanel(editor, pages_);
  // The casts give the braced list a single element type; with four different pointer types it
  // could not be deduced.
  for (QWidget* page : {static_cast<QWidget*>(develop_), static_cast<QWidget*>(crop_), static_cast<QWidget*>(spots_), static_cast<QWidget*>(masks_)})
    stack->addWidget(page);
  scroll_ = panel_scroller("develop-scroll", pages_, this);
  column->addWidget(scroll_, 1);
  // Passing this as the context ends the connection when the panel is destroyed, so the lambda
  // can't run on a dead panel. The theme connection relies on the same rule.
  connect(&editor, &Editor::changed, this, [this] { sync(); });
  connect(&uc::theme(), &uc::Theme::changed, this, [this] {
    update();
    // Must come before sync, which would otherwise find the chip faces unchanged and keep the old
    // colours. If the crop page is not open, the flag waits until it next syncs.
    crop_->restyle();
    sync();
  });
  // Brings the panel to the editor's present state without waiting for a first change.
  sync();
}

// Maps the open tool to a page, switches pages if needed and syncs the page on show. If the editor
// is gone, the panel stays as it was.
void EditRightPanel::sync() {
  Editor* editor = editor_.data();
  if (!editor) return;
  int page = 0;
  switch (editor->tool) {
    case EditTool::None: page = 0; break;
    case EditTool::Crop: page = 1; break;
    case EditTool::Spots:
    case EditTool::RedEye: page = 2; break;
    case EditTool::Masks: page = 3; break;
  }
  // Starting at -1, shown_page_ differs from any page, so the first sync always sets visibility.
  // Going from Spots to RedEye keeps page 2 and skips this block, yet spots_->sync below still
  // runs and swaps the mode choice for the finder.
  if (page != shown_page_) {
    shown_page_ = page;
    // The order has to match the page numbers assigned in the switch above.
    const std::array<QWidget*, 4> pages{develop_, crop_, spots_, masks_};
    for (int i = 0; i < 4; ++i) pages[std::size_t(i)]->setVisible(i == page);
  }
  if (page == 1) crop_->sync();
  if (page == 2) spots_->sync();
  if (page == 3) masks_->sync();
  // The develop panel syncs itself after each change.
}

// The background goes down first and the border strip over its leftmost pixel; swapped, the fill
// would cover the line.
void EditRightPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const uc::Palette& palette = uc::current_palette();
  p.fillRect(rect(), uc::to_qcolor(palette.sidebar_background));
  p.fillRect(QRect(0, 0, 1, height()), uc::to_qcolor(palette.border));
}

EditRightPanel* make_edit_right_panel(Editor& editor, QWidget* parent) { return new EditRightPanel(editor, parent); }

}  // namespace photo_app::editor::panels
