/*
 * Tests the editor object itself: its state after construction, the rules for reaching it from
 * commands, threads and observed objects, and the refreshes that follow a change of appearance or
 * rules. Updates go through a weak pointer; they run at once, or are queued for the event loop and
 * dropped if the editor is gone by then. One update may not start inside another, so observations
 * heard during an update wait until it has ended. Many tests therefore call an action first and
 * look at the result after running the queued events.
 */
#include "photo_app/editor/editor.h"

#include <thread>

#include "photo_app/editor/observations.h"
#include "photo_app/editor/smart_rules.h"
#include "photo_app/editor/tests/fixture.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/albums.h"
#include "shell/tests/support.h"

namespace photo_app::editor {
namespace {

namespace lib = photo_app::library;
using testing::EditorTest;

// Sets nothing up by itself: a test may need to write files or preferences before it creates the
// editor.
class EditorEntityTest : public EditorTest {};

TEST_F(EditorEntityTest, ANewEditorStartsOnTheStartScreen) {
  // Holds values outside the accepted ranges and a key the editor doesn't know. They are corrected
  // in memory: 7 per page becomes 4, a margin of 120 becomes 50 and a quality of 3 becomes 10.
  const std::string text = R"({"library": "/home/anna/Trip.lumfold", "print": {"per_page": 7, "margin_mm": 120},
                                "export": {"quality": 3}, "extra": {"ignored": true}})";
  shell::testing::write_file(data_dir / "photo.json", text);
  // Moves the clock off its starting value, so the two times checked below must have been read
  // from it during construction.
  clock.advance(std::chrono::seconds(42));
  make_editor();
  EXPECT_FALSE(editor->library) << "the last library is only remembered";
  EXPECT_EQ(editor->store.library, std::filesystem::path("/home/anna/Trip.lumfold"));
  EXPECT_EQ(editor->store.print.per_page, 4);
  EXPECT_EQ(editor->store.print.margin_mm, 50.0);
  EXPECT_EQ(editor->store.export_options.quality, 10);
  EXPECT_EQ(editor->workspace, Workspace::Library);
  EXPECT_EQ(editor->library_view, LibraryView::Grid);
  EXPECT_EQ(editor->tool, EditTool::None);
  EXPECT_EQ(editor->left_panel_tab, LeftPanelTab::Looks);
  EXPECT_TRUE(editor->panels_shown);
  EXPECT_TRUE(editor->slide_show_text);
  EXPECT_EQ(editor->slide_seconds, 4.0f);
  EXPECT_FALSE(editor->slideshow_playing);
  EXPECT_EQ(editor->map.drag_state, photo_app::map::MapDrag::Idle);
  EXPECT_FALSE(editor->map.view_set);
  EXPECT_FALSE(editor->map.pins_built);
  EXPECT_EQ(editor->last_change_at, clock.monotonic);
  EXPECT_EQ(editor->missing_check_at, clock.monotonic);
  EXPECT_FALSE(editor->tick_running());
  // Compares the whole text, so neither the corrected values nor the loss of the unknown key may
  // reach the disk.
  EXPECT_EQ(shell::testing::read_file(data_dir / "photo.json"), text) << "the constructor writes nothing";
}

TEST_F(EditorEntityTest, ChangesReachViewsOncePerEventLoopTurn) {
  make_editor();
  int changes = 0;
  QObject::connect(editor.get(), &Editor::changed, [&] { ++changes; });
  // Three calls in one turn give a single signal, sent when the queued events run. The later call
  // shows that a notice can be queued again after that.
  editor->notify();
  editor->notify();
  editor->notify();
  EXPECT_EQ(changes, 0) << "not before the turn ends";
  testing::run_queued_events();
  EXPECT_EQ(changes, 1);
  editor->notify();
  testing::run_queued_events();
  EXPECT_EQ(changes, 2);
}

TEST_F(EditorEntityTest, WorkForAReleasedEditorIsDropped) {
  make_editor();
  QPointer<Editor> weak(editor.get());
  int ran = 0;
  // The one call that gets to run, as it runs at once. The deferred, posted and notified work
  // below is still queued when the editor goes, so the count stays at 1.
  EXPECT_TRUE(update_editor(weak, [&](Editor&) { ++ran; }));
  defer_editor_update(weak, [&](Editor&) { ++ran; });
  // Joining makes sure the work is in the queue before the editor is destroyed.
  std::thread([weak]() mutable { post_to_editor(std::move(weak), [](Editor& e) { e.slide_seconds = 9; }); }).join();
  editor->notify();
  // Destroying the object clears the QPointer; from here an update finds no editor and returns
  // false.
  editor.reset();
  EXPECT_FALSE(update_editor(weak, [&](Editor&) { ++ran; }));
  ::testing::internal::CaptureStderr();
  testing::run_queued_events();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "nothing is logged";
  EXPECT_EQ(ran, 1);
}

