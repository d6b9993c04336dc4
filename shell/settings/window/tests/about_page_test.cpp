/*
 * Tests the About page through a real Settings window, and the grouping of model projects on plain
 * data. Helper objects stand in for the outside world: one catches addresses the page opens,
 * another holds update checks back until the test releases them. Since a render replaces the
 * page's widgets, the tests look elements up again after each change. The update checker and the
 * model manager are installed before the page that should show them is opened.
 */
#include "shell/settings/window/about_page.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include "shell/data_dir.h"
#include "shell/settings/change.h"
#include "shell/settings/window/models_page.h"
#include "shell/settings/window/tests/support.h"
#include "shell/update/checker.h"
#include "ui/components/button.h"
#include "ui/components/switch.h"

namespace shell::settings::testing {

// Takes the addresses the page asks the system to open.
class OpenedUrls : public QObject {
  Q_OBJECT
 public:
  OpenedUrls() {
    // Handlers are registered for the whole process and call the slot by its name, so `open` has
    // to remain a slot with this signature.
    for (const char* scheme : {"mailto", "file", "https"}) QDesktopServices::setUrlHandler(scheme, this, "open");
  }
  ~OpenedUrls() override {
    // Removed again so that no scheme keeps pointing at a destroyed object.
    for (const char* scheme : {"mailto", "file", "https"}) QDesktopServices::unsetUrlHandler(scheme);
  }
  std::vector<QUrl> urls;

