#include "shell/log.h"

#include <cstdio>
#include <string>

namespace shell::log {

bool enabled(Level level, std::string_view) { return static_cast<int>(level) <= static_cast<int>(Level::Warn); }

void log_record(Level level, std::string_view target, std::string_view message) {
  if (!enabled(level, target)) return;
  static constexpr const char* names[] = {"", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};
  std::string line = std::string("[") + names[static_cast<int>(level)] + " " + std::string(target) + "] " +
                     std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void flush() { std::fflush(stderr); }

}  // namespace shell::log
