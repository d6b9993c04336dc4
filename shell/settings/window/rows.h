#pragma once
// The row and the card every Settings page is made of. A row holds a title,
// an optional description and a control at its right; when the row is too
// narrow for the text beside the control, the control moves to a line of its
// own below. A card stacks rows with a divider between neighbours.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

namespace shell::settings {

// The text column never gets narrower than this beside its control.
inline constexpr int kRowTextMinWidth = 180;

class SettingRow : public QWidget {
 public:
  // `note` is an extra line below the description, in the text colour.
  SettingRow(std::string_view title, const std::optional<std::string>& description, QWidget* control,
             const std::optional<std::string>& note = std::nullopt, QWidget* parent = nullptr);

  QWidget* control() const { return control_; }
  // The control sits on a line of its own at this width.
  bool wraps_at(int width) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QSize control_size() const;
  QSize wrapped_control_size(int inner) const;
  void place();
  QWidget* text_;
  QWidget* control_;
};

// Takes the control; a null control leaves the right side empty.
SettingRow* setting_row(std::string_view title, const std::optional<std::string>& description, QWidget* control,
                        const std::optional<std::string>& note = std::nullopt);

// Takes the rows.
QWidget* settings_card(const std::vector<QWidget*>& rows);

// A row of controls side by side, 8 px apart (a button and a switch).
QWidget* control_group(const std::vector<QWidget*>& controls);
// Controls 8 px apart that wrap onto further lines when the width ends; it
// takes the whole width it is given.
QWidget* wrapping_group(const std::vector<QWidget*>& controls);

}  // namespace shell::settings
