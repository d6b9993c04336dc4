#pragma once
// One update check without any user interface: fetch the update information,
// check its signature and judge the offer. Runs on a background thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "shell/update/error.h"
#include "shell/update/http.h"
#include "shell/update/source.h"
#include "shell/update/version.h"

namespace shell::update {

// The platform whose file this build looks for, and names in its User-Agent.
inline constexpr std::string_view kUpdatePlatform = "linux";

// A newer version with a file for this platform.
struct UpdateOffer {
  std::string url;
  std::string sha256;
  std::uint64_t size = 0;
  std::optional<std::string> notes;
  Version version;

  friend bool operator==(const UpdateOffer&, const UpdateOffer&) = default;
};

// An offer, none (no newer version for this platform), or the error.
using UpdateCheckResult = base::Result<std::optional<UpdateOffer>, UpdateError>;

// "orvek-photo/1.2.1 (linux)": the slug, the running version, the platform.
std::string update_user_agent();

// Judges a fetched body against the source, in this order: the envelope,
// the key id, the signature's Base64, the manifest's Base64, the signature
// over the signing context and the manifest bytes, the manifest, its format,
// product and version, every file in platform-name order, then whether the
// offer is newer than `running` and has a file for this platform.
UpdateCheckResult judge_update_information(std::string_view body, const UpdateSource& source, std::string_view product,
                                           Version running);

// The whole check: the address must pass is_allowed_url before any traffic;
// one GET asking for JSON without caches; status 200; a body of at most
// 64 KiB; then judge_update_information with the program's product and
// version. Blocks the calling thread for the whole exchange.
UpdateCheckResult fetch_update_offer(const UpdateSource& source);
// The same through a given client (tests, and callers with their own agent).
UpdateCheckResult fetch_update_offer(const UpdateSource& source, const HttpAgent& agent);

}  // namespace shell::update
