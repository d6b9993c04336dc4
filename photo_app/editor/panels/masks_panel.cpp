/*
 * Builds the panel's widgets once in the constructor and fills them from the Editor's shown photo
 * in sync(). Data runs one way: the photo's settings and view state go to the rows, chips and
 * sliders, while a click or drag goes back to the Editor as a command and changes no setting here.
 * The constructor leaves the add buttons, chips and sliders without content, so sync() has to run
 * before they show anything and again after a change they should reflect. chips_shown_ and
 * restyle_ remember what was last drawn, so that sync() can pass over chips and add buttons that
 * need no new record.
 */
#include "photo_app/editor/panels/masks_panel.h"

#include <array>
#include <functional>

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/edit_panel_commands.h"
#include "photo_app/editor/commands/mask_commands.h"
#include "photo_app/editor/commands/view_commands.h"
#include "photo_app/editor/panels/develop_rows.h"
#include "photo_app/editor/panels/masks_model.h"
#include "photo_app/editor/panels/panel_parts.h"
#include "photo_app/editor/panels/panel_texts.h"
#include "photo_app/editor/update.h"
#include "ui/components/button.h"
#include "ui/components/click_box.h"
#include "ui/components/messages.h"
#include "ui/components/paint.h"
#include "ui/components/palette.h"
#include "ui/components/segmented.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/components/wrapped_text.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor::panels {

namespace uc = ui::components;
using uc::button::Button;
using uc::button::ButtonSize;
using uc::button::ButtonVariant;
using uc::button::ButtonWidget;

// One mask of the list: its eye, its name and the word of its kind; lit
// while it is the chosen mask. The eye's click is the eye's alone.
class MaskRow : public QWidget {
 public:
  // The row starts out blank; its name, kind and clicks come from show_mask. The height is fixed
  // here because show_mask centres the eye by it.
  explicit MaskRow(QWidget* parent) : QWidget(parent) {
    setFixedHeight(32);
    setCursor(Qt::PointingHandCursor);
    eye_ = new ui::widgets::IconButtonWidget(this);
  }
  // Called again on each sync, possibly with a different mask, because rows belong to list
  // positions and not to masks. Everything tied to the mask is therefore replaced here: object
  // name, eye, texts and both clicks.
  void show_mask(const settings::Mask& mask, bool chosen, std::function<void()> on_click,
                 std::function<void()> on_eye) {
    setObjectName(QString::fromStdString("mask-row-" + std::to_string(mask.id)));
    eye_->apply(ui::widgets::IconButton::make("mask-eye-" + std::to_string(mask.id),
                                              mask.visible ? "icons/eye.svg" : "icons/eye-off.svg")
                    .tooltip(panel_string(PanelText::ShowOrHide))
                    .on_click([on_eye = std::move(on_eye)](QWidget&) { on_eye(); }));
    const QSize size = eye_->sizeHint();
    // The row has no layout, so the eye is placed by hand: a 24 px high eye in the 32 px row would
    // sit at y = (32 - 24) / 2 = 4.
    eye_->setGeometry(10, (height() - size.height()) / 2, size.width(), size.height());
    name_ = QString::fromStdString(mask.name);
    kind_ = QString::fromStdString(area_kind_word(mask.area));
    chosen_ = chosen;
    on_click_ = std::move(on_click);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const uc::Palette& palette = uc::current_palette();
    // The chosen tint wins over the hover colour, so the chosen row looks the same with the
    // pointer on it.
    if (chosen_ || hovered_) {
      p.setPen(Qt::NoPen);
      p.setBrush(uc::to_qcolor(chosen_ ? palette.accent_tint : palette.hover));
      p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    const QFont small = uc::font_for(uc::SMALL, font()), body = uc::font_for(uc::BODY, font());
    const int kind_width = QFontMetrics(small).horizontalAdvance(kind_);
    // QRect::right() is the last pixel inside the eye, so adding 9 leaves a gap of 8: an eye 24
    // wide at x 10 ends at pixel 33 and the name starts at 42.
    const int left = eye_->geometry().right() + 9, right = width() - 10;
    p.setFont(small);
    p.setPen(uc::to_qcolor(palette.text_secondary));
    p.drawText(QRect(right - kind_width, 0, kind_width, height()), Qt::AlignVCenter | Qt::AlignRight, kind_);
    p.setFont(body);
    p.setPen(uc::to_qcolor(palette.text));
    // The kind word is drawn in full and the name gets what remains. With a width of 260, a kind
    // word of 40 and left at 42, that is 250 - 40 - 8 - 42 = 160. In a very narrow row the sum
    // turns negative and is held at 0.
    const int name_width = std::max(0, right - kind_width - 8 - left);
    p.drawText(QRect(left, 0, name_width, height()), Qt::AlignVCenter | Qt::AlignLeft,
               uc::truncate_text(name_, body, float(name_width)));
  }
  // A press with another button clears the flag, so its release cannot count as a click.
  void mousePressEvent(QMouseEvent* event) override { pressed_ = event->button() == Qt::LeftButton; }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // A click needs both press and release of the left button, with the release still inside the
    // row; dragging off the row before letting go cancels it.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && on_click_) on_click_();
  }
  void enterEvent(QEnterEvent*) override {
    hovered_ = true;
    update();
  }
  void leaveEvent(QEvent*) override {
    hovered_ = false;
    update();
  }

