/*
 * Checks the on-device models page at two levels. Some tests call model_row directly with a model,
 * the manifest, a state and a folder, and compare the state, texts and button it returns. Others
 * open the page in the real window and click its buttons, which act on a ModelManager that the
 * fixture builds over a small manifest and a temporary folder. The manager is made and registered
 * on the first call of manager(), so a test decides when the window gets one. Downloads are
 * refused a thread, so the model files found on disk are the ones install() wrote.
 */
#include "shell/settings/window/models_page.h"

#include <QApplication>
#include <QMetaObject>

#include "shell/data_dir.h"
#include "shell/language.h"
#include "shell/ml/files.h"
#include "shell/ml/tests/model_files.h"
#include "shell/redraw.h"
#include "shell/settings/models.h"
#include "shell/settings/window/tests/support.h"
#include "ui/components/switch.h"

namespace shell::settings::testing {
namespace {

namespace fs = std::filesystem;
using ml::testing::file_of;
using ml::testing::model_of;
using ml::testing::write_file;

// The model manager's window side: tasks on the UI thread, and its redraws
// asked of every window.
class QtHost : public ml::ModelHost {
 public:
  // Queued even when called from the UI thread, so a posted task runs on a later turn of the event
  // loop; a test has to settle() before it looks at the result.
  void post(std::function<void()> task) override {
    QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
  }
  void show_status(std::string text, bool) override { statuses.push_back(std::move(text)); }
  void redraw_windows() override { redraw_every_window(); }
  std::shared_ptr<ml::ModelWindow> active_window() override { return nullptr; }
  std::vector<std::string> statuses;
};

// Builds a manifest of five models: "subject" and "people" both need "onnx-runtime", "moon" has a
// file for another platform alone, and "speech-base" needs nothing. The file bodies double as the
// sizes the rows print, so changing their lengths changes the expected texts.
class ModelsPageTest : public WindowTest {
 protected:
  ModelsPageTest() {
    ml::Model runtime = model_of("onnx-runtime", {file_of("lib.so", runtime_body_)});
    runtime.kind = ml::ModelKind::Runtime;
    ml::Model people = model_of("people", {file_of("people.onnx", people_body_)}, "onnx-runtime");
    people.kind = ml::ModelKind::People;
    // Files for another computer only: not made for this one.
    ml::Model moon = model_of("moon", {file_of("m.onnx", "x", "macos-x86_64")});
    ml::Model speech = model_of("speech-base", {file_of("s.bin", "speech")});
    speech.kind = ml::ModelKind::Speech;
    // The second file is 2,000,000 bytes for another platform. It is there to show up in the size
    // if the row counted it: 4.5 million bytes instead of 2.5 million.
    manifest_.model = {model_of("subject", {file_of("subject.onnx", subject_body_),
                                            file_of("mac.onnx", std::string(2'000'000, 'm'), "macos-x86_64")},
                                "onnx-runtime"),
                       people, runtime, moon, speech};
  }
  // Runs before the members are destroyed, so the window lets go of the manager while it still
  // exists. The base class also clears it, but by then manager_ is gone.
  ~ModelsPageTest() override { set_settings_model_manager(nullptr); }

