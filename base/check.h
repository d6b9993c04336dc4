#pragma once
// Internal checks: a broken invariant of our own is a programming error. It is
// reported through the installed failure handler (the shell writes the crash
// note there) and ends the process.

#include <source_location>
#include <string_view>

namespace base {

using CheckFailureHandler = void (*)(std::string_view message, const std::source_location& where);

// Installs the handler run before the process aborts; returns the previous one.
CheckFailureHandler set_check_failure_handler(CheckFailureHandler handler);

[[noreturn]] void check_failed(std::string_view message,
                               const std::source_location& where = std::source_location::current());

inline void check(bool condition, std::string_view message,
                  const std::source_location& where = std::source_location::current()) {
  if (!condition) [[unlikely]]
    check_failed(message, where);
}

}  // namespace base
