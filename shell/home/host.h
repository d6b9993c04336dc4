#pragma once
// What the start screen asks of the application that hosts it. The screen
// knows nothing about the application's documents: every list it shows and
// everything it opens goes through ShellHost and its HomeProvider, which
// start-up registers once for the whole process.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/home/samples/sample_topics.h"
#include "shell/home/start_tasks.h"

class QImage;
class QWidget;

namespace shell::home {

inline constexpr std::uint16_t kApertureIcon = 45;
inline constexpr std::uint16_t kFileTextIcon = 674;

// The page of the start screen's main column.
enum class HomePage : std::uint8_t { Home = 0, Templates = 1, Samples = 2, Learn = 3 };

// A preset, template or task entry; its action receives the window.
using StartItem = StartTask;

struct StartTool {
  std::string id;
  std::string title;
  std::string description;
  std::shared_ptr<const std::function<void(QWidget& window)>> action;
  std::uint16_t icon = 0;
};

struct ToolGroup {
  std::string title;
  std::vector<StartTool> tools;
};

// Colour as hue (a fraction of a turn), saturation, lightness and alpha.
struct HomeColor {
  float h = 0, s = 0, l = 0, a = 1;
};

// The host's own picture for a recent card in place of the loaded preview.
struct RecentThumbnail {
  enum class Kind : std::uint8_t { Image = 0, Locked = 1, File = 2 };
  Kind kind = Kind::File;
  std::shared_ptr<const QImage> image;  // for Image
};

// Reads the bytes of a recent file's preview; blocks, so it runs in the background.
using ThumbnailSource = std::function<std::optional<std::vector<std::uint8_t>>(const std::filesystem::path&)>;

// The host's start screen content. Every operation is called on the UI
// thread, in every frame, and must answer from memory.
class HomeProvider {
 public:
  virtual ~HomeProvider() = default;

  virtual std::uint16_t app_icon() const = 0;
  virtual HomeColor accent_color() const = 0;
  // The localised name of the host's field of work, for "I am new to {craft}".
  virtual std::string craft_name() const = 0;
  virtual std::vector<StartItem> tasks() const = 0;
  virtual std::vector<StartItem> presets() const { return {}; }
  virtual std::optional<std::function<void(QWidget& window)>> custom_preset() const { return std::nullopt; }
  virtual std::optional<std::string> custom_preset_caption() const { return std::nullopt; }
  virtual std::vector<StartItem> templates() const { return {}; }
  virtual std::vector<SamplePhoto> samples() const { return {}; }
  // Only whether there are any guides matters: they show the Learn page.
  virtual std::size_t guide_count() const { return 0; }
  virtual std::vector<std::string> file_extensions() const { return {}; }
  virtual std::vector<std::filesystem::path> recent_files() const = 0;
  virtual void remove_recent(const std::filesystem::path& path) = 0;
  // The one way from the start screen to the host's documents.
  virtual void open_files(std::vector<std::filesystem::path> paths, QWidget& window) = 0;
  virtual ThumbnailSource thumbnail_source() const { return {}; }
  virtual std::optional<RecentThumbnail> recent_thumbnail(const std::filesystem::path&) const {
    return std::nullopt;
  }
  virtual bool can_open(const std::filesystem::path& path) const = 0;
  virtual bool wants_welcome() const { return true; }
  virtual std::optional<std::string> greeting_caption() const { return std::nullopt; }
  virtual bool uses_brand_logo() const { return false; }
  virtual std::vector<ToolGroup> tool_groups() const { return {}; }
  // The icon-set path of an icon number of the host's entries; by default
  // the numbers the shell knows itself (45 "icons/aperture.svg", 674
  // "icons/file-text.svg").
  virtual std::string icon_path(std::uint16_t icon) const;
};

// The host application as the shell sees it.
class ShellHost {
 public:
  virtual ~ShellHost() = default;
  virtual bool can_clear_recent() const { return false; }
  virtual bool has_recent() const { return false; }
  virtual void clear_recent() {}
  virtual HomeProvider* home() { return nullptr; }
};

// Registered once by start-up; until then (and after a reset with null) a
// host that offers nothing.
void set_shell_host(std::shared_ptr<ShellHost> host);
ShellHost& shell_host();

// Whether the path's file extension is one of `extensions`, ignoring ASCII
// case: the usual answer of HomeProvider::can_open.
bool has_one_of_extensions(const std::filesystem::path& path, const std::vector<std::string>& extensions);

}  // namespace shell::home
