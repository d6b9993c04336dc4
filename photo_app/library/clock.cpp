/*
 * Turns moments into whole seconds and local date-time texts. Both text forms go through
 * local_time, which turns down what their fixed widths cannot hold; each then gives its own
 * fallback.
 */
#include "photo_app/library/clock.h"

#include <cstdio>
#include <ctime>
#include <optional>

namespace photo_app::library {

namespace {

std::optional<std::tm> local_time(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  // The round trip catches seconds that a narrower time_t cannot hold.
  if (static_cast<std::int64_t>(t) != seconds) return std::nullopt;
  std::tm local{};
  if (!localtime_r(&t, &local)) return std::nullopt;
  // Four-digit years only: the fixed width keeps text order as time order.
  const long year = long(local.tm_year) + 1900;
  if (year < 0 || year > 9999) return std::nullopt;
  return local;
}

}  // namespace

std::int64_t unix_seconds(std::chrono::system_clock::time_point moment) {
  auto s = std::chrono::duration_cast<std::chrono::seconds>(moment.time_since_epoch()).count();
  // Moments before 1970 become 0, so stored times are never negative.
  return s < 0 ? 0 : static_cast<std::int64_t>(s);
}

std::int64_t unix_now() { return unix_seconds(std::chrono::system_clock::now()); }

// The second parameter is ignored: the text stops at whole seconds.
std::string local_time_string(std::int64_t seconds, std::uint32_t) {
  const auto t = local_time(seconds);
  if (!t) return {};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", t->tm_year + 1900, t->tm_mon + 1, t->tm_mday,
                t->tm_hour, t->tm_min, t->tm_sec);
  return buffer;
}

std::string backup_stamp(std::chrono::system_clock::time_point moment) {
  // Floor, unlike duration_cast, rounds down before 1970 too: half a second earlier gives -1, not
  // 0.
  auto s = std::chrono::floor<std::chrono::seconds>(moment.time_since_epoch()).count();
  const auto t = local_time(static_cast<std::int64_t>(s));
  if (!t) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d-%02d%02d%02d", t->tm_year + 1900, t->tm_mon + 1, t->tm_mday,
                t->tm_hour, t->tm_min, t->tm_sec);
  return buffer;
}

}  // namespace photo_app::library
