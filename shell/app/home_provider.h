#pragma once
// The photo application as the start screen's host: its mark and accent, its
// start tasks, the sample photos, the recent libraries of the main window
// and the files it opens.

#include <filesystem>
#include <vector>

#include "shell/home/host.h"

namespace shell::app {

class PhotoHome : public home::ShellHost, public home::HomeProvider {
 public:
  // shell::home::ShellHost
  bool can_clear_recent() const override { return true; }
  bool has_recent() const override;
  void clear_recent() override;
  home::HomeProvider* home() override { return this; }

  // shell::home::HomeProvider
  std::uint16_t app_icon() const override { return home::kApertureIcon; }
  home::HomeColor accent_color() const override;
  std::string craft_name() const override;
  std::vector<home::StartItem> tasks() const override;
  std::vector<home::SamplePhoto> samples() const override;
  // The learn topics: they show the Learn page.
  std::size_t guide_count() const override;
  std::vector<std::string> file_extensions() const override;
  std::vector<std::filesystem::path> recent_files() const override;
  void remove_recent(const std::filesystem::path& path) override;
  void open_files(std::vector<std::filesystem::path> paths, QWidget& window) override;
  home::ThumbnailSource thumbnail_source() const override;
  bool can_open(const std::filesystem::path& path) const override;
  bool uses_brand_logo() const override { return true; }
  std::string icon_path(std::uint16_t icon) const override;
};

}  // namespace shell::app
