/*
 * Builds the develop panel once and then keeps its controls in step with the shown photo. Control
 * handlers go through run, which calls an editor command if the Editor still exists.
 * Editor::changed then leads back to sync, which reads the photo's settings and the preferences
 * and refreshes the header, the sliders and the section controls. The panel itself stores only
 * widgets and a few remembered values, such as the last mode and the last capture line, that spare
 * needless work. The simple and advanced modes share the same widgets and differ in which of them
 * are visible.
 */
#include "photo_app/editor/panels/develop_panel.h"

#include <algorithm>
#include <span>

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/commands/edit_panel_commands.h"
#include "photo_app/editor/commands/texts.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/panels/auto_straighten.h"
#include "photo_app/editor/panels/curve_view.h"
#include "photo_app/editor/panels/develop_rows.h"
#include "photo_app/editor/panels/histogram_view.h"
#include "photo_app/editor/panels/wheel_view.h"
#include "photo_app/editor/panels/white_balance.h"
#include "photo_app/editor/texts.h"
#include "photo_app/editor/update.h"
#include "photo_app/imaging/capture_text.h"
#include "photo_app/settings/setters.h"
#include "ui/components/button.h"
#include "ui/components/menu.h"
#include "ui/components/messages.h"
#include "ui/components/paint.h"
#include "ui/components/section.h"
#include "ui/components/segmented.h"
#include "ui/components/theme.h"
#include "ui/components/wrapped_text.h"
#include "ui/fit/fit_label.h"

