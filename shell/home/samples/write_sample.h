#pragma once
// The samples folder and copying a sample into it without overwriting
// anything: every copy of a sample with companions is a new subfolder
// ("Chateau at dusk", then "Chateau at dusk 2" … "Chateau at dusk 999").

#include <filesystem>
#include <optional>
#include <span>

#include "base/result.h"
#include "shell/home/samples/sample_topics.h"

namespace shell::home {

// "samples" in the data folder; none without a home folder. The application
// record must be set.
std::optional<std::filesystem::path> samples_dir();

// Creates the target folder with its parents, then writes the sample: with
// companions into a new subfolder named after the sample's file name without
// its extension, holding every companion and the sample; without companions
// as a new file in the target folder. Returns the sample file's path. Errors:
// "a sample needs a file name", "a companion needs a file name", "no free
// name for the sample", or the system's description of a file failure.
base::Result<std::filesystem::path> write_sample_photo(const SamplePhoto& sample,
                                                       const std::filesystem::path& target);

// Whether a list of paths to open is one copied sample: exactly one path,
// whose folder lies directly in the samples folder (compared component by
// component) and whose file name is one of the seven sample file names.
bool is_sample_copy(std::span<const std::filesystem::path> paths, const std::filesystem::path& samples_folder);

// Creates a missing data folder readable by its owner only, as the rest of
// the program does, before anything is put inside it.
base::Status ensure_data_folder(const std::filesystem::path& data_folder);

}  // namespace shell::home
