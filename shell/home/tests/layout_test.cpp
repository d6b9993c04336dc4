/*
 * Feeds screen widths and HomeInputs to the layout functions and compares the numbers and the
 * HomeModel that come back. Nothing is drawn: a test changes a few inputs, asks for a new model
 * and looks at its navigation, header, body and sections. Labels and navigation ids depend on the
 * language index, which is shared by the whole process, so tests that compare such text set it
 * first.
 */
#include "shell/home/layout.h"

#include <gtest/gtest.h>

#include "shell/language.h"

namespace shell::home {
namespace {

TEST(HomeLayout, ContentWidthAndColumnsFollowTheMeasuredWidth) {
  struct Case {
    float screen;
    float content;
    int grid, new_row, samples;
  };
  // The expected content is the screen width less 328, held between 240 and 1000: 848 gives 520,
  // 568 gives 240 and 1400 gives 1000 instead of 1072. Columns step up at a content width of
  // exactly 520 and 760, hence the pairs 847 and 848, 1087 and 1088. The sample columns change
  // only at 760.
  const Case cases[] = {
      {0, 240, 2, 2, 2},       {568, 240, 2, 2, 2},     {600, 272, 2, 2, 2},    {848, 520, 3, 4, 2},
      {847, 519, 2, 2, 2},     {1088, 760, 4, 5, 3},    {1087, 759, 3, 4, 2},   {1400, 1000, 4, 5, 3},
      {5000, 1000, 4, 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    const float content = content_width(c.screen);
    EXPECT_FLOAT_EQ(content, c.content);
    EXPECT_EQ(grid_columns(content), c.grid);
    EXPECT_EQ(new_row_columns(content), c.new_row);
    EXPECT_EQ(sample_columns(content), c.samples);
  }
}

// 800.5 and 799.5 have exact float values, so the first two checks sit right on the limit. A
// difference of exactly half a pixel is not enough, in either direction.
TEST(HomeLayout, OnlyAWidthChangeOverHalfAPixelAsksForAFrame) {
  EXPECT_FALSE(width_changed(800, 800.5f));
  EXPECT_FALSE(width_changed(800, 799.5f));
  EXPECT_TRUE(width_changed(800, 800.51f));
  EXPECT_TRUE(width_changed(0, 1024));
}

TEST(HomeLayout, NavigationShowsWhatTheHostOffersAndNoCurrentItemWhileSearching) {
  set_language_index(0);
  HomeInputs in;
  in.screen_width = 1200;
  in.content.tasks = 7;
  HomeModel m = home_model(in);
  // Tasks add no navigation item of their own, so seven of them still leave Home alone.
  ASSERT_EQ(m.nav.size(), 1u);
  EXPECT_EQ(m.nav[0].id, "nav-Home");
  EXPECT_TRUE(m.nav[0].current);

  in.content.templates = 2;
  // A count of zero leaves Samples out, and Learn moves up to index 2.
  in.content.samples = 0;
  in.content.guides = 13;
  in.page = HomePage::Learn;
  m = home_model(in);
  ASSERT_EQ(m.nav.size(), 3u);
  EXPECT_EQ(m.nav[1].id, "nav-Templates");
  EXPECT_EQ(m.nav[2].id, "nav-Learn");
  EXPECT_TRUE(m.nav[2].current);

  // Samples now takes its place before Learn, and its badge carries the full count.
  in.content.samples = 1000;
  // The spaces around the letter do not stop this from being a search. The page is still Learn,
  // yet the body shows hits and the header is the greeting, so a search overrides both.
  in.query = " k ";
  m = home_model(in);
  ASSERT_EQ(m.nav.size(), 4u);
  EXPECT_EQ(m.nav[2].id, "nav-Samples");
  EXPECT_EQ(m.nav[2].badge, 1000u);
  for (const NavEntry& e : m.nav) EXPECT_FALSE(e.current) << e.id;
  EXPECT_EQ(m.body, BodyKind::Hits);
  EXPECT_EQ(m.header, HeaderKind::Greeting);

  // The id follows the label, so the same item is nav-Home at index 0 and nav-Start at index 1.
  // Code that looks items up by id has to allow for the language.
  set_language_index(1);
  EXPECT_EQ(home_model(in).nav[0].id, "nav-Start");
  // Put back because the index would otherwise carry over into later tests.
  set_language_index(0);
}

// Two questions are asked of the same query. Whether a search runs ignores the spaces, while the
// placeholder goes away as soon as the field holds any character, because typed spaces count as
// text there.
TEST(HomeLayout, ASpaceOnlyQueryIsNoSearchButHidesThePlaceholder) {
  HomeInputs in;
  in.content.templates = 1;
  in.page = HomePage::Templates;
  in.query = "   ";
  const HomeModel m = home_model(in);
  EXPECT_FALSE(m.searching);
  EXPECT_FALSE(m.search_shows_placeholder);
  EXPECT_EQ(m.header, HeaderKind::Templates);
  EXPECT_EQ(m.body, BodyKind::Templates);
  EXPECT_TRUE(m.nav[1].current);
  in.query = "";
  EXPECT_TRUE(home_model(in).search_shows_placeholder);
}

TEST(HomeLayout, HeadersOfThePages) {
  struct Case {
    HomePage page;
    bool article;
    HeaderKind header;
    BodyKind body;
  };
  // Only Learn has two headers: the list shows one, an open article shows none, and the body is
  // Learn either way. The content stays at its defaults, so header and body follow the page even
  // when there is nothing to list.
  const Case cases[] = {
      {HomePage::Home, false, HeaderKind::Greeting, BodyKind::Home},
      {HomePage::Templates, false, HeaderKind::Templates, BodyKind::Templates},
      {HomePage::Samples, false, HeaderKind::Samples, BodyKind::Samples},
      {HomePage::Learn, false, HeaderKind::LearnList, BodyKind::Learn},
      {HomePage::Learn, true, HeaderKind::None, BodyKind::Learn},
  };
  for (const Case& c : cases) {
    HomeInputs in;
    in.page = c.page;
    in.learn_article_open = c.article;
    const HomeModel m = home_model(in);
    EXPECT_EQ(m.header, c.header);
    EXPECT_EQ(m.body, c.body);
  }
}

TEST(HomeLayout, TasksShowEightUntilSeeAll) {
  set_language_index(0);
  HomeInputs in;
  // Eight tasks just fit, so there is no toggle. With nine, eight are shown and the toggle offers
  // the rest.
  in.content.tasks = 8;
  EXPECT_EQ(home_model(in).tasks.shown, 8u);
  EXPECT_FALSE(home_model(in).tasks.toggle);
  in.content.tasks = 9;
  EXPECT_EQ(home_model(in).tasks.shown, 8u);
  EXPECT_EQ(home_model(in).tasks.toggle, "See all");
  in.tasks_expanded = true;
  EXPECT_EQ(home_model(in).tasks.shown, 9u);
  EXPECT_EQ(home_model(in).tasks.toggle, "Show fewer");
  // The list is still expanded here. The count shown never exceeds what exists, so no tasks means
  // none shown.
  in.content.tasks = 0;
  EXPECT_EQ(home_model(in).tasks.shown, 0u);
}

TEST(HomeLayout, RecentShowsTwoRowsUntilSeeAll) {
  set_language_index(0);
  // These widths give content widths of 272, 572 and 872, thus 2, 3 and 4 columns. Two rows then
  // hold 4, 6 and 8 cards, and one file more brings the toggle.
  for (const float screen : {600.0f, 900.0f, 1200.0f}) {
    HomeInputs in;
    in.screen_width = screen;
    const int n = grid_columns(content_width(screen));
    in.content.kept_recent = static_cast<std::size_t>(2 * n);
    HomeModel m = home_model(in);
    EXPECT_EQ(m.recent.grid.columns, n);
    EXPECT_EQ(m.recent.grid.shown, static_cast<std::size_t>(2 * n));
    EXPECT_FALSE(m.recent.grid.toggle);
    in.content.kept_recent += 1;
    m = home_model(in);
    EXPECT_EQ(m.recent.grid.shown, static_cast<std::size_t>(2 * n));
    EXPECT_EQ(m.recent.grid.toggle, "See all");
    in.recent_expanded = true;
    m = home_model(in);
    EXPECT_EQ(m.recent.grid.shown, static_cast<std::size_t>(2 * n + 1));
    EXPECT_EQ(m.recent.grid.toggle, "Show fewer");
  }
}

// The button needs both a host that can clear the list and at least one kept file. Each half is
// taken away in turn.
TEST(HomeLayout, EmptyRecentListHasNoClearButton) {
  HomeInputs in;
  in.content.can_clear_recent = true;
  EXPECT_TRUE(home_model(in).recent.empty);
  EXPECT_FALSE(home_model(in).recent.clear);
  in.content.kept_recent = 1;
  EXPECT_TRUE(home_model(in).recent.clear);
  in.content.can_clear_recent = false;
  EXPECT_FALSE(home_model(in).recent.clear);
}

TEST(HomeLayout, SectionsOnlyForWhatTheHostOffers) {
  HomeInputs in;
  HomeModel m = home_model(in);
  EXPECT_FALSE(m.new_row);
  EXPECT_FALSE(m.tools);
  EXPECT_TRUE(m.templates_empty);
  // The custom preset alone is enough for the new row, even with no presets in the list. Below,
  // three presets bring the row without it.
  in.content.custom_preset = true;
  EXPECT_TRUE(home_model(in).new_row);
  in.content.custom_preset = false;
  in.content.presets = 3;
  in.content.tool_groups = 1;
  in.content.templates = 1;
  m = home_model(in);
  EXPECT_TRUE(m.new_row);
  EXPECT_TRUE(m.tools);
  EXPECT_FALSE(m.templates_empty);
}

}  // namespace
}  // namespace shell::home
