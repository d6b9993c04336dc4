/*
 * Turns a model error into a sentence or a log form by looking its kind up in one table and
 * putting the error's text into the row found.
 */
#include "shell/ml/error.h"

#include <array>
#include <cstring>
#include <string_view>

#include "shell/placeholders.h"

namespace shell::ml {
namespace {

struct KindText {
  std::string_view name;
  std::string_view message;
};

// Rows are found by the numeric value of Kind, so they must stand in the enum's order: Damaged is
// 4 and takes the fifth row.
constexpr std::array<KindText, 10> kKinds = {{
    {"Manifest", "the model list is damaged: {}"},
    {"NotInstalled", "the model {} is not downloaded"},
    {"NotForThisComputer", "the model {} is not made for this computer"},
    {"Download", "download: {}"},
    {"Damaged", "the model file {} does not match its checksum"},
    {"Io", "file: {}"},
    {"Cancelled", "cancelled"},
    {"Model", "the model could not run: {}"},
    {"Input", "the input is not usable: {}"},
    {"Unavailable", "not available here: {}"},
}};

}  // namespace

ModelError ModelError::io_errno(int error_number) { return io(std::strerror(error_number)); }

std::string fmt_model_error(const ModelError& error) {
  // An empty placeholder name stands for the bare {} in the message.
  return fill_placeholders(kKinds[static_cast<std::size_t>(error.kind)].message, {{"", error.text}});
}

std::string model_error_diagnostic(const ModelError& error) {
  const std::string_view name = kKinds[static_cast<std::size_t>(error.kind)].name;
  if (error.kind == ModelError::Kind::Cancelled) return std::string(name);
  return std::string(name) + "(\"" + error.text + "\")";
}

}  // namespace shell::ml
