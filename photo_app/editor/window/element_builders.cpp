/*
 * Builds the chips and fills the text fields that other views put together. Both special chips go
 * through choice_chip(), which hides the chip class behind a plain QWidget; they differ in object
 * name, text and whether they can be marked.
 */
#include "photo_app/editor/window/element_builders.h"

#include <QLineEdit>

#include "photo_app/editor/window/texts.h"
#include "ui/components/click_box.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"

namespace photo_app::editor::window {

namespace uc = ui::components;

namespace {

constexpr WindowText kLabelNames[] = {WindowText::NoColour, WindowText::Red,  WindowText::Yellow,
                                      WindowText::Green,    WindowText::Blue, WindowText::Purple};

// Whether the chip is marked is fixed when it is built, so a new choice needs a new chip. The
// colours are read from the palette in restyle(), which therefore runs again on each theme change.
class ChoiceChip : public uc::ClickBox {
 public:
  ChoiceChip(std::string id, std::string text, bool chosen, std::function<void()> on_choose, QWidget* parent)
      : ClickBox(parent), text_(std::move(text)), chosen_(chosen), on_choose_(std::move(on_choose)) {
    setObjectName(QString::fromStdString(id));
    restyle();
    connect(&uc::theme(), &uc::Theme::changed, this, [this] { restyle(); });
  }

 private:
  void restyle() {
    const uc::Palette& palette = uc::current_palette();
    uc::ClickBoxSpec spec;
    spec.background = chosen_ ? palette.accent : palette.fill;
    spec.hover_background = chosen_ ? palette.accent_hover : palette.hover;
    spec.pressed_background = chosen_ ? palette.accent_active : palette.pressed;
    spec.text_color = chosen_ ? palette.on_accent : palette.text;
    // Half of the 26 px height, which makes the ends full half circles.
    spec.radius = 13;
    spec.label = QString::fromStdString(text_);
    spec.font = uc::font_for(uc::SMALL, font());
    spec.padding_left = 10;
    spec.padding_right = 10;
    spec.gap = 6;
    spec.height = 26;
    // Copied, not moved: the next restyle needs the callback again.
    spec.on_click = on_choose_;
    apply(std::move(spec));
  }
  std::string text_;
  bool chosen_;
  std::function<void()> on_choose_;
};

}  // namespace

QWidget* choice_chip(std::string id, std::string text, bool chosen, std::function<void()> on_choose, QWidget* parent) {
  return new ChoiceChip(std::move(id), std::move(text), chosen, std::move(on_choose), parent);
}

std::string label_choice_text(int choice) {
  // Keeps the index inside the table: 3 gives Green and 0 the no-colour name, while -1 or 7 falls
  // back to the "any" text.
  if (choice < 0 || choice > 5) return std::string(window_text(WindowText::AnyLabel));
  return std::string(window_text(kLabelNames[choice]));
}

void push_rule_label_chip(std::vector<QWidget*>& chips, int choice, int current, std::size_t& index,
                          std::function<void(int label)> set_label) {
  // The number in the name is the chip's position, not its label: with index 2, choice 3 and
  // current 3 this adds a marked "rule-label-2" and leaves index at 3. The chip has no parent yet,
  // so the caller has to give it one.
  chips.push_back(choice_chip("rule-label-" + std::to_string(index), label_choice_text(choice), choice == current,
                              [set_label = std::move(set_label), choice] {
                                if (set_label) set_label(choice);
                              }));
  ++index;
}

QWidget* export_preset_item(const std::string& name, std::size_t index, std::function<void()> on_choose,
                            QWidget* parent) {
  // Passed as not chosen, since picking a preset is an action and leaves no mark.
  return choice_chip("export-preset-" + std::to_string(index), name, false, std::move(on_choose), parent);
}

// setText() emits textChanged but not textEdited, so listeners can tell this from typing.
void set_input_number(QLineEdit& field, std::uint32_t number) { field.setText(QString::number(number)); }

void set_input_text(QLineEdit& field, const std::string& text) { field.setText(QString::fromStdString(text)); }

}  // namespace photo_app::editor::window
