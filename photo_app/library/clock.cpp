#include "photo_app/library/clock.h"

#include <ctime>

namespace photo_app::library {

namespace {

std::string format_local(std::int64_t seconds, const char* format) {
  std::time_t t = static_cast<std::time_t>(seconds);
  if (static_cast<std::int64_t>(t) != seconds) return {};
  std::tm local{};
  if (!localtime_r(&t, &local)) return {};
  char buffer[64];
  std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
  return std::string(buffer, n);
}

}  // namespace

std::int64_t unix_seconds(std::chrono::system_clock::time_point moment) {
  auto s = std::chrono::duration_cast<std::chrono::seconds>(moment.time_since_epoch()).count();
  return s < 0 ? 0 : static_cast<std::int64_t>(s);
}

std::int64_t unix_now() { return unix_seconds(std::chrono::system_clock::now()); }

std::string local_time_string(std::int64_t seconds, std::uint32_t) {
  // Years past 9999 would break the fixed width that keeps text order as time order.
  std::string text = format_local(seconds, "%Y-%m-%dT%H:%M:%S");
  return text.size() == 19 ? text : std::string();
}

std::string backup_stamp(std::chrono::system_clock::time_point moment) {
  auto s = std::chrono::floor<std::chrono::seconds>(moment.time_since_epoch()).count();
  std::string text = format_local(static_cast<std::int64_t>(s), "%Y%m%d-%H%M%S");
  return text.size() == 15 ? text : std::string("0");
}

}  // namespace photo_app::library
