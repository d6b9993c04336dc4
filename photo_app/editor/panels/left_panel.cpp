/*
 * Builds the left panel and its three tab pages, and refreshes them from the Editor.
 * EditLeftPanel::sync() runs once at construction and after each Editor change; it updates the tab
 * control, shows one page and syncs that page alone, so a hidden page may be out of date until it
 * is chosen. The pages keep their widgets and reuse their list rows, applying new contents each
 * time. Clicks don't alter the widgets directly: they run commands on the Editor, whose change
 * signal leads back to sync().
 */
#include "photo_app/editor/panels/left_panel.h"

#include <array>

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/commands/dispatch.h"
#include "photo_app/editor/commands/edit_panel_commands.h"
#include "photo_app/editor/history_panel.h"
#include "photo_app/editor/panels/apply_look.h"
#include "photo_app/editor/panels/develop_rows.h"
#include "photo_app/editor/panels/list_row.h"
#include "photo_app/editor/panels/look_grid.h"
#include "photo_app/editor/panels/look_previews.h"
#include "photo_app/editor/panels/panel_parts.h"
#include "photo_app/editor/panels/panel_texts.h"
#include "photo_app/editor/update.h"
#include "photo_app/settings/looks.h"
#include "ui/components/button.h"
#include "ui/components/empty.h"
#include "ui/components/looks.h"
#include "ui/components/paint.h"
#include "ui/components/palette.h"
#include "ui/components/theme.h"
#include "ui/components/segmented.h"
#include "ui/components/wrapped_text.h"
#include "ui/tour/anchors.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor::panels {

namespace uc = ui::components;
using uc::button::Button;
using uc::button::ButtonSize;
using uc::button::ButtonVariant;

namespace {

QVBoxLayout* column_of(QWidget* widget, int spacing = 0) {
  auto* column = new QVBoxLayout(widget);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

// Keeps `rows` at `count` rows inside `box`, reusing the ones made before.
void size_rows(std::vector<ListRow*>& rows, QWidget* box, std::size_t count) {
  // Rows are added but never removed. After a sync with 5 entries, one with 3 hides rows 3 and 4,
  // and a later one with 5 shows them again. The caller must still apply contents to the first
  // `count` rows, as a reused row holds its old ones.
  while (rows.size() < count) {
    rows.push_back(new ListRow(box));
    box->layout()->addWidget(rows.back());
  }
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i]->setVisible(i < count);
}

// Wraps a plain callback as a small secondary button, dropping the widget argument that the click
// handler receives.
uc::button::ButtonWidget* footer_button(std::string id, PanelText label, std::function<void()> click) {
  return uc::button::into_widget(Button::make(std::move(id), panel_string(label))
                                     .size(ButtonSize::Small)
                                     .variant(ButtonVariant::Secondary)
                                     .on_click([click = std::move(click)](QWidget&) { click(); }));
}

}  // namespace

// --- History ---------------------------------------------------------------------------

HistoryTab::HistoryTab(Editor& editor, QWidget* parent) : QWidget(parent), editor_(&editor) {
  // Everything sits in body_, so that sync() can hide the whole tab with one call. The rows get a
  // box of their own, which lets them grow in number while staying between the fixed first row and
  // the footer button.
  column_of(this);
  body_ = new QWidget(this);
  layout()->addWidget(body_);
  auto* column = column_of(body_);
  column->addWidget(padded(muted_text(panel_string(PanelText::HistoryHint)), 16, 12, 16, 12));
  original_ = new ListRow(body_);
  // This row doesn't depend on the photo's entries, so it is applied once here and sync() leaves
  // it alone. Its action works on the Editor as it is at the time of the click.
  original_->apply({"history-original", panel_string(PanelText::AsItWasTaken), {}, false, {}, {},
                    editor_action(editor_, [](Editor& e) { commands::back_to_original(e); }), {}});
  column->addWidget(original_);
  rows_box_ = new QWidget(body_);
  column_of(rows_box_);
  column->addWidget(rows_box_);
  column->addWidget(padded(footer_button("clear-history", PanelText::ClearTheList,
                                         editor_action(editor_, [](Editor& e) { commands::clear_history(e); })),
                           16, 16, 16, 16));
  column->addStretch(1);
}

