// The Settings window's cost per change: one preference changed (the change
// itself, its save handed to the background queue), then the sidebar and
// the shown page made again and laid out as the next frame would. Each page
// is measured with the photo application's hooks; the Models page lists the
// built-in models.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QFont>

#include "photo_app/settings_tabs/tabs.h"
#include "shell/app_info.h"
#include "shell/ml/manager.h"
#include "shell/settings/change.h"
#include "shell/settings/setters.h"
#include "shell/settings/window/models_page.h"
#include "shell/settings/window/settings_window.h"

namespace {

using shell::settings::SettingsPage;

const shell::AppInfo kApp{.short_name = "photo",
                          .display_name = "Orvek Lumenfold",
                          .bundle_id = "app.orvek.photo",
                          .support_address = "support@example.invalid"};

class NoHost : public shell::ml::ModelHost {
 public:
  void post(std::function<void()>) override {}
  void show_status(std::string, bool) override {}
  void redraw_windows() override {}
  std::shared_ptr<shell::ml::ModelWindow> active_window() override { return nullptr; }
};

void rebuild_after_change(benchmark::State& state, SettingsPage page) {
  shell::settings::SettingsWindow* window = shell::settings::open_settings_page(page);
  QApplication::processEvents();
  bool on = false;
  for (auto _ : state) {
    shell::settings::change_preference(&shell::settings::set_show_guides, on);
    on = !on;
    window->render();
    // The turn of the event loop that follows: the layout pass of the next
    // frame, the render the change asked for (already done), the old page's end.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  window->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  shell::settings::wait_for_preference_saves();
}

void BM_RebuildGeneral(benchmark::State& state) { rebuild_after_change(state, SettingsPage::general()); }
void BM_RebuildAppearance(benchmark::State& state) { rebuild_after_change(state, SettingsPage::appearance()); }
void BM_RebuildLibrary(benchmark::State& state) { rebuild_after_change(state, SettingsPage::app("Library")); }
void BM_RebuildEditing(benchmark::State& state) { rebuild_after_change(state, SettingsPage::app("Editing")); }
void BM_RebuildModels(benchmark::State& state) { rebuild_after_change(state, SettingsPage::models()); }
void BM_RebuildAbout(benchmark::State& state) { rebuild_after_change(state, SettingsPage::about()); }
BENCHMARK(BM_RebuildGeneral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildAppearance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildEditing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildModels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildAbout)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // preferences.json of the runs goes to a temporary home.
  char home[] = "/tmp/lf-settings-window-bench-XXXXXX";
  if (::mkdtemp(home)) ::setenv("HOME", home, 1);
  ::unsetenv("XDG_DATA_HOME");
  shell::set_app(kApp);
  QApplication app(argc, argv);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  QApplication::setFont(font);

  shell::settings::install_preferences(shell::settings::share(shell::settings::Preferences{}));
  shell::settings::install_app_hooks(std::make_shared<photo_app::settings_tabs::PhotoAppHooks>(
      photo_app::settings_tabs::MainWindowActions{}));
  NoHost host;
  shell::ml::ModelManager models(host);
  models.add_on_device_model("subject");
  models.add_on_device_model("people");
  shell::settings::set_settings_model_manager(&models);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  shell::settings::set_settings_model_manager(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return 0;
}
