/*
 * Tests WindowHost with a real Editor over a two-photo package, but with a plain QWidget as the
 * window. Host and Editor need each other: the Editor is built with the host, then the host is
 * attached to the Editor. The focus target and the shown window have to be in place before the
 * library opens, because opening moves the focus. Status and theme belong to the whole program, so
 * TearDown clears what a test left there.
 */
#include "photo_app/editor/window/window_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "photo_app/editor/open_library.h"
#include "photo_app/editor/undo_redo.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/add_photos.h"
#include "photo_app/library/open.h"
#include "photo_app/library/tests/fixture.h"
#include "ui/components/status.h"
#include "ui/components/theme.h"

namespace photo_app::editor::window {
namespace {

namespace lib = photo_app::library;

// One application for the program, never destroyed: widgets and input
// devices it owns must outlive every window.
void application() {
  // Qt allows one application object at a time, and other tests in the same program may already
  // have made it.
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "photo_app_editor_window_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

class WindowHostTest : public ::testing::Test {
 protected:
  // The fixture has a QWidget member, which needs the application when it is constructed. SetUp
  // runs after that and would be too late.
  static void SetUpTestSuite() { application(); }
  void SetUp() override {
    const auto pkg = dir.path() / "Trip.lumfold";
    {
      // The inner block closes this catalog before the editor opens the same package. Only catalog
      // rows are made; a.jpg and b.jpg are not written to disk.
      auto catalog = lib::open_or_create_catalog(pkg, lib::testing::kQuickOpen);
      ASSERT_TRUE(catalog.ok());
      for (const char* name : {"a.jpg", "b.jpg"}) {
        lib::NewPhoto p;
        p.path = (dir.path() / name).string();
        p.meta.settings = settings::default_settings();
        ASSERT_TRUE(lib::insert_photo(*catalog, p).ok());
      }
    }
    host = std::make_shared<WindowHost>(WindowServices{.preferences = [] {
      shell::settings::Preferences p;
      p.sort = shell::settings::SortOrder::Name;
      return p;
    }});
    EditorSetup setup;
    setup.host = host;
    setup.start_tick = false;
    editor = std::make_unique<Editor>(std::move(setup));
    host->attach(*editor);
    window.resize(400, 300);
    content = new QLineEdit(&window);
    host->set_focus_targets(content, nullptr);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(open_library(*editor, pkg));
  }
  void TearDown() override {
    ui::components::clear_status();
    ui::components::theme().set_dark(false);
  }
  lib::testing::TempDir dir;
  std::shared_ptr<WindowHost> host;
  std::unique_ptr<Editor> editor;
  QWidget window;
  QLineEdit* content = nullptr;
};

TEST_F(WindowHostTest, StatusButtonsRunThroughTheEditor) {
  remove_from_library(*editor);
  const auto& message = ui::components::StatusSlot::get().message();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->text, "Photo taken out of the library. The files are still on your computer.");
  EXPECT_FALSE(message->keep);
  ASSERT_TRUE(message->action);
  EXPECT_EQ(message->action->label, "Undo");
  EXPECT_EQ(editor->library->entries.size(), 1u);
  (*message->action->handler)(window);
  EXPECT_EQ(editor->library->entries.size(), 2u);

  // Once the Editor is gone the button does nothing.
  remove_from_library(*editor);
  // Taken out while the Editor lives, to be run after it is gone.
  auto handler = ui::components::StatusSlot::get().message()->action->handler;
  editor.reset();
  (*handler)(window);
}

TEST_F(WindowHostTest, FocusGoesToTheWindowsContent) {
  EXPECT_TRUE(content->hasFocus()) << "opening a library focuses the content";
  // Without this the focus left from opening the library would satisfy the next check.
  content->clearFocus();
  switch_workspace(*editor, Workspace::Map);
  EXPECT_TRUE(content->hasFocus());
}

TEST_F(WindowHostTest, TheShownPhotoFollowsTheTheme) {
  observe_theme(*editor);
  loupe_view_action(*editor);
  ASSERT_TRUE(editor->shown);
  const auto light = ui::components::light_palette().canvas_background;
  EXPECT_EQ(editor->shown->background, canvas_colour(Hsl{light.h, light.s, light.l}));
  // Cleared by hand, so that a true value below can only come from the theme change.
  editor->shown->render_again = false;
  ui::components::theme().set_dark(true);
  const auto dark = ui::components::dark_palette().canvas_background;
  EXPECT_EQ(editor->shown->background, canvas_colour(Hsl{dark.h, dark.s, dark.l}));
  // The check above uses canvas_colour on its expected side too; the fixed number also catches a
  // change in that function.
  EXPECT_EQ(editor->shown->background, 0xff111113u);
  EXPECT_TRUE(editor->shown->render_again);

  editor->shown->render_again = false;
  ui::components::theme().set_advanced_mode(true);
  EXPECT_FALSE(editor->shown->render_again) << "only light and dark recolour";
  // Put back here because TearDown resets only the dark setting.
  ui::components::theme().set_advanced_mode(false);
}

}  // namespace
}  // namespace photo_app::editor::window