 public slots:
  void open(const QUrl& url) { urls.push_back(url); }
};

namespace {

namespace fs = std::filesystem;

ml::Model model(std::string id, ml::ModelKind kind, std::string project, std::string licence) {
  ml::Model m;
  m.id = std::move(id);
  m.kind = kind;
  m.project = std::move(project);
  m.licence = std::move(licence);
  return m;
}

// Seven models give four rows: the two seg/net models share one, the two speech models share
// another, the runtime and the translation model have one each, and the entry without a project
// address has none.
TEST(Acknowledgements, OneRowPerProjectWithEachLicenceOnce) {
  const HostingPrefixes prefixes{"https://code.example/", "https://models.example/"};
  const std::vector<ml::Model> models = {
      model("subject", ml::ModelKind::Subject, "https://code.example/seg/net", "MIT"),
      model("onnx-runtime", ml::ModelKind::Runtime, "https://code.example/microsoft/onnxruntime", "MIT"),
      model("people", ml::ModelKind::People, "https://code.example/seg/net", "Apache-2.0"),
      model("speech-base", ml::ModelKind::Speech, "https://models.example/https://models.example/whisper", "MIT"),
      model("speech-small", ml::ModelKind::Speech, "https://models.example/https://models.example/whisper", "MIT"),
      model("translate-de-en", ml::ModelKind::Translate, "https://opus.example/mt", "CC-BY-4.0"),
      model("placeholder", ml::ModelKind::Subject, "none packaged for Linux", "none"),
  };
  std::vector<const ml::Model*> listed;
  for (const ml::Model& m : models) listed.push_back(&m);
  const std::vector<Acknowledgement> rows = acknowledgements(listed, prefixes);
  ASSERT_EQ(rows.size(), 4u);
  // The id and the title come from the first model of the project, here "subject" and not
  // "people".
  EXPECT_EQ(rows[0].button_id, "ack-subject");
  EXPECT_EQ(rows[0].title, "Subject finder");
  // The licences of both seg/net models are joined in the order they were met.
  EXPECT_EQ(rows[0].description, "seg/net, MIT, Apache-2.0 licence");
  EXPECT_EQ(rows[0].address, "https://code.example/seg/net");
  EXPECT_EQ(rows[1].title, "Picture model runtime");
  EXPECT_EQ(rows[1].description, "microsoft/onnxruntime, MIT licence");
  // Each prefix goes as often as it repeats.
  EXPECT_EQ(rows[2].button_id, "ack-speech-base");
  // The address carries the prefix twice and "whisper" is left; the MIT licence of both speech
  // models is named once.
  EXPECT_EQ(rows[2].description, "whisper, MIT licence");
  // A project on another site stays whole; translation models share a title.
  EXPECT_EQ(rows[3].title, "Translation models");
  EXPECT_EQ(rows[3].description, "https://opus.example/mt, CC-BY-4.0 licence");
  // Empty prefixes must match nothing and leave the address whole.
  EXPECT_EQ(project_name("https://code.example/a", {"", ""}), "https://code.example/a");
}

// An update checker with a source whose checks wait until the test lets
// them finish.
struct HeldChecks {
  // The host's callbacks capture this object, so it has to outlive their use by the checker.
  // Posted tasks run at once, delayed ones are dropped so no timer starts a check, and background
  // work is kept in `waiting`.
  update::UpdateHost host() {
    update::UpdateHost h;
    h.post = [](std::function<void()> task) { task(); };
    h.after = [](std::chrono::milliseconds, std::function<void()>) {};
    h.background = [this](std::function<void()> work) { waiting.push_back(std::move(work)); };
    h.now = [] { return std::optional<std::uint64_t>(1'700'000'000); };
    h.main_window = [] { return update::MainWindowState::Open; };
    h.show_info_alert = [](const std::string&, const std::optional<std::string>&) {};
    h.source = [] { return std::optional<update::UpdateSource>(update::UpdateSource{"https://updates.test/info"}); };
    // The result is read when the job runs, not when the check starts, so a test can still choose
    // it while the check is waiting.
    h.fetch = [this](const update::UpdateSource&) { return result; };
    return h;
  }
  void finish() {
    // The list is moved out first, so a job that queues more work does not change the vector being
    // walked; the new work waits for the next finish().
    auto work = std::move(waiting);
    for (auto& job : work) job();
  }
  std::vector<std::function<void()>> waiting;
  update::UpdateCheckResult result = std::optional<update::UpdateOffer>();
};

using AboutPageTest = WindowTest;

TEST_F(AboutPageTest, NameVersionSupportAndLogs) {
  OpenedUrls opened;
  open_page(SettingsPage::about());
  EXPECT_EQ(text_of(find("settings-heading")), "About");
  EXPECT_TRUE(find("about-logo"));
  EXPECT_EQ(text_of(find("about-version")), "Version 1.2.1");
  const std::vector<std::string> texts = texts_in(find("settings-page"));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "support@example.invalid"), texts.end());
  // Without an update source there is no update row.
  EXPECT_FALSE(find("check-updates"));
  EXPECT_FALSE(find("check-updates-auto"));

