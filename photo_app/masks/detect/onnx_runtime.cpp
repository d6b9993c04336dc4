/*
 * Loads ONNX Runtime with dlopen, keeps its function table and one environment in a process-wide
 * record, and runs models through that table. load_onnx_runtime has to succeed first: opening or
 * running a session asks api_if_ready for the table and gives an Unavailable error while there is
 * none. An opened session holds its input and output names, and a run uses them to bind one float
 * tensor and copy the last output into plain vectors. Failures come from the runtime as status
 * objects, which are turned into ModelError text and released.
 */
#include "photo_app/masks/detect/onnx_runtime.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include <onnxruntime_c_api.h>

namespace photo_app::masks::detect {
namespace {

using Kind = ModelError::Kind;

// State shared by the whole process, guarded by lock while it is being filled. It may be half
// filled: library and api set but env null, when the library loaded and the environment could not
// be made.
struct Runtime {
  std::mutex lock;
  void* library = nullptr;
  const OrtApi* api = nullptr;
  // Marks readiness: it is set last, so a non-null env means api is set too.
  OrtEnv* env = nullptr;
  std::string version;
};

Runtime& runtime() {
  static Runtime r;
  return r;
}

// The runtime once ready; null before. Read after the lock released, which
// is safe: the pointers are set once and never change.
const OrtApi* api_if_ready() {
  Runtime& r = runtime();
  std::lock_guard guard(r.lock);
  return r.env != nullptr ? r.api : nullptr;
}

// Consumes the status. The text belongs to the status object, so it is copied into a string before
// the release.
std::string take_message(const OrtApi* api, OrtStatus* status) {
  std::string text = api->GetErrorMessage(status);
  api->ReleaseStatus(status);
  return text;
}

// Major and minor of "1.30.0"; at least 1.24 is needed.
bool recent_enough(const char* version) {
  // The parts are compared as numbers, so "1.9.0" is refused (9 < 24) although it sorts after
  // "1.24" as text. A text without two leading numbers is refused as well.
  int major = 0, minor = 0;
  if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
  return major > 1 || (major == 1 && minor >= 24);
}

}  // namespace

// The lock is held throughout, so two threads calling at once cannot load twice: the second waits,
// then finds env set and returns. The descriptor is not closed here and is not looked at once a
// library is kept.
base::Result<void, ModelError> load_onnx_runtime(int library_fd) {
  Runtime& r = runtime();
  std::lock_guard guard(r.lock);
  if (r.env != nullptr) return {};
  // After an earlier call that loaded the library but failed in CreateEnv, this block is skipped
  // and only the environment is tried again.
  if (r.library == nullptr) {
    // Through the descriptor: the bytes that were checked are the bytes loaded.
    const std::string path = "/proc/self/fd/" + std::to_string(library_fd);
    // RTLD_NOW resolves the library's functions here, so an unresolved symbol is reported as a
    // load error instead of ending the process at a later call. RTLD_LOCAL keeps its symbols out
    // of the lookup for other libraries.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto fail = [](std::string why) {
      return base::fail(ModelError::of(Kind::Unavailable, "the ONNX Runtime library could not be loaded: " + why));
    };
    if (library == nullptr) {
      const char* why = ::dlerror();
      return fail(why != nullptr ? why : "unknown reason");
    }
    using GetApiBase = const OrtApiBase* (*)();
    auto get_base = reinterpret_cast<GetApiBase>(::dlsym(library, "OrtGetApiBase"));
    const OrtApiBase* base = get_base != nullptr ? get_base() : nullptr;
    if (base == nullptr) {
      ::dlclose(library);
      return fail("it has no OrtGetApiBase");
    }
    const char* version = base->GetVersionString();
    if (!recent_enough(version)) {
      ::dlclose(library);
      return fail(std::string("version ") + (version != nullptr ? version : "?") + " is older than 1.24");
    }
    // The table is requested for the API version of the header compiled in. Its layout must match
    // that header, so null, meaning the library does not offer that version, ends the load.
    const OrtApi* api = base->GetApi(ORT_API_VERSION);
    if (api == nullptr) {
      ::dlclose(library);
      return fail("it does not offer API version " + std::to_string(ORT_API_VERSION));
    }
    // Stored only after the checks above have passed. A failed attempt leaves library null, and a
    // later call can try again with another descriptor.
    r.library = library;
    r.api = api;
    r.version = version;
  }
  OrtEnv* env = nullptr;
  if (OrtStatus* status = r.api->CreateEnv(ORT_LOGGING_LEVEL_WARNING, "suite", &env))
    return base::fail(ModelError::of(Kind::Unavailable, "ONNX Runtime: " + take_message(r.api, status)));
  // A failure to switch telemetry off does not fail the load, but its status still has to be
  // released.
  if (OrtStatus* status = r.api->DisableTelemetryEvents(env)) r.api->ReleaseStatus(status);
  r.env = env;
  return {};
}

