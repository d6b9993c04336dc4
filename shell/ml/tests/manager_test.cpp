/*
 * Drives ModelManager as the app would: requests with waiters, prompts, downloads on a job thread,
 * and deletion. FakeHost stands for the main thread and queues posted tasks until a test calls
 * run_until or run_pending, so a download's end reaches the manager's state only at those points.
 * That makes the checks between start and run_until independent of how fast the server is. The
 * usual path is request, answer to the prompt, download, posted result, then each waiter's
 * callback. Tests that change the folder, the manifest or the thread starter do so before their
 * first call to manager().
 */
#include "shell/ml/manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <semaphore>
#include <thread>

#include "shell/app_info.h"
#include "shell/language.h"
#include "shell/ml/files.h"
#include "shell/ml/readiness.h"
#include "shell/ml/tests/download_server.h"
#include "shell/ml/tests/fake_host.h"
#include "shell/ml/tests/model_files.h"
#include "shell/settings/models.h"

namespace shell::ml {
namespace {

using testing::FakeHost;
using testing::FakeWindow;
using testing::file_of;
using testing::model_of;
using testing::ModelServer;
using testing::TempFolder;
using testing::write_file;
using Response = testing::HttpsServer::Response;
using Status = FakeHost::Status;

class ManagerTest : public ::testing::Test {
 protected:
  // Sets the process-wide app and language before anything else, because the tests compare English
  // texts. Index 0 gives English.
  ManagerTest() {
    shell::set_app(shell::testing::test_app());
    shell::set_language_index(0);
    manifest_.base_url = server_.base_url();
    Model runtime = model_of("onnx-runtime", {file_of("lib.so", runtime_body_)});
    runtime.kind = ModelKind::Runtime;
    // Tests reach into this list by position: 0 is people, 1 subject, 2 the runtime and 3 moon.
    // moon has a macOS file only and serves as the model that can't be had here.
    manifest_.model = {model_of("people", {file_of("people.onnx", people_body_)}, "onnx-runtime"),
                       model_of("subject", {file_of("subject.onnx", subject_body_)}, "onnx-runtime"), runtime,
                       model_of("moon", {file_of("m.onnx", "x", "macos-x86_64")})};
    for (const Model& model : manifest_.model)
      for (const ModelFile& file : model.file) {
        // m.onnx also falls through to the subject body. That does no harm, since moon is turned
        // down before anything is requested for it.
        const std::string& body = file.name == "lib.so"        ? runtime_body_
                                  : file.name == "people.onnx" ? people_body_
                                                               : subject_body_;
        server_.serve("/models/" + model.name + "/" + model.version + "/" + file.name, body);
      }
  }
  // Deletes by way of delete_model_folder so that remembered checksums don't reach the next test.
  ~ManagerTest() override {
    for (const Model& model : manifest_.model) (void)delete_model_folder(models_.path(), model.name);
  }

  // Built on first use, which gives a test the chance to reset folder_, replace starter_ or edit
  // manifest_ first. The manifest is passed by pointer and must outlive the manager.
  ModelManager& manager() {
    if (!manager_) manager_ = std::make_unique<ModelManager>(host_, ModelManagerOptions{&manifest_, folder_, starter_});
    return *manager_;
  }
  // A download that succeeded or was cancelled leaves no status behind, and one that failed leaves
  // Failed. Either way it is over, so this is true as well for a model that was never started.
  bool settled(std::string_view id) { return !manager().state().statuses.contains(id) ||
                                             manager().state().statuses.find(id)->second.state ==
                                                 ModelStatus::State::Failed; }
  // The callback writes into the caller's vector by reference, so that vector has to live as long
  // as a waiter may still be called.
  ModelWaiter waiter(const std::shared_ptr<FakeWindow>& window, std::vector<bool>& heard) {
    return ModelWaiter{window, [&heard](bool ready, ModelWindow&) { heard.push_back(ready); }};
  }

