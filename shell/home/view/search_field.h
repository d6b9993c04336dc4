#pragma once
// The shell's search box: a 32-pixel row with the search icon, the text
// input, a placeholder laid over the input while the caller's text is empty,
// and an optional trailing element such as key caps.

#include <string>

#include <QWidget>

class QLineEdit;

namespace shell::home::view {

class SearchField : public QWidget {
 public:
  // The field takes `input` into itself; the caller keeps owning its text.
  SearchField(QLineEdit* input, QWidget* trailing, QWidget* parent = nullptr);
  void set_placeholder(const std::string& text);
  void show_placeholder(bool shown);
  bool placeholder_shown() const;
  QLineEdit* input() const { return input_; }
  QWidget* placeholder() const { return placeholder_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QLineEdit* input_;
  QWidget* placeholder_;
  QWidget* area_;
};

}  // namespace shell::home::view
