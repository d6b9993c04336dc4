#pragma once
// The one error type of the update check and of file downloads. Each kind
// carries at most one detail; the text users and logs see is the kind's
// fixed English sentence with the detail appended.

#include <cstdint>
#include <string>

namespace shell::update {

struct UpdateError {
  enum class Kind : std::uint8_t {
    Unreadable,  // detail: what is wrong with the update information
    UnknownKey,
    BadSignature,
    OtherProduct,
    NotHttps,
    SizeMismatch,
    ChecksumMismatch,
    Status,   // status: the HTTP status code
    Network,  // detail: the HTTPS client's description
    File,     // detail: the file system's description
    Cancelled,
  };

  Kind kind = Kind::Network;
  std::string detail;
  std::uint16_t status = 0;

  static UpdateError of(Kind kind) { return {kind, {}, 0}; }
  static UpdateError unreadable(std::string detail) { return {Kind::Unreadable, std::move(detail), 0}; }
  static UpdateError network(std::string detail) { return {Kind::Network, std::move(detail), 0}; }
  static UpdateError file(std::string detail) { return {Kind::File, std::move(detail), 0}; }
  static UpdateError http_status(std::uint16_t code) { return {Kind::Status, {}, code}; }

  friend bool operator==(const UpdateError&, const UpdateError&) = default;
};

// "the update information is not readable: …", "the server answered 404", …
std::string fmt_update_error(const UpdateError& error);

}  // namespace shell::update
