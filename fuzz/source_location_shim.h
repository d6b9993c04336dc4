#pragma once
// clang 14 with GCC 12's library has no std::source_location (the library's
// header needs a builtin clang 14 lacks); the fuzz build forces this stand-in
// in so that base/check.h compiles. It reports no location.

#include <cstdint>

#if !__has_builtin(__builtin_source_location)
namespace std {
struct source_location {
  static constexpr source_location current() noexcept { return {}; }
  constexpr const char* file_name() const noexcept { return ""; }
  constexpr const char* function_name() const noexcept { return ""; }
  constexpr uint_least32_t line() const noexcept { return 0; }
  constexpr uint_least32_t column() const noexcept { return 0; }
};
}  // namespace std
#endif
