#pragma once
// The photo application as the shell's host: quitting through the main
// window (its pending history step and photo.json reach the disk first), the
// recent libraries, the two Settings pages it adds, and the files it opens.

#include <functional>
#include <string_view>
#include <vector>

#include "shell/host/app_host.h"

namespace shell::app {

// Whether the photo application opens the file: its name's extension (the
// text after the last dot of a name that does not start with that dot) is one
// of the twelve photo extensions, in any letter case.
bool can_open_photo(const std::filesystem::path& path);

class PhotoAppHost : public host::AppHost, public host::DocumentHandler {
 public:
  using PageRows = std::function<std::vector<QWidget*>(std::string_view page_id, QWidget* window)>;

  void quit() override;
  bool has_recent() const override;
  void clear_recent() override;
  std::vector<host::SettingsPage> settings_pages() const override;
  host::DocumentHandler* document_handler() override { return this; }
  std::vector<QWidget*> settings_page_content(std::string_view page_id, QWidget* window) override;
  void prepare_quit() override;

  bool can_open(const std::filesystem::path& path) const override { return can_open_photo(path); }
  void open_paths(const PathList& paths, QWidget* window) override;
  bool uses_reduce_motion() const override { return true; }

  // The rows of the "Library" and "Editing" pages, made by the Settings pages'
  // owner; none until it is set.
  void set_page_rows(PageRows rows) { page_rows_ = std::move(rows); }

 private:
  PageRows page_rows_;
};

}  // namespace shell::app
