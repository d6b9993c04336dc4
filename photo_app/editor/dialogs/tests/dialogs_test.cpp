/*
 * Runs the prompt and sheet dialogs over a shown window, partly by direct calls and partly through
 * the removal command. DialogHost stands in as the command host, so a command's question becomes a
 * real message box that the tests find by its object name and click. Results are then read from
 * the recorded answers, the catalog rows and the undo list. Because the dialogs open without
 * blocking and are deleted later, the tests run the event loop between a step and its check.
 */
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "photo_app/editor/commands/file_commands.h"
#include "photo_app/editor/commands/tests/command_fixture.h"
#include "photo_app/editor/dialogs/prompt_dialog.h"
#include "photo_app/editor/dialogs/sheet_dialog.h"

namespace photo_app::editor::dialogs {
namespace {

using commands::Prompt;
using commands::testing::CommandRecordingHost;
using commands::testing::CommandTest;

// A command host whose questions and sheets are the real dialogs over a window.
class DialogHost : public CommandRecordingHost {
 public:
  void ask(Prompt prompt, std::function<void(std::size_t)> answered) override {
    show_prompt(window, prompt, std::move(answered));
  }
  // Dereferences `editor`, which starts as null, so a test must set it before a command opens a
  // sheet through this host.
  void open_sheet(commands::SheetRequest request) override { dialogs::open_sheet(window, *editor, request); }
  QWidget* window = nullptr;
  Editor* editor = nullptr;
};

class DialogsTest : public CommandTest {
 protected:
  // The host takes its place in `commands` before the base set-up runs, and gets its window last,
  // once that window is active. No question may be asked before then, as `window` is still null.
  void SetUp() override {
    dialog_host = std::make_shared<DialogHost>();
    commands = dialog_host;
    CommandTest::SetUp();
    window = std::make_unique<QWidget>();
    window->resize(900, 600);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    dialog_host->window = window.get();
  }
  // The window goes first and takes its child dialogs with it, before the base class tears down
  // its own part.
  void TearDown() override {
    window.reset();
    CommandTest::TearDown();
  }
  // Runs events until a box named "prompt", the name show_prompt gives, is found under the window.
  // The pointer starts as null, so callers assert it before use.
  QMessageBox* open_box() {
    QMessageBox* box = nullptr;
    editor::testing::run_events_until([&] { return (box = window->findChild<QMessageBox*>("prompt")) != nullptr; });
    return box;
  }
  std::vector<QString> button_texts(QMessageBox* box) {
    std::vector<QString> texts;
    for (QAbstractButton* b : box->buttons()) texts.push_back(b->text());
    return texts;
  }

