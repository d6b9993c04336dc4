#pragma once
// ONNX Runtime through its C interface, loaded at run time from a checked
// library file: one environment per process, sessions made from the bytes of
// a checked model file, float tensors in and out.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "shell/ml/error.h"

namespace photo_app::masks::detect {

using shell::ml::ModelError;

// Loads the runtime library from an open, checked descriptor (so the file
// that was hashed is the file that runs) unless a runtime is loaded already,
// and makes the one environment ("suite", telemetry off). Unavailable
// errors: "the ONNX Runtime library could not be loaded: …", "ONNX Runtime:
// …". Safe on any thread.
base::Result<void, ModelError> load_onnx_runtime(int library_fd);

// Whether the library and the environment are there.
bool onnx_runtime_loaded();

// The runtime's own version text, once loaded.
std::string onnx_runtime_version();

struct OutputTensor {
  std::vector<std::int64_t> shape;
  std::vector<float> data;
};

// One opened model. Runs of one session are serialised by the caller.
class OnnxSession {
 public:
  ~OnnxSession();
  OnnxSession(const OnnxSession&) = delete;
  OnnxSession& operator=(const OnnxSession&) = delete;

  // A session from the model's bytes, with the intra-op thread count; Model
  // errors carry the runtime's text, "the model has no input" without inputs.
  // Unavailable "the ONNX Runtime library is not loaded" before a runtime is.
  static base::Result<std::unique_ptr<OnnxSession>, ModelError> open(std::span<const std::uint8_t> model_bytes,
                                                                   int intra_op_threads);

  const std::string& first_input() const { return inputs_.front(); }
  const std::vector<std::string>& outputs() const { return outputs_; }

  // Runs with one float tensor bound to the first input and every output
  // asked for; answers the last output, which must be a float tensor.
  base::Result<OutputTensor, ModelError> run_last_output(std::span<float> input, std::span<const std::int64_t> shape);

 private:
  OnnxSession() = default;
  void* session_ = nullptr;  // OrtSession
  std::vector<std::string> inputs_;
  std::vector<std::string> outputs_;
};

// Online processors clamped to 2..8, or 4 when they cannot be counted.
int mask_model_threads();

}  // namespace photo_app::masks::detect
