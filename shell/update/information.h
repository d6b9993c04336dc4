#pragma once
// The update information: the fetched document (Envelope) that carries a
// signed offer (Manifest) with one downloadable file (Asset) per platform,
// and its strict readers. Records are closed: an unknown, repeated or
// missing key makes a document unreadable. A record may also be written as
// an array of its values in key order.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "shell/update/error.h"

namespace shell::update {

// The largest update information the check reads.
inline constexpr std::size_t kMaxUpdateInformationBytes = 65536;

struct Envelope {
  std::string manifest;   // the manifest's bytes in standard Base64
  std::string key;        // id of the key that signed them
  std::string signature;  // Base64 of the 64-byte Ed25519 signature
};

struct Asset {
  std::string url;
  std::string sha256;
  std::uint64_t size = 0;

  friend bool operator==(const Asset&, const Asset&) = default;
};

struct Manifest {
  std::uint32_t format = 0;
  std::string product;
  std::string version;
  std::optional<std::string> notes;
  // By platform name, in ascending byte order; a name given twice keeps its
  // later entry.
  std::map<std::string, Asset> files;
};

// Unreadable, with the reader's message and where it stopped, on any fault.
base::Result<Envelope, UpdateError> read_envelope(std::string_view text);
base::Result<Manifest, UpdateError> read_manifest(std::string_view bytes);

// The first rule an asset breaks, in this order: the address
// (is_allowed_url), the digest, the size (1 to 2^31 bytes).
std::optional<UpdateError> asset_error(const Asset& asset, bool allow_loopback);

}  // namespace shell::update
