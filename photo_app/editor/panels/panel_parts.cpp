/*
 * Builds the small widgets and layouts from which the side panels are put together. Colours reach
 * them in two ways: text lines follow the theme by themselves, while a lit chip's spec holds the
 * colours of the moment it was made and has to be built again after a theme change. Clicks and
 * choices get to the Editor through update_editor with a QPointer, so a widget may outlive the
 * Editor.
 */
#include "photo_app/editor/panels/panel_parts.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "photo_app/editor/panels/develop_rows.h"

#include "ui/components/paint.h"
#include "ui/components/palette.h"
#include "ui/components/text_style.h"
#include "ui/components/segmented.h"
#include "ui/components/theme.h"
#include "ui/components/wrapped_text.h"

namespace photo_app::editor::panels {

namespace uc = ui::components;

namespace {

// Takes the colour as a member pointer and not as a value, so that recolour can read the same
// entry from whichever palette is current.
uc::WrappedTextWidget* text_line(const std::string& text, const uc::TextSpec& style, uc::Hsla uc::Palette::*colour,
                                 QWidget* parent) {
  auto* line = new uc::WrappedTextWidget(parent);
  line->set_text_style(style);
  line->set_text(QString::fromStdString(text));
  const auto recolour = [line, colour] {
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, uc::to_qcolor(uc::current_palette().*colour));
    line->setPalette(palette);
  };
  recolour();
  // With the line as context, the connection ends when the line is destroyed, and recolour does
  // not run on a dead pointer.
  QObject::connect(&uc::theme(), &uc::Theme::changed, line, recolour);
  return line;
}

}  // namespace

uc::WrappedTextWidget* muted_text(const std::string& text, QWidget* parent) {
  return text_line(text, uc::SMALL, &uc::Palette::text_secondary, parent);
}

uc::WrappedTextWidget* title_text(const std::string& text, QWidget* parent) {
  return text_line(text, uc::BODY, &uc::Palette::text, parent);
}

QWidget* padded(QWidget* child, int left, int top, int right, int bottom, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(left, top, right, bottom);
  layout->setSpacing(0);
  layout->addWidget(child);
  return box;
}

uc::ClickBoxSpec lit_chip_spec(const std::string& label, bool on, std::function<void()> on_click) {
  uc::ClickBoxSpec spec = chip_spec(label, std::move(on_click));
  // An unlit chip keeps the colours of chip_spec; a lit one replaces background, hover, pressed
  // and text together, so that the text stays readable in each state.
  if (on) {
    const uc::Palette& palette = uc::current_palette();
    spec.background = palette.accent;
    spec.hover_background = palette.accent_hover;
    spec.pressed_background = palette.accent_active;
    spec.text_color = palette.on_accent;
  }
  return spec;
}

// Two nested layouts: the outer one holds the body and the returned one holds the options. Hiding
// the body thus hides all options at once. The body pointer is written without a test and must not
// be null.
QVBoxLayout* options_column(QWidget* owner, int spacing, QWidget** body) {
  auto* outer = new QVBoxLayout(owner);
  outer->setContentsMargins(0, 0, 0, 0);
  *body = new QWidget(owner);
  outer->addWidget(*body);
  // The stretch takes the spare height, which keeps the body at the top at its natural size.
  outer->addStretch(1);
  auto* column = new QVBoxLayout(*body);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(spacing);
  return column;
}

QWidget* options_header(uc::WrappedTextWidget* title, uc::WrappedTextWidget* hint) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(title);
  column->addWidget(hint);
  return box;
}

uc::segmented::SegmentedWidget* two_way_choice(std::string id, std::string first, std::string second,
                                               const QPointer<Editor>& editor,
                                               std::function<void(Editor&, bool)> chosen) {
  return uc::segmented::into_widget(
      uc::segmented::SegmentedControl::make(
          std::move(id), {{std::move(first), std::nullopt, std::nullopt}, {std::move(second), std::nullopt, std::nullopt}})
          .full_width(true)
          .equal(true)
          .small(true)
          .on_change([editor, chosen = std::move(chosen)](std::size_t index, QWidget&) {
            // The control reports an index; 0 is the first text and gives false, 1 is the second
            // and gives true.
            update_editor(editor, [&](Editor& e) { chosen(e, index == 1); });
          }));
}

void show_choice(uc::segmented::SegmentedWidget* choice, std::size_t selected) {
  if (choice->record().selected_ == selected) return;
  // Working on a copy of the record keeps the id, the texts and the change handler, and alters
  // nothing but the lit segment.
  uc::segmented::SegmentedControl record = choice->record();
  record.selected_ = selected;
  choice->apply(std::move(record));
}

QScrollArea* panel_scroller(const char* id, QWidget* content, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName(QString::fromUtf8(id));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The content takes the width of the viewport. With the horizontal bar switched off, whatever is
  // wider than that cannot be scrolled to.
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  // From here the scroll area owns the content and deletes it with itself.
  scroll->setWidget(content);
  // The scroll area fills its widget with the window colour; the panel
  // paints its own.
  content->setAutoFillBackground(false);
  return scroll;
}

}  // namespace photo_app::editor::panels
