/*
 * Shows the keyboard shortcuts as a title, one line for each entry of shortcut_rows and a close
 * button. The constructor builds the widgets without their words, and sync then fills in texts,
 * key colour and the button's action. sync runs again on a theme change, a language change and
 * each show, so it must be repeatable. The label lists keys_ and descriptions_ run parallel to
 * shortcut_rows, which has to return the same number of rows at every call.
 */
#include "photo_app/editor/listeners/shortcuts_sheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/components/button.h"
#include "ui/components/keystroke.h"
#include "ui/components/paint.h"
#include "ui/components/sheet_footer.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"

namespace photo_app::editor::listeners {

namespace uc = ui::components;
using T = ListenerText;

namespace {

constexpr uc::TextSpec kTitleStyle{18, 24, 600};
constexpr uc::TextSpec kKeysStyle{12, 16, 400};
constexpr uc::TextSpec kDescriptionStyle{13, 18, 400};

// Plain text keeps QLabel from guessing at rich text, so a character such as "<" in a key or a
// translation shows as it is.
QLabel* plain_label(const uc::TextSpec& spec, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  uc::apply_text_style(label, spec);
  return label;
}

}  // namespace

// The place in this list is also the number in the object names: "Z" is at index 8, so its labels
// are "shortcut-keys-8" and "shortcut-text-8". Single keys are written out, while the combinations
// in the last two rows go through format_keystroke.
std::vector<ShortcutRow> shortcut_rows() {
  return {
      {"0 \u2026 5", T::KeysStars},
      {"6 \u2026 9", T::KeysLabels},
      {"P  X  U", T::KeysFlags},
      {"G  E  C  N", T::KeysViews},
      {"D", T::KeysEdit},
      {"R  Q  M", T::KeysTools},
      {"\\  Y", T::KeysCompare},
      {"J", T::KeysClipping},
      {"Z", T::KeysZoom},
      {"V", T::KeysBlackWhite},
      {"\u2190 \u2192", T::KeysPhotos},
      {"Tab  F", T::KeysPanels},
      {uc::format_keystroke("secondary-shift-c") + "  " + uc::format_keystroke("secondary-shift-v"), T::KeysCopyPaste},
      {uc::format_keystroke("secondary-shift-e"), T::KeysExport},
  };
}

ShortcutsSheet::ShortcutsSheet(QWidget* parent) : QWidget(parent) {
  setObjectName("shortcuts-sheet");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 20, 20, 16);
  column->setSpacing(6);
  title_ = plain_label(kTitleStyle, this);
  column->addWidget(title_);
  for (std::size_t i = 0; i < shortcut_rows().size(); ++i) {
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);
    QLabel* keys = plain_label(kKeysStyle, row);
    keys->setObjectName(QString("shortcut-keys-%1").arg(i));
    // The keys keep their column however long a description is.
    keys->setFixedWidth(kShortcutKeysWidth);
    QLabel* description = plain_label(kDescriptionStyle, row);
    description->setObjectName(QString("shortcut-text-%1").arg(i));
    description->setMinimumWidth(0);
    description->setWordWrap(true);
    // Ignored drops the text's own width from the layout, so a long translation wraps in the space
    // left over instead of widening the sheet.
    description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(keys);
    line->addWidget(description, 1);
    column->addWidget(row);
    keys_.push_back(keys);
    descriptions_.push_back(description);
  }
  // Made with no label and an empty action only to have its place in the footer; sync gives it
  // both.
  auto* close = uc::button::into_widget(uc::button::Button::make("shortcuts-close", "")
                                            .variant(uc::button::ButtonVariant::Primary)
                                            .on_click([](QWidget&) {}),
                                        this);
  // sync finds the button by this name, so the two must stay the same.
  close->setObjectName("shortcuts-close");
  column->addWidget(uc::sheet_footer(close, text_of(T::Cancel), this));
  connect(&uc::theme(), &uc::Theme::changed, this, &ShortcutsSheet::sync);
  // Has to come last, since it needs the title, both label lists and the button in place.
  sync();
}

void ShortcutsSheet::sync() {
  title_->setText(QString::fromStdString(text_of(T::KeyboardShortcuts)));
  const std::vector<ShortcutRow> rows = shortcut_rows();
  const QColor keys_colour = uc::to_qcolor(uc::current_palette().text_secondary);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    keys_[i]->setText(QString::fromStdString(rows[i].keys));
    // Starts from the label's present palette, so only the text colour changes and its other
    // colours stay.
    QPalette palette = keys_[i]->palette();
    palette.setColor(QPalette::WindowText, keys_colour);
    keys_[i]->setPalette(palette);
    descriptions_[i]->setText(QString::fromStdString(text_of(rows[i].description)));
  }
  if (auto* close = findChild<uc::button::ButtonWidget*>("shortcuts-close")) {
    // The click handler is kept by the button, so it holds the sheet through a QPointer, which
    // turns null once the sheet is destroyed.
    QPointer<QWidget> self(this);
    close->apply(uc::button::Button::make("shortcuts-close", text_of(T::Close))
                     .variant(uc::button::ButtonVariant::Primary)
                     .on_click([self](QWidget&) {
                       if (self) uc::close_topmost_dialog_layer(*self);
                     }));
  }
}

void ShortcutsSheet::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Other kinds of change are left to the base class; a new language needs every text set again,
  // as the labels hold finished strings.
  if (event->type() == QEvent::LanguageChange) sync();
}

void ShortcutsSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Brings texts and colour up to date each time the sheet appears.
  sync();
}

}  // namespace photo_app::editor::listeners