  // The two clicks are checked in order: the mail address first, then the logs folder as a local
  // file.
  click("write-support");
  click("open-logs");
  ASSERT_EQ(opened.urls.size(), 2u);
  EXPECT_EQ(opened.urls[0].toString().toStdString(), "mailto:support@example.invalid");
  EXPECT_TRUE(fs::is_directory(*logs_dir()));
  EXPECT_EQ(opened.urls[1].toLocalFile().toStdString(), logs_dir()->string());
}

TEST_F(AboutPageTest, TheUpdateRowFollowsTheChecker) {
  HeldChecks checks;
  // Installed before the page opens, because the window subscribes to the checker in its
  // constructor.
  std::shared_ptr<update::Updates> updates = update::install_update_checker(checks.host());
  open_page(SettingsPage::about());
  auto* check = find_as<ui::components::button::ButtonWidget>("check-updates");
  ASSERT_TRUE(check);
  EXPECT_EQ(check->record().label, "Check Now");
  EXPECT_FALSE(check->record().disabled_);
  EXPECT_FALSE(find("setting-note"));

  click("check-updates");
  EXPECT_TRUE(updates->checking());
  // The count is taken after the first click, so the later comparison shows whether the second
  // click queued more, however many jobs the first one needed.
  const std::size_t started = checks.waiting.size();
  // The click led to a new render, so the earlier pointer may refer to a retired button.
  check = find_as<ui::components::button::ButtonWidget>("check-updates");
  EXPECT_EQ(check->record().label, "Checking…");
  EXPECT_TRUE(check->record().disabled_);
  // A click on it starts nothing more; the switch stays usable.
  click("check-updates");
  EXPECT_EQ(checks.waiting.size(), started);
  click("check-updates-auto");
  EXPECT_FALSE(current_shell_preferences().check_updates);
  // Preferences change in memory at once, but the file can be compared only after the pending save
  // is done.
  wait_for_preference_saves();
  EXPECT_NE(shell::testing::read_file(home_.data_dir() / "preferences.json").find("\"check_updates\": false"),
            std::string::npos);
  // The switch has to show its new state while the check is still running and the button is still
  // disabled.
  EXPECT_FALSE(find_as<ui::components::toggle::SwitchWidget>("check-updates-auto")->record().on);
  EXPECT_TRUE(find_as<ui::components::button::ButtonWidget>("check-updates")->record().disabled_);

  // A newer version found is told in the row; nothing opens.
  update::UpdateOffer offer;
  offer.version = {9, 0, 1};
  // Set before finish(), which runs the held job and so reads the result.
  checks.result = std::optional<update::UpdateOffer>(offer);
  checks.finish();
  // The checker's change only schedules a render, so the event loop has to run before the row is
  // read.
  settle();
  EXPECT_EQ(text_of(find("setting-note")), "Version 9.0.1 is available.");
  EXPECT_EQ(find_as<ui::components::button::ButtonWidget>("check-updates")->record().label, "Check Now");
}

TEST_F(AboutPageTest, TheModelsProjectsAreAcknowledged) {
  OpenedUrls opened;
  ml::ModelManifest manifest;
  // The address is built from the configured prefix, or from an example site when there is none.
  // The expected name further down goes through project_name(), so it fits either case.
  const std::string_view site = hosting_prefixes().code.empty() ? "https://example.org/" : hosting_prefixes().code;
  const std::string project = std::string(site) + "seg/net";
  manifest.model = {model("subject", ml::ModelKind::Subject, project, "MIT"),
                    model("placeholder", ml::ModelKind::People, "none packaged for Linux", "none")};
  // This host drops posted tasks and redraws nothing, so adding a model does not update an open
  // window by itself.
  struct NoHost : ml::ModelHost {
    void post(std::function<void()>) override {}
    void show_status(std::string, bool) override {}
    void redraw_windows() override {}
    std::shared_ptr<ml::ModelWindow> active_window() override { return nullptr; }
  } host;
  ml::ModelManager manager(host, ml::ModelManagerOptions{&manifest, std::nullopt, {}});
  set_settings_model_manager(&manager);
  open_page(SettingsPage::about());
  // The manifest lists the model, but a project is acknowledged only once its model is on the
  // device.
  EXPECT_FALSE(find("ack-subject"));
  settings_window()->close();
  // Closing deletes the window later, from the event loop. Once that has happened, the next
  // open_page() starts with a new window.
  settle();

  manager.add_on_device_model("placeholder");
  open_page(SettingsPage::about());
  // Nothing to thank for a model without a project address.
  std::vector<std::string> texts = texts_in(find("settings-page"));
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Acknowledgements"), texts.end());

  manager.add_on_device_model("subject");
  // Called directly, since no redraw comes from this host.
  settings_window()->render();
  texts = texts_in(find("settings-page"));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Acknowledgements"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), project_name(project, hosting_prefixes()) + ", MIT licence"),
            texts.end());
  click("ack-subject");
  ASSERT_EQ(opened.urls.size(), 1u);
  EXPECT_EQ(opened.urls[0].toString().toStdString(), project);
  // The manager is local to this test, so the shared pointer to it is cleared before it is
  // destroyed.
  set_settings_model_manager(nullptr);
}

}  // namespace
}  // namespace shell::settings::testing

#include "about_page_test.moc"
