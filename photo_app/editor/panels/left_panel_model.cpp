/*
 * Turns the Editor's state and the catalog's stored entries into plain records for the left panel.
 * HistoryReader::read delivers a photo's entries oldest first, and history_rows reverses such a
 * list and gives each row its time text and its mark for matching settings. HistoryReader alone
 * keeps state between calls; the free functions work from their arguments. The Looks functions
 * count a tried look as active only while its photo id matches the shown photo's.
 */
#include "photo_app/editor/panels/left_panel_model.h"

#include <ctime>

#include "photo_app/editor/panels/panel_texts.h"
#include "photo_app/library/history.h"
#include "photo_app/settings/looks.h"
#include "ui/components/looks.h"

namespace photo_app::editor::panels {

LeftPanelTabs left_panel_tabs(LeftPanelTab tab, bool advanced) {
  LeftPanelTabs tabs;
  tabs.labels = {panel_string(PanelText::Looks), panel_string(PanelText::History)};
  if (advanced) tabs.labels.push_back(panel_string(PanelText::Versions));
  const auto index = static_cast<std::size_t>(tab);
  // The index must match the order of the labels above. A stored index of 2 selects 2 in Advanced
  // mode but 1 in Simple mode, where no third label exists.
  tabs.selected = advanced ? std::min<std::size_t>(index, 2) : (index == 0 ? 0 : 1);
  return tabs;
}

namespace {

std::optional<std::tm> local_time(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  // Where time_t is narrower than 64 bits the cast can change the value; comparing it back catches
  // that instead of showing a wrong date.
  if (static_cast<std::int64_t>(t) != seconds) return std::nullopt;
  std::tm out{};
  if (!localtime_r(&t, &out)) return std::nullopt;
  return out;
}

std::string formatted(const std::tm& time, const char* format) {
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, format, &time);
  // strftime returns the length without the final zero, or 0 when the text does not fit. The
  // formats used here need 5 characters, or 10 with a four-digit year.
  return std::string(text, n);
}

}  // namespace

std::string history_time_text(std::int64_t at, std::int64_t now) {
  const auto when = local_time(std::max<std::int64_t>(at, 0));
  if (!when) return {};
  const auto today = local_time(now);
  // Year, month and day are compared, not elapsed seconds: an entry from 23:59 shows its date two
  // minutes later. If `now` cannot be converted, the date is shown as well.
  const bool same_day =
      today && today->tm_year == when->tm_year && today->tm_mon == when->tm_mon && today->tm_mday == when->tm_mday;
  return formatted(*when, same_day ? "%H:%M" : "%Y-%m-%d");
}

std::vector<HistoryRow> history_rows(std::span<const SharedEntry> entries, const settings::Settings& working,
                                     std::int64_t now) {
  std::vector<HistoryRow> rows;
  const std::size_t count = std::min(entries.size(), kMaxHistoryRows);
  rows.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Counts back from the end: with 1000 entries, i = 0 takes entries[999] and i = 299 takes
    // entries[700].
    const SharedEntry& entry = entries[entries.size() - 1 - i];
    rows.push_back({entry, history_time_text(entry->at, now), settings::settings_eq(entry->settings, working)});
  }
  return rows;
}

// The returned span views entries_, so it holds only until the next read on this reader.
std::span<const SharedEntry> HistoryReader::read(Editor& editor, std::int64_t photo) {
  entries_.clear();
  if (!editor.library) return entries_;
  // Row ids are unique within one library only, so entries kept from another library must not be
  // matched by id.
  if (library_ != editor.library_serial()) {
    library_ = editor.library_serial();
    known_.clear();
  }
  auto statement = editor.library->catalog.db().cached(library::kHistoryRows);
  if (!statement || !statement->bind(1, photo)) return entries_;
  std::unordered_map<std::int64_t, SharedEntry> seen;
  while (true) {
    auto row = statement->step();
    if (!row) {
      // A failure midway drops the rows gathered so far, so a partial history is never returned.
      // known_ stays as it was and still serves the next read.
      entries_.clear();
      return entries_;
    }
    if (!*row) break;
    auto id = (*row)->integer(0);
    if (!id) {
      entries_.clear();
      return entries_;
    }
    SharedEntry entry;
    if (auto found = known_.find(*id); found != known_.end()) {
      entry = found->second;
    } else {
      auto read = library::read_settings_entry(**row);
      if (!read) {
        entries_.clear();
        return entries_;
      }
      entry = std::make_shared<const library::SettingsEntry>(std::move(*read));
    }
    // The map takes its own reference first, because the next line moves the pointer out of
    // `entry`.
    seen.emplace(*id, entry);
    entries_.push_back(std::move(entry));
  }
  // Rows of other photos, or deleted ones, are read again if they return.
  known_ = std::move(seen);
  return entries_;
}

std::vector<library::SettingsEntry> version_entries(Editor& editor) {
  if (!editor.library || !editor.shown) return {};
  auto entries = library::load_snapshots(editor.library->catalog, editor.shown->photo_id);
  if (!entries) return {};
  return std::move(*entries);
}

std::vector<LookTile> look_tiles(const Editor& editor) {
  const ShownPhoto* shown = editor.shown ? &*editor.shown : nullptr;
  // applied_look can belong to a photo other than the shown one; without the id check its tile
  // would be ringed on the wrong photo.
  const bool active_here = shown && editor.applied_look && editor.applied_look->photo_id == shown->photo_id;
  std::vector<LookTile> tiles;
  for (const settings::BuiltinLook& look : settings::builtin_looks()) {
    LookTile tile{look.id, std::string(ui::components::look_display_name(look.id))};
    tile.active = active_here && editor.applied_look->name == look.id;
    if (shown)
      if (auto found = shown->look_previews.find(look.id); found != shown->look_previews.end())
        tile.picture = found->second;
    tiles.push_back(std::move(tile));
  }
  return tiles;
}

std::optional<float> active_look_strength(const Editor& editor) {
  if (!editor.shown || !editor.applied_look || editor.applied_look->photo_id != editor.shown->photo_id)
    return std::nullopt;
  return editor.applied_look->strength;
}

std::string numbered_id(std::string_view name, std::int64_t number) {
  return std::string(name) + "-" + std::to_string(number);
}

}  // namespace photo_app::editor::panels
