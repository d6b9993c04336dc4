/*
 * Times checking a 1 GiB model file and downloading a 256 MiB one, each beside a command-line tool
 * doing comparable work on the same data: sha256sum and curl. The two benchmarks of a pair share
 * one fixture, built on first use, so a filtered run pays just for the data it needs. Each fixture
 * keeps its files in a folder of its own and removes it when the process exits normally. Resetting
 * between rounds happens with the timer paused.
 */
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "doc/jobs/job_queue.h"
#include "shell/ml/download.h"
#include "shell/ml/files.h"
#include "shell/ml/tests/model_files.h"
#include "shell/update/tests/https_server.h"

namespace {

namespace ml = shell::ml;
namespace fs = std::filesystem;

// The process id keeps simultaneous runs apart. Ids are reused, so leftovers of an earlier run are
// deleted first.
fs::path bench_folder(const char* name) {
  const fs::path folder = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The fixed seed gives the same bytes on every run. Only whole 8-byte words are filled: for a size
// of 20, words go to offsets 0 and 8 and the last 4 bytes stay zero. Both sizes used here are
// multiples of 8.
std::string random_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::mt19937_64 random(42);
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    const std::uint64_t word = random();
    std::memcpy(bytes.data() + i, &word, 8);
  }
  return bytes;
}

// A 1 GiB model file in a models folder, written once.
struct BigModel {
  fs::path models = bench_folder("ml-bench-verify");
  ml::Model model;
  fs::path file;
  BigModel() {
    // Local, so the gigabyte of memory is freed before any timing starts.
    const std::string bytes = random_bytes(std::size_t(1) << 30);
    model = ml::testing::model_of("people", {ml::testing::file_of("people.onnx", bytes)});
    file = ml::model_file_path(models, model, model.file[0]);
    ml::testing::write_file(file, bytes);
  }
  ~BigModel() { fs::remove_all(models); }
  // A new modification time: the file is checked again.
  void touch() const {
    const int fd = ::open(file.c_str(), O_RDONLY);
    ::futimens(fd, nullptr);
    ::close(fd);
  }
};

const BigModel& big_model() {
  static const BigModel big;
  return big;
}

void BM_VerifiedModelPaths1GiB(benchmark::State& state) {
  const BigModel& big = big_model();
  for (auto _ : state) {
    state.PauseTiming();
    big.touch();
    state.ResumeTiming();
    auto paths = ml::verified_model_paths(big.models, big.model);
    if (!paths) state.SkipWithError("the check failed");
    benchmark::DoNotOptimize(paths);
  }
  // The 64-bit factors matter: two rounds already make 2^31 bytes, too many for an int.
  state.SetBytesProcessed(std::int64_t(state.iterations()) * (std::int64_t(1) << 30));
}

void BM_Sha256sumOfTheSameFile(benchmark::State& state) {
  const BigModel& big = big_model();
  // The time includes starting a shell and the tool.
  const std::string command = "sha256sum '" + big.file.string() + "' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("sha256sum failed");
  state.SetBytesProcessed(std::int64_t(state.iterations()) * (std::int64_t(1) << 30));
}

// A 256 MiB model served over TLS on the loopback address.
struct Served {
  // Declared before the server and the model: the handler reads it through `this`, and the model
  // is described from it. Members are destroyed in reverse, so the server goes first.
  std::string body = random_bytes(std::size_t(256) << 20);
  shell::update::testing::HttpsServer server{[this](const auto&) {
    return shell::update::testing::HttpsServer::Response{200, body};
  }};
  fs::path models = bench_folder("ml-bench-download");
  ml::Model model = ml::testing::model_of("people", {ml::testing::file_of("people.onnx", body)});
  // The download inputs carry no certificate, so the test CA is named through the environment;
  // curl gets the same file as an argument.
  Served() { ::setenv("SSL_CERT_FILE", shell::update::testing::test_ca_file().c_str(), 1); }
  ~Served() { fs::remove_all(models); }
  std::string url() const { return server.url("/m/" + model.name + "/1/people.onnx"); }
};

Served& served() {
  static Served s;
  return s;
}

void BM_Download256MiB(benchmark::State& state) {
  Served& s = served();
  for (auto _ : state) {
    state.PauseTiming();
    (void)ml::delete_model_folder(s.models, s.model.name);
    doc::jobs::JobQueue queue = doc::jobs::new_job_queue();
    doc::jobs::JobRef job = doc::jobs::detail::register_job(queue, "download people");
    auto channel = shell::make_channel<ml::DownloadResult>(1);
    ml::DownloadInputs inputs{s.model, std::nullopt, s.server.url("/m"), s.models, "bench"};
    state.ResumeTiming();
    // Runs on this thread. The result is then taken without waiting, so it must be in the channel
    // by the time this returns.
    ml::run_model_download(inputs, *job, queue.progress_sender, channel.sender);
    if (channel.receiver.try_recv()->kind != ml::DownloadResult::Kind::Done) state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * (std::int64_t(256) << 20));
}

void BM_CurlOfTheSameAddress(benchmark::State& state) {
  Served& s = served();
  const fs::path out = s.models / "curl.out";
  const std::string command = "curl -s --fail --cacert '" + shell::update::testing::test_ca_file().string() +
                              "' -o '" + out.string() + "' '" + s.url() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(out);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * (std::int64_t(256) << 20));
}

// Wall-clock time is needed for a fair pair: the work of a child process does not count in this
// process's CPU time.
BENCHMARK(BM_VerifiedModelPaths1GiB)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_Sha256sumOfTheSameFile)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_Download256MiB)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_CurlOfTheSameAddress)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
