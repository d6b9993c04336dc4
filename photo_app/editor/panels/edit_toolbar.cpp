/*
 * Builds a row of toolbar items from a list of entries and keeps their on or off look in step with
 * the Editor. sync() is the one way in: it runs from the constructor, after each Editor change and
 * after a theme change. It rebuilds the row when the Advanced preference differs from the one last
 * built for, then applies a new button record only where the on state has changed. Clicks go back
 * through update_editor to toolbar_click.
 */
#include "photo_app/editor/panels/edit_toolbar.h"

#include <QHBoxLayout>
#include <QPainter>

#include "photo_app/editor/update.h"
#include "ui/components/button.h"
#include "ui/components/paint.h"
#include "ui/components/palette.h"
#include "ui/components/theme.h"
#include "ui/tour/anchors.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor::panels {

namespace uc = ui::components;
using uc::button::Button;
using uc::button::ButtonWidget;

namespace {

class Divider : public QWidget {
 public:
  explicit Divider(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(1, 20); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), uc::to_qcolor(uc::current_palette().border));
  }
};

// Makes the full button record for one entry in the given state. An empty key or icon is left out,
// and PanelText::Count as the alias means that there is none. The click handler holds its own copy
// of the entry, because rebuild() replaces entries_ while a handler may still exist.
Button button_for(const ToolbarEntry& entry, bool on, const QPointer<Editor>& editor) {
  uc::Tip tip = uc::Tip::titled(panel_string(entry.label)).with_detail(panel_string(entry.detail));
  if (!entry.key.empty()) tip.keys = std::string(entry.key);
  if (entry.alias != PanelText::Count) tip.alias = panel_string(entry.alias);
  Button record = Button::make(std::string(entry.id), panel_string(entry.label))
                      .size(uc::button::ButtonSize::Small)
                      .variant(on ? entry.on : entry.off)
                      .tip(std::move(tip))
                      .on_click([entry, editor](QWidget&) {
                        update_editor(editor, [&entry](Editor& e) { toolbar_click(entry, e); });
                      });
  if (!entry.icon.empty()) record.icon_ = std::string(entry.icon);
  return record;
}

}  // namespace

EditToolbar::EditToolbar(Editor& editor, QWidget* parent) : QWidget(parent), editor_(&editor) {
  uc::install_control_support();
  setObjectName(QStringLiteral("edit-toolbar"));
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(8);
  connect(&editor, &Editor::changed, this, [this] { sync(); });
  connect(&uc::theme(), &uc::Theme::changed, this, [this] {
    // -1 equals neither 0 nor 1, so the sync that follows applies every button again under the new
    // theme.
    std::fill(shown_on_.begin(), shown_on_.end(), -1);
    sync();
  });
  sync();
}

void EditToolbar::rebuild(bool advanced) {
  // deleteLater keeps the old widgets alive until control is back in the event loop, so a rebuild
  // started from a button's own click doesn't destroy that button while its handler runs.
  for (QWidget* item : items_) item->deleteLater();
  items_.clear();
  entries_ = toolbar_entries(advanced);
  // entries_, items_ and shown_on_ share one index, so the three must be refilled together.
  shown_on_.assign(entries_.size(), -1);
  for (const ToolbarEntry& entry : entries_) {
    QWidget* item = nullptr;
    switch (entry.kind) {
      case ToolbarKind::Divider: item = new Divider(this); break;
      case ToolbarKind::Zoom:
        item = ui::widgets::into_widget(ui::widgets::IconButton::make(std::string(entry.id), std::string(entry.icon))
                                            .tooltip(panel_string(entry.detail))
                                            .on_click([entry, weak = editor_](QWidget&) {
                                              update_editor(weak, [&entry](Editor& e) { toolbar_click(entry, e); });
                                            }),
                                        this);
        break;
      default: item = new ButtonWidget(this); break;
    }
    if (!entry.tour.empty()) ui::components::tour::make_tour_anchor(item, std::string(entry.tour));
    row_->addWidget(item);
    items_.push_back(item);
  }
  row_->addStretch(1);
}

void EditToolbar::sync() {
  Editor* editor = editor_.data();
  if (!editor) return;
  const bool advanced = editor->host().preferences().advanced;
  // advanced_ starts without a value, which differs from both true and false, so the first sync
  // builds the row.
  if (advanced_ != advanced) {
    advanced_ = advanced;
    // The stretch of the last row goes with the old items.
    while (row_->count()) delete row_->takeAt(0);
    rebuild(advanced);
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    auto* button = dynamic_cast<ButtonWidget*>(items_[i]);
    // Items that aren't a ButtonWidget, such as dividers, have no on state to draw.
    if (!button) continue;
    const int on = toolbar_entry_on(entries_[i], *editor) ? 1 : 0;
    if (shown_on_[i] == on) continue;
    shown_on_[i] = on;
    button->apply(button_for(entries_[i], on == 1, editor_));
  }
}

}  // namespace photo_app::editor::panels
