/*
 * Checks the list of photo actions, the parser for their keystrokes and the registry that ties
 * both to Qt. An action value is an action plus a byte that counts only for ratings and labels,
 * and the registry holds one QAction for each distinct value. The keys are bound to areas of the
 * window, so a press passes from the focused widget to its context, then to the QAction and on to
 * the editor. The window tests send real key events and look at the editor and the library. They
 * need an active window, and the editor may be gone before the registry.
 */
#include "photo_app/editor/commands/photo_actions.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <set>

#include "photo_app/editor/commands/action_registry.h"
#include "photo_app/editor/commands/tests/command_fixture.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/open.h"
#include "photo_app/library/save.h"

namespace photo_app::editor::commands {
namespace {

using testing::CommandTest;

TEST(PhotoActionCatalogue, NamesAreUniqueAndRoundTrip) {
  std::set<std::string_view> names;
  for (PhotoAction action : all_photo_actions()) {
    const std::string_view name = action_name(action);
    EXPECT_TRUE(name.starts_with("photo::")) << name;
    // The insert reports false for a name already in the set, so a duplicate fails here with its
    // name. The size check after the loop then compares the list with the declared count.
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(action_from_name(name), action);
  }
  EXPECT_EQ(names.size(), kPhotoActionCount);
  EXPECT_EQ(action_name(all_photo_actions().front()), "photo::WriteSidecars");
  EXPECT_EQ(action_name(all_photo_actions().back()), "photo::NewLibrary");
  EXPECT_EQ(action_from_name("photo::Nothing"), std::nullopt);
  // The prefix is part of the name; without it the lookup finds nothing.
  EXPECT_EQ(action_from_name("WriteSidecars"), std::nullopt);
}

TEST(PhotoActionCatalogue, OnlyRateAndSetLabelCarryAByteAndADocumentation) {
  for (PhotoAction action : all_photo_actions()) {
    const bool byte = action == PhotoAction::Rate || action == PhotoAction::SetLabel;
    EXPECT_EQ(carries_byte(action), byte) << action_name(action);
    EXPECT_EQ(action_documentation(action).has_value(), byte) << action_name(action);
  }
  EXPECT_EQ(action_documentation(PhotoAction::Rate), "Sets the star rating of the selected photos.");
  EXPECT_EQ(action_documentation(PhotoAction::SetLabel),
            "Sets the colour label of the selected photos (0 removes it).");
}

TEST(PhotoActionCatalogue, MenusOfferAllButThreeKeyOnlyActions) {
  std::vector<std::string_view> key_only;
  // Collected in list order, so the expected names below depend on the order of the actions as
  // well as on their menu flags.
  for (PhotoAction action : all_photo_actions())
    if (!in_menu_bar(action)) key_only.push_back(action_name(action));
  EXPECT_EQ(key_only, (std::vector<std::string_view>{"photo::PreviousPhoto", "photo::NextPhoto", "photo::CloseTool"}));
}

TEST(PhotoActionCatalogue, EqualityComparesTheByteOfRateAndSetLabelOnly) {
  EXPECT_EQ(ActionValue::rate(3), ActionValue::rate(3));
  EXPECT_NE(ActionValue::rate(3), ActionValue::rate(4));
  EXPECT_NE(ActionValue::rate(3), ActionValue::set_label(3));
  // With both bytes 0, only the action itself can tell the two apart.
  EXPECT_NE(ActionValue::rate(0), ActionValue::set_label(0));
  // Every value of a plain action is the same action.
  EXPECT_EQ((ActionValue{PhotoAction::GridView, 7}), ActionValue::plain(PhotoAction::GridView));
  EXPECT_NE(ActionValue::plain(PhotoAction::GridView), ActionValue::plain(PhotoAction::LoupeView));
}

TEST(PhotoActionCatalogue, OnlyPlainActionsAreBuiltFromJson) {
  json::Object object;
  object.set("x", json::Value(1));
  // A plain action takes no data, so whatever the argument is, it is ignored and the build
  // succeeds. The two actions with a byte refuse even a fitting number such as 3.
  for (const json::Value& argument :
       {json::Value(nullptr), json::Value(std::move(object)), json::Value(json::Array{json::Value(1), json::Value(2)}),
        json::Value("text"), json::Value(true)}) {
    auto built = build_action(PhotoAction::GridView, argument);
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(*built, ActionValue::plain(PhotoAction::GridView));
  }
  auto rate = build_action(PhotoAction::Rate, json::Value(3));
  ASSERT_FALSE(rate.ok());
  EXPECT_EQ(rate.error().message, "photo::Rate cannot be built from JSON");
  auto label = build_action(PhotoAction::SetLabel, json::Value(nullptr));
  ASSERT_FALSE(label.ok());
  EXPECT_EQ(label.error().message, "photo::SetLabel cannot be built from JSON");
}

TEST(KeySequences, KeystrokesOfTheKeyTablesParse) {
  struct Case {
    const char* keystroke;
    QKeyCombination expected;
  };
  // Here cmd becomes Qt's ControlModifier and ctrl its MetaModifier, as Qt names the Command and
  // Control keys on macOS. In "cmd--" the first dash separates and the second is the key. The word
  // enter means the Return key, which Qt tells apart from the keypad's Enter.
  const Case cases[] = {
      {"cmd-alt-shift-e", QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_E)},
      {"cmd-z", QKeyCombination(Qt::ControlModifier, Qt::Key_Z)},
      {"cmd-'", QKeyCombination(Qt::ControlModifier, Qt::Key_Apostrophe)},
      {"cmd-[", QKeyCombination(Qt::ControlModifier, Qt::Key_BracketLeft)},
      {"cmd-/", QKeyCombination(Qt::ControlModifier, Qt::Key_Slash)},
      {"cmd-enter", QKeyCombination(Qt::ControlModifier, Qt::Key_Return)},
      {"cmd--", QKeyCombination(Qt::ControlModifier, Qt::Key_Minus)},
      {"ctrl-a", QKeyCombination(Qt::MetaModifier, Qt::Key_A)},
      {"secondary-shift-s", QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S)},
      {"\\", QKeyCombination(Qt::Key_Backslash)},
      {"backspace", QKeyCombination(Qt::Key_Backspace)},
      {"delete", QKeyCombination(Qt::Key_Delete)},
      {"escape", QKeyCombination(Qt::Key_Escape)},
      {"space", QKeyCombination(Qt::Key_Space)},
      {"tab", QKeyCombination(Qt::Key_Tab)},
      {"left", QKeyCombination(Qt::Key_Left)},
      {"9", QKeyCombination(Qt::Key_9)},
      {"f12", QKeyCombination(Qt::Key_F12)},
  };
  for (const Case& c : cases) {
    auto sequence = key_sequence(c.keystroke);
    ASSERT_TRUE(sequence.has_value()) << c.keystroke;
    // A QKeySequence can hold several chords pressed one after another; a keystroke must give
    // exactly one.
    EXPECT_EQ(sequence->count(), 1) << c.keystroke;
    EXPECT_EQ((*sequence)[0], c.expected) << c.keystroke;
  }
  // In turn: nothing at all, a modifier without a key, a repeated modifier, an unknown modifier,
  // two letters as one key, a function key past the accepted ones, and a character outside ASCII
  // before the key.
  for (const char* bad : {"", "cmd-", "cmd-cmd-a", "hyper-a", "ab", "f13", "cmd-éa"})
    EXPECT_FALSE(key_sequence(bad).has_value()) << bad;
}