  std::shared_ptr<DialogHost> dialog_host;
  std::unique_ptr<QWidget> window;
};

TEST_F(DialogsTest, APromptShowsItsButtonsInOrderAndAnswersWithTheIndex) {
  std::vector<std::size_t> answers;
  // The tags in both texts would vanish from view if they were read as markup. "Yes" is the first
  // answer that does not cancel and "No" the first that does, so they become the default and the
  // escape button.
  Prompt prompt{Prompt::Level::Warning, "Sure <b>now</b>?", "Detail <i>text</i>", {{"Yes", false}, {"No", true}}};
  QMessageBox* box = show_prompt(window.get(), prompt, [&](std::size_t a) { answers.push_back(a); });
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  EXPECT_EQ(box->text(), "Sure <b>now</b>?");
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  auto* detail = box->findChild<QLabel*>("qt_msgbox_informativelabel");
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->textFormat(), Qt::PlainText);
  ASSERT_EQ(box->buttons().size(), 2);
  // Lets the layout place the buttons before their x positions are compared.
  QApplication::processEvents();
  QAbstractButton* yes = box->buttons().at(0);
  QAbstractButton* no = box->buttons().at(1);
  EXPECT_EQ(yes->text(), "Yes");
  EXPECT_EQ(box->escapeButton(), no);
  EXPECT_EQ(box->defaultButton(), yes);
  EXPECT_LT(yes->mapTo(box, QPoint(0, 0)).x(), no->mapTo(box, QPoint(0, 0)).x()) << "shown in the prompt's order";
  QTest::mouseClick(yes, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(answers, std::vector<std::size_t>{0});

  // The first box closed with its click, so Escape needs a new one. It adds index 1 to the 0
  // already recorded.
  box = show_prompt(window.get(), prompt, [&](std::size_t a) { answers.push_back(a); });
  QTest::keyClick(box, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(answers, (std::vector<std::size_t>{0, 1})) << "Escape chooses the cancelling answer";
}

TEST_F(DialogsTest, TheRemovalPromptTakesOutThePhotosItCounted) {
  // Makes the command ask before it removes; the box awaited below depends on this preference.
  commands->prefs.confirm_remove = true;
  auto ids = open_photos(5);
  select({ids[0], ids[1], ids[2]});
  commands::remove_from_library_action(*editor);
  QMessageBox* box = open_box();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "Take photos out of the library: 3?");
  EXPECT_EQ(box->informativeText(),
            "The files stay on your computer. Their ratings, keywords and edits in this library are lost.");
  QPushButton* remove = nullptr;
  for (QAbstractButton* b : box->buttons())
    if (b->text() == "Remove from library") remove = qobject_cast<QPushButton*>(b);
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(box->escapeButton()->text(), "Cancel");

  select({ids[3], ids[4]});  // the selection moves while the question is open
  QTest::mouseClick(remove, Qt::LeftButton);
  // The removal ends after the click returns; an undo step on the list is the sign that it was
  // stored.
  editor::testing::run_events_until([&] { return !lib().undo.empty(); });
  // The two counts work as a pair: three photos are removed in total, and three of the first three
  // ids are. Photos 3 and 4, selected while the box was open, are therefore untouched.
  EXPECT_EQ(rows("SELECT count(*) FROM photos WHERE removed = 1"), 3);
  EXPECT_EQ(rows("SELECT count(*) FROM photos WHERE removed = 1 AND id IN (" + std::to_string(ids[0]) + "," +
                 std::to_string(ids[1]) + "," + std::to_string(ids[2]) + ")"),
            3);
}

TEST_F(DialogsTest, CancellingTheRemovalPromptLeavesTheLibrary) {
  commands->prefs.confirm_remove = true;
  auto ids = open_photos(3);
  select({ids[0]});
  commands::remove_from_library_action(*editor);
  QMessageBox* box = open_box();
  ASSERT_NE(box, nullptr);
  // Clicks the button that Escape stands for, then runs the queued events so that a removal
  // wrongly started would show in the counts.
  QTest::mouseClick(box->escapeButton(), Qt::LeftButton);
  editor::testing::run_queued_events();
  EXPECT_EQ(rows("SELECT count(*) FROM photos WHERE removed = 1"), 0);
  EXPECT_TRUE(lib().undo.empty());
}

TEST_F(DialogsTest, SheetsOpenAtTheirWidthOneAtATime) {
  open_photos(1);
  dialog_host->editor = editor.get();
  // Follows the view without owning it, since the dialog takes it over.
  QPointer<QLabel> made;
  register_sheet_view<commands::ExportSheet>([&](const commands::Sheet& sheet, Editor&) {
    auto* view = new QLabel(QString::number(std::get<commands::ExportSheet>(sheet).ids.size()));
    view->setObjectName("export-sheet");
    made = view;
    return view;
  });
  register_sheet_view<commands::AlbumPickerSheet>([](const commands::Sheet&, Editor&) {
    auto* view = new QLabel("albums");
    view->setObjectName("album-picker");
    return view;
  });

  // Two ids go in, so the maker's label must read "2"; this shows that the record itself reached
  // the maker.
  QDialog* exported = open_sheet(window.get(), *editor,
                                 {commands::ExportSheet{{1, 2}, {}}, commands::kExportSheetWidth});
  ASSERT_NE(exported, nullptr);
  EXPECT_EQ(exported->width(), 620);
  EXPECT_EQ(exported->windowModality(), Qt::WindowModal);
  ASSERT_NE(exported->findChild<QLabel*>("export-sheet"), nullptr);
  EXPECT_EQ(made->text(), "2");
  EXPECT_EQ(open_sheet_of(window.get()), exported);

  // A guarded pointer turns null when the dialog is destroyed, which tells deletion apart from
  // mere hiding.
  QPointer<QDialog> first = exported;
  QDialog* picker = open_sheet(window.get(), *editor, {commands::AlbumPickerSheet{}, commands::kAlbumPickerWidth});
  QApplication::processEvents();
  // processEvents does not carry out deferred deletions, so they are sent by hand before the
  // pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull()) << "a second sheet closes the first";
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->width(), 400);
  EXPECT_EQ(open_sheet_of(window.get()), picker);

  // A kind without a maker returns before the open sheet is closed, so the album picker is still
  // there for close_sheet to take down.
  EXPECT_EQ(open_sheet(window.get(), *editor, {commands::ShortcutsSheet{}, commands::kShortcutsSheetWidth}), nullptr)
      << "no view registered";
  close_sheet(window.get());
  QApplication::processEvents();
  EXPECT_EQ(open_sheet_of(window.get()), nullptr);
}

}  // namespace
}  // namespace photo_app::editor::dialogs
