/*
 * Keeps the title strip in step with a TitleAreaModel and turns clicks in it into photo actions,
 * Editor updates or a changed preference. sync compares the new model with the last one shown: if
 * the set of elements, the mode or the language differs, rebuild hands the strip a new record, and
 * show_values then applies the values that changed. The click handlers don't touch the strip; what
 * they change comes back with a later model. shown_ links the steps: rebuild reads it to notice a
 * language change and then empties it, which makes show_values apply everything.
 */
#include "photo_app/editor/window/title_area.h"

#include <QPainter>
#include <QWidget>

#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/window/ai_chip.h"
#include "photo_app/editor/window/main_window.h"
#include "photo_app/editor/window/texts.h"
#include "shell/settings/change.h"
#include "ui/chrome/doc_title.h"
#include "ui/chrome/title_bar.h"
#include "ui/components/button.h"
#include "ui/components/menu.h"
#include "ui/components/paint.h"
#include "ui/components/segmented.h"
#include "ui/components/theme.h"
#include "ui/tour/anchors.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor::window {

namespace uc = ui::components;
using ui::widgets::IconButton;

namespace {

// Copies the text into a std::string, which mode_switch needs to join two texts with +.
std::string text(WindowText id) { return std::string(window_text(id)); }

// The 1 × 18 px rule between the document title and undo.
class Separator : public QWidget {
 public:
  explicit Separator(QWidget* parent) : QWidget(parent) {
    // The width is 6 + 1 + 6: paintEvent draws the rule at x = 6, which leaves 6 px free on either
    // side.
    setFixedSize(13, 18);
    // The colour is read from the palette at paint time, so a theme change needs only a repaint.
    // With this as the receiver, the connection ends when the widget is deleted.
    connect(&uc::theme(), &uc::Theme::changed, this, qOverload<>(&QWidget::update));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(6, 0, 1, 18), uc::to_qcolor(uc::current_palette().border));
  }
};

// The segment order has to follow the numeric values of Workspace, because title_area_model casts
// the workspace to an index and workspace_for_segment casts it back. Picking the third segment
// gives index 2, which is cast to the Workspace of value 2.
uc::segmented::SegmentedControl workspace_switch(std::size_t selected) {
  auto segment = [](WindowText label, WindowText detail, std::optional<std::string> keys) {
    uc::Tip tip = uc::Tip::titled(text(label)).with_detail(text(detail));
    if (keys) tip.keys = std::move(keys);
    return uc::segmented::Segment{text(label), std::move(tip), std::nullopt};
  };
  return uc::segmented::SegmentedControl::make(
             "workspace", {segment(WindowText::Library, WindowText::LibraryDetail, "g"),
                           segment(WindowText::Edit, WindowText::EditDetail, "d"),
                           segment(WindowText::Map, WindowText::MapDetail, std::nullopt),
                           segment(WindowText::Slideshow, WindowText::SlideshowDetail, std::nullopt)})
      .selected(selected);
}

// Simple is index 0 and Advanced index 1; the change handlers rely on this when they test index ==
// 1.
uc::segmented::SegmentedControl mode_switch(bool advanced) {
  const uc::Tip tip = uc::Tip::titled(text(WindowText::Simple) + " / " + text(WindowText::Advanced))
                          .with_detail(text(WindowText::ModeDetail));
  return uc::segmented::SegmentedControl::make("mode-switch",
                                               {uc::segmented::Segment{text(WindowText::Simple), tip, {}},
                                                uc::segmented::Segment{text(WindowText::Advanced), tip, {}}})
      .selected(advanced ? 1 : 0)
      .small(true);
}

// Changes only the stored preference. The strip follows when sync receives a model with the new
// advanced value.
void set_advanced(bool advanced) {
  shell::settings::change_shell_preferences(
      [advanced](shell::settings::ShellPreferences& p) { p.advanced = advanced; });
}

// The flag is flipped before notify, so whoever reacts sees the new value. The help button takes
// its selected look from model.learn_open, not from the click.
void toggle_learn_column(Editor& editor) {
  editor.learn_open = !editor.learn_open;
  editor.notify();
}

}  // namespace

