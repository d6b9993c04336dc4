/*
 * Exercises run_model_download from request to placed file, against a test server and a temporary
 * models folder. The fixture's run() registers a job, makes the call on the test's own thread,
 * then gathers the result from the channel, the job's outcome and its progress. Tests set the
 * server's answers first, call run(), and then look at three places: the server's request list,
 * the model folders and the ".partial" folder. Two tests call run_model_download directly, because
 * they need a job cancelled beforehand or another models folder. Checksums already verified are
 * remembered for the whole process, so the fixture deletes its model folders after each test.
 */
#include "shell/ml/download.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "shell/ml/error.h"
#include "shell/ml/files.h"
#include "shell/ml/tests/download_server.h"
#include "shell/ml/tests/model_files.h"

namespace shell::ml {
namespace {

using testing::file_of;
using testing::model_of;
using testing::ModelServer;
using testing::TempFolder;
using testing::write_file;
using Response = testing::HttpsServer::Response;

class DownloadTest : public ::testing::Test {
 protected:
  ModelServer server_;
  TempFolder models_{"download"};
  // Each body repeats its own letter, so one file can't pass for another by content, and the sizes
  // differ as well.
  const std::string runtime_body_ = std::string(100'000, 'r');
  const std::string weights_body_ = std::string(250'000, 'w');
  const std::string config_body_ = "{\"labels\": 2}";
  // The one file is tied to linux-x86_64, so the tests expect to run on that platform. people_
  // names this model as the one it needs, but run() takes the needed model as a separate argument
  // and looks nothing up.
  Model runtime_ = model_of("runtime", {file_of("lib.so", runtime_body_, "linux-x86_64")});
  Model people_ = model_of("people", {file_of("people.onnx", weights_body_), file_of("config.json", config_body_)},
                           "runtime");

  // Builds the path the download is expected to request: model name, version and file name below
  // "/models". The tests compare it with the server's log, so a change of the URL layout shows up
  // here.
  std::string path_of(const Model& model, const ModelFile& file) {
    return "/models/" + model.name + "/" + model.version + "/" + file.name;
  }
  void serve_all() {
    server_.serve(path_of(runtime_, runtime_.file[0]), runtime_body_);
    server_.serve(path_of(people_, people_.file[0]), weights_body_);
    server_.serve(path_of(people_, people_.file[1]), config_body_);
  }

  // What one finished download left behind. The channel's result and the job's outcome are
  // reported separately, so tests can check that both tell the same story.
  struct Run {
    DownloadResult result;
    doc::jobs::JobOutcome outcome;
    float progress = 0;
  };
  // An empty base_url means the fixture's server. The download blocks this thread until it ends,
  // so anything that must happen in the middle, such as a cancel, goes into while_running, which a
  // second thread calls over and over.
  Run run(const Model& model, std::optional<Model> needed, std::string base_url = {},
          std::function<void(doc::jobs::Job&)> while_running = {}) {
    doc::jobs::JobQueue queue = doc::jobs::new_job_queue();
    doc::jobs::JobRef job = doc::jobs::detail::register_job(queue, "download " + model.id);
    auto channel = shell::make_channel<DownloadResult>(1);
    DownloadInputs inputs{model, std::move(needed), base_url.empty() ? server_.base_url() : base_url, models_.path(),
                          "orvek-photo/1.2.1 models"};
    // Atomic because the watcher reads it in a loop while this thread clears it after the
    // download.
    std::atomic<bool> running{true};
    std::thread watcher;
    if (while_running)
      watcher = std::thread([&] {
        while (running.load()) while_running(*job);
      });
    run_model_download(inputs, *job, queue.progress_sender, channel.sender);
    running.store(false);
    // The flag has to be cleared before this join or the watcher would loop for good. The join has
    // to come before the return, since the watcher uses locals by reference and destroying a
    // joinable std::thread ends the process.
    if (watcher.joinable()) watcher.join();
    channel.sender.release();
    // try_recv does not wait, so the result must have been sent by the time run_model_download
    // returns. If none came, the expectation fails and value_or supplies a default, which lets the
    // test go on instead of reading an empty optional.
    auto result = channel.receiver.try_recv();
    EXPECT_TRUE(result.has_value());
    return {result.value_or(DownloadResult{}), doc::jobs::job_outcome(*job), job->progress()};
  }
  bool placed(const Model& model, const ModelFile& file) {
    return model_file_present(models_.path(), model, file);
  }
  // directory_iterator throws when the folder is missing, so this is for use after a run that got
  // far enough to create ".partial".
  std::vector<std::string> partial_files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(models_.path() / ".partial"))
      names.push_back(entry.path().filename());
    return names;
  }
  // Deleting through delete_model_folder also drops what the process remembers about checked files
  // below that folder, which removing the folder by hand would not do.
  void TearDown() override {
    (void)delete_model_folder(models_.path(), runtime_.name);
    (void)delete_model_folder(models_.path(), people_.name);
  }
};

TEST_F(DownloadTest, FetchesTheNeededModelFirstAndRemembersWhatItChecked) {
  serve_all();
  // The needed model is passed along with the wanted one, so a single job covers three files and
  // its progress reaches 1 only after the last of them.
  const Run done = run(people_, runtime_);
  EXPECT_EQ(done.result, (DownloadResult{DownloadResult::Kind::Done, {}}));
  EXPECT_TRUE(std::holds_alternative<doc::jobs::Done>(done.outcome));
  EXPECT_EQ(done.progress, 1.0f);
  // The order counts here: the runtime's file comes first, then the files of people in manifest
  // order.
  EXPECT_EQ(server_.requested(), (std::vector<std::string>{path_of(runtime_, runtime_.file[0]),
                                                           path_of(people_, people_.file[0]),
                                                           path_of(people_, people_.file[1])}));
  for (const Model* model : {&runtime_, &people_})
    for (const ModelFile& file : model->file) EXPECT_TRUE(placed(*model, file)) << file.name;
  EXPECT_EQ(server_.server().requests()[0].headers["user-agent"], "orvek-photo/1.2.1 models");
  // Checked while it arrived: its first use reads nothing again.
  const std::uint64_t before = hashed_model_bytes();
  EXPECT_TRUE(verified_model_paths(models_.path(), people_));
  EXPECT_TRUE(verified_model_paths(models_.path(), runtime_));
  EXPECT_EQ(hashed_model_bytes(), before);
  EXPECT_TRUE(partial_files().empty());
  struct stat info {};
  ASSERT_EQ(::stat((models_.path() / ".partial").c_str(), &info), 0);
  // The mask strips the file type bits from st_mode. What remains must be 0700: read, write and
  // enter for the owner, nothing for group and others.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(DownloadTest, WhatIsPresentIsNotFetched) {
  // Puts the runtime in place without a download. Of the three files two are left to fetch, and
  // the second run below leaves the request count at 2 while its progress still ends at 1.
  write_file(model_file_path(models_.path(), runtime_, runtime_.file[0]), runtime_body_);
  serve_all();
  EXPECT_EQ(run(people_, runtime_).result.kind, DownloadResult::Kind::Done);
  EXPECT_EQ(server_.requested().size(), 2u);
  const Run again = run(people_, runtime_);
  EXPECT_EQ(again.result.kind, DownloadResult::Kind::Done);
  EXPECT_EQ(again.progress, 1.0f);
  EXPECT_EQ(server_.requested().size(), 2u);
}

TEST_F(DownloadTest, AModelThatDoesNotFitFetchesNothing) {
  // The only file is for another platform, so no file is left for this one. The job has to fail
  // before it sends a request or creates the model's folder.
  const Model elsewhere = model_of("moon", {file_of("m.onnx", "x", "macos-x86_64")});
  const Run run_result = run(elsewhere, std::nullopt);
  EXPECT_EQ(run_result.result.text, "the model moon is not made for this computer");
  EXPECT_EQ(std::get<doc::jobs::Failed>(run_result.outcome).text, run_result.result.text);
  EXPECT_TRUE(server_.requested().empty());
  EXPECT_FALSE(std::filesystem::exists(model_folder(models_.path(), elsewhere)));
}

TEST_F(DownloadTest, BadAnswersEndTheJobWithTheirTexts) {
  const std::string path = path_of(runtime_, runtime_.file[0]);
  // Same checksum, with its hex letters in upper case. The comparison is by exact text, so even
  // the right body is refused under it.
  std::string upper = runtime_.file[0].sha256;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Model upper_runtime = runtime_;
  upper_runtime.file[0].sha256 = upper;
  struct Case {
    std::string what;
    Response response;
    Model model;
    std::string text;
  };
  // The expected body has 100,000 bytes. "short" sends 99,999, "one byte too many" 100,001, and
  // "changed" sends the right number with other content. These three end in the same checksum
  // message, so the text doesn't tell a wrong length from wrong bytes.
  const std::vector<Case> cases = {
      {"404", Response{404, "no"}, runtime_, "download: the server answered 404"},
      {"short", Response{200, runtime_body_.substr(1)}, runtime_, "the model file lib.so does not match its checksum"},
      {"one byte too many", Response{200, runtime_body_ + "x"}, runtime_,
       "the model file lib.so does not match its checksum"},
      {"changed", Response{200, std::string(runtime_body_.size(), 'q')}, runtime_,
       "the model file lib.so does not match its checksum"},
      {"upper-case checksum", Response{200, runtime_body_}, upper_runtime,
       "the model file lib.so does not match its checksum"},
  };
  for (const Case& c : cases) {
    // Replaces the answer at the same path for each round. This works because a failed round
    // places nothing; a file left over from one case would count as present and the next case
    // would fetch nothing.
    server_.set(path, c.response);
    const Run failed = run(c.model, std::nullopt);
    EXPECT_EQ(failed.result.kind, DownloadResult::Kind::Failed) << c.what;
    EXPECT_EQ(failed.result.text, c.text) << c.what;
    EXPECT_FALSE(placed(c.model, c.model.file[0])) << c.what;
    EXPECT_TRUE(partial_files().empty()) << c.what;
  }
}

TEST_F(DownloadTest, OnlyHttpsAlsoAfterRedirects) {
  // The scheme is refused before any connection is tried: the text speaks of HTTPS, while a failed
  // connection would give a "network" text.
  const Run plain = run(runtime_, std::nullopt, "http://127.0.0.1:1/models");
  EXPECT_EQ(plain.result.text, "download: an update file is not offered over HTTPS");
  EXPECT_TRUE(server_.requested().empty());

  // A second server that speaks plain HTTP and would hand out the right body. If the redirect were
  // followed, the checksum would match and the download would succeed, so the failure has to come
  // from the scheme.
  update::testing::HttpsServer http([&](const auto&) { return Response{200, runtime_body_}; }, false);
  server_.set(path_of(runtime_, runtime_.file[0]),
              Response{302, "", {{"Location", http.url(path_of(runtime_, runtime_.file[0]))}}});
  const Run redirected = run(runtime_, std::nullopt);
  EXPECT_EQ(redirected.result.kind, DownloadResult::Kind::Failed);
  EXPECT_TRUE(redirected.result.text.starts_with("download: network: ")) << redirected.result.text;
  EXPECT_TRUE(http.requests().empty());
  EXPECT_FALSE(placed(runtime_, runtime_.file[0]));
}

TEST_F(DownloadTest, CancellingKeepsFinishedFilesAndNoPartialOne) {
  serve_all();
  // 16 MiB, large enough for the watcher to see the download under way. file_of is called again
  // below so that size and checksum fit the new body.
  const std::string big = std::string(16 << 20, 'b');
  Model big_people = people_;
  big_people.file[0] = file_of("people.onnx", big);
  server_.set(path_of(big_people, big_people.file[0]), Response{200, big, {}, true});
  // Counted in bytes, the runtime's 100,000 are about 0.6 percent of the nearly 16.9 million in
  // total. Progress above 0.05 therefore means the runtime is finished and the big file is
  // arriving.
  const Run cancelled = run(big_people, runtime_, {}, [](doc::jobs::Job& job) {
    // Once the second file is on its way.
    if (job.progress() > 0.05f) job.cancelled.store(true);
  });
  EXPECT_EQ(cancelled.result.kind, DownloadResult::Kind::Cancelled);
  EXPECT_TRUE(std::holds_alternative<doc::jobs::Cancelled>(cancelled.outcome));
  // A cancel gives up the file in flight but leaves the finished one in place, so a later download
  // needn't fetch the runtime again.
  EXPECT_TRUE(placed(runtime_, runtime_.file[0]));
  EXPECT_FALSE(placed(big_people, big_people.file[0]));
  EXPECT_TRUE(partial_files().empty());

  doc::jobs::JobQueue queue = doc::jobs::new_job_queue();
  doc::jobs::JobRef job = doc::jobs::detail::register_job(queue, "download people");
  // Cancelled before the download begins. run() registers its own job and offers no moment in
  // between, so this part builds the job and channel itself.
  job->cancelled.store(true);
  auto channel = shell::make_channel<DownloadResult>(1);
  run_model_download(DownloadInputs{people_, runtime_, server_.base_url(), models_.path(), "ua"}, *job,
                     queue.progress_sender, channel.sender);
  EXPECT_EQ(channel.receiver.try_recv()->kind, DownloadResult::Kind::Cancelled);
}

TEST_F(DownloadTest, PartialFilesFollowNoLinks) {
  serve_all();
  // Something planted where the partial file will be, and a link in place of
  // the partial folder of another models folder.
  std::filesystem::create_directories(models_.path() / ".partial");
  TempFolder outside("download-outside");
  write_file(outside.path() / "victim", "keep me");
  // The link sits under the name the download will pick for its partial file. Opening that name
  // and writing through it would overwrite "victim", so its text afterwards shows whether the link
  // was followed.
  std::filesystem::create_symlink(outside.path() / "victim",
                                  models_.path() / ".partial" / partial_file_name(runtime_, runtime_.file[0], 1));
  EXPECT_EQ(run(runtime_, std::nullopt).result.kind, DownloadResult::Kind::Done);
  std::ifstream victim(outside.path() / "victim");
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function.
  std::string kept((std::istreambuf_iterator<char>(victim)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "keep me");

  TempFolder other("download-linked-partial");
  // Here the whole ".partial" folder is a link. A planted file could be replaced and the download
  // still finish, but a linked folder ends the job with a file error.
  std::filesystem::create_directory_symlink(outside.path(), other.path() / ".partial");
  doc::jobs::JobQueue queue = doc::jobs::new_job_queue();
  doc::jobs::JobRef job = doc::jobs::detail::register_job(queue, "download people");
  auto channel = shell::make_channel<DownloadResult>(1);
  run_model_download(DownloadInputs{people_, runtime_, server_.base_url(), other.path(), "ua"}, *job,
                     queue.progress_sender, channel.sender);
  const DownloadResult refused = *channel.receiver.try_recv();
  EXPECT_EQ(refused.kind, DownloadResult::Kind::Failed);
  EXPECT_TRUE(refused.text.starts_with("file: ")) << refused.text;
}

}  // namespace
}  // namespace shell::ml
