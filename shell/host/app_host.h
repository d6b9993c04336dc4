#pragma once
// The shell's interface to the document application it hosts. Quit, the
// Settings window, the start screen and dropped files reach the application
// only through the installed AppHost; where none is installed a default
// stands in that answers with nothing and still quits.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/channel.h"
#include "shell/entry.h"

namespace shell::host {

// A page the application adds to the Settings window.
struct SettingsPage {
  std::string id;
  // Read anew each time, so the title follows a change of language.
  std::function<std::string()> title;
  std::uint32_t number = 0;
};

// An entry the start screen lists (new documents, templates, tools).
struct StartEntry {
  std::string id;
  std::string label;
};

// Which files the application opens, and opening them.
class DocumentHandler {
 public:
  virtual ~DocumentHandler() = default;

  virtual bool can_open(const std::filesystem::path& path) const = 0;
  virtual void open_paths(const PathList& paths, QWidget* window) = 0;
  // Whether the start-up step reads the desktop's reduce-motion setting.
  virtual bool uses_reduce_motion() const { return false; }

  // What the start screen and the learn panel ask for; nothing by default,
  // so they show their own defaults or leave the part out.
  virtual std::vector<StartEntry> new_entries() const { return {}; }
  virtual std::optional<std::string> custom_label() const { return std::nullopt; }
  virtual std::vector<StartEntry> template_entries() const { return {}; }
  virtual QWidget* guide_extra(std::string_view guide, QWidget* parent) const {
    (void)guide;
    (void)parent;
    return nullptr;
  }
  virtual std::optional<QImage> recent_thumbnail(const std::filesystem::path& path) const {
    (void)path;
    return std::nullopt;
  }
  virtual std::optional<std::string> start_subtitle() const { return std::nullopt; }
  virtual std::vector<StartEntry> tool_entries() const { return {}; }
};

class AppHost {
 public:
  virtual ~AppHost() = default;

  // Marks the quit in progress and asks Qt to quit once the current event
  // has been handled.
  virtual void quit();
  virtual bool has_recent() const { return false; }
  virtual void clear_recent() {}
  virtual std::vector<SettingsPage> settings_pages() const { return {}; }
  virtual DocumentHandler* document_handler() { return nullptr; }
  // The rows of one of the application's Settings pages, made for `window`.
  virtual std::vector<QWidget*> settings_page_content(std::string_view page_id, QWidget* window) {
    (void)page_id;
    (void)window;
    return {};
  }
  // What must reach the disk before the process ends (pending edits, the
  // application's store); nothing by default.
  virtual void prepare_quit() {}
};

// The installed host, or the default one.
AppHost& app_host();
void install_app_host(std::shared_ptr<AppHost> host);

// Runs the host's quit preparation the first time it is asked in this process
// and does nothing afterwards, however the quit came about (the Quit command,
// closing the main window, the session ending, a signal).
void prepare_quit_once();

// Asks Qt to quit after the current event: every window is closed and the
// event loop ends.
void ask_qt_to_quit();

// Puts an AI Connect session's event code on its channel without waiting;
// when it was taken, the window that shows the session (if it still exists)
// is redrawn.
void post_session_event(const Sender<std::uint32_t>& events, const QPointer<QWidget>& window, std::uint32_t code);

}  // namespace shell::host