  // Until the first call no manager is registered, which is the state a test needs to see the
  // window without a models page. Later calls return the same object.
  ml::ModelManager& manager() {
    if (!manager_) {
      // Download threads never start here: a download ends at once as failed.
      ml::ThreadStarter refuse = [](const std::string&, std::function<void()>) { return false; };
      // The manager gets the address of manifest_ and uses host_, so both have to outlive it.
      manager_ = std::make_unique<ml::ModelManager>(host_, ml::ModelManagerOptions{&manifest_, folder_, refuse});
      set_settings_model_manager(manager_.get());
    }
    return *manager_;
  }
  // Puts a model on disk without going through the manager. Files bound to a platform are skipped,
  // so "subject" gets subject.onnx but not mac.onnx.
  void install(const ml::Model& model) {
    for (const ml::ModelFile& file : model.file)
      if (!file.platform) write_file(ml::model_file_path(*folder_, model, file), body_of(file.name));
  }
  // Has to return the same bytes the constructor gave file_of for that name. A name not listed
  // here falls through to subject_body_, so a new file with its own body needs its own case.
  std::string body_of(const std::string& name) const {
    return name == "lib.so" ? runtime_body_ : name == "people.onnx" ? people_body_ : name == "s.bin" ? "speech"
                                                                                                     : subject_body_;
  }
  // Throws on an unknown id, so a mistyped name ends the test instead of handing back a wrong
  // model. The reference points into manifest_.
  const ml::Model& model(std::string_view id) const {
    for (const ml::Model& m : manifest_.model)
      if (m.id == id) return m;
    throw std::logic_error("no such model");
  }

