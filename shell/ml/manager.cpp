/*
 * Runs model downloads on job threads and keeps what the windows show about them. A request or
 * offer leads to a prompt, a yes starts a job, and the job's progress and result come back as
 * tasks posted to the host, where the status, the cancel handle and the waiting requests are
 * settled. The shared state is changed in those tasks and in the manager's own calls, which belong
 * on the main thread; job threads touch an atomic flag and a locked link to the host. Callbacks
 * hold weak references, so one that arrives after the manager is gone does nothing.
 */
#include "shell/ml/manager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>

#include "shell/app_info.h"
#include "shell/data_dir.h"
#include "shell/log.h"
#include "shell/ml/download.h"
#include "shell/ml/error.h"
#include "shell/ml/files.h"
#include "shell/ml/readiness.h"
#include "shell/ml/texts.h"
#include "shell/placeholders.h"
#include "shell/settings/models.h"
#include "shell/version.h"

namespace shell::ml {

namespace {

// One download from its start to its one result.
struct Download {
  std::string id;
  doc::jobs::JobRef job;
  doc::jobs::ResultReceiver<DownloadResult> result;
  // The completion may be posted more than once for one download; the first that settles it sets
  // this and later ones return.
  bool finished = false;
};

// The host as the download threads reach it. The manager closes it as it
// goes, after any post in flight has returned, so a job that ends later
// posts nothing to a host that may be gone too.
class HostLink {
 public:
  explicit HostLink(ModelHost& host) : host_(&host) {}
  void post(std::function<void()> task) {
    std::lock_guard guard(lock_);
    // The post runs under the lock, which is what makes close wait for it. The lock is not
    // recursive, so the host's post must not call back into this link.
    if (host_) host_->post(std::move(task));
  }
  void close() {
    std::lock_guard guard(lock_);
    host_ = nullptr;
  }

 private:
  std::mutex lock_;
  ModelHost* host_;
};

void answer_waiters(std::vector<ModelWaiter> waiters, bool ready) {
  // The list is owned here, so a callback that asks for a model again does not disturb the walk. A
  // waiter whose window is gone is dropped unanswered.
  for (ModelWaiter& waiter : waiters)
    if (auto window = waiter.window.lock()) waiter.callback(ready, *window);
}

}  // namespace

std::string model_status_text(const ModelStatus& status) {
  if (status.state == ModelStatus::State::Failed) return status.failure;
  // Rounded to the nearest whole percent after clamping: 0.426 gives 43, and 1.2 gives 100.
  const long percent = std::lround(std::clamp(status.progress, 0.0f, 1.0f) * 100.0f);
  return fill_placeholders(ml_text(MlText::Downloading), {{"n", std::to_string(percent)}});
}

struct ModelManager::Impl : std::enable_shared_from_this<Impl> {
  ModelHost& host;
  std::shared_ptr<HostLink> link = std::make_shared<HostLink>(host);  // for the job threads
  ModelManagerOptions options;
  ModelsState state;
  std::map<std::string, std::shared_ptr<Download>, std::less<>> downloads;
  // True while a take_progress is queued, so a burst of progress events costs one post.
  std::atomic<bool> progress_posted{false};

  Impl(ModelHost& h, ModelManagerOptions o) : host(h), options(std::move(o)) {
    if (options.manifest == nullptr) options.manifest = &model_manifest();
    if (!options.start_thread) options.start_thread = &doc::jobs::detail::start_job_thread;
  }

  const ModelManifest& manifest() const { return *options.manifest; }
  const Model* find(std::string_view id) const { return find_model(manifest().model, id); }
  bool downloading(std::string_view id) const {
    auto found = state.statuses.find(id);
    // Being in the map is not enough: a failed download stays there with its failure.
    return found != state.statuses.end() && found->second.state == ModelStatus::State::Downloading;
  }
  std::vector<ModelWaiter> take_waiters(std::string_view id) {
    auto found = state.waiting.find(id);
    if (found == state.waiting.end()) return {};
    std::vector<ModelWaiter> waiters = std::move(found->second);
    state.waiting.erase(found);
    return waiters;
  }

