#pragma once
// Small parts the import, export and print sheets are built from: plain-text
// labels in the kit's text styles, check rows, single-line inputs, rows and
// columns with the sheets' gaps, and the non-blocking folder chooser.

#include <QLineEdit>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/components/text_style.h"

class QBoxLayout;
class QFileDialog;
class QLabel;

namespace photo_app::editor::sheets {

inline constexpr ui::components::TextSpec kSheetTitle{18, 24, 600};
inline constexpr ui::components::TextSpec kSheetNote{12, 16, 400};

QString qstr(std::string_view text);

// Outside text is never read as rich text.
QLabel* text_label(std::string_view text, const ui::components::TextSpec& spec, QWidget* parent);
void set_label_text(QLabel* label, std::string_view text);

QWidget* column(QWidget* parent, int gap);
QWidget* row(QWidget* parent, int gap);
QBoxLayout* box(QWidget* widget);

// A clickable row with a check box drawn ticked or empty and its label;
// reports clicks and shows what it is given, never changing itself.
class CheckRow : public QWidget {
 public:
  CheckRow(const std::string& id, QWidget* parent = nullptr);
  void apply(bool ticked, std::string_view label);
  bool ticked() const { return ticked_; }
  std::function<void()> on_click;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  bool ticked_ = false;
  QString label_;
};

QLineEdit* text_input(const std::string& id, std::string_view placeholder, std::string_view text,
                      QWidget* parent);
std::string input_text(const QLineEdit* input);

// Asks for one folder (folders only, confirm label "Choose…") without
// blocking the window; `done` gets the folder, or none when cancelled.
using FolderChooser = std::function<void(QWidget& parent, std::function<void(std::optional<std::filesystem::path>)>)>;
void choose_folder(QWidget& parent, std::function<void(std::optional<std::filesystem::path>)> done);

// Opens a set-up file dialog window-modal without blocking; `done` gets the
// one file chosen, or none when the dialog was cancelled. The dialog deletes
// itself when closed.
void open_file_dialog(QFileDialog* dialog, std::function<void(std::optional<std::filesystem::path>)> done);

// The import's chooser: files and folders at once, several of each ("Choose
// photos or folders"), in Qt's own file dialog, whose Open button takes what
// is selected, folders included, instead of entering a selected folder.
// `done` gets the chosen paths (empty when cancelled).
QFileDialog* choose_import_sources(QWidget& parent, std::function<void(std::vector<std::filesystem::path>)> done);

}  // namespace photo_app::editor::sheets
