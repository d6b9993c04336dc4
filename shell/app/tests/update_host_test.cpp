/*
 * Checks the update host against a real Qt event loop and real widgets: which threads its
 * callbacks run on, what time it reports, and how its window state and alert follow a main window
 * being opened and destroyed. Each test builds its own host after calling application().
 */
#include "shell/app/update_host.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <atomic>
#include <thread>

#include "shell/app/tests/application.h"
#include "shell/tests/support.h"

namespace shell::app {
namespace {

using testing::application;

TEST(QtUpdateHost, RunsTasksOnTheUiThreadAndWorkBesideIt) {
  application();
  auto host = qt_update_host();
  const auto ui_thread = std::this_thread::get_id();
  std::atomic<bool> posted_on_ui{false};
  std::atomic<bool> worked_elsewhere{false};
  host.background([&] {
    worked_elsewhere = std::this_thread::get_id() != ui_thread;
    host.post([&] { posted_on_ui = std::this_thread::get_id() == ui_thread; });
  });
  // The posted task needs this thread's event loop, so the loop is pumped here for up to 200
  // rounds of 5 ms, about one second of waiting. worked_elsewhere is stored before the post, so it
  // is settled once posted_on_ui turns true.
  for (int i = 0; i < 200 && !posted_on_ui; ++i) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(worked_elsewhere);
  EXPECT_TRUE(posted_on_ui);
  ASSERT_TRUE(host.now().has_value());
  EXPECT_GT(*host.now(), 1'700'000'000u);
}

TEST(QtUpdateHost, AlertsGoOnTheMainWindow) {
  application();
  auto host = qt_update_host();
  EXPECT_EQ(host.main_window(), update::MainWindowState::None);
  host.show_info_alert("No window", std::nullopt);  // nothing to show it on

  auto* window = new QWidget();
  window->setObjectName("main-window");
  window->show();
  EXPECT_EQ(host.main_window(), update::MainWindowState::Open);
  host.show_info_alert("Orvek Lumenfold is up to date", std::string("Version 1.2.1 is the newest one."));
  auto* alert = window->findChild<QMessageBox*>("update-alert");
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->text(), "Orvek Lumenfold is up to date");
  EXPECT_EQ(alert->informativeText(), "Version 1.2.1 is the newest one.");
  EXPECT_EQ(alert->textFormat(), Qt::PlainText);
  ASSERT_EQ(alert->buttons().size(), 1);
  EXPECT_EQ(alert->buttons()[0]->text(), "OK");

  // The alert is a child of the window and is destroyed with it. The same host must then report
  // Closed, not None as before the window existed.
  delete window;
  EXPECT_EQ(host.main_window(), update::MainWindowState::Closed);
}

}  // namespace
}  // namespace shell::app