TEST_F(EditorEntityTest, BackgroundResultsArriveOnTheMainThread) {
  make_editor();
  QPointer<Editor> weak(editor.get());
  std::thread::id ran_on;
  // The thread has ended by the time of the checks, yet the value is still 4: posting queues the
  // work and the main thread's event loop carries it out.
  std::thread([weak]() mutable { post_to_editor(std::move(weak), [](Editor& e) { e.slide_seconds = 9; }); }).join();
  defer_editor_update(weak, [&](Editor&) { ran_on = std::this_thread::get_id(); });
  EXPECT_EQ(editor->slide_seconds, 4.0f);
  testing::run_queued_events();
  EXPECT_EQ(editor->slide_seconds, 9.0f);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST_F(EditorEntityTest, ObservationsEndWithEitherSide) {
  make_editor();
  int seen = 0;
  auto observed = std::make_unique<QObject>();
  observe(*editor, observed.get(), &QObject::objectNameChanged, [&](Editor&) { ++seen; });
  observed->setObjectName("one");
  EXPECT_EQ(seen, 1);
  // The observed object outlives the editor here, so its next signal would reach a dead editor if
  // the connection had stayed.
  editor.reset();
  observed->setObjectName("two");
  EXPECT_EQ(seen, 1);
}

TEST_F(EditorEntityTest, AnObservationHeardInsideAnUpdateRunsAfterIt) {
  make_editor();
  QPointer<Editor> weak(editor.get());
  std::vector<std::string> order;
  auto observed = std::make_unique<QObject>();
  observe(*editor, observed.get(), &QObject::objectNameChanged, [&](Editor&) { order.push_back("observed"); });
  update_editor(weak, [&](Editor&) {
    // The signal fires in the middle of an update. Running the observation right there would be a
    // nested update, so it is queued and comes after the command.
    observed->setObjectName("changed by a command");
    order.push_back("command");
  });
  testing::run_queued_events();
  EXPECT_EQ(order, (std::vector<std::string>{"command", "observed"}));
  observed->setObjectName("changed outside");
  EXPECT_EQ(order.size(), 3u) << "outside an update it runs at once";
}

TEST_F(EditorEntityTest, ANestedUpdateIsAProgrammingError) {
  make_editor();
  QPointer<Editor> weak(editor.get());
  // The statement runs in a child process, so the abort does not end the test run; the text is
  // matched against what the child writes to stderr.
  EXPECT_DEATH(update_editor(weak, [&](Editor&) { update_editor(weak, [](Editor&) {}); }),
               "updated while it was being updated");
}

TEST_F(EditorEntityTest, AppearanceAndPreferenceChangesRecolourTheShownPhoto) {
  host->prefs.sort = shell::settings::SortOrder::Name;
  add_photos(package(), 1);
  open(package());
  loupe_view_action(*editor);
  ASSERT_TRUE(editor->shown);
  EXPECT_EQ(editor->shown->background, canvas_colour(host->canvas));
  // A lightness of 0.9 gives 0.9 * 255 = 229.5, cut down to 229, which is e5 in each channel.
  host->canvas = Hsl{0.0f, 0.0f, 0.9f};
  editor->shown->render_again = false;
  refresh_after_appearance_change(*editor);
  EXPECT_EQ(editor->shown->background, 0xffe5e5e5u);
  EXPECT_TRUE(editor->shown->render_again);
  // Both refreshes below rebuild the menus once, hence two more builds.
  const int menus = host->menu_builds;
  refresh_after_global_change(*editor);
  refresh_after_session_change(*editor);
  EXPECT_EQ(host->menu_builds, menus + 2);
}

TEST(ShownPhoto, NewRecordsAndTheCanvasColour) {
  lib::Photo row;
  row.id = 7;
  row.path = "/p/x.jpg";
  // A stored width of 0 becomes 1 in the shown record, so later divisions by the size hold.
  row.width = 0;
  row.height = 3000;
  row.meta.settings = settings::default_settings();
  row.meta.settings.exposure = 1.0f;
  const ShownPhoto shown = new_shown_photo(row, Hsl{0.0f, 1.0f, 0.5f});
  EXPECT_EQ(shown.photo_id, 7);
  EXPECT_EQ(shown.full_width, 1u);
  EXPECT_EQ(shown.full_height, 3000u);
  EXPECT_EQ(shown.settings.exposure, 1.0f);
  EXPECT_FALSE(shown.preview);
  EXPECT_FALSE(shown.crop_aspect);
  EXPECT_TRUE(shown.render_again);
  EXPECT_TRUE(shown.opening);
  EXPECT_EQ(shown.brush_size, 0.06f);
  EXPECT_EQ(shown.spot_size, 0.025f);
  EXPECT_EQ(shown.background, 0xffff0000u);

  struct Case {
    Hsl hsl;
    std::uint32_t argb;
  };
  // Channels are cut down, not rounded: 127.5 becomes 7f. A hue that is not a number falls into
  // the first sector, where it spoils green alone, which becomes 0, while red and blue keep 0.75
  // and 0.25, bf and 3f. A lightness of 2 ends as white.
  const Case cases[] = {
      {{1.0f / 3, 1.0f, 0.5f}, 0xff00ff00u}, {{2.0f / 3, 1.0f, 0.5f}, 0xff0000ffu},
      {{0.5f, 1.0f, 0.25f}, 0xff007f7fu},    {{1.0f, 1.0f, 0.5f}, 0xffff0000u},  // sector 6 wraps to red
      {{0.0f, 0.0f, 1.0f}, 0xffffffffu},     {{std::nanf(""), 0.5f, 0.5f}, 0xffbf003fu},
      {{0.0f, 0.0f, 2.0f}, 0xffffffffu},
  };
  for (const Case& c : cases) EXPECT_EQ(canvas_colour(c.hsl), c.argb) << c.hsl.h << " " << c.hsl.l;
}

// One photo has the keyword beach and two have city, so the length of the list tells which rule is
// in force. The smart album is the source shown and also the one the typed rules belong to.
class SmartRuleTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    host->prefs.sort = shell::settings::SortOrder::Name;
    add_photos(package(), 3, [](int i, lib::NewPhoto& p) { p.meta.keywords = {i == 1 ? "beach" : "city"}; });
    open(package());
    smart = *lib::create_album(lib().catalog, "Beach", true, {});
    lib::Rules rules;
    rules.keyword = "beach";
    ASSERT_TRUE(lib::save_smart_rules(lib().catalog, smart, rules).ok());
    plain = *lib::create_album(lib().catalog, "Plain", false, {});
    set_source(*editor, lib::Source{lib::Source::Album{smart}});
    editor->rule_inputs_album = smart;
  }
  // Reads the album from the catalog, so it shows what was stored and not what the editor holds.
  lib::Rules rules_of(std::int64_t id) { return (*lib::load_album(lib().catalog, id))->rules; }
  std::int64_t smart = 0, plain = 0;
};

