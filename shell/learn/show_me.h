#pragma once
// Show-me demonstrations: a sample photo is put into the open library and,
// once its import has finished, the main window is walked to the place a
// topic is about, where a one-step tour card points at what matters.
//
// The main window and the sample library fill the small interfaces below;
// the sequence itself (an earlier copy found by content before a new one is
// written, then the import, then the step and its card) lives here.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "shell/learn/samples.h"
#include "shell/learn/topic.h"

namespace shell::learn {

enum class EditTool : std::uint8_t { None = 0, Crop = 1, Spots = 2, Masks = 3, RedEye = 4 };

// One step of the tour card: the anchor it points at, a title and a text.
struct TourCard {
  std::string anchor;
  std::string title;
  std::string body;
  friend bool operator==(const TourCard&, const TourCard&) = default;
};

// What a demonstration asks of the main window.
class ShowMeWindow {
 public:
  virtual ~ShowMeWindow() = default;
  // Makes sure a library is open (the open one, else the last one, else the
  // default library) and starts one import of the file. When that very import
  // has finished and a library is still open, the window selects the photo,
  // shows the Edit workspace and calls `then` once. A newer call replaces a
  // pending one; with no library to open nothing happens.
  virtual void import_then(const std::filesystem::path& file, std::function<void(ShowMeWindow&)> then) = 0;
  // The Library workspace's grid (the loupe photo dropped), window focused.
  virtual void show_library_grid() = 0;
  // The Edit workspace with this tool, window focused.
  virtual void set_tool(EditTool tool) = 0;
  // The Looks tab of the Edit workspace's left panel.
  virtual void show_looks_tab() = 0;
  // Shows the card 350 ms from now, through a timer the window owns, so a
  // window closed meanwhile (or a quitting application) shows nothing. The
  // card replaces whatever the tour showed.
  virtual void show_tour_card(TourCard card) = 0;
};

// What a demonstration asks of the sample library: the samples folder, and
// writing a sample with its companions into it (the path of the sample's
// file comes back).
struct SampleLibrary {
  std::function<base::Result<std::filesystem::path>()> samples_dir;
  std::function<base::Result<std::filesystem::path>(const SamplePhoto&, const std::filesystem::path&)>
      write_sample_photo;
};

struct ShowMeServices {
  SampleLibrary samples;
  // The main window, or null when none is open.
  std::function<ShowMeWindow*()> main_window;
};

// Installed once at start-up; a demonstration run before that does nothing.
void install_show_me_services(ShowMeServices services);
const ShowMeServices& show_me_services();

// Runs a demonstration through the installed services. Every stop (no such
// sample, no samples folder, the sample not written, no main window) is
// silent.
void run_show_me(const ShowMe& show_me);
void run_show_me(const ShowMe& show_me, const ShowMeServices& services);

// The step itself, on a window whose import has finished.
void run_show_me_step(ShowMeStep step, ShowMeWindow& window);

// The card a step shows, in the current language; none for the Library step.
std::optional<TourCard> show_me_card(ShowMeStep step);

}  // namespace shell::learn
