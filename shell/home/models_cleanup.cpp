/*
 * Records the subfolders this build uses in its own catalogue, then deletes subfolders that no
 * catalogue in use names. The lines of this build and of every readable, young enough catalogue
 * flow into one KeepSet, and that set alone decides which subfolders stay. It must therefore be
 * complete before the first subfolder goes, which fixes the order of steps in clean_models_folder.
 * The helpers work on entry names relative to an open folder descriptor and skip whatever fails,
 * so a failure leaves things in place.
 */
#include "shell/home/models_cleanup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <system_error>

#include "json/utf8.h"
#include "shell/atomic_file.h"
#include "shell/folder_walk.h"

namespace shell::home {
namespace {

using Clock = std::chrono::system_clock;
using KeepSet = std::set<std::string, std::less<>>;

// Cuts the text at each "\n". A "\r" goes only when a "\n" follows it, so "a/b\r\nc" gives "a/b"
// and "c", while a last line without a line end is kept as it stands. Blank lines enter the set
// too, but match nothing, since every key looked up contains a "/".
void add_lines(std::string_view text, KeepSet& keep) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty() || end != std::string_view::npos) keep.emplace(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// Over the limit: the file's time, links followed, lies more than `limit`
// before now. No age (unreadable, invalid or in the future) is never over.
bool older_than(int folder_fd, const std::string& name, Clock::time_point now, std::chrono::seconds limit) {
  struct stat info{};
  if (::fstatat(folder_fd, name.c_str(), &info, 0) != 0) return false;
  // Nanoseconds outside one second make the time invalid, and an invalid time must not lead to a
  // deletion.
  if (info.st_mtim.tv_nsec < 0 || info.st_mtim.tv_nsec > 999'999'999) return false;
  const auto modified = Clock::time_point(std::chrono::duration_cast<Clock::duration>(
      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
  if (modified > now) return false;
  // The comparison is strict: with a limit of 86,400 seconds, a file exactly that old stays and
  // one any older goes.
  return now - modified > limit;
}

// A catalogue's text. Its own size is checked first; its target is read
// (a catalogue may be a link) only when that is a regular file, through a
// descriptor that cannot block, and never beyond the limit.
std::optional<std::string> read_catalogue(int folder_fd, const std::string& name) {
  struct stat own{};
  // Without following, a link reports the length of its target path here, so the target's size
  // needs the second check after opening.
  if (::fstatat(folder_fd, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  if (static_cast<std::uint64_t>(own.st_size) > kMaxCatalogueBytes) return std::nullopt;
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a pipe, and O_NOCTTY
  // keeps a terminal from becoming the controlling one.
  const int fd = ::openat(folder_fd, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  FolderFd file(fd);
  struct stat opened{};
  // Type and size are asked of the open descriptor, not of the name, which may point elsewhere by
  // now.
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) return std::nullopt;
  if (static_cast<std::uint64_t>(opened.st_size) > kMaxCatalogueBytes) return std::nullopt;
  // One byte more than the limit: a file that has grown fills 65,537 bytes and is told apart from
  // one of exactly 65,536.
  std::string text(kMaxCatalogueBytes + 1, '\0');
  std::size_t length = 0;
  while (length < text.size()) {
    const ssize_t n = ::read(fd, text.data() + length, text.size() - length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    length += static_cast<std::size_t>(n);
  }
  if (length > kMaxCatalogueBytes) return std::nullopt;  // grew while it was read
  text.resize(length);
  // One invalid sequence rejects the whole catalogue, so none of its lines reach the keep set.
  if (!json::utf8_valid(text)) return std::nullopt;
  return text;
}

void read_catalogues(const std::filesystem::path& folder, Clock::time_point now, KeepSet& keep) {
  FolderFd catalogues(open_folder_no_follow(folder.c_str()));
  if (!catalogues.valid()) return;
  for (const std::string& name : entry_names(catalogues.get())) {
    // Age is judged before reading, so an expired catalogue no longer protects anything. For a
    // link the target's time counts, but only the link is removed.
    if (older_than(catalogues.get(), name, now, kCatalogueLifetime)) {
      ::unlinkat(catalogues.get(), name.c_str(), 0);
      continue;
    }
    if (auto text = read_catalogue(catalogues.get(), name)) add_lines(*text, keep);
  }
}

// unlinkat without AT_REMOVEDIR does not remove folders, so only files and links go from here.
void remove_stale_partials(const std::filesystem::path& folder, Clock::time_point now) {
  FolderFd partial(open_folder_no_follow(folder.c_str()));
  if (!partial.valid()) return;
  for (const std::string& name : entry_names(partial.get()))
    if (older_than(partial.get(), name, now, kPartialLifetime)) ::unlinkat(partial.get(), name.c_str(), 0);
}

// A subfolder nobody keeps: a link goes itself, a folder with everything
// inside it; a plain file stays.
void remove_unkept(int model_fd, const std::string& name) {
  struct stat info{};
  // The entry itself must be examined: if links were followed, a link to a folder would look like
  // a folder and the contents of its target would be deleted.
  if (::fstatat(model_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (S_ISLNK(info.st_mode)) {
    ::unlinkat(model_fd, name.c_str(), 0);
  } else if (S_ISDIR(info.st_mode)) {
    FolderFd entry(open_same_folder(model_fd, name, info));
    if (!entry.valid()) return;
    // AT_REMOVEDIR removes only an empty folder, so the contents go first; if something inside
    // remains, the folder stays too.
    remove_folder_contents(entry.get());
    ::unlinkat(model_fd, name.c_str(), AT_REMOVEDIR);
  }
}

// Looks only inside the folders of the given models, so a folder of a model this build doesn't
// know is left alone, whatever the catalogues say.
void remove_unlisted_subfolders(const std::filesystem::path& models_folder, std::span<const ModelFolder> models,
                                const KeepSet& keep) {
  FolderFd top(open_folder_no_follow(models_folder.c_str()));
  if (!top.valid()) return;
  for (const ModelFolder& model : models) {
    FolderFd folder(open_folder_no_follow_at(top.get(), model.folder.c_str()));
    if (!folder.valid()) continue;
    for (const std::string& name : entry_names(folder.get())) {
      // Catalogues that are not valid UTF-8 are rejected on reading, so none could list such a
      // name; it is left in place.
      if (!json::utf8_valid(name)) continue;
      // The key must have the form catalogue_text writes: folder "m" and subfolder "v2" are listed
      // as "m/v2".
      if (keep.contains(model.folder + "/" + name)) continue;
      remove_unkept(folder.get(), name);
    }
  }
}

bool is_kept_character(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

std::string catalogue_text(std::span<const ModelFolder> models) {
  std::string text;
  for (const ModelFolder& model : models) text.append(model.folder).append("/").append(model.subfolder).append("\n");
  return text;
}

std::string catalogue_name(std::string_view bundle_id) {
  std::string name;
  std::size_t characters = 0;
  // Counts characters, not bytes. Each adds one byte to the name, so "com.é x" becomes "com.__x"
  // and the result never exceeds 96 bytes.
  for (std::size_t i = 0; i < bundle_id.size() && characters < kMaxCatalogueName; ++characters) {
    const unsigned char c = static_cast<unsigned char>(bundle_id[i]);
    if (c < 0x80) {
      name.push_back(is_kept_character(c) ? static_cast<char>(c) : '_');
      ++i;
      continue;
    }
    // A character outside ASCII becomes one "_"; a byte that starts no
    // character counts as one.
    const auto* p = reinterpret_cast<const unsigned char*>(bundle_id.data());
    const std::size_t length = json::utf8_sequence(p + i, p + bundle_id.size());
    name.push_back('_');
    // A length of 0 marks an invalid sequence; stepping one byte keeps the loop moving.
    i += length == 0 ? 1 : length;
  }
  return name;
}

void clean_models_folder(const std::filesystem::path& models_folder, std::string_view bundle_id,
                         std::span<const ModelFolder> models, Clock::time_point now) {
  const std::string text = catalogue_text(models);
  const std::filesystem::path catalogues = models_folder / ".catalogues";
  std::error_code error;
  std::filesystem::create_directories(catalogues, error);
  // A failed write is ignored, because this build's own lines are added to the set directly below.
  if (!error) (void)write_atomically(catalogues / (catalogue_name(bundle_id) + ".txt"), text);

  KeepSet keep;
  add_lines(text, keep);
  read_catalogues(catalogues, now, keep);
  remove_stale_partials(models_folder / ".partial", now);
  remove_unlisted_subfolders(models_folder, models, keep);
}

void clean_models_folder(const std::filesystem::path& models_folder, std::string_view bundle_id,
                         std::span<const ModelFolder> models) {
  clean_models_folder(models_folder, bundle_id, models, Clock::now());
}

}  // namespace shell::home
