/*
 * Turns an UpdateError into its sentence by a switch over the kind. Unreadable, Network and File
 * append the detail, Status appends the number, and the other kinds ignore both fields.
 */
#include "shell/update/error.h"

namespace shell::update {

std::string fmt_update_error(const UpdateError& error) {
  using Kind = UpdateError::Kind;
  // There is no default label, so compilers that check enum switches can warn when a new kind has
  // no sentence.
  switch (error.kind) {
    case Kind::Unreadable: return "the update information is not readable: " + error.detail;
    case Kind::UnknownKey: return "the update information is signed with a key this app does not know";
    case Kind::BadSignature: return "the update information's signature does not match";
    case Kind::OtherProduct: return "the update information is for another product";
    case Kind::NotHttps: return "an update file is not offered over HTTPS";
    case Kind::SizeMismatch: return "the download's size does not match the signed size";
    case Kind::ChecksumMismatch: return "the download's checksum does not match the signed checksum";
    case Kind::Status: return "the server answered " + std::to_string(error.status);
    case Kind::Network: return "network: " + error.detail;
    case Kind::File: return "file: " + error.detail;
    case Kind::Cancelled: return "cancelled";
  }
  // Reached only by a kind outside the enumerators.
  return {};
}

}  // namespace shell::update
