#pragma once
// What the Edit workspace's left panel shows, as plain records: its tabs in
// each experience level, the History tab's rows (newest first, at most 300,
// with their times by the local calendar day), the Versions tab's rows and
// the Looks tab's tiles, strength and saved looks.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "photo_app/editor/editor.h"

namespace photo_app::editor::panels {

// --- Tabs ------------------------------------------------------------------------

struct LeftPanelTabs {
  std::vector<std::string> labels;  // "Looks", "History", and "Versions" in Advanced mode
  std::size_t selected = 0;
};
// The tab strip for the stored tab: in Simple mode a stored Versions tab
// lights "History" (the strip has two tabs) while the Versions content shows.
LeftPanelTabs left_panel_tabs(LeftPanelTab tab, bool advanced);

// --- History tab ---------------------------------------------------------------------

inline constexpr std::size_t kMaxHistoryRows = 300;

// An entry's time: "%H:%M" when it was written on today's date in the
// computer's time zone, else "%Y-%m-%d"; negative times count as 0; empty
// when the time does not turn into a date.
std::string history_time_text(std::int64_t at, std::int64_t now);

using SharedEntry = std::shared_ptr<const library::SettingsEntry>;

struct HistoryRow {
  SharedEntry entry;
  std::string time;
  bool current = false;  // the entry's settings equal the working settings
};
// The rows of the entries (oldest first, as the catalog lists them): the
// newest 300, newest first.
std::vector<HistoryRow> history_rows(std::span<const SharedEntry> entries, const settings::Settings& working,
                                     std::int64_t now);

// Reads a photo's history rows on every build through the catalog's cached
// statement. Rows never change once written, so each row's settings are read
// once and kept until the row is gone or another library is open.
class HistoryReader {
 public:
  // The entries oldest first; empty when anything fails.
  std::span<const SharedEntry> read(Editor& editor, std::int64_t photo);

 private:
  std::uint64_t library_ = 0;
  std::unordered_map<std::int64_t, SharedEntry> known_;
  std::vector<SharedEntry> entries_;
};

// --- Versions tab --------------------------------------------------------------------

// The shown photo's snapshots in id order; empty without a library, a shown
// photo, or when reading fails.
std::vector<library::SettingsEntry> version_entries(Editor& editor);

// --- Looks tab -----------------------------------------------------------------------

struct LookTile {
  std::string id;    // the built-in look's id
  std::string name;  // its display name
  bool active = false;  // the look tried last on the shown photo
  canvas::SharedImage picture;  // none until a batch for this photo has arrived
};
std::vector<LookTile> look_tiles(const Editor& editor);

// The strength (0..1) of the look tried on the shown photo; none when no
// look of the shown photo is active.
std::optional<float> active_look_strength(const Editor& editor);

// "look-{}", "my-look-{}", "history-{}": an element id joined to its number.
std::string numbered_id(std::string_view name, std::int64_t number);

}  // namespace photo_app::editor::panels