  const std::string runtime_body_ = std::string(50'000, 'r');
  const std::string people_body_ = std::string(70'000, 'p');
  const std::string subject_body_ = std::string(90'000, 's');
  ModelServer server_;
  TempFolder models_{"manager"};
  // An empty value means there is no models folder at all, which differs from a folder that
  // doesn't exist yet.
  std::optional<std::filesystem::path> folder_ = models_.path();
  ModelManifest manifest_;
  FakeHost host_;
  ThreadStarter starter_;
  // Declared last so that it is destroyed first, while the host, the manifest and the server it
  // works with still exist.
  std::unique_ptr<ModelManager> manager_;
};

TEST_F(ManagerTest, ADownloadRunsOnceAndWakesItsWaiters) {
  auto window = std::make_shared<FakeWindow>();
  std::vector<bool> heard;
  manager().state();
  manager().request_model("people", waiter(window, heard));
  manager().request_model("people", waiter(window, heard));
  // One prompt for both requests.
  ASSERT_EQ(window->asked.size(), 1u);
  EXPECT_EQ(window->asked[0].prompt.title, "Download the people finder?");
  // people and its runtime come to 70,000 + 50,000 = 120,000 bytes, and the prompt still says 1 MB
  // rather than 0.
  EXPECT_EQ(window->asked[0].prompt.detail,
            "1 MB, once. It then works offline on this computer, and nothing you open leaves it.");
  EXPECT_EQ(window->asked[0].prompt.buttons, (std::vector<std::string>{"Download", "Cancel"}));
  EXPECT_TRUE(manager().state().prompts_open.contains("people"));

  // The number is an index into the prompt's buttons, so 0 is "Download". The answer's callback
  // runs inside this call, and the download has been started when it returns.
  window->answer(0);
  EXPECT_FALSE(manager().state().prompts_open.contains("people"));
  EXPECT_EQ(manager().start_model_download("people"), DownloadStart::AlreadyRunning);
  // Still listed even if the job thread has finished by now, because its result waits in the
  // host's queue until run_until.
  ASSERT_TRUE(manager().state().statuses.contains("people"));
  EXPECT_TRUE(manager().state().cancel_handles.contains("people"));
  // A third request while it runs waits without a prompt.
  manager().request_model("people", waiter(window, heard));
  EXPECT_EQ(window->asked.size(), 1u);

  // Two waiters came from before the prompt was answered and one joined during the download. A
  // single finished job answers all three.
  ASSERT_TRUE(host_.run_until([&] { return heard.size() == 3; }));
  EXPECT_EQ(heard, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(manager().state().statuses.empty());
  EXPECT_TRUE(manager().state().cancel_handles.empty());
  EXPECT_EQ(host_.statuses, (std::vector<Status>{{"People finder is ready.", false}}));
  EXPECT_TRUE(manager().model_ready("people"));
  // One request for the runtime and one for people.onnx. Three waiting requests didn't lead to
  // three downloads.
  EXPECT_EQ(server_.requested().size(), 2u);

  // Ready now: answered at once, no prompt.
  manager().request_model("people", waiter(window, heard));
  // Answered inside the call itself, with no task to run.
  EXPECT_EQ(heard.size(), 4u);
  EXPECT_EQ(window->asked.size(), 1u);
}

TEST_F(ManagerTest, DecliningAnswersEveryWaiterWithNo) {
  auto window = std::make_shared<FakeWindow>();
  std::vector<bool> heard;
  manager().request_model("subject", waiter(window, heard));
  manager().request_model("subject", waiter(window, heard));
  // Button 1 is "Cancel". Both waiters hear false at once, and no status is left that Settings
  // could show as a failure.
  window->answer(1);
  EXPECT_EQ(heard, (std::vector<bool>{false, false}));
  EXPECT_TRUE(manager().state().waiting.empty());
  EXPECT_TRUE(manager().state().statuses.empty());
  // A prompt that went away counts as declined.
  manager().request_model("subject", waiter(window, heard));
  window->answer(std::nullopt);
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_TRUE(server_.requested().empty());
  EXPECT_TRUE(host_.statuses.empty());
}

TEST_F(ManagerTest, ADownloadThatCannotStartStillAnswersItsWaiters) {
  folder_.reset();  // no models folder: start_model_download stops at once
  auto window = std::make_shared<FakeWindow>();
  std::vector<bool> heard;
  manager().request_model("people", waiter(window, heard));
  ASSERT_EQ(window->asked.size(), 1u);
  window->answer(0);
  // No task has been run, so the manager told the waiter within the answer itself. Otherwise it
  // would wait for a job that doesn't exist.
  EXPECT_EQ(heard, (std::vector<bool>{false}));
  EXPECT_EQ(manager().start_model_download("people"), DownloadStart::NotStarted);
}

TEST_F(ManagerTest, AModelThatCannotComeIsRefusedWithoutAPrompt) {
  auto window = std::make_shared<FakeWindow>();
  std::vector<bool> heard;
  // moon is in the manifest but has no file for this platform, and "unknown" isn't in it. Both get
  // their no straight away instead of a prompt that could lead nowhere.
  manager().request_model("moon", waiter(window, heard));
  manager().request_model("unknown", waiter(window, heard));
  EXPECT_EQ(heard, (std::vector<bool>{false, false}));
  manager().offer_model_download("moon", window);
  EXPECT_TRUE(window->asked.empty());
}

TEST_F(ManagerTest, FailuresStayAsTheModelsStatusUntilTheNextStart) {
  // The failing file belongs to the runtime, yet the failure is recorded under "people", the model
  // that was asked for.
  server_.set("/models/onnx-runtime-folder/1/lib.so", Response{404, "no"});
  auto window = std::make_shared<FakeWindow>();
  std::vector<bool> heard;
  manager().request_model("people", waiter(window, heard));
  window->answer(0);
  ASSERT_TRUE(host_.run_until([&] { return !heard.empty(); }));
  EXPECT_EQ(heard, (std::vector<bool>{false}));
  // A copy, since the next start replaces the entry in the map.
  const ModelStatus failed = manager().state().statuses.at("people");
  EXPECT_EQ(failed.state, ModelStatus::State::Failed);
  EXPECT_EQ(failed.failure, "download: the server answered 404");
  EXPECT_EQ(model_status_text(failed), "download: the server answered 404");
  // The second value asks the host to keep the message. Failures are kept, while the "is ready"
  // message is not.
  EXPECT_EQ(host_.statuses,
            (std::vector<Status>{{"The download did not finish: download: the server answered 404", true}}));

  // A new start clears the failure at once.
  server_.set("/models/onnx-runtime-folder/1/lib.so", Response{200, std::string(runtime_body_.size(), 'x')});
  EXPECT_EQ(manager().start_model_download("people"), DownloadStart::Started);
  EXPECT_EQ(manager().state().statuses.at("people").state, ModelStatus::State::Downloading);
  ASSERT_TRUE(host_.run_until([&] { return settled("people"); }));
  EXPECT_EQ(host_.statuses.back(), (Status{"The file arrived damaged and was thrown away. Try again.", true}));
}

TEST_F(ManagerTest, CancellingSaysNothing) {
  const std::string big(32 << 20, 'b');
  // Has to happen before the first manager() call. file_of computes size and checksum anew so that
  // the entry fits the larger body.
  manifest_.model[1].file[0] = file_of("subject.onnx", big);
  server_.set("/models/subject-folder/1/subject.onnx", Response{200, big, {}, true, std::chrono::milliseconds(300)});
  auto window = std::make_shared<FakeWindow>();
  std::vector<bool> heard;
  manager().request_model("subject", waiter(window, heard));
  window->answer(0);
  // Cancelling only asks the job to stop. The waiter gets its false later, from a task run in
  // run_until.
  manager().cancel_model_download("subject");
  manager().cancel_model_download("people");  // not running: nothing
  ASSERT_TRUE(host_.run_until([&] { return !heard.empty(); }));
  EXPECT_EQ(heard, (std::vector<bool>{false}));
  // Unlike a failure, a cancel leaves neither a status nor a message, as the user already knows
  // about it.
  EXPECT_TRUE(manager().state().statuses.empty());
  EXPECT_TRUE(host_.statuses.empty());
}

TEST_F(ManagerTest, TwoModelsDownloadSideBySideInOneQueue) {
  EXPECT_EQ(manager().start_model_download("people"), DownloadStart::Started);
  EXPECT_EQ(manager().start_model_download("subject"), DownloadStart::Started);
  ASSERT_TRUE(manager().state().jobs);
  ASSERT_TRUE(host_.run_until([&] { return manager().state().statuses.empty(); }));
  EXPECT_TRUE(manager().model_ready("people"));
  EXPECT_TRUE(manager().model_ready("subject"));
  // One message for each model that was asked for. The runtime they both need isn't announced.
  EXPECT_EQ(host_.statuses.size(), 2u);
}

TEST_F(ManagerTest, AJobThreadThatCannotStartEndsWithoutAResult) {
  doc::jobs::JobRef job;
  // Returning false reports that no thread was started. Setting run to nullptr destroys the job's
  // closure unrun, along with whatever it held, so no result can ever be sent.
  starter_ = [](const std::string& name, std::function<void()> run) {
    EXPECT_EQ(name, "job: download people");
    run = nullptr;
    return false;
  };
  // Still Started: the missing thread shows up as a failure of the job, by the same route as other
  // failures, so waiters and status need no special case.
  EXPECT_EQ(manager().start_model_download("people"), DownloadStart::Started);
  {
    // The job list is shared with job threads and needs its lock. The inner block releases it
    // before run_until, where the manager's tasks run.
    std::lock_guard guard(manager().state().jobs->list->lock);
    job = manager().state().jobs->list->jobs.back();
  }
  ASSERT_TRUE(host_.run_until([&] { return settled("people"); }));
  EXPECT_EQ(manager().state().statuses.at("people").failure, "the job ended without a result");
  EXPECT_EQ(host_.statuses.back(), (Status{"The download did not finish: the job ended without a result", true}));
  EXPECT_TRUE(std::holds_alternative<doc::jobs::Failed>(doc::jobs::job_outcome(*job)));
}

// A host whose first post takes a while, as a busy main thread's may.
class SlowFirstPostHost : public FakeHost {
 public:
  // fetch_add returns the value before the addition, so just the first caller sees 0 and is held
  // up. The count goes up on entry, which means a post still under way is already included.
  void post(std::function<void()> task) override {
    if (posts_.fetch_add(1) == 0) {
      // Signals before the sleep, so the test can act while this call is still inside the host.
      entered_.release();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      // Set after the sleep. Reading true therefore proves that whoever waited did so for the
      // whole delay.
      first_returned_ = true;
    }
    FakeHost::post(std::move(task));
  }
  void wait_for_first_post() { entered_.acquire(); }
  bool first_returned() const { return first_returned_; }
  int posts() const { return posts_; }

 private:
  // Starts at 0, so wait_for_first_post blocks until the first post has been entered, whichever
  // thread gets there first.
  std::binary_semaphore entered_{0};
  std::atomic<int> posts_{0};
  std::atomic<bool> first_returned_{false};
};

TEST_F(ManagerTest, AManagerThatGoesWaitsForAPostInFlightAndPostsNothingAfter) {
  SlowFirstPostHost host;
  std::thread job;
  // Hands the thread to the test instead of leaving it detached, because the test must know when
  // the job has truly ended.
  ThreadStarter joinable = [&job](const std::string&, std::function<void()> run) {
    job = std::thread(std::move(run));
    return true;
  };
  auto manager = std::make_unique<ModelManager>(host, ModelManagerOptions{&manifest_, folder_, joinable});
  ASSERT_EQ(manager->start_model_download("people"), DownloadStart::Started);
  host.wait_for_first_post();
  // The job thread is now inside the slow post. Destruction has to block until that call returns;
  // if it came back early, the check for first_returned below would read false.
  manager.reset();
  // The host may go with the manager: no job may be inside it by then.
  EXPECT_TRUE(host.first_returned());
  // Counted once the manager is gone, and again after the job has run to its end. Equal numbers
  // mean that the job found the way to the host closed and posted nothing more.
  const int posts = host.posts();
  job.join();
  EXPECT_EQ(host.posts(), posts);
}

TEST_F(ManagerTest, AClosedWindowsWaitersAreDropped) {
  auto window = std::make_shared<FakeWindow>();
  auto other = std::make_shared<FakeWindow>();
  std::vector<bool> heard;
  std::vector<bool> heard_by_closed;
  manager().request_model("people", waiter(window, heard));
  manager().request_model("people", waiter(other, heard_by_closed));
  window->answer(0);
  // Drops the test's reference while the download is running. The waiter must not keep the window
  // alive, so its callback is skipped, while the other window's waiter is still answered.
  other.reset();
  ASSERT_TRUE(host_.run_until([&] { return !heard.empty(); }));
  EXPECT_TRUE(heard_by_closed.empty());
}

TEST_F(ManagerTest, DeletingRemovesTheFilesAndRedraws) {
  EXPECT_EQ(manager().start_model_download("people"), DownloadStart::Started);
  ASSERT_TRUE(host_.run_until([&] { return manager().state().statuses.empty(); }));
  const int redraws = host_.redraws;
  manager().delete_model("people");
  EXPECT_FALSE(manager().model_ready("people"));
  EXPECT_FALSE(std::filesystem::exists(models_.path() / "people-folder"));
  // The runtime stays, because other models in the manifest need it too.
  EXPECT_TRUE(std::filesystem::exists(models_.path() / "onnx-runtime-folder"));
  EXPECT_GT(host_.redraws, redraws);
}

TEST_F(ManagerTest, OnDeviceModelsKeepTheirFirstOrder) {
  manager().add_on_device_model("subject");
  manager().add_on_device_model("people");
  // Adding an id again neither repeats it nor moves it to the end.
  manager().add_on_device_model("subject");
  EXPECT_EQ(manager().state().on_device_ids, (std::vector<std::string>{"subject", "people"}));
}

TEST_F(ManagerTest, ReadinessNeedsTheNeededModelToo) {
  const Model& people = manifest_.model[0];
  // The model's own file is in place with the right size, but without the runtime it couldn't run,
  // so it isn't ready until both are there.
  write_file(model_file_path(models_.path(), people, people.file[0]), people_body_);
  EXPECT_FALSE(manager().model_ready("people"));
  const Model& runtime = manifest_.model[2];
  write_file(model_file_path(models_.path(), runtime, runtime.file[0]), runtime_body_);
  EXPECT_TRUE(manager().model_ready("people"));
  // The same files with no models folder given: nothing can be ready then.
  EXPECT_FALSE(model_ready("people", manifest_, std::nullopt));
  auto window = std::make_shared<FakeWindow>();
  // An offer for a model that is ready opens no prompt.
  manager().offer_model_download("people", window);
  EXPECT_TRUE(window->asked.empty());
}

TEST_F(ManagerTest, ADamagedModelIsReportedOnceAndOfferedAgain) {
  EXPECT_FALSE(manager().report_damaged_model("people"));
  EXPECT_TRUE(host_.statuses.empty());

  const Model& people = manifest_.model[0];
  // The right size makes the file count as present, so the damage comes out only when verification
  // reads it.
  write_file(model_file_path(models_.path(), people, people.file[0]), std::string(people_body_.size(), 'x'));
  auto checked = verified_model_paths(models_.path(), people);
  ASSERT_FALSE(checked);
  // Removes the model's folder and leaves a note for the manager. report_damaged_model turns that
  // note into a message once, and returns false when there is none, as before this point and on
  // the last call below.
  note_damaged_model(checked.error(), people, models_.path());
  EXPECT_FALSE(std::filesystem::exists(model_folder(models_.path(), people)));

  auto window = std::make_shared<FakeWindow>();
  // The new offer is not tied to a request, so it goes to whichever window the host calls active.
  host_.active = window;
  EXPECT_TRUE(manager().report_damaged_model("people"));
  EXPECT_EQ(host_.statuses,
            (std::vector<Status>{{"A downloaded model was damaged on this computer and was removed. Download it "
                                  "again to use it.",
                                  true}}));
  EXPECT_TRUE(window->asked.empty());  // after the current update
  // The offer was posted as a task rather than opened within the report, so it appears when the
  // queue runs.
  host_.run_pending();
  ASSERT_EQ(window->asked.size(), 1u);
  EXPECT_EQ(window->asked[0].prompt.title, "Download the people finder?");
  EXPECT_FALSE(manager().report_damaged_model("people"));
}

TEST(PromptTitles, ByIdAndForTranslations) {
  shell::set_language_index(0);
  EXPECT_EQ(download_prompt_title("translate-en-de"), "Download the English → German translation model?");
  // Parts of the id that match no known language are shown as English here, so the title still
  // reads as a sentence.
  EXPECT_EQ(download_prompt_title("translate-pt-br-x"), "Download the English → English translation model?");
  // Without two languages split by a hyphen the id isn't taken as a translation model, and the
  // title falls back to the runtime's. "translate-enx" on the next line goes the same way.
  EXPECT_EQ(download_prompt_title("translate-"), "Download the picture model runtime?");
  EXPECT_EQ(download_prompt_title("translate-enx"), "Download the picture model runtime?");
  EXPECT_EQ(download_prompt_title("subject"), "Download the subject finder?");
  EXPECT_EQ(download_prompt_title("speech-best"), "Download the best speech model?");
  EXPECT_EQ(download_prompt_title("onnx-runtime"), "Download the picture model runtime?");
  shell::set_language_index(1);
  EXPECT_EQ(download_prompt_title("people"), "Die Personensuche laden?");
  // The language is process-wide, so it is set back for the checks that follow.
  shell::set_language_index(0);
  // 0.426 is 42.6 percent, shown as 43: the value is rounded, not cut off.
  EXPECT_EQ(model_status_text(ModelStatus{ModelStatus::State::Downloading, 0.426f, {}}), "Downloading 43%");
}

}  // namespace
}  // namespace shell::ml

namespace shell::ml {
namespace {

// The Settings window's list works on the manifest's own records.
TEST(ModelsPage, ListsTheManifestModelsWithWhatTheyNeed) {
  // The result follows the order of the ids and puts a needed model right behind the first model
  // that needs it. people needs onnx-runtime as well, but it is listed already and isn't repeated,
  // and "unknown" is skipped because the manifest has no such record.
  const std::vector<std::string> ids = {"subject", "people", "unknown"};
  const auto listed = settings::listed_models<Model>(ids, model_manifest().model);
  std::vector<std::string> names;
  for (const Model* model : listed) names.push_back(model->id);
  EXPECT_EQ(names, (std::vector<std::string>{"subject", "onnx-runtime", "people"}));
}

}  // namespace
}  // namespace shell::ml
