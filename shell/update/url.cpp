/*
 * Matches an address against fixed prefixes, the loopback ones only on request.
 */
#include "shell/update/url.h"

namespace shell::update {

bool is_allowed_url(std::string_view address, bool allow_loopback) {
  if (address.starts_with("https://")) return address.size() > 8;
  // Both loopback prefixes are 16 bytes long, so 17 bytes ensure that index 16 can be read.
  if (!allow_loopback || address.size() < 17) return false;
  constexpr std::string_view kLoopbackIp = "http://127.0.0.1";
  constexpr std::string_view kLocalhost = "http://localhost";
  if (address.starts_with(kLoopbackIp)) {
    const char next = address[kLoopbackIp.size()];
    return next == ':' || next == '/';
  }
  return address.starts_with(kLocalhost) && address[kLocalhost.size()] == ':';
}

}  // namespace shell::update
