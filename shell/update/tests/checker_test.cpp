/*
 * Drives the update checker through a fake host, so that the tests decide when time passes and
 * when work ends. The checker queues its work in FakeHost; a test then moves time with advance,
 * runs deferred UI tasks with run_ui and lets fetches end with finish_background. Results show in
 * the alerts, the fetch count, the stamp file and the states an observer records. The preferences,
 * the language and the installed checker are shared by the whole process, so the fixture sets up
 * and clears them around each test.
 */
#include "shell/update/checker.h"

#include <gtest/gtest.h>

#include <deque>

#include "shell/language.h"
#include "shell/log.h"
#include "shell/settings/change.h"
#include "shell/tests/support.h"
#include "shell/update/stamp.h"

namespace shell::update {
namespace {

using namespace std::chrono_literals;

// Far from 0 on purpose: a missing stamp reads as 0 and is then many days old, so a check is due.
constexpr std::uint64_t kStart = 1'700'000'000;

// A UI thread, timers, a background thread and a clock that the test moves.
class FakeHost {
 public:
  struct Alert {
    std::string title;
    std::optional<std::string> detail;
    friend bool operator==(const Alert&, const Alert&) = default;
  };

  UpdateHost host(const std::filesystem::path& data_dir) {
    UpdateHost h;
    h.post = [this](std::function<void()> task) { posted_.push_back(std::move(task)); };
    h.after = [this](std::chrono::milliseconds delay, std::function<void()> task) {
      // Due times count from the fake's own elapsed time, so a timer set inside another timer's
      // task starts at that task's due time.
      timers_.push_back({elapsed_ + delay, std::move(task)});
    };
    h.background = [this](std::function<void()> work) { background_.push_back(std::move(work)); };
    h.now = [this]() -> std::optional<std::uint64_t> {
      if (!clock) return std::nullopt;
      // Follows `elapsed_` in whole seconds: after 7,900 ms it gives kStart + 7.
      return *clock + static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed_).count());
    };
    h.main_window = [this] { return window; };
    h.show_info_alert = [this](const std::string& title, const std::optional<std::string>& detail) {
      alerts.push_back({title, detail});
    };
    h.source = [this] { return source; };
    h.fetch = [this](const UpdateSource&) {
      ++fetches;
      // `next_result` is read when the background work runs, not when the check starts, so a
      // change made in between still counts.
      return next_result;
    };
    h.data_dir = [data_dir] { return std::optional<std::filesystem::path>(data_dir); };
    return h;
  }

  void run_ui() {
    while (!posted_.empty()) {
      // The task leaves the queue before it runs, so it can post another one, which then runs in
      // the same loop.
      auto task = std::move(posted_.front());
      posted_.pop_front();
      task();
    }
  }

  // Finishes the background work that was started, then what it posted.
  void finish_background() {
    while (!background_.empty()) {
      auto work = std::move(background_.front());
      background_.pop_front();
      work();
    }
    // Posted tasks run after all the background work, and work that they start stays queued for
    // the next call.
    run_ui();
  }
  std::size_t background_waiting() const { return background_.size(); }

  // Moves time on, firing the timers that fall due in order; background work
  // stays waiting unless `finish` is set.
  void advance(std::chrono::milliseconds by, bool finish = true) {
    const auto until = elapsed_ + by;
    for (;;) {
      // The search starts over after each task, as tasks may add timers: a pass that sets the next
      // one an hour ahead fires several times in one long advance.
      auto next = std::min_element(timers_.begin(), timers_.end(),
                                   [](const Timer& a, const Timer& b) { return a.due < b.due; });
      if (next == timers_.end() || next->due > until) break;
      // Time stands at the timer's due moment while its task runs, so a stamp written then shows
      // that moment and not the end of the advance.
      elapsed_ = next->due;
      auto task = std::move(next->task);
      // Erased before the call: a task that adds a timer may move the vector's elements and leave
      // `next` dangling.
      timers_.erase(next);
      task();
      run_ui();
      if (finish) finish_background();
    }
    elapsed_ = until;
  }

  // The wall clock at the start, in seconds since 1970; none before 1970.
  std::optional<std::uint64_t> clock = kStart;
  MainWindowState window = MainWindowState::Open;
  std::vector<Alert> alerts;
  std::optional<UpdateSource> source = UpdateSource{"https://u.example/update.json", {}, "", false};
  UpdateCheckResult next_result = std::optional<UpdateOffer>();
  int fetches = 0;

 private:
  struct Timer {
    std::chrono::milliseconds due;
    std::function<void()> task;
  };
  std::deque<std::function<void()>> posted_;
  std::deque<std::function<void()>> background_;
  std::vector<Timer> timers_;
  std::chrono::milliseconds elapsed_{0};
};

const UpdateOffer kOffer{"https://u.example/2.0.0.tar", std::string(64, 'a'), 10, "notes", {2, 0, 0}};

class CheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::init_logging();
    set_language_index(0);
    settings::install_preferences(settings::share(settings::Preferences{}));
  }
  // The checker goes before the preferences it reads, and the wait keeps a save from running on
  // into the next test.
  void TearDown() override {
    uninstall_update_checker();
    settings::install_preferences(nullptr);
    settings::wait_for_preference_saves();
  }

  std::shared_ptr<Updates> install() {
    auto updates = install_update_checker(fake.host(data()));
    // The weak pointer keeps the observer from owning the object it observes, which would then
    // keep itself alive.
    subscription = updates->observe([this, weak = std::weak_ptr<Updates>(updates)] {
      auto live = weak.lock();
      states.push_back(live->checking() ? "checking" : live->offer() ? "available" : "idle");
    });
    fake.finish_background();  // the stale-folder clean-up
    return updates;
  }

  std::filesystem::path data() const { return home.data_dir(); }
  std::uint64_t stamp() const { return load_last_check(data()); }
  void stamp_at(std::uint64_t when) { ASSERT_TRUE(save_stamp(data(), when).ok()); }
  void set_check_updates(bool on) {
    settings::Preferences p;
    p.check_updates = on;
    settings::install_preferences(settings::share(p));
  }

  shell::testing::TempHome home;
  FakeHost fake;
  std::vector<std::string> states;
  // Declared last and so destroyed first, before the `states` its observer writes to.
  Subscription subscription;
};

// With no stamp file the last check counts as 0, so only the delay after the start holds the check
// back. The steps of 7,900 ms and 100 ms pin that delay from both sides.
TEST_F(CheckerTest, TheFirstAutomaticCheckComesAfterEightSeconds) {
  auto updates = install();
  EXPECT_TRUE(updates->checks_automatically());
  EXPECT_EQ(updates_handle(), updates);
  fake.advance(7900ms);
  EXPECT_EQ(fake.fetches, 0);
  fake.advance(100ms);
  EXPECT_EQ(fake.fetches, 1);
  EXPECT_EQ(stamp(), kStart + 8);
  EXPECT_EQ(states, (std::vector<std::string>{"checking", "idle"}));
  EXPECT_TRUE(fake.alerts.empty()) << "no alert for a check nobody asked for";

  fake.advance(3600s);
  EXPECT_EQ(fake.fetches, 1) << "not due again for a day";
}

TEST_F(CheckerTest, AStampFromYesterdayWaitsForTheHourlyPass) {
  // A day is 86,400 s. At 8 s the stamp is 86,008 s old, 392 s short, so the check waits for the
  // pass an hour later.
  stamp_at(kStart - 86000);
  install();
  fake.advance(8s);
  EXPECT_EQ(fake.fetches, 0) << "86,008 s elapsed";
  fake.advance(3600s);
  EXPECT_EQ(fake.fetches, 1) << "89,608 s elapsed";
}

TEST_F(CheckerTest, AStampInTheFutureCountsAsJustNow) {
  // The stamp lies 100,000 s ahead. After 183,608 s it is 83,608 s old, below a day's 86,400; one
  // more hour makes it 87,208.
  stamp_at(kStart + 100000);
  install();
  fake.advance(8s + 51 * 3600s);  // 183,608 s: past the stamp, but by less than a day
  EXPECT_EQ(fake.fetches, 0);
  fake.advance(3600s);  // 187,208 s: a day and more after the stamp
  EXPECT_EQ(fake.fetches, 1);
}

TEST_F(CheckerTest, NoAutomaticCheckWhileThePreferenceIsOffOrTheClockIsBefore1970) {
  set_check_updates(false);
  install();
  fake.advance(8s + 2 * 3600s);
  EXPECT_EQ(fake.fetches, 0);
  set_check_updates(true);
  fake.advance(3600s);
  EXPECT_EQ(fake.fetches, 1) << "noticed at the next hourly pass";

  // The check just made left a fresh stamp, which alone would hold back the next five hours. With
  // the file gone, only the missing clock can stop a check.
  std::filesystem::remove(data() / "update-check.json");
  fake.clock.reset();
  fake.advance(5 * 3600s);
  EXPECT_EQ(fake.fetches, 1);
}

TEST_F(CheckerTest, WithoutASourceNothingRunsByItself) {
  fake.source.reset();
  auto updates = install();
  EXPECT_FALSE(updates->checks_automatically());
  EXPECT_EQ(fake.background_waiting(), 0u);
  fake.advance(48h);
  EXPECT_EQ(fake.fetches, 0);
  EXPECT_FALSE(std::filesystem::exists(data() / "update-check.json"));

  on_check_for_updates();
  EXPECT_TRUE(fake.alerts.empty()) << "deferred until the dispatch ends";
  fake.run_ui();
  EXPECT_EQ(fake.alerts, (std::vector<FakeHost::Alert>{{"This version doesn’t check for updates.", std::nullopt}}));
  EXPECT_EQ(fake.fetches, 0);
  EXPECT_TRUE(states.empty());
}

TEST_F(CheckerTest, AManualCheckSaysWhenThereIsNothingNewer) {
  install();
  // The request is only posted, so run_ui has to start the check before finish_background can
  // complete it.
  on_check_for_updates();
  fake.run_ui();
  fake.finish_background();
  EXPECT_EQ(fake.fetches, 1);
  EXPECT_EQ(fake.alerts,
            (std::vector<FakeHost::Alert>{{"Orvek Lumenfold is up to date", "Version 1.2.1 is the newest one."}}));
  EXPECT_EQ(stamp(), kStart) << "a manual check postpones the automatic one";
  fake.advance(8s);
  EXPECT_EQ(fake.fetches, 1);
}

