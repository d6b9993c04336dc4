#pragma once
// Where the update information comes from and who may sign it. The address,
// the key list and the signing context are settings of the build, kept in
// the program in a hidden form and handed over by the application record;
// without all three the program does not check for updates.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/update/signature.h"

namespace shell::update {

// The signing context is this long.
inline constexpr std::size_t kSigningContextBytes = 30;

struct UpdateKey {
  std::string id;
  PublicKey public_key;
};

struct UpdateSource {
  std::string address;
  std::vector<UpdateKey> keys;  // at least one, in key-list order
  std::string signing_context;  // kSigningContextBytes bytes
  bool allow_loopback = false;
};

// Reads a key list: one "id: base64" line per key, lines ending in a line
// feed (a carriage return before it is allowed), white space around the id,
// the key and a whole line ignored, empty lines and lines starting with "#"
// skipped. Every other line must have a colon and a key of exactly 32 bytes
// that is a valid point of the curve, not of small order; one bad line, a
// text that is not UTF-8 or a list without keys gives none.
std::optional<std::vector<UpdateKey>> parse_update_keys(std::string_view key_list);

// The source of these settings; none when the address is empty, the key list
// gives no keys or the context is not 30 bytes. `allow_loopback` is false.
std::optional<UpdateSource> update_source_from(std::string_view address, std::string_view key_list,
                                               std::string_view signing_context);

// The program's own source, built afresh from the application record on
// each call.
std::optional<UpdateSource> update_source();

}  // namespace shell::update
