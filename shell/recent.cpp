/*
 * Edits the list of recent libraries in memory and converts it from and to JSON. Comparing,
 * removing and hashing rest on components, which splits the path's text without touching the disk;
 * push_recent_library also resolves the path through the file system. The edits do not save:
 * save_recent_files is a separate call.
 */
#include "shell/recent.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <string>
#include <string_view>
#include <system_error>

#include "json/value.h"
#include "shell/json_file.h"

namespace shell {
namespace {

// The parts are views into text, which must outlive them. "/a//b/./" gives "/", "a", "b", and
// "./a" gives ".", "a". ".." is kept as an ordinary part.
std::vector<std::string_view> components(const std::string& text) {
  std::vector<std::string_view> parts;
  std::string_view rest(text);
  // The root counts as a part of its own, so "/a" and "a" stay different.
  if (!rest.empty() && rest.front() == '/') parts.push_back("/");
  bool first = true;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty()) continue;
    // A leading "." of a relative path is kept; elsewhere "." says nothing.
    if (part == "." && !(first && parts.empty())) continue;
    parts.push_back(part);
    first = false;
  }
  return parts;
}

}  // namespace

bool same_path_components(const std::filesystem::path& a, const std::filesystem::path& b) {
  return components(a.native()) == components(b.native());
}

std::size_t hash_path_components(const std::filesystem::path& path) {
  std::size_t hash = 0xcbf29ce484222325ULL;
  // Hashing the parts instead of the raw text gives "/a/b" and "/a//b/" the same hash, as their
  // equality requires.
  for (std::string_view part : components(path.native())) {
    for (char c : part) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    // Without it, "ab/c" and "a/bc" would feed in the same bytes.
    hash = (hash ^ 0x2F) * 0x100000001b3ULL;  // a separator between components
  }
  return hash;
}

void push_recent_library(RecentList& list, const std::filesystem::path& path, std::size_t limit) {
  std::error_code error;
  // Resolving links lets two routes to one library share an entry. On failure, for instance when
  // the path does not exist, it is stored as given.
  std::filesystem::path entry = std::filesystem::canonical(path, error);
  if (error) entry = path;
  // Erasing before the insert moves a reopened library to the front instead of listing it twice.
  std::erase_if(list, [&](const std::filesystem::path& old) { return same_path_components(old, entry); });
  list.insert(list.begin(), std::move(entry));
  const std::size_t keep = std::min(limit, kRecentMax);
  // A limit of 50 keeps 20 entries; a limit of 0 empties the list, the new entry included.
  if (list.size() > keep) list.resize(keep);
}

void remove_recent_library(RecentList& list, const std::filesystem::path& path) {
  std::erase_if(list, [&](const std::filesystem::path& old) { return same_path_components(old, path); });
}

base::Result<RecentList> recent_files_from_json(std::string_view text) {
  static constexpr std::array<std::string_view, 1> kKeys = {"paths"};
  std::vector<std::string> texts;
  std::bitset<1> seen;
  auto status = read_json_document(text, [&](json::Reader& reader) {
    return read_record_members(reader, std::span(kKeys), seen,
                               [&](std::size_t, json::Reader& r) { return read_json_string_array(r, texts); });
  });
  if (!status) return base::fail(status.error());
  // Tells a missing key from an empty array, which is valid and gives an empty list.
  if (!seen[0]) return base::fail("paths is missing");
  return RecentList(texts.begin(), texts.end());
}

base::Status save_recent_files(const RecentList& list, const std::filesystem::path& data_dir) {
  json::Array paths;
  paths.reserve(list.size());
  for (const auto& path : list) paths.emplace_back(path.native());
  json::Object record;
  record.set("paths", json::Value(std::move(paths)));
  return save_json_file(data_dir / "recent.json", json::Value(std::move(record)));
}

}  // namespace shell