TEST_F(CheckerTest, AManualCheckThatFindsAnOfferShowsNoAlert) {
  auto updates = install();
  fake.next_result = std::optional<UpdateOffer>(kOffer);
  on_check_for_updates();
  fake.run_ui();
  fake.finish_background();
  ASSERT_NE(updates->offer(), nullptr);
  EXPECT_EQ(*updates->offer(), kOffer);
  EXPECT_TRUE(fake.alerts.empty());
  EXPECT_EQ(update_available_text(*updates->offer()), "Version 2.0.0 is available.");
  // The text follows the language set at the moment of the call; the stored offer stays the same.
  set_language_index(4);
  EXPECT_EQ(update_available_text(*updates->offer()), "Új verzió érhető el: 2.0.0.");
  set_language_index(0);

  // The next check forgets the offer.
  fake.next_result = std::optional<UpdateOffer>();
  // The offer is already gone when the check starts, before its background work has run.
  start_update_check(updates, false);
  EXPECT_TRUE(updates->checking());
  EXPECT_EQ(updates->offer(), nullptr);
}

TEST_F(CheckerTest, AFailedManualCheckAlertsAndLogsButWritesNoStamp) {
  install();
  fake.next_result = base::fail(UpdateError::http_status(503));
  ::testing::internal::CaptureStderr();
  on_check_for_updates();
  fake.run_ui();
  fake.finish_background();
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(logged, "[WARN shell::update] update check failed: the server answered 503\n");
  EXPECT_EQ(
      fake.alerts,
      (std::vector<FakeHost::Alert>{{"Couldn’t check for updates", "Check your internet connection and try again."}}));
  // No stamp file was written, so the load gives 0 and the failed check does not postpone the
  // automatic one.
  EXPECT_EQ(stamp(), 0u);
  EXPECT_EQ(states, (std::vector<std::string>{"checking", "idle"}));
}

TEST_F(CheckerTest, CheckNowDuringAnAutomaticCheckStartsNoSecondOne) {
  install();
  fake.advance(8s, false);  // the automatic check is running
  EXPECT_EQ(fake.background_waiting(), 1u);
  on_check_for_updates();
  fake.run_ui();
  EXPECT_EQ(states, (std::vector<std::string>{"checking", "checking"})) << "only a notification";
  fake.finish_background();
  EXPECT_EQ(fake.fetches, 1);
  EXPECT_TRUE(fake.alerts.empty()) << "the running check was not asked for";
}

TEST_F(CheckerTest, ANewerCheckSupersedesTheRunningOne) {
  auto updates = install();
  fake.next_result = base::fail(UpdateError::network("down"));
  on_check_for_updates();
  fake.run_ui();  // the manual check is waiting in the background
  start_update_check(updates, false);
  fake.next_result = std::optional<UpdateOffer>(kOffer);
  fake.finish_background();
  // Superseding does not withdraw queued work: both fetches still run.
  EXPECT_EQ(fake.fetches, 2);
  EXPECT_TRUE(fake.alerts.empty()) << "the manual check's result never comes";
  ASSERT_NE(updates->offer(), nullptr) << "the later check's result is applied";
}

TEST_F(CheckerTest, TheMainWindowDecidesWhetherTheUserIsAnswered) {
  install();
  // None is silent, while Closed logs a warning; neither starts a check.
  fake.window = MainWindowState::None;
  on_check_for_updates();
  fake.run_ui();
  EXPECT_EQ(fake.background_waiting(), 0u) << "no main window: nothing happens";

  fake.window = MainWindowState::Closed;
  ::testing::internal::CaptureStderr();
  on_check_for_updates();
  fake.run_ui();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[WARN shell::update] checking for updates found no main window: window not found\n");
  EXPECT_EQ(fake.background_waiting(), 0u);

  // A window closed while the check runs: the result is kept, the alert dropped.
  fake.window = MainWindowState::Open;
  on_check_for_updates();
  fake.run_ui();
  fake.window = MainWindowState::Closed;
  fake.finish_background();
  EXPECT_TRUE(fake.alerts.empty());
  EXPECT_EQ(stamp(), kStart);
}

TEST_F(CheckerTest, ADroppedCheckerChecksNoMore) {
  install();
  on_check_for_updates();
  fake.run_ui();
  uninstall_update_checker();
  fake.finish_background();
  EXPECT_TRUE(fake.alerts.empty());
  EXPECT_EQ(stamp(), 0u) << "the result of a dropped checker is not applied";
  fake.advance(48h);
  // The one fetch is the job queued before the checker was dropped; the timers and the later
  // request add none.
  EXPECT_EQ(fake.fetches, 1);
  on_check_for_updates();
  fake.run_ui();
  EXPECT_EQ(fake.fetches, 1);
}

}  // namespace
}  // namespace shell::update
