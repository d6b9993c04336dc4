#pragma once
// The photo application's own Settings pages, Library and Editing, and the
// hooks through which the Settings window reaches them and the main window's
// recent libraries. The library actions are the main window's; tests hand
// in their own.

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>

#include "photo_app/editor/editor.h"
#include "photo_app/editor/window/settings_page.h"
#include "shell/settings/window/app_hooks.h"

class QWidget;

namespace photo_app::settings_tabs {

// What the Library tab and the recent-documents row ask of the main window.
// An empty member does nothing.
struct MainWindowActions {
  // The main window's entity; none while there is no main window.
  std::function<QPointer<editor::Editor>()> main_window;
  // "lib-open" and "lib-new" ask for a folder and open or start a library
  // there; "lib-backup" and "lib-check" back the open library up or check it
  // and tell the outcome on the status line ("No library is open." without
  // one).
  std::function<void(editor::window::LibraryButton)> library_button;
  // Empties the recent libraries and stores the empty list.
  std::function<void(const QPointer<editor::Editor>&)> clear_recent_libraries;
};

// The program's main window: the one the window application opened.
MainWindowActions main_window_actions();

// "Library" (icon 932) and "Editing" (icon 1442), in that order.
std::vector<shell::settings::SettingsTab> settings_tabs();

// The rows of the Library or the Editing tab; none for any other page.
std::vector<QWidget*> render_app_settings_tab(const shell::settings::SettingsPage& page,
                                              const MainWindowActions& actions);

class PhotoAppHooks : public shell::settings::AppHooks {
 public:
  explicit PhotoAppHooks(MainWindowActions actions = main_window_actions()) : actions_(std::move(actions)) {}

  std::vector<shell::settings::SettingsTab> settings_tabs() const override;
  std::vector<QWidget*> render_app_settings_tab(const shell::settings::SettingsPage& page) override;
  bool works_with_documents() const override { return true; }
  bool has_recent_documents() const override;
  void clear_recent_documents() override;
  bool offers_guidance() const override { return true; }

 private:
  MainWindowActions actions_;
};

}  // namespace photo_app::settings_tabs
