#pragma once
// The start screen's knowledge of its recent files: whether each still
// exists and when it changed (read in the background, at most one check per
// path at a time), which previews were loaded for which version of a file,
// and the texts of a recent card.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace shell::home {

// A modification time: seconds and nanoseconds since the Unix epoch.
struct FileTime {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
  friend bool operator==(const FileTime&, const FileTime&) = default;
};

struct RecentFileState {
  enum class Kind : std::uint8_t { Checking, Missing, Present };
  Kind kind = Kind::Checking;
  std::optional<FileTime> time;  // only when present, and only a valid one

  static RecentFileState checking() { return {}; }
  static RecentFileState missing() { return {Kind::Missing, std::nullopt}; }
  static RecentFileState present(std::optional<FileTime> time) { return {Kind::Present, time}; }
  friend bool operator==(const RecentFileState&, const RecentFileState&) = default;
};

// Reads a path's metadata following links: a path that is not there is
// missing; any other failure, or an invalid time, is present without time.
// Blocks: it runs in the background.
RecentFileState read_recent_file_state(const std::filesystem::path& path);

// Paths equal component by component, and a hash that agrees with it.
std::size_t hash_path(const std::filesystem::path& path);
struct PathHash {
  std::size_t operator()(const std::filesystem::path& path) const { return hash_path(path); }
};
struct PathEqual {
  bool operator()(const std::filesystem::path& a, const std::filesystem::path& b) const;
};
template <class Value>
using PathMap = std::unordered_map<std::filesystem::path, Value, PathHash, PathEqual>;

// The states of the recent files and their checks. It starts a check through
// the given function, which reads the state in the background and hands it
// to store_answer on this thread.
class RecentFiles {
 public:
  using StartCheck = std::function<void(const std::filesystem::path& path)>;
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kRecheckEvery{2};

  explicit RecentFiles(StartCheck start_check) : start_check_(std::move(start_check)) {}

  // The frame's upkeep: forgets paths the host no longer lists (`forget`
  // also gets them, for caches beside this one), asks for every known path
  // again at most every two seconds, and gives the listed paths not known to
  // be missing, in the host's order.
  std::vector<std::filesystem::path> upkeep(std::span<const std::filesystem::path> listed, Clock::time_point now,
                                            const std::function<void(const std::filesystem::path&)>& forget = {});

  // The state of a path; a path seen for the first time reads as checking
  // and its first check starts.
  RecentFileState state(const std::filesystem::path& path);
  // Starts a check of a known path, or marks it for one more when a check runs.
  void check(const std::filesystem::path& path);
  // Stores the answer of a check; true when the stored state changed (the
  // screen is then redrawn). Starts the check that was asked for meanwhile.
  bool store_answer(const std::filesystem::path& path, RecentFileState state);

  // When the known paths are next due to be asked for again; none while
  // there is no known path (or before the first upkeep).
  std::optional<Clock::time_point> recheck_due() const;

  std::size_t size() const { return entries_.size(); }
  bool in_flight(const std::filesystem::path& path) const;

 private:
  struct Entry {
    RecentFileState state;
    bool in_flight = false;
    bool again = false;
  };
  StartCheck start_check_;
  PathMap<Entry> entries_;
  std::optional<Clock::time_point> checked_at_;
};

// The preview pictures of recent files, one per path and modification stamp.
template <class Picture>
class RecentPreviews {
 public:
  enum class State : std::uint8_t { Pending, Loaded, None };
  struct Entry {
    std::optional<FileTime> stamp;
    State state = State::Pending;
    std::optional<Picture> picture;
  };

  // What a card shows for a path in a given state: the loaded picture, if
  // any. For a present file without an entry of its current stamp, makes a
  // pending entry and returns true in `start_load`.
  const Picture* show(const std::filesystem::path& path, const RecentFileState& state, bool& start_load) {
    start_load = false;
    auto it = entries_.find(path);
    if (state.kind != RecentFileState::Kind::Present) return it != entries_.end() ? loaded(it->second) : nullptr;
    if (it != entries_.end() && it->second.stamp == state.time) return loaded(it->second);
    entries_.insert_or_assign(path, Entry{state.time, State::Pending, std::nullopt});
    start_load = true;
    return nullptr;
  }
  // A finished load: stored only while the entry still waits for this stamp.
  bool store(const std::filesystem::path& path, std::optional<FileTime> stamp, std::optional<Picture> picture) {
    auto it = entries_.find(path);
    if (it == entries_.end() || it->second.stamp != stamp) return false;
    it->second.state = picture ? State::Loaded : State::None;
    it->second.picture = std::move(picture);
    return true;
  }
  void forget(const std::filesystem::path& path) { entries_.erase(path); }
  const Entry* entry(const std::filesystem::path& path) const {
    auto it = entries_.find(path);
    return it == entries_.end() ? nullptr : &it->second;
  }

 private:
  static const Picture* loaded(const Entry& e) { return e.state == State::Loaded ? &*e.picture : nullptr; }
  PathMap<Entry> entries_;
};

// "Today, 09:05", "Yesterday, 23:59", "3 Mar" or "3 Mar 2023" by the local
// calendar of the system's time zone; none when a time has no local date.
std::optional<std::string> recent_time_text(FileTime file, std::time_t now);

// The texts of a recent card.
struct RecentCardText {
  std::string title;      // the file name
  std::string folder;     // the parent folder's own name
  std::string extension;  // in capitals; empty when there is none
  std::string subtitle;   // folder and time, joined by ", "
};
RecentCardText recent_card_text(const std::filesystem::path& path, const std::optional<std::string>& time_text);

// Previews larger than this are not decoded.
inline constexpr std::size_t kMaxPreviewBytes = 16 * 1024 * 1024;

}  // namespace shell::home