void HistoryTab::sync() {
  Editor* editor = editor_.data();
  // Both a library and a shown photo are needed: the code below reads editor->shown without
  // further checks.
  const bool shown = editor && editor->library && editor->shown;
  body_->setVisible(shown);
  if (!shown) return;
  const auto entries = reader_.read(*editor, editor->shown->photo_id);
  // The rows are worked out from the entries, the photo's present settings and the present time,
  // so both the current mark and the time texts are renewed at each sync.
  const std::vector<HistoryRow> rows = history_rows(entries, editor->shown->settings, editor->unix_now());
  size_rows(rows_, rows_box_, rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The click handler captures this shared entry, which keeps its name and settings alive after
    // the local rows vector is gone.
    const SharedEntry entry = rows[i].entry;
    // The id comes from the row's position, so the first row has index 0 whichever entry it shows.
    rows_[i]->apply({numbered_id("history", static_cast<std::int64_t>(i)), entry->name, rows[i].time, rows[i].current,
                     {}, {}, editor_action(editor_, [entry](Editor& e) {
                       commands::history_entry(e, entry->name, entry->settings);
                     }),
                     {}});
  }
}

// --- Versions --------------------------------------------------------------------------

VersionsTab::VersionsTab(Editor& editor, QWidget* parent) : QWidget(parent), editor_(&editor) {
  column_of(this);
  body_ = new QWidget(this);
  layout()->addWidget(body_);
  auto* column = column_of(body_);
  // One action serves two buttons, the one in the empty state and the one below the list, so both
  // keep a version in the same way.
  const auto keep = editor_action(editor_, [](Editor& e) { take_snapshot(e); });
  empty_ = uc::empty::into_widget(uc::empty::EmptyState::make("no-snapshots", "icons/layers.svg",
                                                       panel_string(PanelText::NoVersionsTitle),
                                                       panel_string(PanelText::NoVersionsText))
                                      .action(panel_string(PanelText::KeepThisVersion), [keep](QWidget&) { keep(); }),
                                  body_);
  column->addWidget(empty_);
  list_ = new QWidget(body_);
  auto* list = column_of(list_);
  list->addWidget(padded(muted_text(panel_string(PanelText::VersionsHint)), 16, 12, 16, 12));
  rows_box_ = new QWidget(list_);
  column_of(rows_box_);
  list->addWidget(rows_box_);
  list->addWidget(padded(footer_button("take-snapshot", PanelText::KeepThisVersion, keep), 16, 16, 16, 16));
  column->addWidget(list_);
  column->addStretch(1);
}

void VersionsTab::sync() {
  Editor* editor = editor_.data();
  const bool shown = editor && editor->library && editor->shown;
  body_->setVisible(shown);
  if (!shown) return;
  const std::vector<library::SettingsEntry> entries = version_entries(*editor);
  // Exactly one of the empty state and the list is visible, depending on whether there are
  // entries.
  empty_->setVisible(entries.empty());
  list_->setVisible(!entries.empty());
  size_rows(rows_, rows_box_, entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Copies the entry out of the local vector, since the click handler outlives this call.
    auto entry = std::make_shared<const library::SettingsEntry>(entries[i]);
    // The ids here come from the stored entry and not from its position, so they stay with a
    // version when another one is deleted. The two actions at the end are for choosing the row and
    // for its delete button, which needs only the id.
    rows_[i]->apply({numbered_id("snapshot", entry->id), entry->name, {}, false,
                     numbered_id("delete-snapshot", entry->id), panel_string(PanelText::Delete),
                     editor_action(editor_, [entry](Editor& e) { commands::snapshot_row(e, entry->name, entry->settings); }),
                     editor_action(editor_, [id = entry->id](Editor& e) { commands::delete_snapshot(e, id); })});
  }
}

// --- Looks -----------------------------------------------------------------------------

