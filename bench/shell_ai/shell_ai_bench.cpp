// A tool call end to end in one process: bridge_connect, the socket, the
// listener and a stand-in session that answers at once. Latencies are
// reported as percentiles. The 8 MiB answer is set beside socat relaying the
// same number of bytes from a Unix socket to a pipe, in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "photo_app/ai/schema/catalogue.h"
#include "shell/ai/bridge.h"
#include "shell/ai/listener.h"

extern char** environ;

namespace {

using namespace shell::ai;

// The answer's text: with the reply's JSON around it the frame is just under 8 MiB.
constexpr std::size_t kLargeText = SERVER_FRAME_LIMIT - 200;

struct World {
  std::filesystem::path home;
  std::shared_ptr<ListenerShared> listener;
  std::thread session;
  BridgeState bridge;

  World() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lf-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    home = pattern;
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    const ServerIdentity identity{"orvek-photo", "Orvek Lumenfold", "app.orvek.photo", "1.2.1"};
    std::vector<std::string> names;
    for (const auto& spec : photo_app::ai::tool_catalogue()) names.emplace_back(spec.name);
    ListenerLimits limits;
    limits.calls_per_second = 1e9;  // many calls on one connection, as a burst never is
    auto started = start_listener(identity, names, limits);
    if (!started) std::abort();
    listener = started->shared;
    session = std::thread([events = std::move(started->events)]() mutable {
      const std::string large(kLargeText, 'x');
      while (auto event = events.recv()) {
        auto* call = std::get_if<bridge_event::Call>(&*event);
        if (call == nullptr) continue;
        ToolOutput output{call->tool == "get_photo" ? large : "Done.", std::nullopt, std::nullopt};
        answer_call(std::move(call->reply), std::move(output));
      }
    });
    bridge.identity = identity;
    bridge.paths = *ai_paths(identity.bundle_id);
    bridge.peer_rule = *own_peer_rule();
    bridge.tools = photo_app::ai::tool_catalogue();
    bridge.launch = [] { return false; };
  }
  ~World() {
    stop_listener(*listener);
    listener.reset();
    bridge.connection.reset();
    session.join();  // the events end once the listener and its connections are gone
    std::filesystem::remove_all(home);
  }
};

World& world() {
  static World w;
  return w;
}

void report_percentiles(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void BM_SmallCallRoundTrip(benchmark::State& state) {
  World& w = world();
  const json::Value args = json::make_object({{"ids", json::make_array({1, 2, 3})}, {"rating", 4}});
  std::vector<double> us;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ToolResult r = bridge_connect(w.bridge, "Bench", "tag_photos", args, nullptr);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(r);
  }
  report_percentiles(state, us);
}
BENCHMARK(BM_SmallCallRoundTrip)->UseRealTime();

void BM_EightMiBAnswer(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    ToolResult r = bridge_connect(w.bridge, "Bench", "get_photo", json::Object{}, nullptr);
    if (std::get<ToolOutput>(r).text.size() != kLargeText) state.SkipWithError("short answer");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargeText));
}
BENCHMARK(BM_EightMiBAnswer)->UseRealTime()->Unit(benchmark::kMillisecond);

// socat takes one connection on a Unix socket and copies it to its standard
// output, a pipe read here: the same bytes through a socket and a process.
void BM_SocatEightMiB(benchmark::State& state) {
  const std::string bytes(kLargeText, 'x');
  const std::string socket = (world().home / "socat.sock").string();
  std::vector<char> sink(1 << 16);
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(socket);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string address = "UNIX-LISTEN:" + socket;
    char* argv[] = {const_cast<char*>("socat"), const_cast<char*>("-u"), address.data(), const_cast<char*>("STDOUT"),
                    nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "socat", &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("socat is not installed");
      break;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The file appears when socat binds, a moment before it listens.
    auto fd = connect_socket(socket);
    while (!fd) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      fd = connect_socket(socket);
    }
    state.ResumeTiming();

    std::thread writer([&] {
      (void)send_all(fd->get(), bytes);
      shutdown_both(fd->get());
    });
    std::size_t got = 0;
    ssize_t n;
    while ((n = ::read(out[0], sink.data(), sink.size())) > 0) got += static_cast<std::size_t>(n);
    writer.join();
    state.PauseTiming();
    ::close(out[0]);
    ::waitpid(pid, nullptr, 0);
    if (got != bytes.size()) state.SkipWithError("socat moved fewer bytes");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargeText));
}
BENCHMARK(BM_SocatEightMiB)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
