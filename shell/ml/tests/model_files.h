#pragma once
// Model folders for tests: files with known content written into a
// temporary models folder, and models that name them.

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "shell/ml/files.h"
#include "shell/ml/manifest.h"

namespace shell::ml::testing {

inline std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[32];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : digest) {
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 15]);
  }
  return text;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline ModelFile file_of(std::string name, std::string_view bytes, std::optional<std::string> platform = {}) {
  ModelFile file;
  file.name = std::move(name);
  file.platform = std::move(platform);
  file.size = bytes.size();
  file.sha256 = sha256_hex(bytes);
  return file;
}

inline Model model_of(std::string id, std::vector<ModelFile> files, std::optional<std::string> needs = {}) {
  Model model;
  model.id = id;
  model.name = id + "-folder";
  model.version = "1";
  model.kind = ModelKind::Subject;
  model.needs = std::move(needs);
  model.file = std::move(files);
  return model;
}

// Links `file` into a models folder as the model's first file for this
// computer, where the program looks for it.
inline void link_model_file(const std::filesystem::path& models, const Model& model, const std::filesystem::path& file) {
  std::filesystem::create_directories(model_version_folder(models, model));
  std::filesystem::create_symlink(file, model_file_path(models, model, *files_for_this_platform(model).front()));
}

// A fresh folder under the test temporary folder, removed when it goes.
class TempFolder {
 public:
  explicit TempFolder(std::string_view name)
      : path_(std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace shell::ml::testing