 private:
  ui::widgets::IconButtonWidget* eye_ = nullptr;
  QString name_, kind_;
  bool chosen_ = false, hovered_ = false, pressed_ = false;
  std::function<void()> on_click_;
};

namespace {

// The chosen mask when its id names one of the working settings' masks.
const settings::Mask* chosen_mask(const ShownPhoto& shown) {
  // Gives null both when no mask is selected and when the selected id is no longer in the list, so
  // callers have one case to handle. The pointer goes into the settings' mask list and must not be
  // kept beyond a change to it.
  if (!shown.selected_mask) return nullptr;
  for (const settings::Mask& mask : shown.settings.masks)
    if (mask.id == *shown.selected_mask) return &mask;
  return nullptr;
}

// Runs a body on the chosen mask's id when there is one.
template <class Body>
void on_chosen(Editor& e, Body body) {
  // The mask is looked up when the click happens and not when the chip is built. Chips keep their
  // record while the selection moves from one mask to another, so an id stored in the record would
  // be out of date.
  if (!e.shown) return;
  if (const settings::Mask* mask = chosen_mask(*e.shown)) body(e, mask->id);
}

}  // namespace

MasksPanel::MasksPanel(Editor& editor, QWidget* parent) : QWidget(parent), editor_(&editor) {
  setObjectName(QStringLiteral("masks-panel"));
  // options_column also sets body_, the widget that sync() hides while no photo is shown.
  QVBoxLayout* column = options_column(this, 10, &body_);
  column->addWidget(options_header(title_text(panel_string(PanelText::MasksTitle)),
                                   muted_text(panel_string(PanelText::MasksHint))));

  auto* adds = new FlowRow(6);
  // Button i belongs to choice i of add_mask_choices(); sync() relies on the same order when it
  // gives each button its record.
  for (std::size_t i = 0; i < add_mask_choices().size(); ++i) {
    auto* button = new ButtonWidget;
    add_.push_back(button);
    adds->add(button);
  }
  column->addWidget(adds);
  rows_box_ = new QWidget;
  auto* rows = new QVBoxLayout(rows_box_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  column->addWidget(rows_box_);
  none_ = muted_text(panel_string(PanelText::NoMasks));
  column->addWidget(none_);

  controls_ = new QWidget;
  auto* controls = new QVBoxLayout(controls_);
  controls->setContentsMargins(0, 0, 0, 0);
  controls->setSpacing(10);
  controls->addWidget(padded(muted_text(panel_string(PanelText::WhatMaskChanges)), 0, 12, 0, 4));
  auto* chips = new FlowRow(6);
  // The order must match the chips and clicks arrays in sync(), which are paired with these
  // widgets by index alone.
  for (const char* id : {"mask-overlay", "mask-invert", "mask-duplicate", "mask-delete"}) {
    auto* chip = new uc::ClickBox;
    chip->setObjectName(QString::fromUtf8(id));
    chips_.push_back(chip);
    chips->add(chip);
  }
  // sync() compares against states whose second value is false, so {false, true} matches none of
  // them and forces every chip to be applied the next time.
  chips_shown_.assign(chips_.size(), {false, true});
  controls->addWidget(chips);
  feather_ = new DevelopSliderWidget;
  controls->addWidget(feather_);
  brush_mode_ = two_way_choice("brush-mode", panel_string(PanelText::Paint), panel_string(PanelText::Erase), editor_,
                               [](Editor& e, bool erase) { commands::set_brush_erase(e, erase); });
  controls->addWidget(brush_mode_);
  brush_size_ = new DevelopSliderWidget;
  brush_feather_ = new DevelopSliderWidget;
  amount_ = new DevelopSliderWidget;
  for (QWidget* slider : {brush_size_, brush_feather_, amount_}) controls->addWidget(slider);
  // One widget for each local slider of the commands, in their order; sync() fills them by index.
  for (std::size_t i = 0; i < commands::local_sliders().size(); ++i) {
    locals_.push_back(new DevelopSliderWidget);
    controls->addWidget(locals_.back());
  }
  column->addWidget(controls_);
  // Done is added to the column and not to controls_, so the tool can be closed while no mask is
  // chosen.
  auto* done = uc::button::into_widget(
      Button::make("masks-done", std::string(uc::control_text(uc::ControlText::Done)))
          .size(ButtonSize::Small)
          .variant(ButtonVariant::Primary)
          .on_click([weak = editor_](QWidget&) { update_editor(weak, [](Editor& e) { commands::close_tool(e); }); }));
  column->addWidget(padded(done, 0, 8, 0, 0));
  // Lit chips carry colours copied from the palette, so a theme change has to forget what was
  // drawn before calling sync(). Passing this as context ends the connection together with the
  // panel.
  connect(&uc::theme(), &uc::Theme::changed, this, [this] {
    chips_shown_.assign(chips_.size(), {false, true});
    restyle_ = true;
    sync();
  });
}

void MasksPanel::sync() {
  Editor* editor = editor_.data();
  // The Editor may already be gone, since editor_ is a QPointer, or it may have no photo.
  // Returning early leaves restyle_ as it is, so a theme change made meanwhile still reaches the
  // add buttons at the next sync with a photo.
  const bool shown = editor && editor->shown;
  body_->setVisible(shown);
  if (!shown) return;
  const ShownPhoto& photo = *editor->shown;
  const bool pro_names = editor->host().preferences().pro_names;

  shell::ml::ModelManager* models = commands::command_host(*editor).model_manager();
  const auto choices = add_mask_choices();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const AddMaskChoice& choice = choices[i];
    // Choices without a finder are drawn by hand and need no recognition, so they count as
    // recognisable on every computer.
    const bool recognisable = !choice.finder || can_recognise(*choice.finder, models);
    const AddMaskButton spec = add_mask_button(choice, recognisable, photo.detecting);
    const ButtonWidget* now = add_[i];
    // A button keeps its record while its id and enabled state stay the same. restyle_ starts out
    // true, which gives every button its first record.
    if (now->record().id == spec.id && now->record().disabled_ == !spec.enabled && !restyle_)
      continue;
    Button record = Button::make(spec.id, spec.label)
                        .icon(spec.icon)
                        .size(ButtonSize::Small)
                        .variant(ButtonVariant::Secondary)
                        .disabled(!spec.enabled)
                        .on_click([weak = editor_, kind = choice.kind](QWidget&) {
                          update_editor(weak, [kind](Editor& e) { commands::command_host(e).add_mask(e, kind); });
                        });
    if (spec.tip) record.tip_ = uc::Tip::titled(spec.label).with_detail(*spec.tip);
    add_[i]->apply(std::move(record));
  }
  // Cleared after the loop and not inside it, so that every button sees the request.
  restyle_ = false;

  const auto& masks = photo.settings.masks;
  // Rows are added when masks outnumber them and are not removed again. After going from five
  // masks to three, rows 3 and 4 stay in the list, hidden, for later masks.
  while (rows_.size() < masks.size()) {
    rows_.push_back(new MaskRow(rows_box_));
    rows_box_->layout()->addWidget(rows_.back());
  }
  const settings::Mask* chosen = chosen_mask(photo);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    rows_[i]->setVisible(i < masks.size());
    // Must come before masks[i] is read, because a surplus row has no mask behind it.
    if (i >= masks.size()) continue;
    // The clicks outlive this call, so they hold the id by value and not a reference to the mask.
    const std::uint32_t id = masks[i].id;
    rows_[i]->show_mask(masks[i], chosen && chosen->id == id,
                        editor_action(editor_, [id](Editor& e) { commands::select_mask(e, id); }),
                        editor_action(editor_, [id](Editor& e) { commands::toggle_mask_visible(e, id); }));
  }
  none_->setVisible(masks.empty());

  controls_->setVisible(chosen != nullptr);
  // Without a chosen mask the hidden controls keep their last content. Everything below may use
  // chosen freely.
  if (!chosen) return;
  // The flag says whether the chip is lit. Duplicate and Delete are single actions without an on
  // state, so theirs stays false.
  const std::array<std::pair<PanelText, bool>, 4> chips{std::pair{PanelText::ShowTheArea, photo.show_mask_overlay},
                                                        std::pair{PanelText::EverythingElse, chosen->invert},
                                                        std::pair{PanelText::Duplicate, false},
                                                        std::pair{PanelText::Delete, false}};
  // Showing the area is a setting of the view, so its command ignores the id; on_chosen still
  // requires a chosen mask before it runs.
  const std::array<std::function<void(Editor&, std::uint32_t)>, 4> clicks{
      [](Editor& e, std::uint32_t) { commands::toggle_mask_area(e); },
      [](Editor& e, std::uint32_t id) { commands::toggle_mask_invert(e, id); },
      [](Editor& e, std::uint32_t id) { commands::duplicate_mask(e, id); },
      [](Editor& e, std::uint32_t id) { commands::delete_mask(e, id); }};
  for (std::size_t i = 0; i < chips.size(); ++i) {
    const std::pair<bool, bool> state{chips[i].second, false};
    // The mask's id is not part of the state: choosing another mask with the same invert flag
    // applies nothing, which works because on_chosen finds the mask at click time.
    if (chips_shown_[i] == state) continue;
    chips_shown_[i] = state;
    chips_[i]->apply(lit_chip_spec(panel_string(chips[i].first), chips[i].second,
                               editor_action(editor_, [click = clicks[i]](Editor& e) {
                                 on_chosen(e, [&](Editor& target, std::uint32_t id) { click(target, id); });
                               })));
  }

  // Softness of the edge is stored in the circle's own area, so its slider appears for that kind
  // alone; a brush has a separate feather slider.
  const auto* radial = chosen->area.get<masks::Area::Radial>();
  const bool brush = chosen->area.is<masks::Area::Brush>();
  feather_->setVisible(radial != nullptr);
  brush_mode_->setVisible(brush);
  brush_size_->setVisible(brush);
  brush_feather_->setVisible(brush);
  // The slider callbacks below carry this id, so they are given anew on each sync and a drag goes
  // to the mask that was chosen when the slider was last shown.
  const std::uint32_t id = chosen->id;
  if (radial)
    feather_->show_row(mask_feather_row(radial->feather, pro_names), [weak = editor_, id](const SliderRow&, double v) {
      update_editor(weak, [&](Editor& e) { commands::mask_feather(e, id, v); });
    });
  if (brush) {
    show_choice(brush_mode_, photo.brush_erase ? 1 : 0);
    // Brush size, feather and the erase mode are read from the shown photo and not from the mask,
    // so their commands take no mask id and the values carry over from one brush mask to the next.
    brush_size_->show_row(brush_size_row(photo.brush_size), [weak = editor_](const SliderRow&, double v) {
      update_editor(weak, [v](Editor& e) { commands::set_brush_size(e, v); });
    });
    brush_feather_->show_row(brush_feather_row(photo.brush_feather), [weak = editor_](const SliderRow&, double v) {
      update_editor(weak, [v](Editor& e) { commands::set_brush_feather(e, v); });
    });
  }
  amount_->show_row(mask_amount_row(chosen->amount, pro_names), [weak = editor_, id](const SliderRow&, double v) {
    update_editor(weak, [&](Editor& e) { commands::mask_amount(e, id, v); });
  });
  const std::vector<LocalSliderRow> locals = local_slider_rows(chosen->adjust, pro_names);
  // Rows and widgets are paired by index, and the double bound stops at the shorter of the two
  // lists.
  for (std::size_t i = 0; i < locals.size() && i < locals_.size(); ++i) {
    // The callback keeps its own copy of the key, because the rows in locals end with this call.
    const std::string key(locals[i].slider->key);
    locals_[i]->show_row(locals[i].row, [weak = editor_, id, key](const SliderRow&, double v) {
      update_editor(weak, [&](Editor& e) { commands::local_slider(e, id, key, v); });
    });
  }
}

}  // namespace photo_app::editor::panels