  const std::string runtime_body_ = std::string(1'400'000, 'r');
  const std::string people_body_ = std::string(70'000, 'p');
  const std::string subject_body_ = std::string(2'500'000, 's');
  ml::testing::TempFolder models_{"settings-models"};
  // Initialised from models_, so it must stay declared after it.
  std::optional<fs::path> folder_ = models_.path();
  ml::ModelManifest manifest_;
  QtHost host_;
  // Declared last and so destroyed first, while host_ and manifest_ are still there.
  std::unique_ptr<ml::ModelManager> manager_;
};

// Both added models need the runtime. It follows "subject", the first to need it, and is not
// repeated after "people".
TEST_F(ModelsPageTest, EachModelIsFollowedOnceByTheModelItNeeds) {
  manager().add_on_device_model("subject");
  manager().add_on_device_model("people");
  std::vector<std::string> ids;
  for (const ml::Model* listed : page_models()) ids.push_back(listed->id);
  EXPECT_EQ(ids, (std::vector<std::string>{"subject", "onnx-runtime", "people"}));
  EXPECT_FALSE(lists_speech_model(page_models()));
}

TEST_F(ModelsPageTest, TheRowSaysWhereTheModelStands) {
  const ml::ModelsState& state = manager().state();
  // The size counts the files for this computer only.
  ModelRow row = model_row(model("subject"), manifest_.model, state, folder_);
  EXPECT_EQ(row.state, ModelState::NotDownloaded);
  EXPECT_EQ(row.title, "Subject finder");
  // 2,500,000 bytes are shown as 3 MB, rounded to whole megabytes.
  EXPECT_EQ(row.description, "Finds the main subject of a picture to cut it out. Not downloaded, 3 MB");
  ASSERT_TRUE(row.button);
  EXPECT_EQ(row.button->id, "model-download-subject");
  EXPECT_EQ(row.button->label, "Download");

  // Nothing is called on the manager here; the row changes because the files are now in the
  // folder.
  install(model("onnx-runtime"));
  row = model_row(model("onnx-runtime"), manifest_.model, state, folder_);
  EXPECT_EQ(row.state, ModelState::OnThisComputer);
  // The runtime's 1,400,000 bytes are rounded down to 1 MB.
  EXPECT_EQ(row.description, "Runs the picture models. Downloaded with the first one. Downloaded, 1 MB");
  EXPECT_EQ(row.button->id, "model-delete-onnx-runtime");
  EXPECT_EQ(row.button->label, "Delete");

  row = model_row(model("moon"), manifest_.model, state, folder_);
  EXPECT_EQ(row.state, ModelState::NotAvailable);
  EXPECT_EQ(row.description, "Runs the picture models. Downloaded with the first one. Not available on this computer");
  EXPECT_FALSE(row.button);
  // Without a models folder nothing is available.
  EXPECT_EQ(model_row(model("onnx-runtime"), manifest_.model, state, std::nullopt).state, ModelState::NotAvailable);
}

TEST_F(ModelsPageTest, ARunningDownloadShowsItsProgressAndCancel) {
  struct Case {
    float progress;
    const char* status;
  };
  // The small value checks the low end: 0.004 is 0.4 percent and still reads as 0%, with the
  // Cancel button in place.
  for (const Case& c : {Case{0.5f, "Downloading 50%"}, Case{1.0f, "Downloading 100%"}, Case{0.004f, "Downloading 0%"}}) {
    // A state filled in by hand stands for a running download, so neither a manager nor a thread
    // is needed.
    ml::ModelsState state;
    state.statuses["people"] = ml::ModelStatus{ml::ModelStatus::State::Downloading, c.progress, {}};
    const ModelRow row = model_row(model("people"), manifest_.model, state, folder_);
    EXPECT_EQ(row.state, ModelState::Downloading);
    EXPECT_EQ(row.description, std::string("Finds people in each frame, quickly enough for whole clips. ") + c.status);
    ASSERT_TRUE(row.button);
    EXPECT_EQ(row.button->id, "model-cancel-people");
    EXPECT_EQ(row.button->label, "Cancel");
  }
  // A failed download is over: the row offers the download again.
  ml::ModelsState failed;
  failed.statuses["people"] = ml::ModelStatus{ml::ModelStatus::State::Failed, 0, "no network"};
  EXPECT_EQ(model_row(model("people"), manifest_.model, failed, folder_).state, ModelState::NotDownloaded);
}

// The first window opens before manager() is called and has no models entry. It is closed so that
// the next one is built with the manager registered.
TEST_F(ModelsPageTest, ThePageListsTheModelsAndItsButtonsReachTheManager) {
  open();
  EXPECT_FALSE(find("settings-Models"));
  settings_window()->close();
  settle();

  manager().add_on_device_model("subject");
  // With the runtime on disk and "subject" missing, one page shows both kinds of button.
  install(model("onnx-runtime"));
  open_page(SettingsPage::models());
  EXPECT_TRUE(find("settings-Models"));
  EXPECT_EQ(text_of(find("settings-heading")), "On-device models");
  EXPECT_TRUE(find("model-download-subject"));
  EXPECT_TRUE(find("model-delete-onnx-runtime"));
  EXPECT_FALSE(find("models-gpu"));

  // Deleting takes the model's folder away, and the redrawn row offers the download in place of
  // the delete button.
  click("model-delete-onnx-runtime");
  EXPECT_FALSE(fs::exists(ml::model_folder(*folder_, model("onnx-runtime"))));
  EXPECT_FALSE(find("model-delete-onnx-runtime"));
  EXPECT_TRUE(find("model-download-onnx-runtime"));

  // The refused thread turns this click into a failed download, which proves that the button
  // reached the manager.
  click("model-download-subject");
  settle();
  ASSERT_TRUE(manager().state().statuses.contains("subject"));
  EXPECT_EQ(manager().state().statuses.find("subject")->second.state, ml::ModelStatus::State::Failed);
}

TEST_F(ModelsPageTest, TheGraphicsCardSwitchComesWithASpeechModel) {
  manager().add_on_device_model("speech-base");
  open_page(SettingsPage::models());
  auto* gpu = find_as<ui::components::toggle::SwitchWidget>("models-gpu");
  ASSERT_TRUE(gpu);
  EXPECT_EQ(gpu->record().on, gpu_enabled());
  // Taken before the click, as the redraw may replace the switch. Comparing with this value lets
  // the test work whichever way the setting starts.
  const bool before = gpu->record().on;
  click("models-gpu");
  EXPECT_EQ(gpu_enabled(), !before);
  EXPECT_EQ(find_as<ui::components::toggle::SwitchWidget>("models-gpu")->record().on, !before);
  // The choice is saved in models_dir(), not in the fixture's folder_. If the switch was on
  // before, the file now says false.
  EXPECT_EQ(shell::testing::read_file(*models_dir() / "settings.json"), before ? R"({"gpu":false})" : R"({"gpu":true})");
}

}  // namespace
}  // namespace shell::settings::testing
