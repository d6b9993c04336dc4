#pragma once
// The models manifest: the one built-in list of the machine-learning models
// that can be downloaded, with the address below which their files lie. It is
// read strictly, checked against fixed rules and kept for the whole process;
// everything that asks about models works from it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace shell::ml {

enum class ModelKind : std::uint8_t { Speech = 0, Subject = 1, People = 2, Language = 3, Translate = 4, Runtime = 5 };

// The `kind` texts, indexed by value.
std::string_view model_kind_name(ModelKind kind);

struct ModelFile {
  std::string name;                     // a safe name
  std::optional<std::string> platform;  // absent: every computer
  std::uint64_t size = 0;               // 1 to 4 GiB
  std::string sha256;                   // 64 lowercase hexadecimal digits
  std::optional<std::string> upstream;
  std::optional<std::string> archive;
  std::optional<std::string> archive_sha256;
  std::optional<std::string> member;
};

struct Model {
  std::string id;       // a-z, 0-9 and "-", 1 to 48 bytes; unique
  std::string name;     // the model's folder; unique
  std::string version;  // the folder of this version inside it
  ModelKind kind = ModelKind::Runtime;
  std::uint8_t quality = 0;
  std::optional<std::string> needs;  // id of a model that must be present too
  std::string licence;
  std::string weights_licence;
  std::string project;
  std::string source;
  std::vector<ModelFile> file;  // 1 to 16, in a fixed order
};

struct ModelManifest {
  std::uint32_t format = 1;
  std::string base_url;     // https://… without a trailing "/"
  std::vector<Model> model;  // 1 to 64, in a fixed order
};

inline constexpr std::size_t kMaxManifestText = 262'144;

// Reads and validates a manifest text. The error is a rule's own text
// ("too large", "format 2", "people needs runtime", …) or what the TOML
// reading found, with its line and column.
base::Result<ModelManifest> read_model_manifest(std::string_view text);

// The first rule the parsed manifest breaks, if any.
std::optional<std::string> manifest_rule_broken(const ModelManifest& manifest);

// Whether a text may become a folder or file name and a part of an address:
// 1 to 96 bytes of ASCII letters, digits, "-", "." and "_", not starting
// with ".".
bool is_safe_name(std::string_view name);

// The built-in manifest, read on the first call; a built-in text that does
// not read ends the process as an internal failure.
const ModelManifest& model_manifest();

// The built-in text, restored from its scrambled form.
std::string builtin_manifest_text();

// The first model with this id (compared byte for byte), or null.
const Model* find_model(std::span<const Model> models, std::string_view id);

}  // namespace shell::ml
