#pragma once
// The background job queue: jobs registered under a list lock, each running
// on a detached thread of its own, announcing changes by posting its id on a
// bounded channel that never blocks the job, and sending one result on a
// channel of its own.
//
// Lock order: the list lock first, then one job's outcome lock at a time;
// never the list lock while an outcome lock is held.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"
#include "shell/channel.h"

namespace doc::jobs {

struct Running {};
struct Done {};
struct Failed {
  std::string text;
};
struct Cancelled {};

using JobOutcome = std::variant<Running, Done, Failed, Cancelled>;

struct Job {
  Job(std::string label, std::uint64_t id) : label(std::move(label)), id(id) {}

  const std::string label;
  const std::uint64_t id;
  mutable std::mutex outcome_lock;
  JobOutcome outcome;  // guarded by outcome_lock
  std::atomic<std::uint32_t> progress_bits{0};
  std::atomic<bool> cancelled{false};

  float progress() const;
};

using JobRef = std::shared_ptr<Job>;
using ProgressSender = shell::Sender<std::uint64_t>;
using ProgressReceiver = shell::Receiver<std::uint64_t>;

inline constexpr std::size_t kProgressCapacity = 256;

struct JobList {
  std::mutex lock;
  std::uint64_t next_id = 0;  // the last id handed out
  std::vector<JobRef> jobs;   // oldest first
};

struct JobQueue {
  std::shared_ptr<JobList> list;
  ProgressSender progress_sender;
  ProgressReceiver progress_receiver;
};

JobQueue new_job_queue();

// Stores the clamped fraction and posts the job's id when it reached 1 or
// moved by at least 0.01 since the previous report. Never blocks.
void report_job_progress(Job& job, const ProgressSender& sender, float fraction);

// Puts the id on the channel; a full or closed channel drops it silently.
void post_job_id(const ProgressSender& sender, std::uint64_t id);

void set_job_outcome(Job& job, JobOutcome outcome);
JobOutcome job_outcome(const Job& job);

// Sets the cancelled flag of the job with that id, if it is in the list.
void cancel_job(JobQueue& queue, std::uint64_t id);

// Drops the list's references to every job that is no longer running.
void prune_finished_jobs(JobQueue& queue);

// A job's single result: its body sends it once; the waiting task receives
// it, or learns that the body ended without sending.
template <class R>
using ResultSender = shell::Sender<R>;
template <class R>
using ResultReceiver = shell::Receiver<R>;

template <class R>
struct SpawnedJob {
  JobRef job;
  ResultReceiver<R> result;
};

namespace detail {

JobRef register_job(JobQueue& queue, std::string label);

// Starts a detached thread with that name; false (after logging) when the
// system refused, in which case `run` has been destroyed unrun.
bool start_job_thread(const std::string& name, std::function<void()> run);

}  // namespace detail

// Registers a job with the next id and runs it on a detached thread named
// "job: <label>"; the body gets the job, a progress sender and the result
// sender. A thread that cannot be started is logged; the job then stays
// Running and its result channel closes without a message.
template <class R, class Body>
SpawnedJob<R> spawn_job(JobQueue& queue, std::string label, Body body) {
  const std::string thread_name = "job: " + label;
  JobRef job = detail::register_job(queue, std::move(label));
  auto channel = shell::make_channel<R>(1);
  // The body sits behind a shared pointer so that the thread's function stays
  // copyable whatever the body holds.
  auto task = std::make_shared<Body>(std::move(body));
  auto run = [task, job, progress = queue.progress_sender, result = channel.sender]() mutable {
    (*task)(job, progress, std::move(result));
  };
  channel.sender.release();
  detail::start_job_thread(thread_name, std::move(run));
  return {std::move(job), std::move(channel.receiver)};
}

}  // namespace doc::jobs
