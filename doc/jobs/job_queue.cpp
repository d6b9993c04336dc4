/*
 * Keeps a locked list of jobs and runs each body on a detached thread. A job is registered before
 * its thread starts, and from then on the list and the thread share it by reference count.
 * Progress is stored in the job's atomic and only the id travels on the channel, so a dropped post
 * loses a notice, not the value.
 */
#include "doc/jobs/job_queue.h"

#include <pthread.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <system_error>

#include "shell/entry.h"
#include "shell/log.h"

namespace doc::jobs {
namespace {

constexpr float kPostStep = 0.01f;

struct ThreadStart {
  std::string name;
  std::function<void()> run;
};

void* run_job_thread(void* argument) {
  // Takes back the ownership that start_job_thread gave up, so the name and function are freed
  // when the thread ends.
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
  shell::set_thread_name(start->name);
  start->run();
  return nullptr;
}

}  // namespace

float Job::progress() const { return std::bit_cast<float>(progress_bits.load()); }

JobQueue new_job_queue() {
  auto channel = shell::make_channel<std::uint64_t>(kProgressCapacity);
  return JobQueue{std::make_shared<JobList>(), std::move(channel.sender), std::move(channel.receiver)};
}

void report_job_progress(Job& job, const ProgressSender& sender, float fraction) {
  // NaN passes through both comparisons unchanged and is never posted.
  float clamped = fraction < 0.0f ? 0.0f : fraction;
  clamped = clamped > 1.0f ? 1.0f : clamped;
  // Every report is stored, posted or not, so a step is measured from the last report, not the
  // last post: 0.005, 0.009, 0.012 posts nothing.
  const float previous = std::bit_cast<float>(job.progress_bits.exchange(std::bit_cast<std::uint32_t>(clamped)));
  if (clamped >= 1.0f || std::fabs(clamped - previous) >= kPostStep) post_job_id(sender, job.id);
}

void post_job_id(const ProgressSender& sender, std::uint64_t id) { (void)sender.send(id); }

void set_job_outcome(Job& job, JobOutcome outcome) {
  {
    std::lock_guard guard(job.outcome_lock);
    // The old outcome leaves in the parameter and is destroyed after the lock is released.
    std::swap(job.outcome, outcome);
  }
}

JobOutcome job_outcome(const Job& job) {
  std::lock_guard guard(job.outcome_lock);
  return job.outcome;
}

void cancel_job(JobQueue& queue, std::uint64_t id) {
  std::lock_guard guard(queue.list->lock);
  for (const JobRef& job : queue.list->jobs) {
    if (job->id == id) {
      job->cancelled.store(true, std::memory_order_relaxed);
      return;
    }
  }
}

void prune_finished_jobs(JobQueue& queue) {
  std::lock_guard guard(queue.list->lock);
  // Takes each outcome lock while holding the list lock, which is the permitted order.
  std::erase_if(queue.list->jobs,
                [](const JobRef& job) { return !std::holds_alternative<Running>(job_outcome(*job)); });
}

namespace detail {

JobRef register_job(JobQueue& queue, std::string label) {
  std::lock_guard guard(queue.list->lock);
  // The counter does not depend on the list's size, so pruning frees no id for reuse.
  const std::uint64_t id = ++queue.list->next_id;
  auto job = std::make_shared<Job>(std::move(label), id);
  queue.list->jobs.push_back(job);
  return job;
}

bool start_job_thread(const std::string& name, std::function<void()> run) {
  auto start = std::make_unique<ThreadStart>(ThreadStart{name, std::move(run)});
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int error = pthread_create(&thread, &attributes, &run_job_thread, start.get());
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    shell::log::error("doc::jobs",
                      "could not start a job thread: " + std::error_code(error, std::generic_category()).message());
    return false;
  }
  // The thread owns the data now and may already have freed it; release only forgets the pointer.
  start.release();
  return true;
}

}  // namespace detail
}  // namespace doc::jobs
