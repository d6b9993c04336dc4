#pragma once
// What each part of the start screen shows, worked out without widgets: the
// column width and counts, the navigation items, the header, the body and
// the buttons of every section, with their element ids and texts.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/home/host.h"

namespace shell::home {

inline constexpr float kSideColumnWidth = 248;
inline constexpr std::size_t kTaskLimit = 8;

// The content column's width C for a measured screen width W:
// min(max(W − 248, 320), 1080) − 80, so between 240 and 1000.
float content_width(float screen_width);
// Task, recent and tool grids: 4 columns from C = 760, 3 from 520, else 2.
int grid_columns(float content);
// The New row: 5 columns from 760, 4 from 520, else 2.
int new_row_columns(float content);
// The Samples page: 3 columns from 760, else 2.
int sample_columns(float content);
// A measured width worth a new frame: more than half a pixel from the last.
bool width_changed(float before, float after);

// The query with white space removed at both ends is not empty.
bool is_searching(std::string_view query);

// The counts of what the host offers in this frame.
struct HomeContent {
  std::size_t tasks = 0;
  std::size_t presets = 0;
  bool custom_preset = false;
  std::size_t templates = 0;
  std::size_t samples = 0;
  std::size_t guides = 0;
  std::size_t tool_groups = 0;
  std::size_t kept_recent = 0;  // recent files not known to be missing
  bool can_clear_recent = false;  // the host can and has something to clear
};

struct NavEntry {
  HomePage page;
  std::string id;  // "nav-" + label
  std::string label;
  std::string icon;
  bool current = false;
  std::optional<std::size_t> badge;
};

enum class HeaderKind { Greeting, Templates, Samples, LearnList, None };
enum class BodyKind { Hits, Home, Templates, Samples, Learn };

// A grid section: how many columns, how many of its entries it shows and
// the label of its show-more toggle when it has one.
struct GridSection {
  int columns = 2;
  std::size_t shown = 0;
  std::optional<std::string> toggle;  // "See all" or "Show fewer"
};

struct RecentSection {
  GridSection grid;
  bool empty = true;   // "recent-empty" instead of cards
  bool clear = false;  // the "clear-recent" button
};

struct HomeInputs {
  HomeContent content;
  HomePage page = HomePage::Home;
  std::string_view query;
  float screen_width = 0;
  bool tasks_expanded = false;
  bool recent_expanded = false;
  bool learn_article_open = false;
};

struct HomeModel {
  float content_width = 0;
  bool searching = false;
  std::vector<NavEntry> nav;
  HeaderKind header = HeaderKind::Greeting;
  BodyKind body = BodyKind::Home;
  bool search_shows_placeholder = true;  // the query has no characters at all
  // Home page sections
  GridSection tasks;
  bool new_row = false;
  int new_columns = 2;
  RecentSection recent;
  bool tools = false;
  int tool_columns = 2;
  // Other pages
  bool templates_empty = false;
  int template_columns = 2;
  int sample_columns = 2;
};

HomeModel home_model(const HomeInputs& inputs);

}  // namespace shell::home
