/*
 * Reports a failed check, then ends the process. The handler is an atomic pointer, so one thread
 * may swap it while another fails; with none installed the report goes to stderr.
 */
#include "base/check.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace base {
namespace {
std::atomic<CheckFailureHandler> g_handler{nullptr};
}

CheckFailureHandler set_check_failure_handler(CheckFailureHandler handler) {
  return g_handler.exchange(handler);
}

void check_failed(std::string_view message, const std::source_location& where) {
  if (auto handler = g_handler.load()) {
    handler(message, where);
  } else {
    std::fprintf(stderr, "internal check failed at %s:%u: %.*s\n", where.file_name(),
                 static_cast<unsigned>(where.line()), static_cast<int>(message.size()), message.data());
  }
  // Reached after a handler returns too, which keeps the [[noreturn]] promise.
  std::abort();
}

}  // namespace base