// The window is kept by reference and has to outlive this object.
TitleArea::TitleArea(MainWindow& window, QWidget* parent)
    : QObject(parent), window_(window), bar_(new ui::chrome::TitleBarWidget(parent)) {}

void TitleArea::sync(const TitleAreaModel& model) {
  if (shown_ && *shown_ == model) return;
  // Only what alters the strip's record counts here. A photo count going from 120 to 121 skips the
  // rebuild and reaches only doc_; a chip whose text changes skips it too, since just its presence
  // is compared. The mode counts because its menu entry is built for one mode.
  const bool rebuild_needed = !shown_ || shown_->library_open != model.library_open ||
                              shown_->chip.has_value() != model.chip.has_value() ||
                              shown_->advanced != model.advanced || shown_->language != model.language;
  if (rebuild_needed) rebuild(model);
  show_values(model);
  shown_ = model;
}

void TitleArea::rebuild(const TitleAreaModel& model) {
  // The handlers below keep guarded pointers instead of this object's references, so a click that
  // arrives after the window is gone finds a null window and does nothing.
  QPointer<Editor> editor = window_.editor_handle();
  QPointer<MainWindow> window(&window_);
  // False on the first call, when shown_ is empty and there is no element to replace. It has to be
  // read before shown_ is reset at the end.
  const bool language_changed = shown_ && shown_->language != model.language;
  // Elements that leave the strip are released by it; they are made again
  // when they come back. A language change makes every element anew.
  auto leaving = [&](auto& element, bool stays) {
    if (!stays || language_changed) element = nullptr;
  };
  leaving(home_, model.library_open);
  leaving(doc_, model.library_open);
  leaving(separator_, model.library_open);
  leaving(undo_, model.library_open);
  leaving(redo_, model.library_open);
  leaving(workspace_, model.library_open);
  leaving(export_, model.library_open);
  leaving(chip_, model.chip.has_value());
  // The mode switch and help belong to the strip with or without a library, so only a language
  // change drops them.
  leaving(mode_, true);
  leaving(help_, true);

  ui::chrome::TitleBar record;
  record.fixed_center = true;
  record.compact_menu = true;
  if (model.library_open) {
    if (!home_) {
      // Home gets its final text here, as Export does below; show_values touches neither, so a new
      // language reaches them only by making them anew.
      home_ = ui::widgets::into_widget(
          IconButton::make("home", "icons/house.svg").tooltip(text(WindowText::Home)).on_click([window](QWidget&) {
            if (window) window->dispatch(commands::PhotoAction::ShowStart);
          }));
    }
    if (!doc_) doc_ = ui::chrome::into_widget(ui::chrome::library_doc_title(model.library_path, model.photo_count));
    if (!separator_) separator_ = new Separator(nullptr);
    // Undo and redo start bare. Their tooltip, disabled state and click handler come from
    // show_values, which therefore has to run after every rebuild.
    if (!undo_) undo_ = ui::widgets::into_widget(IconButton::make("undo", "icons/undo-2.svg"));
    if (!redo_) redo_ = ui::widgets::into_widget(IconButton::make("redo", "icons/redo-2.svg"));
    record.leading = {home_.data(), doc_.data(), separator_.data(), undo_.data(), redo_.data()};
    if (!workspace_) {
      workspace_ =
          uc::segmented::into_widget(workspace_switch(model.workspace).on_change([editor](std::size_t index, QWidget&) {
            update_editor(editor, [index](Editor& e) { switch_workspace(e, workspace_for_segment(index)); });
          }));
      ui::components::tour::make_tour_anchor(workspace_, "workspaces");
    }
    record.center = workspace_.data();
  }

  if (model.chip) {
    if (!chip_) {
      chip_ = new AiConnectChip(nullptr);
      chip_->set_on_click([window] {
        if (window && window->services().open_ai_connect_settings) window->services().open_ai_connect_settings();
      });
    }
    // Without a menu entry, nothing stands in for the chip in the "More" menu.
    record.trailing.push_back({chip_.data(), std::nullopt});
  }
  if (!mode_) {
    mode_ = uc::segmented::into_widget(
        mode_switch(model.advanced).on_change([](std::size_t index, QWidget&) { set_advanced(index == 1); }));
    ui::components::tour::make_tour_anchor(mode_, "mode");
  }
  // The menu entry offers the mode that is not active: with advanced true it reads "Simple" and
  // sets false. It keeps the value of this build, so a mode change has to build the record again.
  const bool advanced = model.advanced;
  record.trailing.push_back(
      {mode_.data(),
       uc::menu::MenuItem::make("mode-switch-menu", text(advanced ? WindowText::Simple : WindowText::Advanced),
                                [advanced](QWidget&) { set_advanced(!advanced); })
           .icon("icons/sliders-horizontal.svg")});
  if (!help_) {
    help_ = ui::widgets::into_widget(IconButton::make("help", "icons/circle-question-mark.svg"));
  }
  record.trailing.push_back(
      {help_.data(), uc::menu::MenuItem::make("help-menu", text(WindowText::Help), [editor](QWidget&) {
                       update_editor(editor, toggle_learn_column);
                     }).icon("icons/circle-question-mark.svg")});
  if (model.library_open) {
    if (!export_) {
      export_ = uc::button::into_widget(uc::button::Button::make("export", text(WindowText::Export))
                                            .icon("icons/download.svg")
                                            .variant(uc::button::ButtonVariant::Primary)
                                            .tip(uc::Tip::titled(text(WindowText::Export))
                                                     .with_detail(text(WindowText::ExportDetail))
                                                     .with_keys("secondary-shift-e"))
                                            .on_click([window](QWidget&) {
                                              if (window) window->dispatch(commands::PhotoAction::Export);
                                            }));
      ui::components::tour::make_tour_anchor(export_, "export");
    }
    record.trailing.push_back({export_.data(), std::nullopt});
  }
  bar_->apply(std::move(record));
  shown_.reset();  // every value is shown again
}

