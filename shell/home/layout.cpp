/*
 * Computes what the start screen shows as plain values, without drawing anything. The content
 * width comes first, since the column counts and the recent limit follow from it. A search
 * overrides the chosen page for header and body, yet the values of every section are filled in
 * regardless.
 */
#include "shell/home/layout.h"

#include <algorithm>
#include <cmath>

#include "shell/home/texts.h"

namespace shell::home {
namespace {

bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

GridSection grid(int columns, std::size_t count, std::size_t limit, bool expanded) {
  GridSection section{columns, expanded ? count : std::min(count, limit), std::nullopt};
  // The toggle stays while expanded so that the list can be folded again. With 10 entries and a
  // limit of 8, folded shows 8 and expanded 10; with 8 entries there is no toggle.
  if (count > limit) section.toggle = std::string(home_text(expanded ? HomeText::ShowFewer : HomeText::SeeAll));
  return section;
}

}  // namespace

float content_width(float screen_width) {
  // The column is held between 320 and 1080 before 80 is taken off, so the result lies between 240
  // and 1000. With 700 left beside the side column it is 620, which gives three grid columns.
  return std::min(std::max(screen_width - kSideColumnWidth, 320.0f), 1080.0f) - 80.0f;
}

int grid_columns(float content) { return content >= 760 ? 4 : content >= 520 ? 3 : 2; }
int new_row_columns(float content) { return content >= 760 ? 5 : content >= 520 ? 4 : 2; }
int sample_columns(float content) { return content >= 760 ? 3 : 2; }
// Differences up to half a unit count as no change, so rounding noise in the layout is ignored.
bool width_changed(float before, float after) { return std::abs(after - before) > 0.5f; }

bool is_searching(std::string_view query) {
  return std::any_of(query.begin(), query.end(), [](char c) { return !is_white_space(c); });
}

HomeModel home_model(const HomeInputs& in) {
  HomeModel m;
  const HomeContent& c = in.content;
  m.content_width = content_width(in.screen_width);
  m.searching = is_searching(in.query);
  // This tests the raw query: three blanks hide the placeholder although they do not start a
  // search.
  m.search_shows_placeholder = in.query.empty();

  auto nav = [&](HomePage page, HomeText label, const char* icon, std::optional<std::size_t> badge) {
    std::string text(home_text(label));
    // The "nav-" string is built from the label, so a changed label changes it too. During a
    // search no entry is marked as current.
    m.nav.push_back(NavEntry{page, "nav-" + text, text, icon, !m.searching && in.page == page, badge});
  };
  nav(HomePage::Home, HomeText::Home, "icons/house.svg", std::nullopt);
  if (c.templates > 0) nav(HomePage::Templates, HomeText::Templates, "icons/layout-template.svg", std::nullopt);
  if (c.samples > 0) nav(HomePage::Samples, HomeText::Samples, "icons/package.svg", c.samples);
  if (c.guides > 0) nav(HomePage::Learn, HomeText::Learn, "icons/graduation-cap.svg", std::nullopt);

  if (m.searching) {
    m.header = HeaderKind::Greeting;
    m.body = BodyKind::Hits;
  } else {
    // The page is taken as given, even when its entry was left out above: Templates with no
    // templates still selects that body, with templates_empty set.
    switch (in.page) {
      case HomePage::Home:
        m.header = HeaderKind::Greeting;
        m.body = BodyKind::Home;
        break;
      case HomePage::Templates:
        m.header = HeaderKind::Templates;
        m.body = BodyKind::Templates;
        break;
      case HomePage::Samples:
        m.header = HeaderKind::Samples;
        m.body = BodyKind::Samples;
        break;
      case HomePage::Learn:
        m.header = in.learn_article_open ? HeaderKind::None : HeaderKind::LearnList;
        m.body = BodyKind::Learn;
        break;
    }
  }

  const float width = m.content_width;
  m.tasks = grid(grid_columns(width), c.tasks, kTaskLimit, in.tasks_expanded);
  m.new_row = c.presets > 0 || c.custom_preset;
  m.new_columns = new_row_columns(width);
  const int recent_columns = grid_columns(width);
  // The limit is two full rows and follows the width: 8 cards at four columns, 6 at three, 4 at
  // two.
  m.recent.grid = grid(recent_columns, c.kept_recent, 2 * static_cast<std::size_t>(recent_columns),
                       in.recent_expanded);
  m.recent.empty = c.kept_recent == 0;
  m.recent.clear = c.kept_recent > 0 && c.can_clear_recent;
  m.tools = c.tool_groups > 0;
  m.tool_columns = grid_columns(width);
  m.templates_empty = c.templates == 0;
  m.template_columns = grid_columns(width);
  m.sample_columns = sample_columns(width);
  return m;
}

}  // namespace shell::home