LooksTab::LooksTab(Editor& editor, QWidget* parent) : QWidget(parent), editor_(&editor) {
  // From the top: hint, strength slider, look tiles, then the header with its save button, the
  // saved rows and the line shown when there are none. The slider sits in a padded box, and sync()
  // hides that box so that its margins go too.
  auto* column = column_of(this);
  column->addWidget(padded(muted_text(panel_string(PanelText::LooksHint)), 16, 12, 16, 0));
  strength_ = new DevelopSliderWidget;
  strength_box_ = padded(strength_, 16, 12, 16, 8, this);
  column->addWidget(strength_box_);
  grid_ = new LookGrid(this);
  column->addWidget(grid_);

  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 8, 0);
  row->setSpacing(0);
  row->addWidget(padded(muted_text(panel_string(PanelText::MyLooks)), 16, 12, 16, 4), 1);
  row->addWidget(ui::widgets::into_widget(
      ui::widgets::IconButton::make("save-look", "icons/plus.svg")
          .tooltip(panel_string(PanelText::SaveAsLook))
          .on_click([weak = editor_](QWidget&) {
            update_editor(weak, [](Editor& e) {
              commands::run_photo_action(e, commands::ActionValue::plain(commands::PhotoAction::SaveLook));
            });
          })));
  column->addWidget(header);
  rows_box_ = new QWidget(this);
  column_of(rows_box_);
  column->addWidget(rows_box_);
  none_saved_ = muted_text(panel_string(PanelText::NoSavedLooks));
  column->addWidget(padded(none_saved_, 16, 0, 16, 16));
  column->addStretch(1);
}

void LooksTab::sync() {
  Editor* editor = editor_.data();
  if (!editor) return;
  // Runs before the tiles are read further down, and only from this tab's sync, so no previews are
  // asked for from here while another tab is on show.
  refresh_look_previews(*editor);

  const std::optional<float> strength = active_look_strength(*editor);
  // Without a strength there is no look to adjust, and the slider's box takes no room.
  strength_box_->setVisible(strength.has_value());
  if (strength) {
    SliderRow row;
    row.id = "look-strength";
    row.label = panel_string(PanelText::Strength);
    row.tooltip = panel_string(PanelText::StrengthTip);
    row.range = {0, 100, 100, 1, 0, std::nullopt};
    // The Editor's strength is a fraction and the slider works in percent: 0.6 is shown as 60. The
    // callback passes the slider's own value on, still in percent.
    row.value = double(*strength) * 100.0;
    strength_->show_row(std::move(row), [weak = editor_](const SliderRow&, double value) {
      update_editor(weak, [value](Editor& e) {
        // The applied look may have gone since the slider was shown, and its name is needed for
        // the command, so this is checked again when the value arrives.
        if (!e.applied_look) return;
        commands::look_strength(e, value, std::string(uc::look_display_name(e.applied_look->name)));
      });
    });
  }

  grid_->show_tiles(look_tiles(*editor), [weak = editor_](const std::string& id) {
    update_editor(weak, [&id](Editor& e) {
      // Tiles report only an id, so the look is searched for among the built-in ones. An id that
      // matches none of them does nothing.
      for (const settings::BuiltinLook& look : settings::builtin_looks())
        if (look.id == id) apply_look_to_photo(e, look);
    });
  });

  const auto& looks = editor->store.looks;
  size_rows(rows_, rows_box_, looks.size());
  for (std::size_t i = 0; i < looks.size(); ++i) {
    const auto index = static_cast<std::int64_t>(i);
    // Saved looks are known by position: both handlers pass index i into store.looks. After a
    // deletion the later looks move up by one, so the rows must be applied again before their
    // handlers fit the list.
    rows_[i]->apply({numbered_id("my-look", index), looks[i].name, {}, false, numbered_id("delete-look", index),
                     panel_string(PanelText::Delete),
                     editor_action(editor_, [i](Editor& e) { commands::apply_saved_look(e, i); }),
                     editor_action(editor_, [i](Editor& e) { commands::delete_saved_look(e, i); })});
  }
  // Hides the padded box around the text and not just the text, so its margins leave no gap when
  // there are saved looks.
  none_saved_->parentWidget()->setVisible(looks.empty());
}

// --- The panel -------------------------------------------------------------------------

