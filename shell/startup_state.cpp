/*
 * Restores the recent list and the window frame from two JSON files in the data folder. The two
 * are loaded independently, so a bad one costs its own part of the state and leaves the other
 * intact. The window text passes two gates, parsing with every field present and then the range
 * check.
 */
#include "shell/startup_state.h"

#include <array>
#include <bitset>
#include <cmath>

#include "shell/data_dir.h"
#include "shell/json_file.h"

namespace shell {

base::Result<WindowState> window_state_from_json(std::string_view text) {
  static constexpr std::array<std::string_view, 5> kKeys = {"x", "y", "width", "height", "maximized"};
  WindowState state;
  std::bitset<5> seen;
  auto status = read_json_document(text, [&](json::Reader& reader) {
    return read_record_members(reader, std::span(kKeys), seen, [&](std::size_t key, json::Reader& r) -> base::Status {
      // The key is an index into kKeys: 4 is "maximized", and 0 to 3 pick the float of the same
      // position below, so both orders must agree.
      if (key == 4) {
        auto flag = read_json_bool(r);
        if (!flag) return base::fail(flag.error());
        state.maximized = flag.value();
        return {};
      }
      auto number = read_json_f32(r);
      if (!number) return base::fail(number.error());
      float* fields[] = {&state.x, &state.y, &state.width, &state.height};
      *fields[key] = number.value();
      return {};
    });
  });
  if (!status) return base::fail(status.error());
  if (!seen.all()) return base::fail("a window field is missing");
  return state;
}

bool usable_window_state(const WindowState& s) {
  // x and y have no range, so isfinite is their whole check.
  return std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.width) && std::isfinite(s.height) &&
         s.width >= 600 && s.width <= 20000 && s.height >= 440 && s.height <= 20000;
}

StartupState load_startup_state_from(const std::optional<std::filesystem::path>& data_dir) {
  StartupState state;
  if (!data_dir) return state;

  if (auto text = read_text_file(*data_dir / "recent.json")) {
    if (auto paths = recent_files_from_json(*text)) {
      // Goes backwards, so the file's first path is the last one pushed.
      for (auto it = paths->rbegin(); it != paths->rend(); ++it) push_recent_library(state.recent, *it, kRecentMax);
    }
  }
  if (auto text = read_text_file(*data_dir / "window.json")) {
    if (auto window = window_state_from_json(*text); window && usable_window_state(*window)) state.window = *window;
  }
  return state;
}

StartupState load_startup_state() { return load_startup_state_from(app_data_dir()); }

}  // namespace shell