TEST(PhotoActionRegistryTest, OneQActionForEachActionAndByte) {
  // A QAction made for widgets needs the application object to exist, so this comes before the
  // registry.
  testing::ensure_widget_application();
  PhotoActionRegistry registry;
  const std::vector<QAction*> all = registry.actions();
  EXPECT_EQ(all.size(), kPhotoQActionCount);
  EXPECT_EQ(std::set<QAction*>(all.begin(), all.end()).size(), all.size());
  for (QAction* qaction : all) {
    auto value = registry.value_of(qaction);
    ASSERT_TRUE(value.has_value());
    // The lookup works both ways: from the QAction to its value and back to the same QAction. A
    // value shared by two QActions would fail here for one of them.
    EXPECT_EQ(registry.action(*value), qaction);
    EXPECT_EQ(qaction->objectName().toStdString(), action_name(value->action));
    EXPECT_TRUE(qaction->shortcuts().isEmpty()) << "keys are bound in their contexts, never on the QAction";
  }
  EXPECT_NE(registry.action(ActionValue::rate(5)), registry.action(ActionValue::rate(4)));
  // Stars and labels both end at 5, so 6 has no QAction and gives null. A stray byte on a plain
  // action is ignored instead, as the Export line shows.
  EXPECT_EQ(registry.action(ActionValue::rate(6)), nullptr);
  EXPECT_EQ(registry.action(ActionValue::set_label(6)), nullptr);
  EXPECT_EQ(registry.action(PhotoAction::Export), registry.action(ActionValue{PhotoAction::Export, 3}));
  QAction stranger;
  EXPECT_EQ(registry.value_of(&stranger), std::nullopt);
}