EditLeftPanel::EditLeftPanel(Editor& editor, QWidget* parent) : QWidget(parent), editor_(&editor) {
  uc::install_control_support();
  setObjectName(QStringLiteral("edit-left-panel"));
  setFixedWidth(kLeftPanelWidth);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  // The guided tour's "looks" step points at the whole panel.
  ui::components::tour::make_tour_anchor(this, "looks");
  auto* column = new QVBoxLayout(this);
  // The right margin of 1 keeps the children off the border line that paintEvent draws there.
  column->setContentsMargins(0, 0, 1, 0);
  column->setSpacing(0);
  // Starts with no segments; the sync() at the end of the constructor fills in the labels.
  tabs_ = uc::segmented::into_widget(
      uc::segmented::SegmentedControl::make("edit-left", {}).full_width(true).equal(true).small(true), this);
  column->addWidget(padded(tabs_, 12, 12, 12, 4));

  pages_ = new QWidget;
  // Only the page on show takes room, so the scroll range fits it.
  auto* stack = new QVBoxLayout(pages_);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  looks_ = new LooksTab(editor, pages_);
  history_ = new HistoryTab(editor, pages_);
  versions_ = new VersionsTab(editor, pages_);
  // The casts give the list a single element type, without which the loop couldn't deduce one from
  // three different pointer types.
  for (QWidget* page : {static_cast<QWidget*>(looks_), static_cast<QWidget*>(history_), static_cast<QWidget*>(versions_)})
    stack->addWidget(page);
  scroll_ = panel_scroller("edit-left-scroll", pages_, this);
  column->addWidget(scroll_, 1);

  connect(&editor, &Editor::changed, this, [this] { sync(); });
  connect(&uc::theme(), &uc::Theme::changed, this, [this] { update(); });
  sync();
}

void EditLeftPanel::sync() {
  Editor* editor = editor_.data();
  if (!editor) return;
  const bool advanced = editor->host().preferences().advanced;
  const LeftPanelTabs tabs = left_panel_tabs(editor->left_panel_tab, advanced);
  std::vector<uc::segmented::Segment> segments;
  for (const std::string& label : tabs.labels) segments.push_back({label, std::nullopt, std::nullopt});
  const auto& shown = tabs_->record();
  // Applies a new record only when the selection, the number of tabs or the first label differs,
  // so other Editor changes leave the control untouched. The order of the tests matters: front()
  // is reached only when both lists have the same size and that size isn't 0.
  if (shown.selected_ != tabs.selected || shown.choices.size() != segments.size() ||
      (!segments.empty() && shown.choices.front().label != segments.front().label)) {
    tabs_->apply(uc::segmented::SegmentedControl::make("edit-left", std::move(segments))
                     .selected(tabs.selected)
                     .full_width(true)
                     .equal(true)
                     .small(true)
                     .on_change([weak = editor_](std::size_t index, QWidget&) {
                       update_editor(weak, [index](Editor& e) { commands::set_left_panel_tab(e, index); });
                     }));
  }
  // The tab's number picks the page: 0 Looks, 1 History, 2 Versions. Anything above 2 is held at
  // 2, which keeps the page within the array.
  const int page = std::min(static_cast<int>(editor->left_panel_tab), 2);
  const std::array<QWidget*, 3> pages{looks_, history_, versions_};
  for (int i = 0; i < 3; ++i) pages[std::size_t(i)]->setVisible(i == page);
  // Syncs the visible page only. Choosing another tab changes the Editor, which brings control
  // back here to refresh the newly shown page.
  switch (page) {
    case 0: looks_->sync(); break;
    case 1: history_->sync(); break;
    default: versions_->sync(); break;
  }
}

void EditLeftPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const uc::Palette& palette = uc::current_palette();
  p.fillRect(rect(), uc::to_qcolor(palette.sidebar_background));
  // The border is the last pixel column, x = 247 at the fixed width of 248.
  p.fillRect(QRect(width() - 1, 0, 1, height()), uc::to_qcolor(palette.border));
}

EditLeftPanel* make_edit_left_panel(Editor& editor, QWidget* parent) { return new EditLeftPanel(editor, parent); }

}  // namespace photo_app::editor::panels