namespace photo_app::editor::panels {

namespace uc = ui::components;
using uc::button::Button;
using uc::button::ButtonSize;
using uc::button::ButtonVariant;
using uc::button::ButtonWidget;
using uc::segmented::Segment;
using uc::segmented::SegmentedControl;
using uc::segmented::SegmentedWidget;

namespace {

std::string text(DevelopText id) { return std::string(develop_text(id)); }
std::string command_label(commands::CommandText id) { return std::string(commands::command_text(id)); }

// Runs a body on the Editor when it still exists.
template <class Body>
void run(const QPointer<Editor>& editor, Body body) {
  // Some bodies capture locals of their caller by reference, so they have to run before
  // update_editor returns and must not be queued.
  update_editor(editor, [&](Editor& e) { body(e); });
}

std::vector<Segment> segments(std::span<const DevelopText> names) {
  std::vector<Segment> out;
  for (DevelopText name : names) out.push_back({text(name), std::nullopt, std::nullopt});
  return out;
}

// The curve line's colour of a channel: the text colour for all channels.
QColor channel_colour(std::uint8_t channel) {
  // The hues 0, 0.33 and 0.6 give red, green and blue for channels 1 to 3.
  switch (curve_channel_shown(channel)) {
    case 1: return uc::to_qcolor({0.0f, 0.75f, 0.55f, 1});
    case 2: return uc::to_qcolor({0.33f, 0.6f, 0.45f, 1});
    case 3: return uc::to_qcolor({0.6f, 0.75f, 0.55f, 1});
    default: return uc::to_qcolor(uc::current_palette().text);
  }
}

ui::fit::FitLabel line_of(std::string id, std::string shown, const uc::TextSpec& style, uc::Hsla colour) {
  return ui::fit::FitLabel{std::move(id), std::move(shown), std::nullopt, style, colour, std::nullopt};
}

// The parent must already have a layout. Adding the child to it also makes the child belong to the
// parent.
void add_to(QWidget* parent, QWidget* child) { parent->layout()->addWidget(child); }

// A small segmented control that chooses what a section shows (no edit).
SegmentedWidget* view_choice(std::string id, std::span<const DevelopText> names, std::function<void(std::size_t)> chosen) {
  // The control is made without a parent and gets one when its section takes it in as a row.
  return uc::segmented::into_widget(SegmentedControl::make(std::move(id), segments(names))
                                        .full_width(true)
                                        .equal(true)
                                        .small(true)
                                        .on_change([chosen = std::move(chosen)](std::size_t index, QWidget&) { chosen(index); }));
}

}  // namespace

uc::menu::Menu white_balance_menu(QPointer<Editor> editor) {
  uc::menu::Menu menu;
  // Without an Editor the menu stays empty.
  if (!editor) return menu;
  for (const auto& [name, preset] : light_source_presets())
    menu.entries.push_back(uc::menu::MenuItem::make(
        "wb-" + std::string(name), text(light_source_name(preset)),
        [editor, preset = preset](QWidget&) { run(editor, [preset](Editor& e) { set_white_balance(e, preset); }); }));
  return menu;
}

// The order matters: the layout must exist before the build functions add to it, and every control
// must exist before the first sync, which uses them without null checks.
DevelopPanel::DevelopPanel(Editor& editor, QWidget* parent) : QWidget(parent), editor_(&editor) {
  uc::install_control_support();
  setObjectName(QStringLiteral("develop-panel"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // The content has a widget of its own so that sync can hide it when no photo is shown, while the
  // panel stays in place.
  content_ = new QWidget(this);
  outer->addWidget(content_);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(10);
  // Both functions append to the same column, so the order of the calls is the order on screen.
  build_header(content_);
  build_sections(content_);
  auto* bottom = new QWidget(content_);
  bottom->setFixedHeight(24);
  column->addWidget(bottom);
  // A taller host leaves the room below the panel.
  column->addStretch(1);

  // With the panel as context, the connection ends when either the Editor or the panel is
  // destroyed.
  connect(&editor, &Editor::changed, this, [this] { sync(); });
  connect(&uc::theme(), &uc::Theme::changed, this, [this] {
    update();
    // Colours that were handed over as values follow the new palette.
    capture_text_.clear();
    // Forgetting the photo id makes sync_header treat the photo as new, so it builds the capture
    // line again with the new palette's colour.
    capture_photo_ = 0;
    for (uc::WrappedTextWidget* h : hints_) {
      QPalette palette = h->palette();
      palette.setColor(QPalette::WindowText, uc::to_qcolor(uc::current_palette().text_secondary));
      h->setPalette(palette);
    }
    const std::array<std::string, 3> labels{command_label(commands::CommandText::BrightenShadows),
                                            text(DevelopText::QuickSky), text(DevelopText::QuickStraighten)};
    for (std::size_t i = 0; i < chips_.size(); ++i) {
      // The chip is described afresh to pick up the new colours, while its click handler is
      // carried over from the old description. The labels must keep the order used in
      // build_header.
      uc::ClickBoxSpec spec = chip_spec(labels[i], chips_[i]->spec().on_click);
      chips_[i]->apply(std::move(spec));
    }
    // The band's text is reused and only its colour changes. sync_mixer would not do this, because
    // the band itself is still the same.
    band_name_->apply(line_of("band-name", band_name_->record().text, uc::BODY, uc::current_palette().text));
    // Comes last so that the curve, whose colours are compared in sync_curve, is redrawn in the
    // new palette.
    sync();
  });
  // Fills the fresh controls for a photo that is already shown, since no change signal may follow
  // soon.
  sync();
}

QWidget* DevelopPanel::hint(DevelopText id) {
  auto* line = new uc::WrappedTextWidget;
  line->set_text_style(uc::SMALL);
  line->set_text(QString::fromStdString(text(id)));
  QPalette palette = line->palette();
  palette.setColor(QPalette::WindowText, uc::to_qcolor(uc::current_palette().text_secondary));
  line->setPalette(palette);
  // The colour is stored in the widget's palette as a value, so the line is remembered here for
  // the theme handler to recolour.
  hints_.push_back(line);
  return line;
}

void DevelopPanel::build_header(QWidget* content) {
  // The handlers hold this weak pointer because a click can arrive after the Editor is gone.
  const QPointer<Editor> weak = editor_;
  histogram_ = new HistogramView(content);
  add_to(content, histogram_);
  // Stays empty until sync_header supplies the exposure text.
  capture_ = new ui::fit::FitLabelWidget(content);
  add_to(content, capture_);

  auto* buttons = new QWidget(content);
  buttons->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto_ = uc::button::into_widget(
      Button::make("auto", std::string(editor_text(EditorText::Auto)))
          .size(ButtonSize::Small)
          .full_width(true)
          .tip(uc::Tip::titled(std::string(editor_text(EditorText::Auto)))
                   .with_detail(text(DevelopText::AutoTip))
                   .with_keys("secondary-shift-u"))
          .on_click([weak](QWidget&) { run(weak, [](Editor& e) { apply_auto_tone(e); }); }),
      buttons);
  const std::string reset(uc::control_text(uc::ControlText::Reset));
  reset_ = uc::button::into_widget(
      Button::make("reset", reset)
          .size(ButtonSize::Small)
          .full_width(true)
          .tip(uc::Tip::titled(reset).with_detail(text(DevelopText::ResetTip)).with_keys("secondary-shift-r"))
          .on_click([weak](QWidget&) { run(weak, [](Editor& e) { reset_photos(e); }); }),
      buttons);
  // Equal stretch factors share the row's spare width evenly between the two buttons.
  row->addWidget(auto_, 1);
  row->addWidget(reset_, 1);
  add_to(content, buttons);

  quick_ = new FlowRow(6, content);
  // One index links this table, the labels below and chips_, so all three must list the buttons in
  // the same order.
  const std::array<std::pair<const char*, commands::QuickButton>, 3> quick{{
      {"quick-shadows", commands::QuickButton::Shadows},
      {"quick-sky", commands::QuickButton::Sky},
      {"quick-straighten", commands::QuickButton::Straighten},
  }};
  const std::array<std::string, 3> labels{command_label(commands::CommandText::BrightenShadows),
                                          text(DevelopText::QuickSky), text(DevelopText::QuickStraighten)};
  for (std::size_t i = 0; i < quick.size(); ++i) {
    auto* chip = new uc::ClickBox;
    chip->setObjectName(QString::fromLatin1(quick[i].first));
    chip->setAccessibleName(QString::fromStdString(labels[i]));
    uc::set_accessible_role(chip, QAccessible::Button);
    // The kind is copied into the handler because the table is a local that ends with this
    // function.
    chip->apply(chip_spec(labels[i], [weak, kind = quick[i].second] {
      run(weak, [kind](Editor& e) { commands::quick_button(e, kind); });
    }));
    chips_[i] = chip;
    quick_->add(chip);
  }
  add_to(content, quick_);
}

QWidget* DevelopPanel::table_slider(const DevelopSliderSpec& spec) {
  auto* slider = new DevelopSliderWidget;
  // The step is labelled with the name the slider showed; its id is the merge key.
  DevelopSliderWidget::Handler handler = [weak = editor_, setter = settings::develop_setter(spec.field)](
                                             const SliderRow& row, double value) {
    run(weak, [&](Editor& e) { commands::develop_slider(e, row.id, row.label, static_cast<float>(value), setter); });
  };
  // sync reads the spec again through this address, so the table behind section_sliders must stay
  // in place as long as the panel lives.
  sliders_.push_back({&spec, slider, std::move(handler)});
  return slider;
}

void DevelopPanel::build_sections(QWidget* content) {
  const QPointer<Editor> weak = editor_;
  using uc::section::Section;
  // Widgets are made from the advanced list whatever the mode is. Switching modes later only shows
  // or hides sections and builds nothing.
  for (const SectionSpec& spec : develop_sections(true)) {
    Section record = Section::make(std::string(spec.id), text(spec.title));
    const std::span<const DevelopSliderSpec> table = section_sliders(spec.section);
    // Rows appear in the order they are added: first the section's own controls, then the sliders
    // from its table.
    std::vector<QWidget*> rows;
    switch (spec.section) {
      case DevelopSection::Colour: {
        treatment_ = uc::segmented::into_widget(
            SegmentedControl::make("treatment", segments(std::array{DevelopText::Colour, DevelopText::BlackAndWhite}))
                .full_width(true)
                .equal(true)
                .on_change([weak](std::size_t index, QWidget&) {
                  // Segment 1 is black and white, which matches the index sync_colour selects.
                  run(weak, [index](Editor& e) { commands::treatment(e, index == 1); });
                }));
        rows.push_back(treatment_);
        // This caption is a placeholder until sync_colour puts in the photo's own white balance.
        light_source_ = uc::button::into_widget(Button::make("wb", light_source_caption(settings::WhiteBalance::AsShot))
                                                    .size(ButtonSize::Small)
                                                    .full_width(true)
                                                    .icon("icons/chevrons-up-down.svg"));
        uc::menu::attach_menu({light_source_}, "wb-menu", [weak] { return white_balance_menu(weak); });
        rows.push_back(light_source_);
        break;
      }
      case DevelopSection::Curve: {
        curve_channel_ = view_choice("curve-channel", curve_channel_names(), [weak](std::size_t index) {
          // The segment's index serves directly as the channel number, so the order of the names
          // must agree with the channels, as in channel_colour.
          run(weak, [index](Editor& e) { commands::set_curve_channel(e, static_cast<std::uint8_t>(index)); });
        });
        rows.push_back(curve_channel_);
        curve_ = new ToneCurveView;
        curve_->on_points([weak](std::vector<CurvePoint> points) {
          // The list is moved on to the command, so the handler must not use it afterwards.
          run(weak, [&points](Editor& e) { commands::tone_curve(e, std::move(points)); });
        });
        rows.push_back(curve_);
        rows.push_back(hint(DevelopText::CurveHint));
        break;
      }
      case DevelopSection::Mixer: {
        bands_ = new BandSwatches;
        rows.push_back(bands_);
        band_name_ = new ui::fit::FitLabelWidget;
        // Starts with the first band's name. sync_mixer replaces it when another band is shown.
        band_name_->apply(line_of("band-name", text(mixer_bands()[0].name), uc::BODY, uc::current_palette().text));
        rows.push_back(band_name_);
        // The section shows all its rows when it opens; which of these four
        // show is the panel's choice, so they sit in a box of their own.
        auto* sliders = new QWidget;
        auto* column = new QVBoxLayout(sliders);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        // The slider at position k shows the MixerList with value k, a link sync_mixer relies on.
        for (auto*& slider : mixer_sliders_) {
          slider = new DevelopSliderWidget(sliders);
          column->addWidget(slider);
        }
        rows.push_back(sliders);
        break;
      }
      case DevelopSection::Grading: {
        grading_range_ = view_choice("grading-range", grading_range_names(), [weak](std::size_t index) {
          // As with the curve, the segment's index is the range number that sync_grading reads
          // back.
          run(weak, [index](Editor& e) { commands::set_grading_range(e, static_cast<std::uint8_t>(index)); });
        });
        rows.push_back(grading_range_);
        wheel_ = new WheelView;
        wheel_->on_pick([weak](float hue, float saturation) {
          run(weak, [hue, saturation](Editor& e) { commands::grading_wheel(e, hue, saturation); });
        });
        auto* centred = new QWidget;
        centred->setFixedHeight(wheel_->height());
        auto* line = new QHBoxLayout(centred);
        line->setContentsMargins(0, 0, 0, 0);
        // The stretches on both sides keep the wheel in the middle of the row.
        line->addStretch(1);
        line->addWidget(wheel_);
        line->addStretch(1);
        rows.push_back(centred);
        rows.push_back(hint(DevelopText::WheelHint));
        grading_luminance_ = new DevelopSliderWidget;
        rows.push_back(grading_luminance_);
        break;
      }
      case DevelopSection::Lens:
        fringes_ = new FringeToggle;
        rows.push_back(fringes_);
        break;
      case DevelopSection::Transform:
        level_ = uc::button::into_widget(
            Button::make("auto-level", text(DevelopText::LevelIt))
                .size(ButtonSize::Small)
                .full_width(true)
                .tip(uc::Tip::titled(text(DevelopText::LevelIt)).with_detail(text(DevelopText::LevelItTip)))
                .on_click([weak](QWidget&) { run(weak, [](Editor& e) { auto_straighten(e); }); }));
        rows.push_back(level_);
        break;
      // The remaining sections have no controls of their own and consist of table sliders alone.
      default:
        break;
    }
    for (const DevelopSliderSpec& slider : table) rows.push_back(table_slider(slider));
    for (QWidget* row : rows) std::move(record).child(row);
    auto* section = uc::section::into_widget(std::move(record), content);
    // Stored by enum value, not by position on screen. sync goes through every slot without a null
    // check, so the list above has to cover each section.
    sections_[static_cast<std::size_t>(spec.section)] = section;
    add_to(content, section);
  }
}

// Needs a shown photo, which sync has checked. Advanced mode shows the histogram and the capture
// line, and simple mode shows the quick buttons in their place.
void DevelopPanel::sync_header(Editor& editor, bool advanced) {
  const ShownPhoto& shown = *editor.shown;
  histogram_->setVisible(advanced);
  capture_->setVisible(advanced);
  quick_->setVisible(!advanced);
  if (advanced) {
    histogram_->set_histogram(shown.histogram);
    // sync runs on every editor change, so the catalogue is read only when the photo changes. The
    // library serial is compared too, because another library can use the same photo id.
    if (capture_photo_ != shown.photo_id || capture_library_ != editor.library_serial()) {
      capture_photo_ = shown.photo_id;
      capture_library_ = editor.library_serial();
      // Cleared first so that a missing library or row leaves an empty line and not the previous
      // photo's data.
      capture_text_.clear();
      if (editor.library)
        if (auto row = library::load_photo_row(editor.library->catalog, shown.photo_id))
          capture_text_ = imaging::exposure_summary(*row);
      capture_->apply(line_of("capture", capture_text_, uc::SMALL, uc::current_palette().text_secondary));
    }
  }
}

void DevelopPanel::sync_colour(const settings::Settings& s) {
  const std::size_t treatment = s.black_white ? 1 : 0;
  // Comparing first avoids applying an unchanged record on each sync. When it differs, a copy of
  // the record is altered and applied, which keeps the control's id, segments and handler.
  if (treatment_->record().selected_ != treatment) {
    SegmentedControl record = treatment_->record();
    treatment_->apply(std::move(record).selected(treatment));
  }
  const std::string caption = light_source_caption(s.white_balance);
  if (light_source_->record().label != caption) {
    Button record = light_source_->record();
    record.label = caption;
    light_source_->apply(std::move(record));
  }
}

void DevelopPanel::sync_curve(const ShownPhoto& shown) {
  // The mapped channel is used for the segment, the points and the colour alike, so the three
  // always agree.
  const std::uint8_t channel = curve_channel_shown(shown.curve_channel);
  if (curve_channel_->record().selected_ != channel) {
    SegmentedControl record = curve_channel_->record();
    curve_channel_->apply(std::move(record).selected(channel));
  }
  const uc::Palette& pal = uc::current_palette();
  CurvePlot plot{channel_points(shown.settings, channel), uc::to_qcolor(pal.border), channel_colour(channel),
                 uc::to_qcolor(pal.text_secondary)};
  const CurvePlot& now = curve_->plot();
  // After a drag step the view already shows the points it sent. If the same list comes back from
  // the settings, nothing differs and show_plot is not called again.
  if (plot.points != now.points || plot.grid != now.grid || plot.curve != now.curve || plot.handle != now.handle)
    curve_->show_plot(std::move(plot));
}

void DevelopPanel::sync_mixer(const ShownPhoto& shown, bool pro_names) {
  // The limit is applied before the cast, so a stored band beyond the end becomes the last band
  // and a very large number cannot wrap into a negative index.
  const int band = static_cast<int>(std::min<std::uint64_t>(shown.hsl_band, settings::BandCount - 1));
  const QPointer<Editor> weak = editor_;
  // Compares with the band shown so far and therefore has to run before show_band below. The
  // empty-text test covers a label that has no name yet.
  if (bands_->shown_band() != band || band_name_->record().text.empty())
    band_name_->apply(line_of("band-name", text(mixer_bands()[static_cast<std::size_t>(band)].name), uc::BODY,
                              uc::current_palette().text));
  bands_->show_band(band, [weak](int chosen) {
    run(weak, [chosen](Editor& e) { commands::set_mixer_band(e, static_cast<std::uint64_t>(chosen)); });
  });
  // Whether the photo is black and white decides which kinds apply. The other sliders are hidden,
  // not removed, and return when the treatment changes back.
  const std::vector<MixerList> kinds = mixer_kinds(shown.settings.black_white);
  for (std::size_t k = 0; k < mixer_sliders_.size(); ++k) {
    const auto kind = static_cast<MixerList>(k);
    const bool shown_kind = std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    mixer_sliders_[k]->setVisible(shown_kind);
    if (!shown_kind) continue;
    // The handler is passed again on each sync because it carries the band. One kept from an
    // earlier band would write to the wrong one.
    mixer_sliders_[k]->show_row(mixer_slider_row(kind, band, shown.settings, pro_names),
                                [weak, kind, band](const SliderRow&, double value) {
                                  run(weak, [&](Editor& e) { commands::mixer_band(e, kind, band, static_cast<float>(value)); });
                                });
  }
}

void DevelopPanel::sync_grading(const ShownPhoto& shown, bool pro_names) {
  const std::uint8_t range = grading_range_shown(shown.grading_range);
  if (grading_range_->record().selected_ != range) {
    SegmentedControl record = grading_range_->record();
    grading_range_->apply(std::move(record).selected(range));
  }
  // The wheel and the luminance slider below both follow the same range, so a switch of range
  // changes the two together.
  const settings::Wheel& wheel = grading_wheel(shown.settings.grading, range);
  wheel_->show_colour(wheel.hue, wheel.saturation);
  const QPointer<Editor> weak = editor_;
  grading_luminance_->show_row(grading_luminance_row(range, shown.settings, pro_names),
                               [weak](const SliderRow&, double value) {
                                 run(weak, [value](Editor& e) { commands::grading_luminance(e, static_cast<float>(value)); });
                               });
}

// Runs once at construction, then after each editor change and theme change. It only copies state
// into the controls, and edits start from their handlers.
void DevelopPanel::sync() {
  Editor* editor = editor_.data();
  if (!editor || !editor->shown) {
    // Without an Editor or a photo there is nothing to read, so the controls keep their old values
    // while hidden and are refreshed when a photo appears.
    content_->hide();
    return;
  }
  content_->show();
  // Preferences are read afresh each time, so a new mode or naming choice shows at the next sync.
  const shell::settings::Preferences prefs = editor->host().preferences();
  const bool advanced = prefs.advanced, pro_names = prefs.pro_names;
  const ShownPhoto& shown = *editor->shown;
  const settings::Settings& s = shown.settings;

  sync_header(*editor, advanced);
  // Section visibility is touched only when the mode differs from the one applied last, not on
  // each slider movement.
  if (advanced_shown_ != advanced) {
    advanced_shown_ = advanced;
    std::vector<DevelopSection> wanted;
    for (const SectionSpec& spec : develop_sections(advanced)) wanted.push_back(spec.section);
    for (std::size_t i = 0; i < sections_.size(); ++i)
      sections_[i]->setVisible(std::find(wanted.begin(), wanted.end(), static_cast<DevelopSection>(i)) != wanted.end());
  }

  // Sliders in hidden sections are refreshed as well, so they are already right when the mode
  // changes.
  for (const TableSlider& slider : sliders_)
    slider.widget->show_row(develop_slider_row(*slider.spec, s, pro_names), slider.handler);
  sync_colour(s);
  // These three are refreshed in advanced mode alone. After a switch to it, this same pass brings
  // them up to date.
  if (advanced) {
    sync_curve(shown);
    sync_mixer(shown, pro_names);
    sync_grading(shown, pro_names);
  }
  const QPointer<Editor> fringe_editor = editor_;
  // The toggle gets its state in both modes, like the table sliders.
  fringes_->show_state(s.lens.remove_fringes, command_label(commands::CommandText::RemoveFringes),
                       [fringe_editor](bool wanted) {
                         run(fringe_editor, [wanted](Editor& e) { commands::remove_fringes(e, wanted); });
                       });
}

void DevelopPanel::paintEvent(QPaintEvent*) {
  // The right panel's own background, so the panel reads the same on any host.
  QPainter p(this);
  p.fillRect(rect(), uc::to_qcolor(uc::current_palette().surface));
}

// Without a parent the caller owns the panel. make_develop_column passes it on to its scroll area.
DevelopPanel* make_develop_panel(Editor& editor, QWidget* parent) { return new DevelopPanel(editor, parent); }

}  // namespace photo_app::editor::panels