bool onnx_runtime_loaded() { return api_if_ready() != nullptr; }

// The text is set together with the library, before the environment exists, so it can be non-empty
// while onnx_runtime_loaded is still false. It is empty before a library is accepted.
std::string onnx_runtime_version() {
  Runtime& r = runtime();
  std::lock_guard guard(r.lock);
  return r.version;
}

int mask_model_threads() {
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  if (online <= 0) return 4;
  // One processor still gives 2 threads, 6 give 6 and 32 give 8.
  return static_cast<int>(std::clamp(online, 2L, 8L));
}

// A session exists only if open found the runtime ready, and readiness is not taken back, so the
// table is there whenever session_ is set.
OnnxSession::~OnnxSession() {
  if (session_ != nullptr)
    if (const OrtApi* api = api_if_ready()) api->ReleaseSession(static_cast<OrtSession*>(session_));
}

base::Result<std::unique_ptr<OnnxSession>, ModelError> OnnxSession::open(std::span<const std::uint8_t> model_bytes,
                                                                       int intra_op_threads) {
  const OrtApi* api = api_if_ready();
  if (api == nullptr) return base::fail(ModelError::of(Kind::Unavailable, "the ONNX Runtime library is not loaded"));
  auto model_error = [&](OrtStatus* status) { return base::fail(ModelError::of(Kind::Model, take_message(api, status))); };

  OrtSessionOptions* options = nullptr;
  if (OrtStatus* status = api->CreateSessionOptions(&options)) return model_error(status);
  // Frees the options on each return below, the successful one included: the session does not need
  // them once it is created.
  std::unique_ptr<OrtSessionOptions, void (*)(OrtSessionOptions*)> options_owner(options, api->ReleaseSessionOptions);
  if (OrtStatus* status = api->SetIntraOpNumThreads(options, intra_op_threads)) return model_error(status);

  OrtSession* session = nullptr;
  // env is read without the lock. api_if_ready has already seen it set under the lock, and it is
  // not written again.
  if (OrtStatus* status = api->CreateSessionFromArray(runtime().env, model_bytes.data(), model_bytes.size(), options,
                                                      &session))
    return model_error(status);
  // The raw session gets its owner at once, so that the error returns below release it through the
  // destructor. The constructor is private, which rules out make_unique.
  std::unique_ptr<OnnxSession> opened(new OnnxSession());
  opened->session_ = session;

  OrtAllocator* allocator = nullptr;
  // This allocator belongs to the runtime and must not be released here.
  if (OrtStatus* status = api->GetAllocatorWithDefaultOptions(&allocator)) return model_error(status);
  // Fills one name list, inputs for true and outputs for false. Each name is allocated by the
  // runtime, so it is copied and then given back to the same allocator. An error status goes to
  // the caller, who turns it into a ModelError.
  auto names = [&](bool input, std::vector<std::string>& out) -> OrtStatus* {
    std::size_t count = 0;
    if (OrtStatus* status = input ? api->SessionGetInputCount(session, &count) : api->SessionGetOutputCount(session, &count))
      return status;
    for (std::size_t i = 0; i < count; ++i) {
      char* name = nullptr;
      OrtStatus* status = input ? api->SessionGetInputName(session, i, allocator, &name)
                                : api->SessionGetOutputName(session, i, allocator, &name);
      if (status) return status;
      out.emplace_back(name);
      if (OrtStatus* freed = api->AllocatorFree(allocator, name)) api->ReleaseStatus(freed);
    }
    return nullptr;
  };
  if (OrtStatus* status = names(true, opened->inputs_)) return model_error(status);
  if (OrtStatus* status = names(false, opened->outputs_)) return model_error(status);
  // first_input and run_last_output take the front of inputs_ unchecked and rely on this test.
  // Missing outputs are not refused here but at the run.
  if (opened->inputs_.empty()) return base::fail(ModelError::of(Kind::Model, "the model has no input"));
  return opened;
}

