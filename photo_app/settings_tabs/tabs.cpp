/*
 * Builds the photo application's two Settings tabs as rows of Qt widgets and connects the Settings
 * window to the main window. PhotoAppHooks passes the window's calls on to the functions here and
 * hands them its stored actions, through which the main window is reached. Switches and the size
 * menu write their preference through setters, while the library buttons and the recent list act
 * on whichever main window exists when they are used. Rows are built from the preferences as they
 * stand at that moment.
 */
#include "photo_app/settings_tabs/tabs.h"

#include <QVBoxLayout>

#include <array>
#include <string>

#include "photo_app/editor/commands/app_hooks.h"
#include "photo_app/editor/window/main_window.h"
#include "photo_app/settings_tabs/texts.h"
#include "shell/settings/change.h"
#include "shell/settings/setters.h"
#include "shell/settings/window/controls.h"
#include "shell/settings/window/look.h"
#include "shell/settings/window/rows.h"
#include "ui/components/button.h"

namespace photo_app::settings_tabs {
namespace {

namespace button = ui::components::button;
using shell::settings::SettingsPage;

// A position here is also the position in the size menu, so the labels, the chosen entry and the
// callback must all use this one list.
constexpr std::array<std::uint32_t, 5> kThumbnailSizes = {120, 150, 180, 240, 320};

std::string text(TabText id) { return std::string(tab_text(id)); }

std::string library_label() { return text(TabText::Library); }
std::string editing_label() { return text(TabText::Editing); }

// Gives a null pointer both when no function was supplied and when there is no main window. The
// QPointer also turns null if the editor is deleted later, so callers can test it again.
QPointer<editor::Editor> main_window_of(const MainWindowActions& actions) {
  return actions.main_window ? actions.main_window() : nullptr;
}

// The path is read once, while the block is built. The widget is returned without a parent, so the
// caller has to place it in a layout or own it.
QWidget* library_block(const MainWindowActions& actions) {
  QPointer<editor::Editor> main = main_window_of(actions);
  std::string where = text(TabText::NoLibraryOpen);
  // As the system shows the path; bytes that are not UTF-8 become U+FFFD.
  if (main && main->library) {
    const std::string& native = main->library->catalog.package.native();
    where = QString::fromUtf8(native.data(), static_cast<qsizetype>(native.size())).toStdString();
  }
  auto* block = new QWidget;
  block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* path = shell::settings::text_block(where, {12, 16, 400}, shell::settings::colors().text);
  path->setObjectName(QStringLiteral("lib-path"));
  column->addWidget(path);

  using editor::window::LibraryButton;
  struct Entry {
    const char* id;
    TabText label;
    LibraryButton button;
  };
  static constexpr Entry kEntries[] = {
      {"lib-open", TabText::OpenAnotherLibrary, LibraryButton::Open},
      {"lib-new", TabText::StartNewLibrary, LibraryButton::New},
      {"lib-backup", TabText::BackUpNow, LibraryButton::Backup},
      {"lib-check", TabText::CheckLibrary, LibraryButton::Check},
  };
  std::vector<QWidget*> buttons;
  // Each handler holds its own copy of the actions and of the button's value, because it can run
  // long after this function's arguments are gone.
  for (const Entry& entry : kEntries)
    buttons.push_back(button::into_widget(
        button::Button::make(entry.id, text(entry.label)).on_click([actions, which = entry.button](QWidget&) {
          // Nothing happens without a main window.
          QPointer<editor::Editor> main = main_window_of(actions);
          // Looked up at the click and not when the row was built, as the main window may have
          // closed or opened in between.
          if (!main || !actions.library_button) return;
          // The action may end the main window's life, which is why the pointer is tested again
          // after it.
          actions.library_button(which);
          // The main window shows the outcome.
          if (main && (which == LibraryButton::Backup || which == LibraryButton::Check)) main->notify();
        })));
  column->addWidget(shell::settings::wrapping_group(buttons));
  return block;
}

std::vector<QWidget*> library_rows(const shell::settings::Preferences& prefs, const MainWindowActions& actions) {
  using shell::settings::preference_switch;
  using shell::settings::setting_row;
  return {
      setting_row(text(TabText::CopyImported), text(TabText::CopyImportedDescription),
                  preference_switch("import-copy", prefs.import_copy, &shell::settings::set_import_copy)),
      setting_row(text(TabText::Sidecars), text(TabText::SidecarsDescription),
                  preference_switch("sidecars", prefs.sidecars, &shell::settings::set_sidecars)),
      setting_row(text(TabText::ConfirmRemove), text(TabText::ConfirmRemoveDescription),
                  preference_switch("confirm-remove", prefs.confirm_remove, &shell::settings::set_confirm_remove)),
      setting_row(text(TabText::Library), text(TabText::LibraryDescription), library_block(actions)),
  };
}

std::vector<QWidget*> editing_rows(const shell::settings::Preferences& prefs) {
  std::vector<std::string> labels;
  // Stays empty if the stored size is not in the list, for instance 200, and the menu then gets no
  // chosen entry.
  std::optional<std::size_t> chosen;
  for (std::size_t i = 0; i < kThumbnailSizes.size(); ++i) {
    labels.push_back(std::to_string(kThumbnailSizes[i]) + " px");
    if (kThumbnailSizes[i] == prefs.thumb_size) chosen = i;
  }
  // The menu reports a position, which the callback turns back into a size: 3 stands for 240.
  QWidget* sizes = shell::settings::choice_menu_widget(
      "thumb-size", std::move(labels), chosen,
      [](std::size_t index) { shell::settings::set_thumb_size(kThumbnailSizes[index]); });
  return {
      shell::settings::setting_row(
          text(TabText::IndustryNames), text(TabText::IndustryNamesDescription),
          shell::settings::preference_switch("pro-names", prefs.pro_names, &shell::settings::set_pro_names)),
      shell::settings::setting_row(text(TabText::ThumbnailSize), std::nullopt, sizes),
  };
}

}  // namespace

std::vector<shell::settings::SettingsTab> settings_tabs() {
  // The first string is the fixed id that render_app_settings_tab compares with, so the two must
  // change together. The label is a function, so its text is fetched when it is asked for.
  return {{"Library", &library_label, 932}, {"Editing", &editing_label, 1442}};
}

std::vector<QWidget*> render_app_settings_tab(const SettingsPage& page, const MainWindowActions& actions) {
  if (page.kind != SettingsPage::Kind::App) return {};
  // One snapshot serves all rows of the tab, so they agree with each other.
  const shell::settings::Preferences prefs = shell::settings::current_preferences();
  if (page.app_id == "Library") return library_rows(prefs, actions);
  if (page.app_id == "Editing") return editing_rows(prefs);
  return {};
}

std::vector<shell::settings::SettingsTab> PhotoAppHooks::settings_tabs() const {
  // The full name is needed: a plain settings_tabs() would find this member itself and recurse
  // without end.
  return photo_app::settings_tabs::settings_tabs();
}

std::vector<QWidget*> PhotoAppHooks::render_app_settings_tab(const SettingsPage& page) {
  return photo_app::settings_tabs::render_app_settings_tab(page, actions_);
}

bool PhotoAppHooks::has_recent_documents() const {
  return editor::commands::has_recent(main_window_of(actions_));
}

void PhotoAppHooks::clear_recent_documents() {
  QPointer<editor::Editor> main = main_window_of(actions_);
  // Needs both a live main window and a supplied action; otherwise the call does nothing.
  if (main && actions_.clear_recent_libraries) actions_.clear_recent_libraries(main);
}

MainWindowActions main_window_actions() {
  MainWindowActions actions;
  // Asks for the window on each call, so hooks made before the main window opens still find it
  // later.
  actions.main_window = [] {
    editor::window::MainWindow* window = editor::window::main_window();
    return window ? window->editor_handle() : QPointer<editor::Editor>();
  };
  actions.library_button = &editor::window::library_button_clicked;
  actions.clear_recent_libraries = &editor::commands::clear_recent;
  return actions;
}

}  // namespace photo_app::settings_tabs
