#pragma once
// The one error of the model manager and the mask models. Each kind carries
// at most one text; users and logs see the kind's sentence with it filled in.

#include <cstdint>
#include <string>

namespace shell::ml {

struct ModelError {
  enum class Kind : std::uint8_t {
    Manifest,           // text: what is wrong with the model list
    NotInstalled,       // text: the model id
    NotForThisComputer, // text: the model id
    Download,           // text: the transfer's error
    Damaged,            // text: the file name
    Io,                 // text: the file system's error
    Cancelled,
    Model,        // text: why the model could not run
    Input,        // text: what is wrong with the input
    Unavailable,  // text: what is missing
  };

  Kind kind = Kind::Io;
  std::string text;

  static ModelError of(Kind kind, std::string text = {}) { return {kind, std::move(text)}; }
  static ModelError io(std::string text) { return {Kind::Io, std::move(text)}; }
  static ModelError io_errno(int error_number);

  friend bool operator==(const ModelError&, const ModelError&) = default;
};

// "the model list is damaged: …", "the model people is not downloaded", …
std::string fmt_model_error(const ModelError& error);

// The kind's name and its text, for logs: `Damaged("people.onnx")`,
// `Cancelled`.
std::string model_error_diagnostic(const ModelError& error);

}  // namespace shell::ml