base::Result<OutputTensor, ModelError> OnnxSession::run_last_output(std::span<float> input,
                                                                    std::span<const std::int64_t> shape) {
  const OrtApi* api = api_if_ready();
  if (api == nullptr) return base::fail(ModelError::of(Kind::Unavailable, "the ONNX Runtime library is not loaded"));
  auto model_error = [&](OrtStatus* status) { return base::fail(ModelError::of(Kind::Model, take_message(api, status))); };
  if (outputs_.empty()) return base::fail(ModelError::of(Kind::Model, "no output"));

  OrtMemoryInfo* memory = nullptr;
  if (OrtStatus* status = api->CreateMemoryInfo("Cpu", OrtDeviceAllocator, 0, OrtMemTypeDefault, &memory))
    return model_error(status);
  std::unique_ptr<OrtMemoryInfo, void (*)(OrtMemoryInfo*)> memory_owner(memory, api->ReleaseMemoryInfo);
  OrtValue* tensor = nullptr;
  // The tensor borrows the caller's buffer instead of copying it, so input must stay alive and
  // unchanged until Run returns. The length is in bytes: a shape of [1, 3, 1024, 1024] needs
  // 12,582,912.
  if (OrtStatus* status = api->CreateTensorWithDataAsOrtValue(memory, input.data(), input.size_bytes(), shape.data(),
                                                              shape.size(), ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT,
                                                              &tensor))
    return model_error(status);
  std::unique_ptr<OrtValue, void (*)(OrtValue*)> tensor_owner(tensor, api->ReleaseValue);

  const char* input_name = inputs_.front().c_str();
  std::vector<const char*> output_names;
  for (const std::string& name : outputs_) output_names.push_back(name.c_str());
  // Null entries ask the runtime to allocate the outputs itself. The values then belong to this
  // method, and each exit after Run has to call release_results.
  std::vector<OrtValue*> results(outputs_.size(), nullptr);
  OrtStatus* run_status = api->Run(static_cast<OrtSession*>(session_), nullptr, &input_name, &tensor, 1,
                                   output_names.data(), output_names.size(), results.data());
  auto release_results = [&] {
    for (OrtValue* value : results)
      if (value != nullptr) api->ReleaseValue(value);
  };
  if (run_status) {
    release_results();
    return model_error(run_status);
  }
  OrtValue* last = results.back();
  if (last == nullptr) {
    release_results();
    return base::fail(ModelError::of(Kind::Model, "no output"));
  }
  OutputTensor out;
  OrtTensorTypeAndShapeInfo* info = nullptr;
  OrtStatus* status = api->GetTensorTypeAndShape(last, &info);
  // Each query runs only while status is null, so the first error is kept for the return at the
  // end. The type and shape info is released before any return.
  if (status == nullptr) {
    ONNXTensorElementDataType type = ONNX_TENSOR_ELEMENT_DATA_TYPE_UNDEFINED;
    std::size_t count = 0;
    std::size_t elements = 0;
    status = api->GetTensorElementType(info, &type);
    if (status == nullptr) status = api->GetDimensionsCount(info, &count);
    if (status == nullptr) {
      out.shape.resize(count);
      status = api->GetDimensions(info, out.shape.data(), count);
    }
    if (status == nullptr) status = api->GetTensorShapeElementCount(info, &elements);
    api->ReleaseTensorTypeAndShapeInfo(info);
    // Checked before the data is read, because the pointer below is typed as float whatever the
    // tensor holds.
    if (status == nullptr && type != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT) {
      release_results();
      return base::fail(ModelError::of(Kind::Model, "the output is not a tensor of 32-bit floats"));
    }
    float* data = nullptr;
    if (status == nullptr) status = api->GetTensorMutableData(last, reinterpret_cast<void**>(&data));
    // The values are copied because the pointer leads into the output tensor, which is released
    // just below.
    if (status == nullptr && data != nullptr) out.data.assign(data, data + elements);
  }
  release_results();
  if (status) return model_error(status);
  return out;
}

}  // namespace photo_app::masks::detect