// A main window with a workspace body ("photos-area") holding a text input,
// and a sidebar outside it.
class KeyContextTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ids = open_photos(4);
    registry = std::make_unique<PhotoActionRegistry>();
    window = std::make_unique<QWidget>();
    window->setObjectName("main-window");
    auto* layout = new QVBoxLayout(window.get());
    sidebar = new QPushButton("Sidebar", window.get());
    body = new QWidget(window.get());
    body->setObjectName("photos-area");
    body->setFocusPolicy(Qt::StrongFocus);
    auto* body_layout = new QVBoxLayout(body);
    search = new QLineEdit(body);
    body_layout->addWidget(search);
    layout->addWidget(sidebar);
    layout->addWidget(body);

    // The editor and the window are given before the keys are bound, but the photos area only
    // afterwards, so this setup covers both orders of binding.
    registry->set_editor(editor.get());
    registry->set_photo_window(window.get());
    registry->bind_key("g", ActionValue::plain(PhotoAction::GridView), KeyContext::Photos);
    registry->bind_key("e", ActionValue::plain(PhotoAction::LoupeView), KeyContext::Photos);
    registry->bind_key("3", ActionValue::rate(3), KeyContext::Photos);
    registry->bind_key("9", ActionValue::set_label(4), KeyContext::Photos);
    registry->bind_key("cmd-alt-2", ActionValue::plain(PhotoAction::ShowEdit), KeyContext::PhotoWindow);
    registry->bind_key("cmd-z", ActionValue::plain(PhotoAction::Undo), KeyContext::PhotoWindow);
    // A context given after the keys were bound gets them as well.
    registry->add_photos_area(body);

    window->resize(400, 300);
    window->show();
    QApplication::setActiveWindow(window.get());
    // Focus and key events reach the widgets reliably only once the window is active, so the tests
    // stop here if it never becomes so.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Ratings and labels act on the selection, so the tests look for their effect on the second
    // photo.
    select({ids[1]});
  }
  void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The focus decides which context a key belongs to, so pending events are run before the key
    // is sent. They are run again afterwards so that the effects are in place when the test checks
    // them.
    target->setFocus();
    QApplication::processEvents();
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
  }

  void TearDown() override {
    // The window goes while the registry that bound keys in it still exists, and the base fixture
    // takes down the editor last.
    window.reset();
    registry.reset();
    CommandTest::TearDown();
  }

  std::vector<std::int64_t> ids;
  std::unique_ptr<QWidget> window;
  // These widgets are owned by the window through Qt's parent links. They die with it and must not
  // be deleted here.
  QPushButton* sidebar = nullptr;
  QWidget* body = nullptr;
  QLineEdit* search = nullptr;
  std::unique_ptr<PhotoActionRegistry> registry;
};

TEST_F(KeyContextTest, PhotosKeysWorkOnlyInsideTheirContextAndRunOnce) {
  // The spies count how often each QAction fires, so a key that ran its action twice would show
  // even where the second run changes nothing.
  QSignalSpy grid(registry->action(PhotoAction::GridView), &QAction::triggered);
  QSignalSpy loupe(registry->action(PhotoAction::LoupeView), &QAction::triggered);
  press(sidebar, Qt::Key_E);
  EXPECT_EQ(loupe.count(), 0) << "outside the photos area";
  EXPECT_EQ(editor->library_view, LibraryView::Grid);

  press(body, Qt::Key_E);
  EXPECT_EQ(loupe.count(), 1);
  EXPECT_EQ(editor->library_view, LibraryView::Loupe);
  press(body, Qt::Key_G);
  EXPECT_EQ(grid.count(), 1);
  EXPECT_EQ(editor->library_view, LibraryView::Grid);

  press(body, Qt::Key_3);
  ASSERT_EQ(lib().undo.size(), 1u) << "one step for one key press";
  EXPECT_EQ(top().label, "Stars: 3");
  EXPECT_EQ(meta(ids[1]).rating, 3);
  // Key 9 was bound to label 4, which is stored as blue; the key's digit and the label's number
  // need not agree.
  press(body, Qt::Key_9);
  EXPECT_EQ(lib().undo.size(), 2u);
  EXPECT_EQ(meta(ids[1]).label, library::Label::Blue);
}

