#pragma once
// Small pieces the window's views build with: the choice chips of the
// smart-album rule editor's colour labels and of the export sheet's saved
// presets, and writing a number or a text into a text field.

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLineEdit;

namespace photo_app::editor::window {

// A rounded chip, 26 px high, in the small text style: a choice among
// others, drawn marked while it is the chosen one.
QWidget* choice_chip(std::string id, std::string text, bool chosen, std::function<void()> on_choose,
                     QWidget* parent = nullptr);

// Appends the chip of one colour-label choice (-1 any, 1..5 red..purple) to
// the rule editor's chips as "rule-label-{index}", counting the chips in the
// order they are added; choosing it sets the rule's label to `choice`.
void push_rule_label_chip(std::vector<QWidget*>& chips, int choice, int current, std::size_t& index,
                          std::function<void(int label)> set_label);

// The text of a colour-label choice: "Any" for -1, else the label's name.
std::string label_choice_text(int choice);

// A saved export preset's chip "export-preset-{index}" with its name.
QWidget* export_preset_item(const std::string& name, std::size_t index, std::function<void()> on_choose,
                            QWidget* parent = nullptr);

// The field's text becomes the number in plain digits, or the text.
void set_input_number(QLineEdit& field, std::uint32_t number);
void set_input_text(QLineEdit& field, const std::string& text);

}  // namespace photo_app::editor::window
