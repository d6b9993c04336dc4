/*
 * Opens file and folder dialogs without blocking and hands the answer to a callback later. Each
 * choose function sets up a dialog and passes it to open_chooser(), which turns the dialog's end
 * into one list of paths, empty when nothing was chosen. The callbacks hold the main window
 * through a weak pointer, since it can be gone by the time the answer comes, and go through
 * update_main_window() to reach the Editor. What happens with the chosen paths is then up to the
 * window's services or the functions the caller gave.
 */
#include "photo_app/editor/window/choosers.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <cstdlib>
#include <memory>

#include "photo_app/editor/commands/texts.h"
#include "photo_app/editor/default_library.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/window/main_window.h"
#include "photo_app/editor/window/texts.h"

namespace photo_app::editor::window {

namespace fs = std::filesystem;

namespace {

QString text(WindowText id) {
  const std::string_view t = window_text(id);
  return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// Files in several-files mode, where a chosen folder is an answer too: the
// plain dialog would open the folder instead of returning it.
class ImportChooser : public QFileDialog {
 public:
  explicit ImportChooser(QWidget* parent) : QFileDialog(parent) {
    // The accept() override below has to see the press on the accept button, which a platform's
    // native dialog would handle by itself.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
  }

 protected:
  void accept() override {
    const QStringList chosen = selectedFiles();
    // The check for an empty list is needed because all_of is true for one. When each path exists,
    // the plain QDialog step closes the dialog with folders in the answer; with a mistyped name
    // among them, QFileDialog's own step deals with it.
    const bool all_there = !chosen.isEmpty() && std::all_of(chosen.begin(), chosen.end(), [](const QString& path) {
      return QFileInfo::exists(path);
    });
    if (all_there)
      QDialog::accept();
    else
      QFileDialog::accept();
  }
};

QFileDialog* folder_chooser(QWidget* parent, const QString& prompt) {
  auto* chooser = new QFileDialog(parent);
  chooser->setFileMode(QFileDialog::Directory);
  chooser->setOption(QFileDialog::ShowDirsOnly);
  chooser->setWindowTitle(prompt);
  chooser->setLabelText(QFileDialog::Accept, prompt);
  return chooser;
}

// Libraries are kept with the photos: the chooser starts in the user's
// Pictures folder when there is one, else in the home folder, never in the
// process's working folder.
QString library_chooser_start() {
  const fs::path home = QDir::homePath().toStdString();
  const auto folder = default_library_folder(std::getenv("HOME"), std::getenv("USERPROFILE"), home);
  return QString::fromStdString(folder.value_or(home).string());
}

}  // namespace

// Two signals can end the wait: finished, on accept or cancel, and destroyed, when the dialog goes
// away with its parent before finishing. Both lambdas share one callback through `pending`, and
// the first to run uses it up. After two files are accepted the callback gets two paths; the later
// destroyed signal brings an empty list, which is dropped.
void open_chooser(QFileDialog* chooser, ChosenPaths chosen) {
  chooser->setWindowModality(Qt::WindowModal);
  chooser->setAttribute(Qt::WA_DeleteOnClose);
  auto pending = std::make_shared<ChosenPaths>(std::move(chosen));
  auto finish = [pending](std::vector<fs::path> paths) {
    if (!*pending) return;
    // Taken out and cleared before the call, so that a callback that brings the dialog down cannot
    // be entered a second time.
    ChosenPaths callback = std::move(*pending);
    *pending = nullptr;
    callback(std::move(paths));
  };
  QObject::connect(chooser, &QDialog::finished, chooser, [chooser, finish](int result) {
    std::vector<fs::path> paths;
    if (result == QDialog::Accepted)
      for (const QString& path : chooser->selectedFiles()) paths.emplace_back(path.toStdString());
    finish(std::move(paths));
  });
  // The dialog is already being torn down here, so this handler passes an empty list and must not
  // ask it for its files.
  QObject::connect(chooser, &QObject::destroyed, [finish] { finish({}); });
  chooser->open();
}

void choose_import_sources(MainWindow& window) {
  // Asked before the dialog is made: without an open library no chooser appears.
  if (!window.host().ensure_library_open(window.editor())) return;
  auto* chooser = new ImportChooser(&window);
  chooser->setObjectName(QStringLiteral("import-chooser"));
  chooser->setWindowTitle(text(WindowText::ChoosePhotos));
  chooser->setLabelText(QFileDialog::Accept, text(WindowText::ChoosePhotos));
  open_chooser(chooser, [weak = QPointer<MainWindow>(&window)](std::vector<fs::path> chosen) {
    if (chosen.empty()) return;
    // The inner closure refers to `chosen` by reference and so counts on being run before
    // update_main_window() returns.
    update_main_window(weak, [&](Editor& e, MainWindow& w) { import_sources_chosen(e, w, chosen); });
  });
}

void import_sources_chosen(Editor& editor, MainWindow& window, const std::vector<fs::path>& chosen) {
  const MainWindowServices& services = window.services();
  ImportFiles found = services.collect_import_files ? services.collect_import_files(chosen) : ImportFiles{};
  if (found.files.empty()) {
    // A folder with three skipped raw files and no photos gets the raw message. Once at least one
    // photo is found, this branch is passed over and the skipped count travels on inside `found`.
    const commands::CommandText why =
        found.raw_skipped > 0 ? commands::CommandText::OnlyRawThere : commands::CommandText::NoPhotosThere;
    editor.host().show_status(StatusNote{commands::text_of(why), false, {}, {}});
    editor.notify();
    return;
  }
  if (services.open_import_sheet)
    services.open_import_sheet(editor, window,
                               ImportChoice{chosen, std::move(found), editor.host().preferences().import_copy});
}

void choose_library_folder(MainWindow& window, bool new_library) {
  QFileDialog* chooser =
      folder_chooser(&window, text(new_library ? WindowText::StartNewLibrary : WindowText::OpenAnotherLibrary));
  chooser->setObjectName(QStringLiteral("library-chooser"));
  chooser->setDirectory(library_chooser_start());
  open_chooser(chooser, [weak = QPointer<MainWindow>(&window), new_library](std::vector<fs::path> chosen) {
    if (chosen.empty()) return;
    update_main_window(weak, [&](Editor& e, MainWindow& w) {
      // Directory mode yields a single folder, so the first path is the whole answer.
      if (w.services().library_folder_chosen) w.services().library_folder_chosen(e, chosen.front(), new_library);
    });
  });
}

void choose_ai_export_folder(MainWindow& window, std::function<void(Editor&, const fs::path&)> start_export,
                             std::function<void(std::string error)> answer_error) {
  QFileDialog* chooser = folder_chooser(&window, text(WindowText::Choose));
  chooser->setObjectName(QStringLiteral("ai-export-chooser"));
  open_chooser(chooser, [weak = QPointer<MainWindow>(&window), start_export = std::move(start_export),
                         answer_error = std::move(answer_error)](std::vector<fs::path> chosen) {
    // Unlike the other choosers, this one answers an empty list too, because the assistant is
    // waiting for a reply. The error is sent directly, without the window, so it also goes out
    // when the window's closing ended the dialog.
    if (chosen.empty()) {
      if (answer_error) answer_error(std::string(kNoExportFolder));
      return;
    }
    update_main_window(weak, [&](Editor& e, MainWindow&) {
      if (start_export) start_export(e, chosen.front());
    });
  });
}

void choose_pdf_destination(MainWindow& window, const fs::path& start_folder, const std::string& suggested_name,
                            std::function<void(Editor&, const fs::path&)> start_print) {
  auto* chooser = new QFileDialog(&window);
  chooser->setObjectName(QStringLiteral("pdf-chooser"));
  chooser->setAcceptMode(QFileDialog::AcceptSave);
  chooser->setFileMode(QFileDialog::AnyFile);
  // A name typed without an ending gets this one: "proof" becomes "proof.pdf".
  chooser->setDefaultSuffix(QStringLiteral("pdf"));
  chooser->setNameFilter(QStringLiteral("PDF (*.pdf)"));
  chooser->setDirectory(QString::fromStdString(start_folder.string()));
  chooser->selectFile(QString::fromStdString(suggested_name));
  open_chooser(chooser, [weak = QPointer<MainWindow>(&window),
                         start_print = std::move(start_print)](std::vector<fs::path> chosen) {
    if (chosen.empty()) return;
    update_main_window(weak, [&](Editor& e, MainWindow&) {
      if (start_print) start_print(e, chosen.front());
    });
  });
}

}  // namespace photo_app::editor::window