  doc::jobs::JobQueue& jobs() {
    // The queue is made with the first download and kept. weak_from_this needs an owning
    // shared_ptr, so this wiring cannot move into the constructor.
    if (!state.jobs) {
      state.jobs = doc::jobs::new_job_queue();
      std::weak_ptr<Impl> weak = weak_from_this();
      state.jobs->progress_receiver.set_on_change([weak, link = link] {
        auto self = weak.lock();
        if (!self || self->progress_posted.exchange(true)) return;
        link->post([weak] {
          if (auto me = weak.lock()) me->take_progress();
        });
      });
    }
    return *state.jobs;
  }

  // The progress events since the last look: each running download takes its
  // job's progress.
  void take_progress() {
    // Cleared before draining, so an event that arrives meanwhile posts again. Cleared afterwards,
    // an event between the last try_recv and the store would find the flag set and stay unseen
    // until the next one.
    progress_posted.store(false);
    bool moved = false;
    while (state.jobs->progress_receiver.try_recv()) moved = true;
    if (!moved) return;
    bool changed = false;
    for (auto& [id, download] : downloads) {
      auto status = state.statuses.find(id);
      if (status == state.statuses.end() || status->second.state != ModelStatus::State::Downloading) continue;
      const float progress = download->job->progress();
      if (status->second.progress != progress) {
        status->second.progress = progress;
        changed = true;
      }
    }
    if (changed) host.redraw_windows();
  }

  DownloadStart start(std::string_view id) {
    const Model* model = find(id);
    if (model == nullptr || !options.models) return DownloadStart::NotStarted;
    if (downloading(id)) return DownloadStart::AlreadyRunning;
    doc::jobs::JobQueue& queue = jobs();
    state.statuses.insert_or_assign(std::string(id), ModelStatus{});

    DownloadInputs inputs;
    inputs.model = *model;
    if (model->needs)
      if (const Model* needed = find(*model->needs)) inputs.needed = *needed;
    inputs.base_url = manifest().base_url;
    inputs.models = *options.models;
    inputs.user_agent = std::string(app_info().server_name) + "/" + std::string(kAppVersion) + " models";

    const std::string label = "download " + std::string(id);
    auto download = std::make_shared<Download>();
    download->id = std::string(id);
    download->job = doc::jobs::detail::register_job(queue, label);
    auto channel = shell::make_channel<DownloadResult>(1);
    download->result = std::move(channel.receiver);
    std::weak_ptr<Impl> weak = weak_from_this();
    // The callback is stored inside the download's own receiver; a strong reference would make the
    // download own itself and never be freed.
    std::weak_ptr<Download> weak_download = download;
    // Runs on the job's thread when the result is sent or the job ends
    // without one; the completion itself runs on the main thread.
    download->result.set_on_change([weak, weak_download, link = link] {
      link->post([weak, weak_download] {
        auto me = weak.lock();
        auto d = weak_download.lock();
        if (me && d) me->complete(d);
      });
    });
    // This map is what keeps the download alive after start returns; without it the posted
    // completion would find nothing to complete.
    downloads.insert_or_assign(std::string(id), download);

    const std::uint64_t job_id = download->job->id;
    // Finds the job by number, so a handle called late holds on to neither the job nor the
    // manager.
    state.cancel_handles.insert_or_assign(std::string(id), [weak, job_id] {
      if (auto self = weak.lock(); self && self->state.jobs) doc::jobs::cancel_job(*self->state.jobs, job_id);
    });

    auto run = [inputs = std::move(inputs), job = download->job, progress = queue.progress_sender,
                result = std::move(channel.sender)] { run_model_download(inputs, *job, progress, result); };
    // A thread that cannot start drops `run` and with it the result's sender:
    // the completion then reports the job ended without a result.
    (void)options.start_thread("job: " + label, std::move(run));
    host.redraw_windows();
    // Given even when the thread did not start; that failure arrives through complete.
    return DownloadStart::Started;
  }