TEST_F(SmartRuleTest, TypedRulesAreTrimmedCutAndApplied) {
  EXPECT_EQ(listed().size(), 1u);
  const auto revision = lib().list_revision;
  // Trimmed, this is the stored "beach" again, so nothing may be saved or loaded.
  set_smart_rule_text(*editor, RuleText::Keyword, "  beach \t");
  EXPECT_EQ(lib().list_revision, revision) << "the same rule: nothing stored, no reload";

  set_smart_rule_text(*editor, RuleText::Keyword, " city ");
  EXPECT_EQ(rules_of(smart).keyword, "city");
  EXPECT_EQ(listed().size(), 2u);

  // 150 characters are cut to 100 before they are stored.
  set_smart_rule_text(*editor, RuleText::Camera, std::string(150, 'c'));
  EXPECT_EQ(rules_of(smart).camera, std::string(100, 'c'));

  // Typed text is ignored when the album is not a smart one, and also when no album is set, as
  // below; the rules of both albums stay as they were.
  editor->rule_inputs_album = plain;
  set_smart_rule_text(*editor, RuleText::Keyword, "sea");
  EXPECT_EQ(rules_of(plain).keyword, "");
  editor->rule_inputs_album.reset();
  set_smart_rule_text(*editor, RuleText::Keyword, "sea");
  EXPECT_EQ(rules_of(smart).keyword, "city");

  // Takes the album as an argument, so it works although the album of the input fields was just
  // cleared.
  change_smart_rules(*editor, smart, [](lib::Rules& r) { r.min_rating = 4; });
  EXPECT_EQ(rules_of(smart).min_rating, 4);
  EXPECT_TRUE(listed().empty());
}

}  // namespace
}  // namespace photo_app::editor

namespace photo_app::editor {
namespace {

// The canvas exists as soon as the editor does, before any widget, so code that uses it has to
// cope with a host that is null.
TEST_F(EditorEntityTest, TheEditorHoldsOneTileCanvasForItsLife) {
  make_editor();
  ASSERT_TRUE(editor->canvas);
  EXPECT_EQ(editor->canvas->generation(), 1u);
  EXPECT_EQ(editor->canvas->host(), nullptr) << "the photo area widget becomes its host";
}

}  // namespace
}  // namespace photo_app::editor
