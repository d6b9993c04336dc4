#pragma once
// Times as the catalog stores them: whole seconds since 1970 (UTC), and local
// date-time texts whose text order is time order.

#include <chrono>
#include <cstdint>
#include <string>

namespace photo_app::library {

// Whole seconds since 1970-01-01 UTC; 0 when the clock reads earlier.
std::int64_t unix_now();
std::int64_t unix_seconds(std::chrono::system_clock::time_point moment);

// "%Y-%m-%dT%H:%M:%S" in the local zone; empty when it cannot be worked out.
std::string local_time_string(std::int64_t seconds, std::uint32_t nanoseconds);

// "%Y%m%d-%H%M%S" in the local zone, or "0" when it cannot be worked out.
std::string backup_stamp(std::chrono::system_clock::time_point moment);

}  // namespace photo_app::library