  void complete(const std::shared_ptr<Download>& download) {
    if (download->finished) return;
    std::optional<DownloadResult> result = download->result.try_recv();
    if (!result && !download->result.closed()) return;
    download->finished = true;
    if (!result) {
      result = DownloadResult{DownloadResult::Kind::Failed, "the job ended without a result"};
      doc::jobs::set_job_outcome(*download->job, doc::jobs::Failed{result->text});
    }
    // Refers to the download's own string, not the map's key, and the caller's shared_ptr keeps it
    // valid after finish_download erases the entry.
    const std::string& id = download->id;
    state.cancel_handles.erase(id);
    std::vector<ModelWaiter> waiters = take_waiters(id);
    const std::string title = settings::model_title(id).title;
    switch (result->kind) {
      case DownloadResult::Kind::Cancelled:
        // Status and maps are settled before the waiters are answered, so a callback that requests
        // the model again does not meet the old download.
        state.statuses.erase(id);
        finish_download(id);
        answer_waiters(std::move(waiters), false);
        break;
      case DownloadResult::Kind::Done:
        state.statuses.erase(id);
        finish_download(id);
        host.show_status(fill_placeholders(ml_text(MlText::Ready), {{"name", title}}), false);
        answer_waiters(std::move(waiters), true);
        break;
      case DownloadResult::Kind::Failed: {
        // The choice hangs on a word in the message: "the model file people.onnx does not match
        // its checksum" selects ArrivedDamaged. Rewording the Damaged sentence in error.cpp
        // without this word would turn it into a plain DownloadFailed.
        const std::string message =
            result->text.find("checksum") != std::string::npos
                ? std::string(ml_text(MlText::ArrivedDamaged))
                : fill_placeholders(ml_text(MlText::DownloadFailed), {{"reason", result->text}});
        // Kept until another start, so model_status_text can go on giving the reason.
        state.statuses.insert_or_assign(id, ModelStatus{ModelStatus::State::Failed, 0.0f, result->text});
        finish_download(id);
        host.show_status(message, true);
        answer_waiters(std::move(waiters), false);
        break;
      }
    }
    host.redraw_windows();
  }

  void finish_download(const std::string& id) {
    downloads.erase(id);
    if (state.jobs) doc::jobs::prune_finished_jobs(*state.jobs);
  }

  bool ready(std::string_view id) const { return ml::model_ready(id, manifest(), options.models); }

  bool fits(std::string_view id) const {
    const Model* model = find(id);
    return model != nullptr && model_fits_this_computer(*model, manifest().model);
  }

  void offer(std::string_view id, const std::shared_ptr<ModelWindow>& window) {
    if (ready(id) || !fits(id)) return;
    ask_for_download(id, window);
  }

