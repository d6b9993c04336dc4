// The bridge process on standard input and output.
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "shell/ai/bridge.h"
#include "shell/ai/mcp_server.h"
#include "json/writer.h"
#include "shell/ai/messages.h"
#include "shell/write_fully.h"

namespace shell::ai {
namespace {

// The protocol's output stream: one message per line, whole lines only. Once
// a write fails or the session ends, nothing more is written.
class LineOutput {
 public:
  explicit LineOutput(int fd) : fd_(fd) {}

  void send(const json::Value& message) {
    json::Writer writer;
    writer.set_replace_invalid_text(true);
    writer.value(message);
    writer.buffer().push_back('\n');
    const std::string line = writer.take();
    std::lock_guard guard(lock_);
    if (closed_) return;
    if (!write_fully(fd_, line)) closed_ = true;
  }

  void close() {
    std::lock_guard guard(lock_);
    closed_ = true;
  }

 private:
  int fd_;
  std::mutex lock_;
  bool closed_ = false;
};

// Hands each line of the input to the workers until the input ends.
void read_lines(int fd, WorkerPool& workers, BridgeServer& server) {
  std::string pending;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(got));
    std::size_t start = 0;
    for (std::size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1)
      workers.post([&server, line = pending.substr(start, nl - start)] { server.handle(line); });
    pending.erase(0, start);
  }
  // A last line without its line end still counts.
  if (!pending.empty()) workers.post([&server, line = std::move(pending)] { server.handle(line); });
}

}  // namespace

std::uint8_t run_mcp_bridge(const ServerIdentity& identity, const BridgeTimings& timings) {
  auto paths = ai_paths(identity.bundle_id);
  if (!paths) return 1;
  auto rule = own_peer_rule();
  if (!rule) return 1;

  // Answers of up to 8 MiB pass through several buffers each; kept on the
  // heap rather than mapped and unmapped per call, they cost no page faults
  // the second time. The process holds little else.
  ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 128 << 20);
  WorkerPool workers(2, "ai-worker");
  BlockingPool blocking;
  DeadlineTimer timer;
  if (!workers.running() || !timer.running()) return 1;

  auto state = std::make_shared<BridgeState>();
  state->identity = identity;
  state->paths = std::move(*paths);
  state->peer_rule = std::move(*rule);
  state->tools = photo_app::ai::tool_catalogue();
  state->timings = timings;

  LineOutput output(STDOUT_FILENO);
  BridgeServer server(state, [&output](const json::Value& message) { output.send(message); }, blocking, timer);
  read_lines(STDIN_FILENO, workers, server);

  // What was read before the end is still answered; then the session is over.
  workers.shutdown();
  server.end_session();
  output.close();
  // Calls the application holds end with their answer, a broken connection
  // or their deadline.
  blocking.wait_idle();
  timer.shutdown();
  return server.session_started() ? 0 : 1;
}

}  // namespace shell::ai
