#pragma once
// Manifest texts for tests: models written as TOML tables, with the keys a
// case wants to change.

#include <string>
#include <string_view>
#include <vector>

namespace shell::ml::testing {

inline const std::string kSha = std::string(64, 'a');

struct FileSpec {
  std::string name = "model.onnx";
  std::string extra;  // more key lines, or a platform line
  std::string size = "10";
  std::string sha256 = kSha;
};

struct ModelSpec {
  std::string id;
  std::string name;  // empty: the id
  std::string version = "1";
  std::string kind = "subject";
  std::string extra;  // more key lines (needs = "…", quality = 3)
  std::vector<FileSpec> files{FileSpec{}};
};

inline std::string toml_string(std::string_view text) { return "\"" + std::string(text) + "\""; }

inline std::string model_toml(const ModelSpec& model) {
  std::string text = "[[model]]\nid = " + toml_string(model.id) + "\nname = " +
                     toml_string(model.name.empty() ? model.id : model.name) + "\nversion = " + toml_string(model.version) +
                     "\nkind = " + toml_string(model.kind) + "\n" + model.extra +
                     "licence = \"MIT\"\nweights_licence = \"MIT\"\nproject = \"https://example.org/p\"\n"
                     "source = \"test\"\n";
  for (const FileSpec& file : model.files)
    text += "[[model.file]]\nname = " + toml_string(file.name) + "\n" + file.extra + "size = " + file.size +
            "\nsha256 = " + toml_string(file.sha256) + "\n";
  return text;
}

inline std::string manifest_toml(const std::vector<ModelSpec>& models, std::string head = {}) {
  if (head.empty()) head = "format = 1\nbase_url = \"https://models.example\"\n";
  std::string text = head;
  for (const ModelSpec& model : models) text += model_toml(model);
  return text;
}

}  // namespace shell::ml::testing
