#include "shell/host/app_host.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "shell/language.h"
#include "shell/quit.h"
#include "ui/components/status.h"

namespace shell::host {
namespace {

QApplication& application() {
  static int argc = 1;
  static char name[] = "shell_host_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class Handler : public DocumentHandler {
 public:
  bool can_open(const std::filesystem::path& path) const override { return path.extension() == ".JPG"; }
  void open_paths(const PathList& paths, QWidget*) override { opened.push_back(paths); }
  std::vector<PathList> opened;
};

class Host : public AppHost {
 public:
  DocumentHandler* document_handler() override { return &handler; }
  void prepare_quit() override { ++prepared; }
  Handler handler;
  int prepared = 0;
};

std::string status_text() {
  const auto& message = ui::components::StatusSlot::get().message();
  return message ? message->text : std::string();
}

// One test: the installed host and the once-per-process preparation are
// process-wide.
TEST(AppHost, TheDefaultThenTheInstalledHost) {
  application();
  ui::components::clear_status();

  AppHost& fallback = app_host();
  EXPECT_FALSE(fallback.has_recent());
  EXPECT_TRUE(fallback.settings_pages().empty());
  EXPECT_EQ(fallback.document_handler(), nullptr);
  EXPECT_TRUE(fallback.settings_page_content("Library", nullptr).empty());
  accept_dropped_paths({"/tmp/a.txt"}, nullptr);
  EXPECT_EQ(status_text(), "") << "without a document handler a drop does nothing";

  auto host = std::make_shared<Host>();
  install_app_host(host);
  EXPECT_EQ(&app_host(), host.get());

  // Only what the application opens is handed on, in order, without a word.
  accept_dropped_paths({"/tmp/a.JPG", "/tmp/notes.txt", "/tmp/b.JPG"}, nullptr);
  ASSERT_EQ(host->handler.opened.size(), 1u);
  EXPECT_EQ(host->handler.opened[0], (PathList{"/tmp/a.JPG", "/tmp/b.JPG"}));
  EXPECT_EQ(status_text(), "");

  accept_dropped_paths({"/tmp/notes.txt"}, nullptr);
  EXPECT_EQ(host->handler.opened.size(), 1u);
  EXPECT_EQ(status_text(), "This app cannot open that kind of file.");
  shell::set_language_index(1);
  accept_dropped_paths({}, nullptr);
  EXPECT_EQ(status_text(), "Diese App kann diese Art von Datei nicht öffnen.");
  shell::set_language_index(0);

  EXPECT_EQ(host->prepared, 0);
  prepare_quit_once();
  prepare_quit_once();
  EXPECT_EQ(host->prepared, 1) << "however many ways the quit comes";

  EXPECT_FALSE(quit_in_progress());
  host->quit();
  EXPECT_TRUE(quit_in_progress());
  install_app_host(nullptr);
}

class Counting : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(SessionEvents, PutWithoutWaitingAndRedrawOnlyWhenTaken) {
  application();
  auto channel = make_channel<std::uint32_t>(1);
  auto* window = new Counting;
  window->resize(40, 30);
  window->show();
  QCoreApplication::processEvents();
  QPointer<QWidget> handle(window);

  const int before = window->paints;
  post_session_event(channel.sender, handle, 7);
  QCoreApplication::processEvents();
  EXPECT_GT(window->paints, before);
  const int after_first = window->paints;
  post_session_event(channel.sender, handle, 8);  // the channel is full now
  QCoreApplication::processEvents();
  EXPECT_EQ(window->paints, after_first) << "a code that was not taken redraws nothing";
  EXPECT_EQ(channel.receiver.try_recv(), std::optional<std::uint32_t>(7));
  EXPECT_EQ(channel.receiver.try_recv(), std::nullopt);

  delete window;
  post_session_event(channel.sender, handle, 10);  // the window is gone: only the code goes in
  EXPECT_EQ(channel.receiver.try_recv(), std::optional<std::uint32_t>(10));
}

}  // namespace
}  // namespace shell::host
