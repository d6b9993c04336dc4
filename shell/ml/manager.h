#pragma once
// The model manager: the application-wide state of the downloadable models
// while the program runs (downloads and their progress, failures, cancel
// handles, requests waiting for a model, open download prompts), the
// download prompts, and the status messages of their outcomes. Main thread
// only; everything that shows something goes through a host the window
// application fills.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "doc/jobs/job_queue.h"
#include "shell/ml/manifest.h"

namespace shell::ml {

struct ModelPrompt {
  std::string title;
  std::string detail;
  std::vector<std::string> buttons;  // "Download", "Cancel"
};

// A window as the manager sees it. The window side keeps the one shared
// handle of each window, so waiters of a closed window are dropped.
class ModelWindow {
 public:
  virtual ~ModelWindow() = default;
  // An informational prompt; `answer` runs once on the main thread with the
  // chosen button's index, or with none when the prompt went away.
  virtual void ask(ModelPrompt prompt, std::function<void(std::optional<std::size_t>)> answer) = 0;
};

// A request that continues when the model arrives: called once with true
// (the model is there now) or false (it is not coming), inside its window;
// dropped unrun when the window is gone.
struct ModelWaiter {
  std::weak_ptr<ModelWindow> window;
  std::function<void(bool ready, ModelWindow& window)> callback;
};

class ModelHost {
 public:
  virtual ~ModelHost() = default;
  // Runs the task on the main thread after the current update; callable from
  // any thread.
  virtual void post(std::function<void()> task) = 0;
  // The window's status line; a message without `keep` goes after 8 seconds.
  virtual void show_status(std::string text, bool keep) = 0;
  virtual void redraw_windows() = 0;
  // The active window, else the first open one.
  virtual std::shared_ptr<ModelWindow> active_window() = 0;
};

struct ModelStatus {
  enum class State : std::uint8_t { Downloading, Failed };
  State state = State::Downloading;
  float progress = 0.0f;  // while downloading
  std::string failure;    // the model error's text, when failed
  friend bool operator==(const ModelStatus&, const ModelStatus&) = default;
};

struct ModelsState {
  // The models the application uses on this computer, in the order they
  // were added: the Settings window lists these.
  std::vector<std::string> on_device_ids;
  std::map<std::string, ModelStatus, std::less<>> statuses;  // running or failed downloads
  std::map<std::string, std::function<void()>, std::less<>> cancel_handles;
  std::map<std::string, std::vector<ModelWaiter>, std::less<>> waiting;
  std::set<std::string, std::less<>> prompts_open;
  std::optional<doc::jobs::JobQueue> jobs;  // made at the first download
};

// "Downloading {n}%" for a running download, the failure text for a failed
// one: what the Models page shows of a status.
std::string model_status_text(const ModelStatus& status);

// Starts a job's thread with a name; false when the system refused (the run
// is then destroyed unrun).
using ThreadStarter = std::function<bool(const std::string& name, std::function<void()> run)>;

struct ModelManagerOptions {
  const ModelManifest* manifest = nullptr;          // null: the built-in one
  std::optional<std::filesystem::path> models;       // the models folder
  ThreadStarter start_thread;                         // empty: detached threads
};

enum class DownloadStart : std::uint8_t { Started, AlreadyRunning, NotStarted };

class ModelManager {
 public:
  // The built-in manifest and the models folder.
  explicit ModelManager(ModelHost& host);
  ModelManager(ModelHost& host, ModelManagerOptions options);
  ~ModelManager();
  ModelManager(const ModelManager&) = delete;
  ModelManager& operator=(const ModelManager&) = delete;

  const ModelsState& state() const;
  const ModelManifest& manifest() const;
  const std::optional<std::filesystem::path>& models_folder() const;

  // Starts downloading the model (and the model it needs) unless a download
  // of it runs; NotStarted when the model or the models folder is unknown.
  DownloadStart start_model_download(std::string_view id);
  // Asks the running download of the model to stop; its end reports it.
  void cancel_model_download(std::string_view id);
  // Removes the model's folder, whatever is running.
  void delete_model(std::string_view id);

  bool model_ready(std::string_view id) const;

  // Adds the id to the on-device models unless it is there already (the main
  // window adds "subject", then "people", when it opens).
  void add_on_device_model(std::string_view id);

  // Shows the download prompt in the window unless the model is ready, cannot
  // run here, or is already asked about or downloading.
  void offer_model_download(std::string_view id, const std::shared_ptr<ModelWindow>& window);

  // A request that needs the model, from the detected masks: answered at once
  // when the model is ready (true) or cannot come (false); otherwise it waits
  // for the one prompt and the one download of that model.
  void request_model(std::string_view id, ModelWaiter waiter);

  // For a model found damaged since: shows the notice, offers the download
  // again after the current update and answers true; false otherwise.
  bool report_damaged_model(std::string_view id);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

// The application's manager, installed once at start-up; null before.
void install_model_manager(ModelHost& host);
ModelManager* installed_model_manager();

}  // namespace shell::ml
