/*
 * Finds a mask by running an ONNX model on an sRGB picture. try_mask_model goes through three
 * stages: set_up opens the verified files, open_model finds or creates the session, and run_model
 * fills the input tensor, runs the session and scales its output back to the picture's size.
 * Opened models stay in a list shared by the whole process and guarded by its own lock, while each
 * model has a second lock for its runs. An empty mask means that the model ran but found nothing;
 * run_mask_model merges that with failure.
 */
#include "photo_app/masks/detect/model_route.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <mutex>

#include "photo_app/develop/parallel.h"
#include "photo_app/masks/detect/onnx_runtime.h"
#include "photo_app/masks/detect/sampling.h"
#include "shell/data_dir.h"
#include "shell/log.h"
#include "shell/ml/files.h"
#include "shell/ml/readiness.h"

namespace photo_app::masks::detect {
namespace {

using Kind = ModelError::Kind;
constexpr std::string_view kLogTarget = "photo_app::editor::panels";

// One opened model with the settings its input and output need. The mutex makes it immovable, so
// it is held by shared pointer, and callers can go on using it after the list's lock is released.
struct LoadedModel {
  std::string first_input;
  ModelMaskConfig config;
  std::mutex run_lock;
  std::unique_ptr<OnnxSession> session;
};

// The lock guards the list, not the runs. Entries are added but not removed, and the path is the
// key, so a model that has opened once is not read again.
struct Sessions {
  std::mutex lock;
  std::vector<std::pair<std::filesystem::path, std::shared_ptr<LoadedModel>>> models;
};

Sessions& sessions() {
  static Sessions s;
  return s;
}

// With multiple 32, 750 gives 781 / 32 × 32 = 768, and 768 stays as it is. A value of 0 gives one
// whole multiple, so a very narrow picture still has a tensor side above 0.
std::uint32_t round_up(std::uint32_t value, std::uint32_t multiple) {
  const std::uint32_t up = (value + multiple - 1) / multiple * multiple;
  return std::max(up, multiple);
}

// The whole model, read from the checked descriptor.
base::Result<std::vector<std::uint8_t>, ModelError> read_all(int fd, std::uint64_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uint64_t done = 0;
  while (done < size) {
    // pread takes its own offset, so the result does not depend on where earlier reads left the
    // descriptor. It may return fewer bytes than asked for, hence the loop, and a call interrupted
    // by a signal is simply repeated.
    const ssize_t got = ::pread(fd, bytes.data() + done, std::size_t(size - done), off_t(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return base::fail(ModelError::io_errno(errno));
    }
    // No bytes before the expected size means that the file is shorter than its recorded identity;
    // without this stop the loop would not end.
    if (got == 0) return base::fail(ModelError::io("the model file ended early"));
    done += std::uint64_t(got);
  }
  return bytes;
}

// The model pointer leads into the manifest, which must outlive this. The verified files keep
// their descriptors open, so open_model reads through those and does not open the path again.
struct Setup {
  const shell::ml::Model* model = nullptr;
  std::vector<shell::ml::VerifiedFile> model_files;
  std::vector<shell::ml::VerifiedFile> runtime_files;  // empty: no runtime path
};

base::Result<Setup, ModelError> set_up(std::string_view id, const MaskModels& where) {
  if (!where.models) return base::fail(ModelError::of(Kind::Unavailable, "no data folder"));
  const shell::ml::ModelManifest& manifest = where.manifest != nullptr ? *where.manifest : shell::ml::model_manifest();
  Setup setup;
  setup.model = shell::ml::find_model(manifest.model, id);
  if (setup.model == nullptr) return base::fail(ModelError::of(Kind::NotInstalled, std::string(id)));
  // Used for the model and for what it needs, so damage in either is noted in the same way before
  // the error goes up.
  auto checked = [&](const shell::ml::Model& model) {
    auto files = shell::ml::open_verified_model_files(*where.models, model);
    if (!files) shell::ml::note_damaged_model(files.error(), model, *where.models);
    return files;
  };
  auto own = checked(*setup.model);
  if (!own) return base::fail(std::move(own.error()));
  setup.model_files = std::move(*own);
  // A needed entry that the manifest does not list leaves runtime_files empty. That is no failure
  // yet: open_model complains only if the runtime is not loaded already.
  if (setup.model->needs)
    if (const shell::ml::Model* needed = shell::ml::find_model(manifest.model, *setup.model->needs)) {
      auto runtime_files = checked(*needed);
      if (!runtime_files) return base::fail(std::move(runtime_files.error()));
      setup.runtime_files = std::move(*runtime_files);
    }
  return setup;
}

// The list's lock is held from the search to the insertion, so two threads asking for the same
// model cannot both open it; the second waits and finds the first one's entry. The price is that
// opening one model also holds up requests for the others. A failure adds nothing to the list, so
// the next call tries again.
base::Result<std::shared_ptr<LoadedModel>, ModelError> open_model(std::string_view id, const Setup& setup) {
  Sessions& all = sessions();
  std::lock_guard guard(all.lock);
  const shell::ml::VerifiedFile& model_file = setup.model_files.front();
  for (const auto& [path, loaded] : all.models)
    if (path == model_file.path) return loaded;
  // The runtime must be loaded before a session can be made. It comes from the first file of the
  // needed entry, through the descriptor that was verified.
  if (!onnx_runtime_loaded()) {
    if (setup.runtime_files.empty())
      return base::fail(ModelError::of(Kind::Unavailable, "the ONNX Runtime library is not loaded"));
    if (auto loaded = load_onnx_runtime(setup.runtime_files.front().fd.get()); !loaded)
      return base::fail(std::move(loaded.error()));
  }
  auto bytes = read_all(model_file.fd.get(), model_file.identity.size);
  if (!bytes) return base::fail(std::move(bytes.error()));
  auto session = OnnxSession::open(*bytes, mask_model_threads());
  if (!session) return base::fail(std::move(session.error()));
  auto loaded = std::make_shared<LoadedModel>();
  loaded->first_input = (*session)->first_input();
  loaded->config = mask_model_config(id);
  loaded->session = std::move(*session);
  all.models.emplace_back(model_file.path, loaded);
  return loaded;
}

std::string shape_text(const std::vector<std::int64_t>& shape) {
  std::string text = "[";
  for (std::size_t i = 0; i < shape.size(); ++i) text += (i ? ", " : "") + std::to_string(shape[i]);
  return text + "]";
}

base::Result<std::vector<std::uint8_t>, ModelError> run_model(LoadedModel& model, std::span<const std::uint8_t> rgba,
                                                               std::uint32_t width, std::uint32_t height) {
  // Both limits apply: 20000 × 20000 is exactly 400 million and passes, while 30000 × 20000 has
  // sides within range but too many pixels. The product is taken in 64 bits.
  if (width < 1 || height < 1 || width > 30000 || height > 30000 || std::uint64_t(width) * height > 400'000'000)
    return base::fail(
        ModelError::of(Kind::Input, std::to_string(width) + " x " + std::to_string(height) + " pixels"));
  if (rgba.size() < std::size_t(width) * height * 4)
    return base::fail(ModelError::of(Kind::Input, "the picture data is shorter than its size"));
  const TensorSize size = mask_tensor_size(model.config, width, height);
  std::vector<float> tensor = fill_mask_tensor(model.config, rgba, width, height, size);
  const std::int64_t shape[4] = {1, 3, size.height, size.width};
  // Only the run itself is under the model's lock. Filling the tensor and scaling the output work
  // on local data, so several calls can do that at once.
  base::Result<OutputTensor, ModelError> output = [&] {
    std::lock_guard guard(model.run_lock);
    return model.session->run_last_output(tensor, shape);
  }();
  if (!output) return base::fail(std::move(output.error()));
  const std::vector<std::int64_t>& dims = output->shape;
  // The last two dimensions are taken as height and width, whatever comes before them. Both must
  // fit 32 bits, as they are narrowed just below.
  if (dims.size() < 2 || dims[dims.size() - 1] < 1 || dims[dims.size() - 2] < 1 ||
      dims[dims.size() - 1] > std::int64_t(UINT32_MAX) || dims[dims.size() - 2] > std::int64_t(UINT32_MAX))
    return base::fail(ModelError::of(Kind::Model, "unexpected output shape " + shape_text(dims)));
  auto mask = model_output_to_mask(model.config.logistic, output->data, std::uint32_t(dims[dims.size() - 1]),
                                   std::uint32_t(dims[dims.size() - 2]), width, height);
  if (!mask) return mask;
  // The empty vector is a success with nothing found, which keeps it apart from an error; a real
  // mask has at least one byte because both sides are at least 1.
  if (!model_found(*mask)) return std::vector<std::uint8_t>{};
  return mask;
}

}  // namespace

// Any id other than "people" gets the fixed-size input, the per-channel mean and deviation, and
// the logistic step on the output.
ModelMaskConfig mask_model_config(std::string_view id) {
  ModelMaskConfig config;
  if (id == "people") {
    config.long_side_mode = true;
    return config;
  }
  const float mean[3] = {0.485f, 0.456f, 0.406f}, deviation[3] = {0.229f, 0.224f, 0.225f};
  std::copy(mean, mean + 3, config.mean);
  std::copy(deviation, deviation + 3, config.deviation);
  config.logistic = true;
  return config;
}

// In long-side mode the proportions are kept up to the rounding: with a long side of 1000 and a
// multiple of 32, 4000 × 3000 scales to 1000 × 750 and becomes 1024 × 768. The fixed mode
// stretches the picture to its size. Nothing is padded in either mode, so model_output_to_mask can
// undo the change by scaling alone.
TensorSize mask_tensor_size(const ModelMaskConfig& config, std::uint32_t width, std::uint32_t height) {
  if (!config.long_side_mode) return {config.fixed_width, config.fixed_height};
  const double scale = double(config.long_side) / double(std::max(width, height));
  return {round_up(std::uint32_t(std::round(width * scale)), config.multiple),
          round_up(std::uint32_t(std::round(height * scale)), config.multiple)};
}

std::vector<float> fill_mask_tensor(const ModelMaskConfig& config, std::span<const std::uint8_t> rgba,
                                    std::uint32_t width, std::uint32_t height, TensorSize size) {
  // The tensor holds three whole planes one after the other, red, green and blue, to match the
  // shape 1, 3, height, width that run_model passes. Alpha is left out.
  const std::size_t plane = std::size_t(size.width) * size.height;
  std::vector<float> tensor(plane * 3);
  struct Tap {
    std::uint32_t i0, i1;
    float t;
  };
  auto taps = [](std::uint32_t count, std::uint32_t source) {
    std::vector<Tap> out(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      // Pixel centres are matched, not corners. For 2 outputs from 4 pixels, output 0 lies at 0.5
      // × 4 / 2 - 0.5 = 0.5, halfway between pixels 0 and 1, and output 1 at 2.5. The clamp keeps
      // the ends on the edge pixels, where i1 may equal i0.
      const double f = std::clamp((i + 0.5) * source / count - 0.5, 0.0, double(source - 1));
      const std::uint32_t i0 = std::uint32_t(f);
      out[i] = {i0, std::min(i0 + 1, source - 1), float(f - i0)};
    }
    return out;
  };
  const std::vector<Tap> columns = taps(size.width, width), rows = taps(size.height, height);
  float scale[3], offset[3];
  for (int c = 0; c < 3; ++c) {
    // This folds (v / 255 - mean) / deviation into one multiplication and one subtraction per
    // value, so deviation must not be 0.
    scale[c] = 1.0f / (255.0f * config.deviation[c]);
    offset[c] = config.mean[c] / config.deviation[c];
  }
  // Each row writes only its own stretch of the three planes, so the rows can run in parallel
  // without a lock.
  develop::parallel_rows(size.height, [&](std::size_t y) {
    const Tap& row = rows[y];
    const std::uint8_t* r0 = rgba.data() + std::size_t(row.i0) * width * 4;
    const std::uint8_t* r1 = rgba.data() + std::size_t(row.i1) * width * 4;
    float* out[3];
    for (int c = 0; c < 3; ++c) out[c] = tensor.data() + plane * c + std::size_t(y) * size.width;
    for (std::uint32_t x = 0; x < size.width; ++x) {
      const Tap& col = columns[x];
      for (int c = 0; c < 3; ++c) {
        const float a = r0[col.i0 * 4 + c], b = r0[col.i1 * 4 + c];
        const float d = r1[col.i0 * 4 + c], e = r1[col.i1 * 4 + c];
        const float top = a + (b - a) * col.t;
        const float bottom = d + (e - d) * col.t;
        out[c][x] = (top + (bottom - top) * row.t) * scale[c] - offset[c];
      }
    }
  });
  return tensor;
}

base::Result<std::vector<std::uint8_t>, ModelError> model_output_to_mask(bool logistic, std::span<const float> data,
                                                                          std::uint32_t ow, std::uint32_t oh,
                                                                          std::uint32_t width, std::uint32_t height) {
  // More data than one plane is accepted, and only the first ow × oh values are used.
  if (ow == 0 || oh == 0 || data.size() < std::size_t(ow) * oh)
    return base::fail(ModelError::of(Kind::Model, "the model answered with too little"));
  // The first plane, each value made a coverage once.
  std::vector<float> plane(data.begin(), data.begin() + std::ptrdiff_t(std::size_t(ow) * oh));
  develop::parallel_rows(oh, [&](std::size_t row) {
    for (float& v : std::span<float>(plane.data() + row * ow, ow)) {
      // The logistic step comes before the scaling, so coverages are blended and not raw scores: a
      // score of 0 becomes 0.5. A value that is still not finite counts as no coverage, since
      // clamp would let NaN through into the mask.
      if (logistic) v = 1.0f / (1.0f + std::exp(-v));
      v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    }
  });
  std::vector<std::uint8_t> mask(std::size_t(width) * height);
  develop::parallel_rows(height, [&](std::size_t y) {
    // The same centre rule as in fill_mask_tensor, now from the output's grid to the picture's, so
    // the mask lines up with the pixels it was made from.
    const double fy = std::clamp((y + 0.5) * oh / height - 0.5, 0.0, double(oh - 1));
    const std::uint32_t y0 = std::uint32_t(fy), y1 = std::min(y0 + 1, oh - 1);
    const float ty = float(fy - y0);
    const float* r0 = plane.data() + std::size_t(y0) * ow;
    const float* r1 = plane.data() + std::size_t(y1) * ow;
    for (std::uint32_t x = 0; x < width; ++x) {
      const double fx = std::clamp((x + 0.5) * ow / width - 0.5, 0.0, double(ow - 1));
      const std::uint32_t x0 = std::uint32_t(fx), x1 = std::min(x0 + 1, ow - 1);
      const float tx = float(fx - x0);
      const float top = r0[x0] + (r0[x1] - r0[x0]) * tx;
      const float bottom = r1[x0] + (r1[x1] - r1[x0]) * tx;
      // Adding 0.5 makes the narrowing round to nearest: a coverage of 0.5 gives 127.5 + 0.5 =
      // 128. Full coverage gives 255.5, which the clamp brings back to 255.
      const float v = (top + (bottom - top) * ty) * 255.0f + 0.5f;
      mask[std::size_t(y) * width + x] = std::uint8_t(std::clamp(v, 0.0f, 255.0f));
    }
  });
  return mask;
}

std::size_t opened_mask_models() {
  Sessions& all = sessions();
  std::lock_guard guard(all.lock);
  return all.models.size();
}

MaskModels installed_mask_models() { return MaskModels{nullptr, shell::models_dir()}; }

base::Result<std::vector<std::uint8_t>, ModelError> try_mask_model(std::string_view id,
                                                                  std::span<const std::uint8_t> rgba,
                                                                  std::uint32_t width, std::uint32_t height,
                                                                  const MaskModels& where) {
  const std::string name(id);
  auto setup = set_up(id, where);
  // A model that cannot be set up is logged as information, since it may simply not be installed;
  // failures to open or run it are warnings. The text is made before the error is moved out.
  if (!setup) {
    shell::log::info(kLogTarget, "no " + name + " model: " + shell::ml::fmt_model_error(setup.error()));
    return base::fail(std::move(setup.error()));
  }
  auto model = open_model(id, *setup);
  if (!model) {
    shell::log::warn(kLogTarget, "the " + name + " model could not open: " + shell::ml::fmt_model_error(model.error()));
    return base::fail(std::move(model.error()));
  }
  auto mask = run_model(**model, rgba, width, height);
  if (!mask) shell::log::warn(kLogTarget, "the " + name + " model failed: " + shell::ml::fmt_model_error(mask.error()));
  return mask;
}

std::optional<std::vector<std::uint8_t>> run_mask_model(std::string_view id, std::span<const std::uint8_t> rgba,
                                                        std::uint32_t width, std::uint32_t height,
                                                        const MaskModels& where) {
  auto mask = try_mask_model(id, rgba, width, height, where);
  // The reason for a failure has already been logged by try_mask_model, so here it can be dropped
  // together with the empty mask.
  if (!mask || mask->empty()) return std::nullopt;
  return std::move(*mask);
}

}  // namespace photo_app::masks::detect
