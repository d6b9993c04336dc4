/*
 * Checks jobs from registration to result: ids, the rule for posting progress, the bounded
 * channel, cancelling, pruning and job threads. The earlier cases register jobs directly and drive
 * them on the test's own thread, so posts can be counted exactly. The later ones go through
 * spawn_job and wait on the result channel before they read outcomes or count ids. The last runs
 * in a child process, because its memory limit and default stack size apply to a whole process.
 */
#include "doc/jobs/job_queue.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <sys/resource.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <thread>

#include "shell/log.h"
#include "shell/tests/support.h"

namespace doc::jobs {
namespace {

// Takes what is pending without waiting: the first try_recv that finds nothing ends the loop.
std::vector<std::uint64_t> drain(JobQueue& queue) {
  std::vector<std::uint64_t> ids;
  while (auto id = queue.progress_receiver.try_recv()) ids.push_back(*id);
  return ids;
}

TEST(JobQueue, IdsCountUpAndAreNeverReused) {
  JobQueue queue = new_job_queue();
  auto first = detail::register_job(queue, "import");
  auto second = detail::register_job(queue, "export");
  EXPECT_EQ(first->id, 1u);
  EXPECT_EQ(second->id, 2u);
  set_job_outcome(*first, Done{});
  set_job_outcome(*second, Done{});
  prune_finished_jobs(queue);
  EXPECT_TRUE(queue.list->jobs.empty());
  // The list is empty here, so the 3 can only come from the counter.
  EXPECT_EQ(detail::register_job(queue, "print")->id, 3u);
}

TEST(JobProgress, ClampsStoresAndPostsOnlyBigEnoughSteps) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Step {
    float report;
    float stored;  // NaN: expect NaN stored
    bool posts;
  };
  // Each run starts with a new job at progress 0, and each step is compared with the report before
  // it. From 0.5 to 0.505 is less than 0.01, so it is stored without a post; from 0.505 to 0.52 is
  // 0.015 and posts. After NaN the difference is NaN too, so 0.5 stays silent, while 1.0 posts
  // because reaching 1 is enough by itself.
  const std::vector<std::vector<Step>> runs = {
      {{-0.5f, 0.0f, false}},
      {{1.7f, 1.0f, true}, {1.0f, 1.0f, true}},
      {{nan, nan, false}, {0.5f, 0.5f, false}},
      {{nan, nan, false}, {1.0f, 1.0f, true}},
      {{0.5f, 0.5f, true}, {0.505f, 0.505f, false}, {0.52f, 0.52f, true}},
      {{0.005f, 0.005f, false}, {0.009f, 0.009f, false}, {0.012f, 0.012f, false}, {1.0f, 1.0f, true}},
      {{0.01f, 0.01f, true}, {0.02f, 0.02f, true}, {0.0f, 0.0f, true}},
  };
  for (std::size_t r = 0; r < runs.size(); ++r) {
    JobQueue queue = new_job_queue();
    auto job = detail::register_job(queue, "thumbnails");
    for (const Step& step : runs[r]) {
      SCOPED_TRACE("run " + std::to_string(r) + " report " + std::to_string(step.report));
      report_job_progress(*job, queue.progress_sender, step.report);
      // NaN compares unequal even to itself, so EXPECT_EQ could not check it.
      if (std::isnan(step.stored))
        EXPECT_TRUE(std::isnan(job->progress()));
      else
        EXPECT_EQ(job->progress(), step.stored);
      // Draining after each report keeps one step's post out of the next step's count.
      EXPECT_EQ(drain(queue), step.posts ? std::vector<std::uint64_t>{job->id} : std::vector<std::uint64_t>{});
    }
  }
}

TEST(JobProgress, ChannelHoldsTwoHundredFiftySixIdsThenDrops) {
  JobQueue queue = new_job_queue();
  auto job = detail::register_job(queue, "export");
  // Even turns report 1 and odd turns 0, a full step each time, so all 300 reports try to post:
  // 256 fit and 44 are dropped.
  for (int i = 0; i < 300; ++i) report_job_progress(*job, queue.progress_sender, i % 2 ? 0.0f : 1.0f);
  report_job_progress(*job, queue.progress_sender, 0.25f);
  EXPECT_EQ(queue.progress_receiver.pending(), kProgressCapacity);
  // The latest value is readable although the channel had no room for its id.
  EXPECT_EQ(job->progress(), 0.25f);
}

TEST(JobProgress, PostsAfterTheReceiverIsGoneAreDropped) {
  JobQueue queue = new_job_queue();
  auto job = detail::register_job(queue, "export");
  { auto gone = std::move(queue.progress_receiver); }
  // The receiver was moved into a scope that has ended, so the channel is closed; the report still
  // has to store its value.
  report_job_progress(*job, queue.progress_sender, 1.0f);
  post_job_id(queue.progress_sender, job->id);
  EXPECT_EQ(job->progress(), 1.0f);
}

TEST(JobQueue, CancelSetsOnlyThatJobsFlagAndPostsNothing) {
  JobQueue queue = new_job_queue();
  auto a = detail::register_job(queue, "download a");
  auto b = detail::register_job(queue, "download b");
  // No job has this id, so both flags must stay clear.
  cancel_job(queue, 99);
  EXPECT_FALSE(a->cancelled || b->cancelled);
  cancel_job(queue, b->id);
  EXPECT_FALSE(a->cancelled);
  EXPECT_TRUE(b->cancelled);
  EXPECT_TRUE(drain(queue).empty());
}

TEST(JobQueue, PruningKeepsRunningJobsInOrder) {
  JobQueue queue = new_job_queue();
  std::vector<JobRef> jobs;
  const JobOutcome outcomes[] = {Running{}, Done{}, Failed{"disk full"}, Running{}, Cancelled{}};
  for (const auto& outcome : outcomes) {
    jobs.push_back(detail::register_job(queue, "import"));
    set_job_outcome(*jobs.back(), outcome);
  }
  prune_finished_jobs(queue);
  // JobRefs compare by pointer, so this asks for the same two jobs in registration order. The
  // local vector keeps the pruned jobs alive, which lets the failed one's outcome be read below.
  EXPECT_EQ(queue.list->jobs, (std::vector<JobRef>{jobs[0], jobs[3]}));
  auto failed = job_outcome(*jobs[2]);
  ASSERT_TRUE(std::holds_alternative<Failed>(failed));
  EXPECT_EQ(std::get<Failed>(failed).text, "disk full");
}

TEST(SpawnJob, RunsOnANamedThreadAndSendsOneResult) {
  JobQueue queue = new_job_queue();
  const int items = 10;
  auto spawned = spawn_job<std::string>(
      queue, "download subject-v2",
      [items](JobRef job, ProgressSender progress, ResultSender<std::string> result) {
        // Linux keeps at most 15 characters of a thread name, hence the expected "job: download
        // s".
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        for (int i = 1; i <= items && !job->cancelled; ++i)
          report_job_progress(*job, progress, static_cast<float>(i) / items);
        // The outcome and the last id go out before the result, so the test can check both once
        // recv has returned, without racing the thread.
        set_job_outcome(*job, Done{});
        post_job_id(progress, job->id);
        result.send(name);
      });
  EXPECT_EQ(spawned.job->id, 1u);
  EXPECT_EQ(spawned.result.recv(), "job: download s");
  // This recv ends instead of waiting because spawn_job released its own sender and the body's
  // sender is destroyed when the body finishes.
  EXPECT_FALSE(spawned.result.recv().has_value()) << "one result only; then the channel closes";
  EXPECT_TRUE(std::holds_alternative<Done>(job_outcome(*spawned.job)));
  EXPECT_EQ(spawned.job->progress(), 1.0f);
  // Ten steps of 0.1 post once each and the explicit post_job_id adds one: eleven times id 1.
  EXPECT_EQ(drain(queue), std::vector<std::uint64_t>(items + 1, 1));
}

TEST(SpawnJob, BodyEndingWithoutAResultClosesTheChannel) {
  JobQueue queue = new_job_queue();
  auto spawned = spawn_job<int>(queue, "thumbnails", [](JobRef job, ProgressSender, ResultSender<int>) {
    set_job_outcome(*job, Failed{"no catalog"});
  });
  // The channel closes only when the body's sender is destroyed, after the outcome was set, so the
  // next line reads the final outcome.
  EXPECT_FALSE(spawned.result.recv().has_value());
  EXPECT_EQ(std::get<Failed>(job_outcome(*spawned.job)).text, "no catalog");
}

// Nobody receives ids while the jobs run, so the channel fills and further posts must be dropped;
// a send that waited for room would leave the recv loop below hanging.
TEST(SpawnJob, ManyJobThreadsNeverBlockOnAFullChannel) {
  JobQueue queue = new_job_queue();
  std::vector<ResultReceiver<int>> results;
  for (int j = 0; j < 16; ++j) {
    results.push_back(spawn_job<int>(queue, "import", [](JobRef job, ProgressSender progress, ResultSender<int> out) {
                        for (int i = 0; i <= 100; ++i) report_job_progress(*job, progress, i / 100.0f);
                        out.send(1);
                      }).result);
  }
  int done = 0;
  // A channel that closed without a result adds 0, so a sum of 16 means that every job finished
  // its reports.
  for (auto& result : results) done += result.recv().value_or(0);
  EXPECT_EQ(done, 16);
  EXPECT_EQ(queue.progress_receiver.pending(), kProgressCapacity);
}

// The child's address space is limited so that no new thread stack fits (the
// default stack size is raised first, so that stacks cached from earlier
// threads cannot serve).
TEST(SpawnJob, AThreadThatCannotStartIsLoggedAndTheJobStaysRunning) {
  shell::testing::TempHome home;
  auto child = shell::testing::run_in_child([] {
    shell::log::init_logging();
    JobQueue queue = new_job_queue();
    long pages = 0;
    // The first field of statm is the process's total address space in pages, the quantity
    // RLIMIT_AS limits.
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    // Leaves 2 MiB of room to grow, far less than the 1 GiB stack a new thread will ask for.
    rlimit limit{used + (2u << 20), used + (2u << 20)};
    pthread_attr_t defaults;
    pthread_attr_init(&defaults);
    pthread_attr_setstacksize(&defaults, std::size_t{1} << 30);
    // Each setup failure has its own exit code, so the printed status tells it from a failed
    // check, which exits with 3.
    if (pthread_setattr_default_np(&defaults) != 0) ::_exit(4);
    if (setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(2);
    bool ran = false;
    auto spawned = spawn_job<int>(queue, "export", [&ran](JobRef, ProgressSender, ResultSender<int>) { ran = true; });
    // The function destroyed unrun held the last sender, so recv returns empty instead of waiting
    // for ever.
    const bool closed = !spawned.result.recv().has_value();
    const bool running = std::holds_alternative<Running>(job_outcome(*spawned.job));
    const bool listed = queue.list->jobs.size() == 1;
    ::_exit(closed && running && listed && !ran ? 0 : 3);
  });
  EXPECT_TRUE(child.exited(0)) << child.status;
  EXPECT_EQ(child.stderr_text.rfind("[ERROR doc::jobs] could not start a job thread: ", 0), 0u) << child.stderr_text;
  EXPECT_EQ(std::count(child.stderr_text.begin(), child.stderr_text.end(), '\n'), 1);
}

}  // namespace
}  // namespace doc::jobs
