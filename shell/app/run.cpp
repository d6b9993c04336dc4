/*
 * Starts the process as either the bridge or the window application, and for the latter sets up
 * what must exist before the event loop runs. Logging, the crash note and the message handler come
 * first, then the claim to be the single instance, then the loader thread, and then the
 * QApplication. A start that hands its files to a running instance therefore ends before it has
 * made a thread or a Qt application here. File-open events and the instance server feed one
 * channel, whose receiver goes to run_startup together with the loader and the quit channel.
 */
#include "shell/app/run.h"

#include <QApplication>
#include <QEvent>
#include <QFileOpenEvent>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QtGlobal>

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "shell/ai/bridge.h"
#include "shell/app/instance_server.h"
#include "shell/instance.h"
#include "shell/ai/identity.h"
#include "shell/crash_note.h"
#include "shell/log.h"
#include "ui/icons/icon_assets.h"

namespace shell::app {
namespace {

// Documents the system asks us to open arrive as file-open events where the
// platform sends them; they travel on the open-files channel like any other.
class OpenUrlForwarder : public QObject {
 public:
  OpenUrlForwarder(Sender<PathList> open_files, QObject* parent)
      : QObject(parent), open_files_(std::move(open_files)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FileOpen) {
      auto* open = static_cast<QFileOpenEvent*>(event);
      // The URL is passed on percent-encoded, so a file named "a b.jpg" travels as "a%20b.jpg".
      forward_opened_urls({open->url().toString(QUrl::FullyEncoded).toStdString()}, open_files_);
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  Sender<PathList> open_files_;
};

// Qt's fatal messages are internal failures like any other; the rest keep
// Qt's own handling.
QtMessageHandler g_qt_handler = nullptr;

void on_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    std::string place;
    // Qt leaves the file null when it was built without message context, as is usual in release
    // builds; the place then stays empty.
    if (context.file != nullptr) place = std::string(context.file) + ":" + std::to_string(context.line) + ":0";
    fail_internally(place, message.toStdString());
  }
  if (g_qt_handler != nullptr) g_qt_handler(type, context, message);
}

std::vector<std::string> process_arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i)
    if (argv[i] != nullptr) arguments.emplace_back(argv[i]);
  return arguments;
}

// One instance per data folder: a later start hands its paths over and ends.
// Without a usable address every start runs on its own.
std::optional<int> hand_over_or_claim(int argc, char** argv, UniqueFd& listener) {
  // A returned number is the exit code of a start that ends here: 0 after the files were
  // delivered, 1 when the claim failed. An empty result means carry on, and the listener is filled
  // only when the claim went through without a delivery.
  auto address = instance::instance_address();
  if (!address) {
    log::warn("shell::instance", "starting without the handover: " + address.error().message);
    return std::nullopt;
  }
  auto claim = instance::claim_instance(*address, handover_paths(argc, argv));
  if (!claim) {
    log::error("shell::instance", "the running instance did not take the files: " + claim.error().message);
    return 1;
  }
  if (claim->outcome == instance::Handover::Delivered) return 0;
  listener = std::move(claim->listener);
  return std::nullopt;
}

int run_window_application(int argc, char** argv, const AppInfo& app) {
  set_app(app);
  log::init_logging();
  install_crash_note();
  g_qt_handler = qInstallMessageHandler(&on_qt_message);
  PathList files = collect_command_line_files(argc, argv);
  UniqueFd listener;
  if (auto ended = hand_over_or_claim(argc, argv, listener)) return *ended;
  StartupLoader loader = start_startup_loader();
  auto open_files = make_channel<PathList>();
  auto quit_requests = make_channel<QuitRequest>();

  // Qt sees only the program name: a photo named like a Qt option must not
  // change how the application runs.
  static int qt_argc = 1;
  // QApplication keeps referring to argc and argv for its whole life, so both are static.
  static char* qt_argv[] = {argv[0], nullptr};
  QApplication application(qt_argc, qt_argv);
  ui::icons::install_asset_source();
  QApplication::setApplicationName(QString::fromUtf8(app.display_name.data(), app.display_name.size()));
  QGuiApplication::setDesktopFileName(QString::fromUtf8(app.bundle_id.data(), app.bundle_id.size()));
  application.installEventFilter(new OpenUrlForwarder(open_files.sender, &application));
  // Declared after the application, so it is destroyed before it.
  std::unique_ptr<InstanceServer> server;
  if (listener) {
    auto served = InstanceServer::serve(std::move(listener), open_files.sender, &application);
    if (served)
      server = std::move(*served);
    else
      log::warn("shell::instance", served.error().message);
  }
  open_files.sender.release();

  // The inputs hold a std::thread and so can only be moved; the shared pointer lets the timer's
  // lambda stay copyable. The lambda moves the contents out, which is right for a step that runs
  // once.
  auto inputs = std::make_shared<StartupInputs>(StartupInputs{std::move(files), std::move(loader),
                                                              std::move(quit_requests.sender),
                                                              std::move(quit_requests.receiver),
                                                              std::move(open_files.receiver),
                                                              process_arguments(argc, argv)});
  // A zero timer fires only once the event loop is running, so the start-up step can already rely
  // on the loop.
  QTimer::singleShot(0, &application, [inputs] { run_startup(std::move(*inputs)); });
  application.exec();
  return 0;
}

}  // namespace

StartupLoader start_startup_loader() {
  auto channel = make_channel<LoadedState>(1);
  // std::thread throws when it cannot start; uncaught, that reaches the crash note.
  std::thread thread([sender = std::move(channel.sender)] {
    set_thread_name("startup loader");
    sender.send(LoadedState{load_startup_state(), settings::load_preferences()});
  });
  // Destroying a std::thread that is still joinable terminates the program, so whoever takes the
  // loader must join it.
  return {std::move(thread), std::move(channel.receiver)};
}

PathList handover_paths(int argc, const char* const* argv) {
  PathList paths = collect_command_line_files(argc, argv);
  // With "app --import a.jpg --import", i = 1 matches and takes a.jpg at 2; the loop then stops at
  // 3, because a last "--import" has no value after it.
  for (int i = 1; i + 1 < argc; ++i) {
    if (argv[i] == nullptr || std::string_view(argv[i]) != "--import") continue;
    std::error_code error;
    std::filesystem::path path(argv[++i]);
    // Made absolute because the receiving instance may have another working directory. The
    // error-code overload reports a failed check as false instead of throwing, so such a path is
    // left out.
    if (std::filesystem::exists(path, error)) paths.push_back(std::filesystem::absolute(path, error));
  }
  return paths;
}

int run(int argc, char** argv, const AppInfo& app) {
  process_prelude();
  if (is_bridge_mode(argc, argv)) {
    // The bridge returns before run_window_application, which sets this for the other mode.
    set_app(app);
    return ai::run_mcp_bridge(ai::ai_server_info());
  }
  return run_window_application(argc, argv, app);
}

}  // namespace shell::app