TEST_F(KeyContextTest, TextInputsKeepTheKeysTheyType) {
  QSignalSpy grid(registry->action(PhotoAction::GridView), &QAction::triggered);
  QSignalSpy rate(registry->action(ActionValue::rate(3)), &QAction::triggered);
  // The input lies inside the photos area, so both keys are bound around it. It claims printable
  // keys for typing before they can act as shortcuts, and so no action fires.
  press(search, Qt::Key_G);
  press(search, Qt::Key_3);
  EXPECT_EQ(search->text(), "g3");
  EXPECT_EQ(grid.count(), 0);
  EXPECT_EQ(rate.count(), 0);
  EXPECT_TRUE(lib().undo.empty());

  // Tab moves on from the text input; in the photos area it toggles the panels.
  registry->bind_key("tab", ActionValue::plain(PhotoAction::TogglePanels), KeyContext::Photos);
  auto* next = new QPushButton("Next", body);
  body->layout()->addWidget(next);
  // Tab passes over hidden widgets, so the new button must be visible before it can be the next
  // stop.
  next->show();
  press(search, Qt::Key_Tab);
  // The panels are still shown, so the Tab pressed in the text input moved the focus and did not
  // also run the action.
  EXPECT_TRUE(editor->panels_shown);
  EXPECT_EQ(QApplication::focusWidget(), next);
  press(body, Qt::Key_Tab);
  EXPECT_FALSE(editor->panels_shown);
}

TEST_F(KeyContextTest, PhotoWindowKeysWorkAnywhereInTheWindow) {
  press(sidebar, Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(editor->workspace, Workspace::Edit);
  // Goes back to the library so that the next press has something to change. That press comes from
  // the text input, which keeps plain characters but lets this combination through.
  switch_workspace(*editor, Workspace::Library);
  press(search, Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(editor->workspace, Workspace::Edit);

  press(body, Qt::Key_3);
  ASSERT_EQ(lib().undo.size(), 1u);
  // The rating was given in the photos area, but undo is pressed in the sidebar, outside it. The
  // step moves to the redo list and the stored rating returns to 0.
  press(sidebar, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(lib().undo.empty());
  EXPECT_EQ(lib().redo.size(), 1u);
  EXPECT_EQ(meta(ids[1]).rating, 0);
}

TEST_F(KeyContextTest, AReleasedEditorMakesEveryActionANoOp) {
  registry->set_editor(editor.get());
  editor.reset();
  // Lets work queued by the release finish, so that the registry is tested with the editor really
  // gone.
  editor::testing::run_queued_events();
  press(body, Qt::Key_3);
  // Triggers each QAction directly as well, since most have no key bound here. None may touch the
  // released editor.
  for (QAction* qaction : registry->actions()) qaction->trigger();
  EXPECT_EQ(registry->editor(), nullptr);
  // The open library went with the editor, so the catalog is opened again from its package to read
  // the stored rating.
  auto catalog = library::open_catalog(package());
  ASSERT_TRUE(catalog.ok());
  EXPECT_EQ(library::load_photo_meta(*catalog, ids[1])->rating, 0) << "nothing reached the library";
}

TEST_F(KeyContextTest, KeystrokesAreKeptForTheMenus) {
  registry->bind_key("space", ActionValue::plain(PhotoAction::LoupeView), KeyContext::Photos);
  // Keystrokes come back in the order they were bound: e from the setup, then space. Label 5 has
  // no key, so its list is empty.
  EXPECT_EQ(registry->keystrokes(ActionValue::plain(PhotoAction::LoupeView)),
            (std::vector<std::string>{"e", "space"}));
  EXPECT_EQ(registry->keystrokes(ActionValue::set_label(4)), (std::vector<std::string>{"9"}));
  EXPECT_TRUE(registry->keystrokes(ActionValue::set_label(5)).empty());
}

}  // namespace
}  // namespace photo_app::editor::commands
