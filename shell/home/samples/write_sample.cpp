/*
 * Copies samples to disk under names not yet taken, recognises such copies by their path and
 * creates the data folder. write_sample_photo makes the target, reduces the file name to its last
 * component and splits it, then either fills a new numbered subfolder or claims a single numbered
 * file. Names are claimed by mkdir or an exclusive open, which test and create in one step, so two
 * calls running at once cannot get the same one.
 */
#include "shell/home/samples/write_sample.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "json/writer.h"
#include "shell/data_dir.h"
#include "shell/recent.h"
#include "shell/write_fully.h"

namespace shell::home {
namespace {

// Numbering starts at 1, which stands for the plain name, so the first number to appear in a name
// is 2.
constexpr int kLastNumber = 999;
constexpr const char* kNoFreeName = "no free name for the sample";

std::string system_message(int error) { return std::generic_category().message(error); }

// The last component of a file name; none when it is empty or a "." or ".."
// step.
std::optional<std::string> last_component(std::string_view file_name) {
  // Dropping the folders keeps the write inside its folder: "x/y/Trip.jpg" gives "Trip.jpg", and a
  // name ending in a slash gives nothing.
  const std::filesystem::path name = std::filesystem::path(std::string(file_name)).filename();
  const std::string text = name.string();
  if (text.empty() || text == "." || text == "..") return std::nullopt;
  return text;
}

// A missing extension differs from an empty one: "a." has an empty one and keeps its dot, so its
// second copy is "a 2.".
struct NameParts {
  std::string stem;
  std::optional<std::string> extension;
};

// Split at the last dot; a name whose only dot comes first has no extension.
NameParts split_name(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  NameParts parts;
  if (dot == std::string::npos || dot == 0) {
    parts.stem = name;
  } else {
    parts.stem = name.substr(0, dot);
    std::string extension = name.substr(dot + 1);
    // An extension that is not UTF-8 is left out, while a stem that is not becomes "Sample".
    if (json::is_valid_utf8(extension)) parts.extension = std::move(extension);
  }
  if (!json::is_valid_utf8(parts.stem)) parts.stem = "Sample";
  return parts;
}

// Creates or replaces a file inside a folder this call made, never through a
// link planted in its place.
base::Status write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, int extra_flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | extra_flags, 0666);
  if (fd < 0) return base::fail(system_message(errno));
  const bool written =
      write_fully(fd, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // Saved before close, which may set errno itself.
  const int write_error = errno;
  // Closing can report a late write failure; it counts only when the write itself succeeded, so
  // the first error is the one returned.
  if (::close(fd) != 0 && written) return base::fail(system_message(errno));
  if (!written) return base::fail(system_message(write_error));
  return {};
}

// Moves on to the next number after any mkdir failure, so a name the system refuses also ends in
// the "no free name" error.
base::Result<std::filesystem::path> new_subfolder(const std::filesystem::path& target, const std::string& stem) {
  for (int n = 1; n <= kLastNumber; ++n) {
    const std::string name = n == 1 ? stem : stem + " " + std::to_string(n);
    const std::filesystem::path folder = target / name;
    if (::mkdir(folder.c_str(), 0777) == 0) return folder;
  }
  return base::fail(kNoFreeName);
}

base::Result<std::filesystem::path> write_with_companions(const SamplePhoto& sample, const std::string& file_name,
                                                          const std::filesystem::path& target,
                                                          const std::string& stem) {
  auto folder = new_subfolder(target, stem);
  if (!folder) return base::fail(folder.error());
  // Companions come first. When one bears the sample's own name, O_TRUNC lets the sample replace
  // it afterwards.
  for (const SampleFile& companion : sample.companions) {
    const auto name = last_component(companion.file_name);
    if (!name) return base::fail("a companion needs a file name");
    if (auto written = write_file(*folder / *name, companion.bytes, O_TRUNC); !written)
      return base::fail(written.error());
  }
  const std::filesystem::path path = *folder / file_name;
  if (auto written = write_file(path, sample.sample.bytes, O_TRUNC); !written) return base::fail(written.error());
  return path;
}

base::Result<std::filesystem::path> write_alone(const SamplePhoto& sample, const std::filesystem::path& target,
                                                const NameParts& parts) {
  for (int n = 1; n <= kLastNumber; ++n) {
    std::string name = parts.stem;
    if (n > 1) name += " " + std::to_string(n);
    if (parts.extension) name += "." + *parts.extension;
    const std::filesystem::path path = target / name;
    // O_EXCL refuses a name that exists in any form, even as a link, so no earlier file is
    // overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      // Only a taken name is worth another number; other errors would most likely repeat.
      if (errno == EEXIST) continue;
      return base::fail(system_message(errno));
    }
    const auto bytes = sample.sample.bytes;
    const bool written =
        write_fully(fd, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const int write_error = errno;
    ::close(fd);
    if (!written) return base::fail(system_message(write_error));
    return path;
  }
  return base::fail(kNoFreeName);
}

}  // namespace

std::optional<std::filesystem::path> samples_dir() {
  auto data = app_data_dir();
  if (!data) return std::nullopt;
  return *data / "samples";
}

base::Result<std::filesystem::path> write_sample_photo(const SamplePhoto& sample,
                                                       const std::filesystem::path& target) {
  std::error_code error;
  // Reports no error when the folder is already there.
  std::filesystem::create_directories(target, error);
  if (error) return base::fail(error.message());

  const auto file_name = last_component(sample.sample.file_name);
  if (!file_name) return base::fail("a sample needs a file name");
  const NameParts parts = split_name(*file_name);
  // The subfolder takes the stem alone, while the file inside keeps its full name.
  if (!sample.companions.empty()) return write_with_companions(sample, *file_name, target, parts.stem);
  return write_alone(sample, target, parts);
}

bool is_sample_copy(std::span<const std::filesystem::path> paths, const std::filesystem::path& samples_folder) {
  if (paths.size() != 1) return false;
  const std::filesystem::path& path = paths[0];
  const std::filesystem::path folder = path.parent_path();
  // Two steps up from the file must be the samples folder: "samples/x/Field at sunset.jpg" leads
  // to "samples", a file lying directly in it leads one level too high.
  if (!same_path_components(folder.parent_path(), samples_folder)) return false;
  const std::string name = path.filename().string();
  if (!json::is_valid_utf8(name)) return false;
  for (const SampleFile& photo : sample_photos())
    if (photo.file_name == name) return true;
  return false;
}

base::Status ensure_data_folder(const std::filesystem::path& data_folder) {
  std::error_code error;
  if (std::filesystem::is_directory(data_folder, error)) return {};
  // Only the parents are made here, with the usual permissions; the data folder itself is made
  // below with 0700.
  std::filesystem::create_directories(data_folder.parent_path(), error);
  if (error) return base::fail(error.message());
  // EEXIST is accepted because the folder may have been made since the check above.
  if (::mkdir(data_folder.c_str(), 0700) != 0 && errno != EEXIST) return base::fail(system_message(errno));
  return {};
}

}  // namespace shell::home
