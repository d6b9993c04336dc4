#pragma once
// The model files on disk: which of a model's files belong on this computer,
// whether a model can run here, how much its download takes, whether its
// files are there, and whether each file really is the one the manifest
// names. A file is checked once per process: the record of verified files
// remembers, with each (path, checksum) pair, the identity of the file that
// was hashed, and a file whose identity changed since is hashed again.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "shell/ml/error.h"
#include "shell/ml/manifest.h"
#include "shell/unique_fd.h"

namespace shell::ml {

// The files without a platform and those with this text apply here.
inline constexpr std::string_view kThisPlatform = "linux-x86_64";

// The model's files for this computer, in manifest order.
std::vector<const ModelFile*> files_for_this_platform(const Model& model);

// Whether the model has files here and, when it needs another model, that
// model is in the list and has files here too.
bool model_fits_this_computer(const Model& model, std::span<const Model> models);

// The bytes of the model's files for this computer plus those of the model it
// needs, whatever is already on disk.
std::uint64_t model_download_size(const Model& model, std::span<const Model> models);

// models folder / name, … / name / version, … / name / version / file name.
std::filesystem::path model_folder(const std::filesystem::path& models, const Model& model);
std::filesystem::path model_version_folder(const std::filesystem::path& models, const Model& model);
std::filesystem::path model_file_path(const std::filesystem::path& models, const Model& model, const ModelFile& file);

// A regular file (links followed) of exactly the manifest's size; reads no
// content.
bool model_file_present(const std::filesystem::path& models, const Model& model, const ModelFile& file);

// What tells one file's content from another without reading it: a file
// replaced or written since has another identity.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of an open file; none when fstat fails.
std::optional<FileIdentity> identity_of(int fd);

// One checked file, still open: callers use these very bytes (the
// descriptor), never the path again.
struct VerifiedFile {
  std::filesystem::path path;
  UniqueFd fd;
  FileIdentity identity;
};

// Opens and checks each of the model's files for this computer, in manifest
// order: NotForThisComputer without files here, NotInstalled for a file
// missing, of another size or not a regular file, Io when one cannot be
// read, Damaged (with the file's name) when its SHA-256 differs. A file
// already verified in this process with the same identity is not read.
base::Result<std::vector<VerifiedFile>, ModelError> open_verified_model_files(const std::filesystem::path& models,
                                                                             const Model& model);

// The same, answering the paths.
base::Result<std::vector<std::filesystem::path>, ModelError> verified_model_paths(const std::filesystem::path& models,
                                                                                  const Model& model);

// Adds a pair found to match, with the identity of the file that was hashed;
// an equal pair takes the newer identity.
void remember_verified_file(const std::filesystem::path& path, std::string_view sha256, const FileIdentity& identity);

// Whether the pair is remembered for a file of this identity.
bool is_verified_file(const std::filesystem::path& path, std::string_view sha256, const FileIdentity& identity);

// The bytes of model files read for checking in this process.
std::uint64_t hashed_model_bytes();

// Removes models folder / name with everything in it (a link in its place is
// removed, not followed); a folder that is not there is no error. Then
// forgets every remembered pair inside it.
base::Result<void, ModelError> delete_model_folder(const std::filesystem::path& models, std::string_view name);

}  // namespace shell::ml
