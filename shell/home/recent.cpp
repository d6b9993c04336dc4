/*
 * Tracks which recent files still exist and when they changed, and words their cards. A frame
 * calls upkeep, which drops unlisted paths, starts checks that are due and returns the paths not
 * known to be missing. Checks leave through start_check_ and come back through store_answer, with
 * each path's in_flight and again flags keeping it to one check at a time. The entries have no
 * lock, so these calls belong on one thread, while read_recent_file_state touches no shared state
 * and can run elsewhere.
 */
#include "shell/home/recent.h"

#include <sys/stat.h>

#include <cerrno>

#include "json/writer.h"
#include "shell/home/search.h"
#include "shell/home/texts.h"
#include "shell/placeholders.h"
#include "shell/recent.h"

namespace shell::home {
namespace {

std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Months are counted from 0, as in tm_mon, in a comma-separated list: for "Jan,Feb,Mar" and 2, two
// commas are skipped and "Mar" remains. A list that is too short gives an empty name.
std::string month_name(int month) {
  const std::string_view list = home_text(HomeText::Months);
  std::size_t start = 0;
  for (int i = 0; i < month; ++i) {
    start = list.find(',', start);
    if (start == std::string_view::npos) return {};
    ++start;
  }
  const std::size_t end = list.find(',', start);
  return std::string(list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
  // January and February count as the end of the previous year, so the leap day falls on the last
  // day of a year that starts in March.
  y -= m <= 2;
  // Subtracting 399 makes the division round down for negative years: -1 belongs to era -1, not 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Days since 1 March: 1 April gives (153 * 1 + 2) / 5 = 31.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146,097 days. For 1970-01-01, era 4 gives 584,388 and doe is 135,080,
  // together 719,468, so the result is 0.
  return era * 146097 + doe - 719468;
}

}  // namespace

RecentFileState read_recent_file_state(const std::filesystem::path& path) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) {
    // Only ENOENT hides a file. A refused permission, for example, leaves the card without a time.
    return errno == ENOENT ? RecentFileState::missing() : RecentFileState::present(std::nullopt);
  }
  const auto nanoseconds = info.st_mtim.tv_nsec;
  if (nanoseconds < 0 || nanoseconds > 999'999'999) return RecentFileState::present(std::nullopt);
  return RecentFileState::present(
      FileTime{static_cast<std::int64_t>(info.st_mtim.tv_sec), static_cast<std::uint32_t>(nanoseconds)});
}

std::size_t hash_path(const std::filesystem::path& path) { return hash_path_components(path); }

bool PathEqual::operator()(const std::filesystem::path& a, const std::filesystem::path& b) const {
  return same_path_components(a, b);
}

std::vector<std::filesystem::path> RecentFiles::upkeep(
    std::span<const std::filesystem::path> listed, Clock::time_point now,
    const std::function<void(const std::filesystem::path&)>& forget) {
  PathMap<bool> still(listed.size());
  for (const auto& path : listed) still.emplace(path, true);
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (still.contains(it->first)) {
      ++it;
      continue;
    }
    // The key is handed on before the erase that destroys it. An answer still on its way for this
    // path later finds no entry, and store_answer drops it.
    if (forget) forget(it->first);
    it = entries_.erase(it);
  }

  // The first upkeep is always due. After one at 10.0 s, 11.9 s is too early and 12.0 s is due.
  if (!checked_at_ || (now >= *checked_at_ && now - *checked_at_ >= kRecheckEvery)) {
    checked_at_ = now;
    // The paths are copied because check calls out through start_check_; a change to the entries
    // from there must not upset this walk.
    std::vector<std::filesystem::path> known;
    known.reserve(entries_.size());
    for (const auto& [path, entry] : entries_) known.push_back(path);
    for (const auto& path : known) check(path);
  }

  std::vector<std::filesystem::path> kept;
  kept.reserve(listed.size());
  // state enters new paths and starts their first check. They read as checking, which is not
  // missing, so they are listed at once.
  for (const auto& path : listed)
    if (state(path).kind != RecentFileState::Kind::Missing) kept.push_back(path);
  return kept;
}

