// A test program built from the AI Connect libraries: with "--mcp" it is the
// bridge (its waits shortened by LF_TEST_* variables, which only this program
// reads); without arguments it is an application whose session is scripted by
// each call's arguments. The bridge starts it as it would start the real
// application, so the whole road runs: launch, handshake, call, answer.
//
// Scripted answers, by argument: "delay_ms" answers later; "text", "data",
// "image" ({"mime","data"}) and "bytes" (a text of that many bytes) make the
// output; "error" ({"code","message"}) answers an error; "drop" drops the
// reply slot unanswered. Every call is logged to $HOME/calls.log.
// LF_TEST_CALLS_PER_SECOND lifts the listener's rate limit for benchmarks.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "photo_app/ai/schema/catalogue.h"
#include "shell/ai/bridge.h"
#include "shell/ai/listener.h"
#include "shell/entry.h"

namespace {

using namespace shell::ai;

shell::ai::ServerIdentity identity() { return {"orvek-photo", "Orvek Lumenfold", "app.orvek.photo", "1.2.1"}; }

std::chrono::milliseconds setting(const char* name, std::chrono::milliseconds fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::chrono::milliseconds(std::atoll(text)) : fallback;
}

std::string home() {
  const char* h = std::getenv("HOME");
  return h != nullptr ? h : "/tmp";
}

std::mutex g_log_lock;

void log_call(const bridge_event::Call& call) {
  std::lock_guard guard(g_log_lock);
  std::ofstream(home() + "/calls.log", std::ios::app)
      << call.tool << " " << call.id << " " << compact_json(call.args) << " " << call.client << "\n";
}

ToolResult scripted_result(const bridge_event::Call& call) {
  const json::Value* args = call.args.is_object() ? &call.args : nullptr;
  auto member = [&](const char* key) { return args != nullptr ? args->find(key) : nullptr; };
  if (const json::Value* error = member("error")) {
    auto code = photo_app::ai::parse_tool_error_code(error->find("code")->as_string());
    return ToolError{code.value_or(ToolErrorCode::failed), error->find("message")->as_string()};
  }
  ToolOutput output{"ran " + call.tool, json::make_object({{"tool", call.tool}, {"args", call.args}}), std::nullopt};
  if (const json::Value* text = member("text")) output.text = text->as_string();
  if (const json::Value* bytes = member("bytes")) output.text.assign(bytes->raw_u64(), 'x');
  if (const json::Value* data = member("data")) output.data = *data;
  if (const json::Value* image = member("image"))
    output.image = Image{image->find("mime")->as_string(), image->find("data")->as_string()};
  return output;
}

int run_application() {
  if (std::getenv("LF_TEST_HOST_NO_LISTEN") != nullptr) return 0;  // running, AI Connect off
  std::vector<std::string> names;
  for (const auto& spec : photo_app::ai::tool_catalogue()) names.emplace_back(spec.name);
  ListenerLimits limits;
  if (const char* rate = std::getenv("LF_TEST_CALLS_PER_SECOND")) limits.calls_per_second = std::atof(rate);
  auto started = start_listener(identity(), names, limits);
  if (!started) return 2;
  std::ofstream(home() + "/host.pid") << ::getpid() << "\n";

  // A test that ends early leaves no application behind for long.
  std::thread([shared = started->shared, lifetime = setting("LF_TEST_HOST_LIFETIME_MS", std::chrono::seconds(60))] {
    std::this_thread::sleep_for(lifetime);
    stop_listener(*shared);
    ::_exit(0);
  }).detach();
  while (auto event = started->events.recv()) {
    auto* call = std::get_if<bridge_event::Call>(&*event);
    if (call == nullptr) continue;
    log_call(*call);
    const json::Value* delay = call->args.is_object() ? call->args.find("delay_ms") : nullptr;
    const json::Value* drop = call->args.is_object() ? call->args.find("drop") : nullptr;
    if (drop != nullptr) continue;
    ToolResult result = scripted_result(*call);
    if (delay == nullptr) {
      answer_call(std::move(call->reply), std::move(result));
      continue;
    }
    std::thread([slot = std::move(call->reply), result = std::move(result), ms = delay->raw_u64()]() mutable {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      answer_call(std::move(slot), std::move(result));
    }).detach();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  shell::process_prelude();
  if (shell::is_bridge_mode(argc, argv)) {
    BridgeTimings timings;
    timings.launch_poll = setting("LF_TEST_LAUNCH_POLL_MS", timings.launch_poll);
    timings.launch_wait = setting("LF_TEST_LAUNCH_WAIT_MS", timings.launch_wait);
    timings.tool_call_timeout = setting("LF_TEST_TOOL_CALL_TIMEOUT_MS", timings.tool_call_timeout);
    return run_mcp_bridge(identity(), timings);
  }
  return run_application();
}
