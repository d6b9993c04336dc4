/*
 * Drives the model host's download prompt the way a user would, with real clicks on a shown
 * window. Each test builds a Fixture, requests the model "people" with a waiter for that window,
 * finds the message box and answers it. The outcome is read from the bools the waiter recorded,
 * the recorded status texts and the manager's own state. Prompt and answer travel through the
 * event loop, so the tests spin it before they look.
 */
#include "shell/app/model_host.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include "shell/app_info.h"
#include "shell/ml/files.h"
#include "shell/ml/tests/model_files.h"
#include "shell/app/tests/application.h"
#include "shell/tests/support.h"

namespace shell::app {
namespace {

using testing::application;

// A manager over a one-model manifest whose statuses are recorded, and a
// shown main window.
struct Fixture {
  // Stays the first member: members are initialised in this order, and the QWidget below needs a
  // running application. The comma expression makes both calls and stores true.
  const bool started = (application(), shell::set_app(shell::testing::test_app()), true);
  ml::ModelManifest manifest;
  ml::testing::TempFolder models{"model-host"};
  QtModelHost host;
  std::vector<std::string> statuses;
  std::vector<bool> heard;
  // Built on the host, the manifest and the models folder, so it is declared after them and
  // destroyed before them.
  std::unique_ptr<ml::ModelManager> manager;
  // A raw pointer that the tests delete themselves, which lets one of them destroy the window
  // under an open prompt.
  QWidget* window = new QWidget();
  Fixture() {
    manifest.base_url = "https://models.invalid";
    manifest.model = {ml::testing::model_of("people", {ml::testing::file_of("people.onnx", std::string(3'000'000, 'p'))})};
    host.set_window({[this](std::string text, bool) { statuses.push_back(std::move(text)); }, [] {}});
    manager = std::make_unique<ml::ModelManager>(host, ml::ModelManagerOptions{&manifest, models.path(), {}});
    window->setObjectName("main-window");
    window->show();
  }
  ml::ModelWaiter waiter(std::shared_ptr<ml::ModelWindow> handle) {
    return ml::ModelWaiter{handle, [this](bool ready, ml::ModelWindow&) { heard.push_back(ready); }};
  }
};

// Looks up to 50 times, 10 ms apart, so about half a second; null when no visible prompt turns up.
QMessageBox* open_prompt(QWidget* window) {
  for (int i = 0; i < 50; ++i) {
    if (auto* box = window->findChild<QMessageBox*>("model-download-prompt"); box != nullptr && box->isVisible())
      return box;
    QTest::qWait(10);
  }
  return nullptr;
}

TEST(QtModelHost, ThePromptIsAnsweredByItsButtons) {
  Fixture f;
  auto handle = model_window_for(f.window);
  EXPECT_EQ(model_window_for(f.window), handle);
  f.manager->request_model("people", f.waiter(handle));
  QMessageBox* box = open_prompt(f.window);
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
  EXPECT_EQ(f.heard, (std::vector<bool>{false}));
  EXPECT_TRUE(f.manager->state().prompts_open.empty());

  // Closed with the window: counts as not accepted.
  f.manager->request_model("people", f.waiter(handle));
  ASSERT_NE(open_prompt(f.window), nullptr);
  // Lets go of the test's own reference first, so that it does not keep the handle alive past the
  // window.
  handle.reset();
  delete f.window;
  QTest::qWait(20);
  EXPECT_TRUE(f.manager->state().prompts_open.empty());
  EXPECT_TRUE(f.manager->state().waiting.empty());
  EXPECT_EQ(f.heard.size(), 1u);  // its window is gone: dropped unrun
}

TEST(QtModelHost, DownloadStartsFromThePrompt) {
  Fixture f;
  f.manager->request_model("people", f.waiter(model_window_for(f.window)));
  QMessageBox* box = open_prompt(f.window);
  ASSERT_NE(box, nullptr);
  QTest::mouseClick(box->findChild<QAbstractButton*>("model-download"), Qt::LeftButton);
  // The address does not resolve: the download fails with the client's text.
  for (int i = 0; i < 2500 && f.heard.empty(); ++i) QTest::qWait(10);
  EXPECT_EQ(f.heard, (std::vector<bool>{false}));
  ASSERT_EQ(f.statuses.size(), 1u);
  EXPECT_TRUE(f.statuses[0].starts_with("The download did not finish: download: network: ")) << f.statuses[0];
  delete f.window;
}

}  // namespace
}  // namespace shell::app
