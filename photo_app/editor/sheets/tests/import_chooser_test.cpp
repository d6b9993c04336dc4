/*
 * Checks that the import chooser hands over a file and a folder picked together, and that
 * cancelling hands over an empty list. Both tests let the callback fill an optional, so a callback
 * that never ran can be told from one that brought no paths. The first test works on the widgets
 * inside the dialog, found by class and object name, so it depends on Qt's own file dialog and not
 * a native one.
 */
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>

#include <fstream>

#include "photo_app/editor/sheets/sheet_parts.h"
#include "photo_app/editor/sheets/tests/sheet_fixture.h"

namespace photo_app::editor::sheets {
namespace {

using namespace testing;
namespace fs = std::filesystem;

TEST(ImportChooser, OpenTakesSelectedFilesAndFolders) {
  widget_application();
  library::testing::TempDir dir;
  fs::create_directories(dir.path() / "trip");
  std::ofstream(dir.path() / "a.jpg") << "x";
  QWidget window;
  std::optional<std::vector<fs::path>> chosen;
  QFileDialog* dialog = choose_import_sources(window, [&](std::vector<fs::path> paths) { chosen = std::move(paths); });
  auto* model = dialog->findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  bool loaded = false;
  // Connected before setDirectory, because the model reads folders in the background and the
  // signal could otherwise be missed. Other folders may load too, so only the test's own folder
  // counts.
  QObject::connect(model, &QFileSystemModel::directoryLoaded, [&](const QString& path) {
    if (fs::path(path.toStdString()) == dir.path()) loaded = true;
  });
  dialog->setDirectory(QString::fromStdString(dir.path().string()));
  ASSERT_TRUE(editor::testing::run_events_until([&] { return loaded; }));
  auto* view = dialog->findChild<QAbstractItemView*>("listView");
  ASSERT_NE(view, nullptr);
  auto* proxy = qobject_cast<const QAbstractProxyModel*>(view->model());
  for (const char* name : {"trip", "a.jpg"}) {
    QModelIndex index = model->index(QString::fromStdString((dir.path() / name).string()));
    // A selection needs an index of the view's own model, so the file model's index is translated
    // when a proxy sits between them.
    if (proxy) index = proxy->mapFromSource(index);
    view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  auto* open = dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open);
  ASSERT_NE(open, nullptr);
  open->click();
  ASSERT_TRUE(chosen);
  // The order of the chosen paths is not part of the check; sorting puts a.jpg before trip.
  std::sort(chosen->begin(), chosen->end());
  EXPECT_EQ(*chosen, (std::vector<fs::path>{dir.path() / "a.jpg", dir.path() / "trip"})) << "the folder is taken";
  editor::testing::run_queued_events();
}

TEST(ImportChooser, CancelGivesNothing) {
  widget_application();
  QWidget window;
  std::optional<std::vector<fs::path>> chosen;
  QFileDialog* dialog = choose_import_sources(window, [&](std::vector<fs::path> paths) { chosen = std::move(paths); });
  dialog->reject();
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(chosen->empty());
}

}  // namespace
}  // namespace photo_app::editor::sheets
