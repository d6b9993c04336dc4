#pragma once
// What the learn panel shows, worked out from its state on every rebuild:
// the list's layout by width, its groups or search hits with the read
// counter, and an article's place among the guides with its neighbours.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/learned.h"
#include "shell/learn/topic.h"

namespace shell::learn {

// The width the side panel keeps: the start screen sets the embedded panel's
// width before each layout; nobody sets the side panel's.
inline constexpr float kUnsetPanelWidth = std::numeric_limits<float>::max();

struct ListLayout {
  int list_columns = 1;     // grid columns of the search hits and the sections
  bool narrow_rows = true;  // rows with the small picture
};
ListLayout list_layout(bool embedded, float width);
// Grid columns of the Start here group; rows instead of cards below 2.
int card_columns(bool embedded, float width, std::size_t group_size);

// One group of the list: its header (none for search hits) and its topics as
// positions in the grouped list.
struct ListGroup {
  std::optional<std::string> title;
  bool first = false;  // the list's first header: no top margin
  std::vector<std::size_t> topics;
};

struct LearnListModel {
  bool empty = false;        // nothing to show: the empty state
  bool searching = false;    // hits in one grid, no headers
  ListGroup hits;            // while searching, best first
  std::optional<ListGroup> start_here;
  std::size_t start_here_done = 0;
  std::vector<ListGroup> sections;
};

// `grouped` is the section-grouped topic list.
LearnListModel learn_list_model(std::span<const LearnTopic> grouped, std::string_view query, const LearnedSet& learned);

enum class ArticleAssembly : std::uint8_t {
  Side,             // the side column: one scrolling column
  EmbeddedNarrow,   // the start screen below 760 px
  EmbeddedColumns,  // the start screen from 760 px: main and side column
};
ArticleAssembly article_assembly(bool embedded, float width);
// Two footer columns from 420 px.
int footer_columns(float width);

struct ArticleModel {
  std::size_t index = 0;  // of the open topic in the grouped list
  std::size_t position = 0;  // 1-based, "Guide n of all"
  std::size_t total = 0;
  std::optional<std::size_t> previous, next;  // never wrapping around
  std::string section_label;                  // the section, or "Start here"
  std::vector<std::size_t> siblings;          // topics of the same section, the open one included
};

// None when no topic of the list has the id: the panel then shows its list.
std::optional<ArticleModel> article_model(std::span<const LearnTopic> grouped, std::string_view open_id);

}  // namespace shell::learn
