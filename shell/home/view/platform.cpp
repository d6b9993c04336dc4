/*
 * Carries the start screen's requests to the desktop and to the host. Files from a drop or a
 * copied sample end in the host's open_files, while the chooser hands its paths to the caller's
 * callback. Calls over the session bus do not block: a watcher receives the answer or the timeout
 * and then deletes itself. Two function-local statics hold the shared state, the desktop's
 * reduce-motion answer and the opener of the settings window; a new desktop answer is combined
 * with the user's preference and passed to the theme.
 */
#include "shell/home/view/platform.h"

#include <algorithm>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDesktopServices>
#include <QFileDialog>
#include <QPointer>
#include <QUrl>

#include "shell/data_dir.h"
#include "shell/home/host.h"
#include "shell/home/samples/write_sample.h"
#include "shell/home/texts.h"
#include "shell/log.h"
#include "shell/settings/change.h"
#include "ui/chrome/desktop.h"
#include "ui/components/status.h"
#include "ui/components/theme.h"

namespace shell::home::view {
namespace {

constexpr const char* kLibraryExtension = ".lumfold";

std::filesystem::path path_of(const QString& text) { return std::filesystem::path(text.toStdString()); }

// A static inside a function exists from its first use, so the order in which source files are
// initialised does not matter.
bool& desktop_reduce_flag() {
  static bool reduce = false;
  return reduce;
}

// Either source is enough: a preference of false with a desktop answer of true still reduces
// motion. Both must be false to switch it off.
void apply_reduce_motion() {
  const bool preference = settings::current_shell_preferences().reduce_motion;
  ui::components::theme().set_reduce_motion(preference || desktop_reduce_flag());
}

// Reads one setting through the desktop's settings portal; `answer` gets the
// value when the portal gives one.
void read_portal_setting(const char* name_space, const char* key, std::function<void(const QVariant&)> answer,
                         std::function<void()> no_answer = {}) {
  // Without a bus `no_answer` runs before this function returns; otherwise the callbacks run
  // later, from the event loop.
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    if (no_answer) no_answer();
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                     "org.freedesktop.portal.Settings", "Read");
  call << QString::fromLatin1(name_space) << QString::fromLatin1(key);
  // The call gives up after 2000 ms, which arrives as an error. The watcher is its own connection
  // context and is deleted in the handler, so nobody has to keep it.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [answer = std::move(answer), no_answer = std::move(no_answer)](QDBusPendingCallWatcher* w) {
                     // A reply of a type other than a variant also counts as an error here and
                     // leads to `no_answer`.
                     QDBusPendingReply<QDBusVariant> reply = *w;
                     w->deleteLater();
                     if (reply.isError()) {
                       if (no_answer) no_answer();
                       return;
                     }
                     QVariant value = reply.value().variant();
                     // The portal wraps the value in one more variant.
                     if (value.canConvert<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
                     answer(value);
                   });
}

}  // namespace

void show_open_chooser(QWidget* window, std::function<void(std::vector<std::filesystem::path>)> chosen) {
  auto* dialog = new QFileDialog(window, QString::fromUtf8(home_text(HomeText::Open)));
  dialog->setObjectName("open-chooser");
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setLabelText(QFileDialog::Accept, QString::fromUtf8(home_text(HomeText::Open)));
  dialog->setNameFilter(QStringLiteral("*.lumfold *.jpg *.jpeg *.jpe *.png *.tif *.tiff *.webp *.heic *.heif "
                                       "*.hif *.gif *.bmp"));
  // The dialog deletes itself on closing, so no pointer to it is kept and each call builds a new
  // one.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Shared because two connections, for chosen files and for an entered library folder, need the
  // same callback.
  auto answer = std::make_shared<std::function<void(std::vector<std::filesystem::path>)>>(std::move(chosen));
  QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [answer](const QStringList& files) {
    std::vector<std::filesystem::path> paths;
    for (const QString& file : files) paths.push_back(path_of(file));
    if (!paths.empty()) (*answer)(std::move(paths));
  });
  // A library is a folder: entering one chooses it, as a file would be chosen.
  QObject::connect(dialog, &QFileDialog::directoryEntered, dialog, [dialog, answer](const QString& folder) {
    // Entering "Trip.lumfold" chooses it; entering any folder without that ending just navigates.
    if (!folder.endsWith(QLatin1String(kLibraryExtension))) return;
    // The callback may close the window and with it the dialog, its child. The guard is null then,
    // and the dialog is not touched again. Rejecting closes the dialog without a second choice
    // through filesSelected.
    QPointer<QFileDialog> guard(dialog);
    (*answer)({path_of(folder)});
    if (guard) guard->reject();
  });
  // open() returns at once; the choice comes later through the two connections.
  dialog->open();
}

