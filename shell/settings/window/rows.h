#pragma once
// The row and the card every Settings page is made of. A row holds a title,
// an optional description and its controls at the right; when the row is too
// narrow for the text beside them, the controls move to a line of their own
// below. A card stacks rows with a divider between neighbours.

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
  SettingRow(std::string_view title, const std::optional<std::string>& description, std::vector<QWidget*> controls,
             const std::optional<std::string>& note = std::nullopt, QWidget* parent = nullptr);

  const std::vector<QWidget*>& controls() const { return controls_; }
  // The controls sit on a line of their own at this width.
  bool wraps_at(int width) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QSize controls_size() const;
  QSize wrapped_controls_size(int inner) const;
  void place_controls(const QRect& box);
  void place();
  QWidget* text_;
  std::vector<QWidget*> controls_;
};

// Takes the control; a null control leaves the right side empty.
SettingRow* setting_row(std::string_view title, const std::optional<std::string>& description, QWidget* control,
                        const std::optional<std::string>& note = std::nullopt);
// Several controls side by side, 8 px apart (a button and a switch).
SettingRow* setting_row(std::string_view title, const std::optional<std::string>& description,
                        std::vector<QWidget*> controls, const std::optional<std::string>& note = std::nullopt);

// Takes the rows.
QWidget* settings_card(const std::vector<QWidget*>& rows);

// Controls 8 px apart that wrap onto further lines when the width ends; it
// takes the whole width it is given.
QWidget* wrapping_group(const std::vector<QWidget*>& controls);

}  // namespace shell::settings
