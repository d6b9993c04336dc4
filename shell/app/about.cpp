/*
 * Builds a fresh About dialog on each call: the logo, the name and the version in one centred
 * column. The two text lines share a helper that sets font and colour, and the colours are read
 * from the current palette once, while the dialog is built.
 */
#include "shell/app/about.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "shell/app/texts.h"
#include "shell/app_info.h"
#include "shell/placeholders.h"
#include "shell/version.h"
#include "ui/components/paint.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/logo/brand_logo.h"

namespace shell::app {
namespace {

// The plain format matters because a QLabel left to itself may detect markup in a string and
// render it as rich text.
QLabel* text_line(const std::string& text, float size, float weight, ui::components::Hsla colour, QWidget* parent) {
  auto* label = new QLabel(QString::fromStdString(text), parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignHCenter);
  label->setFont(ui::components::font_for(ui::components::TextSpec{size, size + 4, weight}, parent->font()));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ui::components::to_qcolor(colour));
  label->setPalette(palette);
  return label;
}

}  // namespace

QDialog* show_about_dialog(QWidget* window) {
  auto* dialog = new QDialog(window);
  dialog->setObjectName("about-dialog");
  // Closing destroys the dialog, so a caller that keeps the returned pointer must not use it after
  // that.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  const std::string name(app_info().display_name);
  dialog->setWindowTitle(QString::fromStdString(fill_placeholders(app_text(AppText::About), {{"app", name}})));
  dialog->setFixedWidth(kAboutWidth);
  const ui::components::Palette& palette = ui::components::current_palette();
  QPalette background = dialog->palette();
  background.setColor(QPalette::Window, ui::components::to_qcolor(palette.surface_raised));
  dialog->setPalette(background);
  dialog->setAutoFillBackground(true);

  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(8);
  auto* logo = ui::logo::into_widget(ui::logo::BrandLogo{64}, dialog);
  logo->setObjectName("about-logo");
  column->addWidget(logo, 0, Qt::AlignHCenter);
  QLabel* title = text_line(name, 17, 600, palette.text, dialog);
  title->setObjectName("about-name");
  column->addWidget(title);
  const std::string version = fill_placeholders(app_text(AppText::Version), {{"version", kAppVersion}});
  QLabel* line = text_line(version, 12, 400, palette.text_secondary, dialog);
  line->setObjectName("about-version");
  column->addWidget(line);
  // show() returns at once without an event loop of its own, so the caller gets the dialog while
  // it is still open; window modality blocks the parent window meanwhile.
  dialog->show();
  return dialog;
}

}  // namespace shell::app