void reveal_in_file_manager(const std::filesystem::path& path) {
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path.string()));
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                     "org.freedesktop.FileManager1", "ShowItems");
  // ShowItems takes a list of URIs and a startup id, which is left empty.
  call << QStringList{url.toString()} << QString();
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QUrl folder = QUrl::fromLocalFile(QString::fromStdString(path.parent_path().string()));
  // The parent folder is opened in two cases: at once when there is no session bus, and later when
  // the call fails or stays unanswered for 3000 ms.
  if (!bus.isConnected()) {
    QDesktopServices::openUrl(folder);
    return;
  }
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 3000));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [folder](QDBusPendingCallWatcher* w) {
    if (w->isError()) QDesktopServices::openUrl(folder);
    w->deleteLater();
  });
}

// Files the host cannot open are left out silently as long as one remains: of three dropped files
// with one unknown, two are opened and no message appears. Without a provider the drop does
// nothing.
void accept_dropped_paths(const std::vector<std::filesystem::path>& paths, QWidget& window) {
  HomeProvider* home = shell_host().home();
  if (!home) return;
  std::vector<std::filesystem::path> kept;
  std::copy_if(paths.begin(), paths.end(), std::back_inserter(kept),
               [&](const std::filesystem::path& p) { return home->can_open(p); });
  if (kept.empty()) {
    ui::components::show_status(
        ui::components::StatusMessage::transient(std::string(home_text(HomeText::CannotOpen))));
    return;
  }
  home->open_files(std::move(kept), window);
}

// The data folder, parent of the samples folder, has to be ensured before the sample is written
// below it. An error from either step takes the same way to the log and the status line; without a
// samples folder nothing happens.
void open_sample(const SamplePhoto& sample, QWidget& window) {
  const auto folder = samples_dir();
  if (!folder) return;
  // A Result needs a content from the start; both branches below replace this one.
  base::Result<std::filesystem::path> written = base::fail("");
  if (auto data = ensure_data_folder(folder->parent_path()); !data)
    written = base::fail(data.error());
  else
    written = write_sample_photo(sample, *folder);
  if (!written) {
    log::warn("shell::home::view", "sample " + sample.id + ": " + written.error().message);
    ui::components::show_status(
        ui::components::StatusMessage::transient(sample_copy_failed_text(written.error().message)));
    return;
  }
  if (HomeProvider* home = shell_host().home()) home->open_files({*written}, window);
}

// The opener is handed in from outside, so this code need not know the settings window; until it
// is set, open_settings_window does nothing.
static std::function<void(QWidget&)>& settings_opener() {
  static std::function<void(QWidget&)> opener;
  return opener;
}

void set_settings_opener(std::function<void(QWidget& window)> opener) { settings_opener() = std::move(opener); }

void open_settings_window(QWidget& window) {
  if (settings_opener()) settings_opener()(window);
}

// The preference takes effect at once, together with the desktop's last known answer; the portal's
// answers follow later and apply themselves through set_desktop_reduce_motion.
void refresh_reduce_motion() {
  apply_reduce_motion();
  // Without a portal, GNOME's own settings where they are installed.
  read_portal_setting(
      "org.gnome.desktop.interface", "enable-animations",
      [](const QVariant& value) {
        // The setting says the opposite of the flag: animations enabled means motion is not
        // reduced. A value that is not a bool leaves the flag alone.
        if (value.typeId() == QMetaType::Bool) set_desktop_reduce_motion(!value.toBool());
      },
      [] { set_desktop_reduce_motion(ui::chrome::desktop_reduces_motion()); });
  read_portal_setting("org.kde.kdeglobals.KDE", "AnimationDurationFactor", [](const QVariant& value) {
    bool ok = false;
    const double factor = value.toDouble(&ok);
    // Only a factor of exactly 0 asks for reduced motion; 0.5 merely means faster animations.
    // Without an answer or a number the flag stays as it is.
    if (ok) set_desktop_reduce_motion(factor == 0);
  });
}

bool desktop_reduce_motion() { return desktop_reduce_flag(); }

void set_desktop_reduce_motion(bool reduce) {
  desktop_reduce_flag() = reduce;
  apply_reduce_motion();
}

}  // namespace shell::home::view
