#pragma once
// The model route of a detected mask: the downloaded ONNX model "people" or
// "subject" run on the working image, its answer turned into coverage bytes
// of the working image's size. Every model file and the runtime library are
// checked before use and used through the very descriptor that was checked;
// each model is opened once per process and its runs are serialised.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "shell/ml/error.h"
#include "shell/ml/manifest.h"

namespace photo_app::masks::detect {

using shell::ml::ModelError;

struct ModelMaskConfig {
  bool long_side_mode = false;  // else a fixed size
  std::uint32_t fixed_width = 1024;
  std::uint32_t fixed_height = 1024;
  std::uint32_t long_side = 512;
  std::uint32_t multiple = 32;
  float mean[3] = {0.5f, 0.5f, 0.5f};
  float deviation[3] = {0.5f, 0.5f, 0.5f};
  bool logistic = false;
};

// "people": long side 512, mean and deviation 0.5, a probability map;
// "subject" (and any other id): 1024 × 1024, the ImageNet statistics, logits.
ModelMaskConfig mask_model_config(std::string_view id);

struct TensorSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const TensorSize&, const TensorSize&) = default;
};
TensorSize mask_tensor_size(const ModelMaskConfig& config, std::uint32_t width, std::uint32_t height);

// The [1, 3, th, tw] input: the sRGB picture stretched bilinearly to the
// tensor, each channel normalised by the config.
std::vector<float> fill_mask_tensor(const ModelMaskConfig& config, std::span<const std::uint8_t> rgba,
                                    std::uint32_t width, std::uint32_t height, TensorSize size);

// The first output_width × output_height values (through the logistic
// function when asked; non-finite values 0) stretched bilinearly to
// width × height bytes. "the model answered with too little" when there are
// fewer values.
base::Result<std::vector<std::uint8_t>, ModelError> model_output_to_mask(bool logistic, std::span<const float> data,
                                                                          std::uint32_t output_width,
                                                                          std::uint32_t output_height,
                                                                          std::uint32_t width, std::uint32_t height);

// Where the models are: the manifest and the models folder.
struct MaskModels {
  const shell::ml::ModelManifest* manifest = nullptr;  // null: the built-in one
  std::optional<std::filesystem::path> models;
};
// The built-in manifest and the models folder.
MaskModels installed_mask_models();

// Coverage bytes of width × height, or none (not found, or a failure, which
// is logged; a damaged model file is also removed and remembered for
// report_damaged_model).
std::optional<std::vector<std::uint8_t>> run_mask_model(std::string_view id, std::span<const std::uint8_t> rgba,
                                                        std::uint32_t width, std::uint32_t height,
                                                        const MaskModels& where);

// The same with the reason of a failure; a model that found nothing answers
// an empty list.
base::Result<std::vector<std::uint8_t>, ModelError> try_mask_model(std::string_view id,
                                                                  std::span<const std::uint8_t> rgba,
                                                                  std::uint32_t width, std::uint32_t height,
                                                                  const MaskModels& where);

// How many models this process has opened.
std::size_t opened_mask_models();

}  // namespace photo_app::masks::detect