  // The prompt, once per model, and what its answer does to the waiters.
  void ask_for_download(std::string_view id, const std::shared_ptr<ModelWindow>& window) {
    const Model* model = find(id);
    if (model == nullptr || !window) return;
    // With a prompt open or a download running, a new request just stays in the waiting list and
    // gets the same answer.
    if (state.prompts_open.contains(id) || downloading(id)) return;
    state.prompts_open.insert(std::string(id));
    const std::string size = settings::format_download_size(model_download_size(*model, manifest().model));
    // The button order matters: index 0, Download, is what the answer is compared with below.
    ModelPrompt prompt{download_prompt_title(id), fill_placeholders(ml_text(MlText::PromptDetail), {{"size", size}}),
                       {std::string(ml_text(MlText::Download)), std::string(ml_text(MlText::Cancel))}};
    std::weak_ptr<Impl> weak = weak_from_this();
    window->ask(std::move(prompt), [weak, id = std::string(id)](std::optional<std::size_t> answer) {
      auto self = weak.lock();
      if (!self) return;
      // Cleared first so that a waiter told no can bring up the prompt again.
      self->state.prompts_open.erase(id);
      // A download that could not even start would leave its waiters
      // waiting for ever: they hear no at once.
      if (answer == std::size_t{0} && self->start(id) != DownloadStart::NotStarted) return;
      // No answer, the second button and NotStarted end here; AlreadyRunning does not, since that
      // download will answer the waiters.
      answer_waiters(self->take_waiters(id), false);
    });
  }
};

ModelManager::ModelManager(ModelHost& host) : ModelManager(host, ModelManagerOptions{nullptr, models_dir(), {}}) {}

ModelManager::ModelManager(ModelHost& host, ModelManagerOptions options)
    : impl_(std::make_shared<Impl>(host, std::move(options))) {}

ModelManager::~ModelManager() { impl_->link->close(); }

const ModelsState& ModelManager::state() const { return impl_->state; }
const ModelManifest& ModelManager::manifest() const { return impl_->manifest(); }
const std::optional<std::filesystem::path>& ModelManager::models_folder() const { return impl_->options.models; }

DownloadStart ModelManager::start_model_download(std::string_view id) { return impl_->start(id); }

void ModelManager::cancel_model_download(std::string_view id) {
  auto found = impl_->state.cancel_handles.find(id);
  if (found == impl_->state.cancel_handles.end()) return;
  // A copy, so the function survives if its map entry is erased while it runs. Status and waiters
  // stay until complete handles the job's result.
  auto cancel = found->second;
  cancel();
}

void ModelManager::delete_model(std::string_view id) {
  const Model* model = impl_->find(id);
  if (model != nullptr && impl_->options.models) {
    auto removed = delete_model_folder(*impl_->options.models, model->name);
    if (!removed) log::warn("shell::ml", "a model could not be deleted: " + fmt_model_error(removed.error()));
  }
  impl_->host.redraw_windows();
}

bool ModelManager::model_ready(std::string_view id) const { return impl_->ready(id); }

void ModelManager::add_on_device_model(std::string_view id) {
  std::vector<std::string>& ids = impl_->state.on_device_ids;
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.emplace_back(id);
}

void ModelManager::offer_model_download(std::string_view id, const std::shared_ptr<ModelWindow>& window) {
  impl_->offer(id, window);
}

void ModelManager::request_model(std::string_view id, ModelWaiter waiter) {
  std::shared_ptr<ModelWindow> window = waiter.window.lock();
  if (!window) return;
  if (impl_->ready(id)) return waiter.callback(true, *window);
  if (!impl_->fits(id)) return waiter.callback(false, *window);
  // Queued before the prompt, so an answer given at once already finds this waiter.
  impl_->state.waiting[std::string(id)].push_back(std::move(waiter));
  impl_->ask_for_download(id, window);
}

bool ModelManager::report_damaged_model(std::string_view id) {
  if (!take_damaged_model(id)) return false;
  impl_->host.show_status(std::string(ml_text(MlText::DamagedNotice)), true);
  std::weak_ptr<Impl> weak = impl_;
  // The offer runs as a later task, not inside the caller's stack, and needs an active window by
  // then; without one no prompt appears.
  impl_->host.post([weak, id = std::string(id)] {
    if (auto self = weak.lock())
      if (auto window = self->host.active_window()) self->offer(id, window);
  });
  return true;
}

namespace {
std::unique_ptr<ModelManager> g_installed;
}

void install_model_manager(ModelHost& host) {
  // The first manager stays; a later call ignores its host.
  if (!g_installed) g_installed = std::make_unique<ModelManager>(host);
}

// Null until install_model_manager has run.
ModelManager* installed_model_manager() { return g_installed.get(); }

}  // namespace shell::ml