std::optional<RecentFiles::Clock::time_point> RecentFiles::recheck_due() const {
  if (!checked_at_ || entries_.empty()) return std::nullopt;
  return *checked_at_ + kRecheckEvery;
}

RecentFileState RecentFiles::state(const std::filesystem::path& path) {
  auto it = entries_.find(path);
  if (it != entries_.end()) return it->second.state;
  // The entry must exist before check, which ignores unknown paths.
  entries_.emplace(path, Entry{});
  check(path);
  return RecentFileState::checking();
}

void RecentFiles::check(const std::filesystem::path& path) {
  auto it = entries_.find(path);
  if (it == entries_.end()) return;
  if (it->second.in_flight) {
    // Requests made during a check merge into a single further one.
    it->second.again = true;
    return;
  }
  // Set before the call, so that an answer given from within start_check_ can clear it again.
  it->second.in_flight = true;
  if (start_check_) start_check_(it->first);
}

bool RecentFiles::store_answer(const std::filesystem::path& path, RecentFileState state) {
  auto it = entries_.find(path);
  if (it == entries_.end()) return false;
  Entry& entry = it->second;
  entry.in_flight = false;
  const bool changed = !(entry.state == state);
  entry.state = state;
  // Both flags are cleared before the new check: with in_flight still set it would only be marked,
  // and an uncleared again would repeat checks without end.
  const bool again = entry.again;
  entry.again = false;
  if (again) check(it->first);
  return changed;
}

bool RecentFiles::in_flight(const std::filesystem::path& path) const {
  auto it = entries_.find(path);
  return it != entries_.end() && it->second.in_flight;
}

std::optional<std::string> recent_time_text(FileTime file, std::time_t now) {
  const std::time_t file_seconds = static_cast<std::time_t>(file.seconds);
  std::tm file_tm{}, now_tm{};
  if (::localtime_r(&file_seconds, &file_tm) == nullptr || ::localtime_r(&now, &now_tm) == nullptr)
    return std::nullopt;
  const std::int64_t file_year = std::int64_t{file_tm.tm_year} + 1900;
  const std::int64_t now_year = std::int64_t{now_tm.tm_year} + 1900;
  // Counts calendar days, not elapsed time: a file from 23:59 seen at 00:01 gives -1 and reads as
  // yesterday. Dates in the future fall through to the day and month.
  const std::int64_t d = days_from_civil(file_year, file_tm.tm_mon + 1, file_tm.tm_mday) -
                         days_from_civil(now_year, now_tm.tm_mon + 1, now_tm.tm_mday);
  const std::string time = two_digits(file_tm.tm_hour) + ":" + two_digits(file_tm.tm_min);
  if (d == 0) return fill_placeholders(home_text(HomeText::Today), {{"time", time}});
  if (d == -1) return fill_placeholders(home_text(HomeText::Yesterday), {{"time", time}});
  const std::string day = std::to_string(file_tm.tm_mday);
  const std::string month = month_name(file_tm.tm_mon);
  if (file_year == now_year) return fill_placeholders(home_text(HomeText::DayMonth), {{"day", day}, {"month", month}});
  const std::string year = std::to_string(file_year);
  return fill_placeholders(home_text(HomeText::DayMonthYear), {{"day", day}, {"month", month}, {"year", year}});
}

RecentCardText recent_card_text(const std::filesystem::path& path, const std::optional<std::string>& time_text) {
  RecentCardText text;
  text.title = display_file_name(path);
  if (path.has_parent_path()) text.folder = display_file_name(path.parent_path());
  const std::size_t dot = text.title.rfind('.');
  // A leading dot starts no extension, so ".profile" has none, while "archive.tar.gz" gives "GZ".
  // The name ".." needs its own test because its last dot is at 1.
  if (dot != std::string::npos && dot != 0 && text.title != "..") {
    text.extension = text.title.substr(dot + 1);
    // Only ASCII letters are raised; the bytes of other characters stay as they are.
    for (char& c : text.extension)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (time_text && !text.folder.empty())
    text.subtitle = text.folder + ", " + *time_text;
  else if (time_text)
    text.subtitle = *time_text;
  else
    text.subtitle = text.folder;
  return text;
}

}  // namespace shell::home
