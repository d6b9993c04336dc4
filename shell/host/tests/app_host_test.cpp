/*
 * Checks the fallback host, the installed host and the quit path in one sequence, then session
 * events on a channel with room for one code. The order inside the first test matters, because the
 * fallback has to be seen before an install and the preparation runs once per process. The second
 * test counts paint events around runs of the event loop.
 */
#include "shell/host/app_host.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "shell/quit.h"

namespace shell::host {
namespace {

// QApplication keeps references to argc and argv, so they are static too; the one object is shared
// by the tests and not deleted.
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

// One test: the installed host and the once-per-process preparation are
// process-wide.
TEST(AppHost, TheDefaultThenTheInstalledHost) {
  application();

  AppHost& fallback = app_host();
  EXPECT_FALSE(fallback.has_recent());
  EXPECT_TRUE(fallback.settings_pages().empty());
  EXPECT_EQ(fallback.document_handler(), nullptr);
  EXPECT_TRUE(fallback.settings_page_content("Library", nullptr).empty());

  auto host = std::make_shared<Host>();
  install_app_host(host);
  EXPECT_EQ(&app_host(), host.get());
  EXPECT_EQ(app_host().document_handler(), &host->handler);


  EXPECT_EQ(host->prepared, 0);
  prepare_quit_once();
  prepare_quit_once();
  EXPECT_EQ(host->prepared, 1) << "however many ways the quit comes";

  EXPECT_FALSE(quit_in_progress());
  host->quit();
  EXPECT_TRUE(quit_in_progress());
  // Drops the host, so app_host() answers with the fallback again.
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
  // Capacity 1 makes the second send fail while the first code is still unread.
  auto channel = make_channel<std::uint32_t>(1);
  auto* window = new Counting;
  window->resize(40, 30);
  window->show();
  // Lets the paints caused by show() happen before the count is taken.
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

  // Deleting the widget clears the QPointer. The channel was emptied above, so code 10 fits.
  delete window;
  post_session_event(channel.sender, handle, 10);  // the window is gone: only the code goes in
  EXPECT_EQ(channel.receiver.try_recv(), std::optional<std::uint32_t>(10));
}

}  // namespace
}  // namespace shell::host
