/*
 * Builds the selected page as a column with a heading and the page's cards. The application is
 * asked for its rows first, whatever the page, and then the page's own builder makes the cards.
 * Who owns those rows afterwards depends on the page: some builders take them over, the
 * application's own page puts them in a card, and for the rest they are deleted here.
 */
#include <QVBoxLayout>

#include "shell/settings/texts.h"
#include "shell/settings/window/ai_connect_page.h"
#include "shell/settings/window/app_hooks.h"
#include "shell/settings/window/look.h"
#include "shell/settings/window/pages.h"
#include "shell/settings/window/rows.h"

namespace shell::settings {

QWidget* render_settings_page(const PageContext& context) {
  AppHooks& hooks = current_app_hooks();
  std::vector<QWidget*> app_rows = hooks.render_app_settings_tab(context.page);

  std::vector<QWidget*> sections;
  switch (context.page.kind) {
    // The rows are moved into the builder and must not be used after this. The delete loop below
    // leaves out the pages that use them; a new page that takes rows has to be added there too, or
    // its widgets are deleted while in use.
    case SettingsPage::Kind::General: sections = general_sections(hooks, std::move(app_rows)); break;
    case SettingsPage::Kind::Appearance: sections = appearance_sections(hooks, std::move(app_rows)); break;
    case SettingsPage::Kind::App:
      // With no rows the page has its heading and no empty card.
      if (!app_rows.empty()) sections = {settings_card(app_rows)};
      break;
    case SettingsPage::Kind::AiConnect:
      // The render callback may be unset, and the page is then only a heading.
      if (ai_connect_listed() && ai_connect_page().render) sections = ai_connect_page().render();
      break;
    case SettingsPage::Kind::Models: sections = models_sections(); break;
    case SettingsPage::Kind::About: sections = about_sections(); break;
  }
  // Rows the application adds to a page that has no place for them go with it.
  if (context.page.kind != SettingsPage::Kind::General && context.page.kind != SettingsPage::Kind::Appearance &&
      context.page.kind != SettingsPage::Kind::App)
    for (QWidget* row : app_rows) delete row;

  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("settings-page"));
  column->setMaximumWidth(kPageMaxWidth);
  auto* layout = new QVBoxLayout(column);
  const int side = context.narrow ? 16 : 32;
  layout->setContentsMargins(side, 24, side, 24);
  layout->setSpacing(16);
  auto* heading = text_block(settings_page_title(context.page, context.tabs), kHeadingStyle, colors().text);
  heading->setObjectName(QStringLiteral("settings-heading"));
  layout->addWidget(heading);
  for (QWidget* section : sections) layout->addWidget(section);
  // Takes up the spare height, so that the cards of a short page stay at the top.
  layout->addStretch(1);
  return column;
}

}  // namespace shell::settings
