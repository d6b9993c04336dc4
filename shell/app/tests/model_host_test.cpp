#include "shell/app/model_host.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include "shell/app_info.h"
#include "shell/ml/files.h"
#include "shell/ml/tests/model_files.h"
#include "shell/tests/support.h"

namespace shell::app {
namespace {

void application() {
  static shell::testing::TempHome home;
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "model_host_test";
  static char* argv[] = {name, nullptr};
  // Left to the end of the process: Qt Test's pointing device must not
  // outlive it at exit.
  new QApplication(argc, argv);
}

struct Fixture {
  ml::ModelManifest manifest;
  ml::testing::TempFolder models{"model-host"};
  Fixture() {
    manifest.base_url = "https://models.invalid";
    manifest.model = {ml::testing::model_of("people", {ml::testing::file_of("people.onnx", std::string(3'000'000, 'p'))})};
  }
};

QMessageBox* open_prompt(QWidget* window) {
  for (int i = 0; i < 50; ++i) {
    if (auto* box = window->findChild<QMessageBox*>("model-download-prompt"); box != nullptr && box->isVisible())
      return box;
    QTest::qWait(10);
  }
  return nullptr;
}

TEST(QtModelHost, ThePromptIsAnsweredByItsButtons) {
  application();
  shell::set_app(shell::testing::test_app());
  Fixture fixture;
  QtModelHost host;
  std::vector<std::string> statuses;
  host.set_window({[&](std::string text, bool) { statuses.push_back(std::move(text)); }, [] {}});
  ml::ModelManager manager(host, ml::ModelManagerOptions{&fixture.manifest, fixture.models.path(), {}});

  auto* window = new QWidget();
  window->setObjectName("main-window");
  window->show();
  std::vector<bool> heard;
  auto handle = model_window_for(window);
  EXPECT_EQ(model_window_for(window), handle);
  manager.request_model("people", ml::ModelWaiter{handle, [&](bool ready, ml::ModelWindow&) { heard.push_back(ready); }});
  QMessageBox* box = open_prompt(window);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "Download the people finder?");
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_EQ(box->informativeText(),
            "3 MB, once. It then works offline on this computer, and nothing you open leaves it.");
  auto* cancel = box->findChild<QAbstractButton*>("model-download-cancel");
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), "Cancel");
  QTest::mouseClick(cancel, Qt::LeftButton);
  QTest::qWait(20);
  EXPECT_EQ(heard, (std::vector<bool>{false}));
  EXPECT_TRUE(manager.state().prompts_open.empty());

  // Closed with the window: counts as not accepted.
  manager.request_model("people", ml::ModelWaiter{handle, [&](bool ready, ml::ModelWindow&) { heard.push_back(ready); }});
  ASSERT_NE(open_prompt(window), nullptr);
  handle.reset();
  delete window;
  QTest::qWait(20);
  EXPECT_TRUE(manager.state().prompts_open.empty());
  EXPECT_TRUE(manager.state().waiting.empty());
  EXPECT_EQ(heard.size(), 1u);  // its window is gone: dropped unrun
}

TEST(QtModelHost, DownloadStartsFromThePrompt) {
  application();
  shell::set_app(shell::testing::test_app());
  Fixture fixture;
  QtModelHost host;
  std::vector<std::string> statuses;
  host.set_window({[&](std::string text, bool) { statuses.push_back(std::move(text)); }, [] {}});
  ml::ModelManager manager(host, ml::ModelManagerOptions{&fixture.manifest, fixture.models.path(), {}});
  auto* window = new QWidget();
  window->setObjectName("main-window");
  window->show();
  std::vector<bool> heard;
  manager.request_model("people",
                        ml::ModelWaiter{model_window_for(window), [&](bool ready, ml::ModelWindow&) { heard.push_back(ready); }});
  QMessageBox* box = open_prompt(window);
  ASSERT_NE(box, nullptr);
  QTest::mouseClick(box->findChild<QAbstractButton*>("model-download"), Qt::LeftButton);
  // The address does not resolve: the download fails with the client's text.
  for (int i = 0; i < 2500 && heard.empty(); ++i) QTest::qWait(10);
  EXPECT_EQ(heard, (std::vector<bool>{false}));
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_TRUE(statuses[0].starts_with("The download did not finish: download: network: ")) << statuses[0];
  delete window;
}

}  // namespace
}  // namespace shell::app
