/*
 * Builds the records of the sample photos and looks for copies of a sample already on disk. Two
 * function-local tables hold the picture bytes: install_sample_pictures fills them, and
 * new_sample_photo and sample_photos read them, so records built earlier have empty byte spans.
 * Names and heights are constants here, while titles, descriptions and captions come from the
 * current language's words at the same index. On disk, sample_folder_entries lists a folder and
 * find_named_file tries the sample's file name under each entry, comparing whole contents.
 */
#include "shell/learn/samples.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shell/language.h"
#include "shell/learn/content/words.h"
#include "shell/placeholders.h"

namespace shell::learn {
namespace {

struct SampleFacts {
  std::string_view id;
  std::string_view file_name;
  std::uint32_t height;
};

// The position in this table is the key that ties everything together: the same index picks the
// photo bytes, the thumbnail and the translated words, so a reordering must be made in all of
// them.
constexpr std::array<SampleFacts, kSampleCount> kSamples{{
    {"frontenac", "Chateau at dusk.jpg", 1181},
    {"champlain", "Old street at night.jpg", 1871},
    {"sailboat", "Sailboat at sunset.jpg", 1299},
    {"lavender", "Lavender field.jpg", 1155},
    {"stable", "Horse by the stable.jpg", 1388},
    {"kayaks", "Kayaks in the valley.jpg", 1291},
    {"field", "Field at sunset.jpg", 1337},
}};

// The sample table; its bytes arrive with install_sample_pictures.
std::array<SampleFile, kSampleCount>& sample_files() {
  // Static storage keeps the table at one address for the life of the program, which the
  // companions span of each record relies on.
  static std::array<SampleFile, kSampleCount> files = [] {
    std::array<SampleFile, kSampleCount> made;
    for (std::size_t i = 0; i < kSampleCount; ++i) made[i] = {kSamples[i].file_name, {}};
    return made;
  }();
  return files;
}

std::array<std::span<const std::uint8_t>, kSampleCount>& sample_thumbnails() {
  static std::array<std::span<const std::uint8_t>, kSampleCount> thumbnails;
  return thumbnails;
}

// Whether the open file holds exactly these bytes.
bool same_content(int fd, std::span<const std::uint8_t> bytes) {
  std::uint8_t chunk[65536];
  std::size_t at = 0;
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // At the end of the file everything read has matched, so only the total is left to check; a
    // file that ended early is refused here.
    if (got == 0) return at == bytes.size();
    const auto length = static_cast<std::size_t>(got);
    // The length is tested first, so memcmp cannot run past the expected bytes even if the file
    // grew after its size was taken.
    if (at + length > bytes.size() || std::memcmp(chunk, bytes.data() + at, length) != 0) return false;
    at += length;
  }
}

}  // namespace

void install_sample_pictures(const SamplePictures& pictures) {
  for (std::size_t i = 0; i < kSampleCount; ++i) sample_files()[i].bytes = pictures.photos[i];
  sample_thumbnails() = pictures.thumbnails;
}

SamplePhoto new_sample_photo(std::string_view caption_message, std::string id, std::string title,
                             std::string description, std::uint32_t height, std::size_t index,
                             std::span<const std::uint8_t> thumbnail) {
  const std::string size = std::to_string(kSampleWidth) + " \u00D7 " + std::to_string(height) + " px";
  SamplePhoto sample;
  sample.id = std::move(id);
  sample.title = std::move(title);
  sample.description = std::move(description);
  sample.caption = fill_placeholders(caption_message, {{"size", size}});
  // An index of kSampleCount or more throws std::out_of_range. The record copies the file's span
  // as it is now, while companions views the shared table itself.
  sample.file = sample_files().at(index);
  sample.companions = sample_files();
  sample.thumbnail = thumbnail;
  return sample;
}

std::vector<SamplePhoto> sample_photos() {
  const content::Words& words = content::words(language_index());
  std::vector<SamplePhoto> samples;
  samples.reserve(kSampleCount);
  for (std::size_t i = 0; i < kSampleCount; ++i)
    samples.push_back(new_sample_photo(words.sample_caption, std::string(kSamples[i].id),
                                       std::string(words.samples[i].title), std::string(words.samples[i].description),
                                       kSamples[i].height, i, sample_thumbnails()[i]));
  return samples;
}

std::optional<std::filesystem::path> find_named_file(std::span<const std::filesystem::path> entries,
                                                     std::string_view file_name, std::span<const std::uint8_t> bytes) {
  for (const std::filesystem::path& entry : entries) {
    std::filesystem::path candidate = entry / file_name;
    // O_NONBLOCK keeps the open from waiting for a writer when the name belongs to a FIFO. An
    // entry that is not a folder simply fails to open and is skipped.
    const int fd = ::open(candidate.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    // The checks go from cheap to costly: type and size are taken from the open descriptor, and
    // the contents are read only when the size agrees.
    const bool found = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                       static_cast<std::uint64_t>(info.st_size) == bytes.size() && same_content(fd, bytes);
    ::close(fd);
    if (found) return candidate;
  }
  return std::nullopt;
}

std::optional<std::vector<std::filesystem::path>> sample_folder_entries(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return std::nullopt;
  std::vector<std::filesystem::path> entries;
  for (const auto end = std::filesystem::directory_iterator(); it != end; it.increment(error)) {
    // An error part-way through ends the listing but keeps the entries gathered so far; none is
    // returned only when the iterator cannot be created.
    if (error) break;
    entries.push_back(it->path());
  }
  return entries;
}

}  // namespace shell::learn