void TitleArea::show_values(const TitleAreaModel& model) {
  QPointer<Editor> editor = window_.editor_handle();
  QPointer<MainWindow> window(&window_);
  // Null on the first call and after a rebuild. Each test below then passes, which gives newly
  // made elements their values and handlers.
  const TitleAreaModel* old = shown_ ? &*shown_ : nullptr;
  // The elements used in this block exist, because a change of library_open goes through rebuild
  // first.
  if (model.library_open) {
    if (!old || old->library_path != model.library_path || old->photo_count != model.photo_count)
      doc_->apply(ui::chrome::library_doc_title(model.library_path, model.photo_count));
    // Each apply passes a complete button, handler included, so a change of either the tooltip or
    // the enabled state sends both.
    if (!old || old->undo_tip != model.undo_tip || old->can_undo != model.can_undo)
      undo_->apply(IconButton::make("undo", "icons/undo-2.svg")
                       .tooltip(model.undo_tip)
                       .disabled(!model.can_undo)
                       .on_click([window](QWidget&) {
                         if (window) window->dispatch(commands::PhotoAction::Undo);
                       }));
    if (!old || old->redo_tip != model.redo_tip || old->can_redo != model.can_redo)
      redo_->apply(IconButton::make("redo", "icons/redo-2.svg")
                       .tooltip(model.redo_tip)
                       .disabled(!model.can_redo)
                       .on_click([window](QWidget&) {
                         if (window) window->dispatch(commands::PhotoAction::Redo);
                       }));
    if (!old || old->workspace != model.workspace) {
      workspace_->apply(workspace_switch(model.workspace).on_change([editor](std::size_t index, QWidget&) {
        update_editor(editor, [index](Editor& e) { switch_workspace(e, workspace_for_segment(index)); });
      }));
    }
  }
  // A chip that appears or goes forces a rebuild, so chip_ has been made whenever model.chip holds
  // a value.
  if (model.chip && (!old || old->chip != model.chip)) chip_->apply(*model.chip);
  if (!old || old->advanced != model.advanced)
    mode_->apply(mode_switch(model.advanced).on_change([](std::size_t index, QWidget&) { set_advanced(index == 1); }));
  if (!old || old->learn_open != model.learn_open)
    help_->apply(IconButton::make("help", "icons/circle-question-mark.svg")
                     .tooltip(text(WindowText::Help))
                     .selected(model.learn_open)
                     .on_click([editor](QWidget&) { update_editor(editor, toggle_learn_column); }));
}

}  // namespace photo_app::editor::window
