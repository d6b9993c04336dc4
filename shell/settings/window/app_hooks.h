#pragma once
// What the Settings window asks of the application: the pages it adds and
// their rows, and whether the rows about documents and guidance apply. The
// application installs its hooks at start-up; without them a default stands
// in that adds nothing and answers no.

#include <memory>
#include <vector>

#include "shell/settings/settings_page.h"

class QWidget;

namespace shell::settings {

class AppHooks {
 public:
  virtual ~AppHooks() = default;

  // The pages the application adds, asked once when the window opens.
  virtual std::vector<SettingsTab> settings_tabs() const { return {}; }
  // The rows the application adds to a page, made anew on every render; the
  // window takes them. None for a page the application does not fill.
  virtual std::vector<QWidget*> render_app_settings_tab(const SettingsPage& page) {
    (void)page;
    return {};
  }
  // The application has documents: the start-up and recent-documents rows apply.
  virtual bool works_with_documents() const { return false; }
  virtual bool has_recent_documents() const { return false; }
  virtual void clear_recent_documents() {}
  // It offers the simple mode, the task guides and the welcome tour.
  virtual bool offers_guidance() const { return false; }
};

void install_app_hooks(std::shared_ptr<AppHooks> hooks);
// The installed hooks, or the default ones.
AppHooks& current_app_hooks();

}  // namespace shell::settings
