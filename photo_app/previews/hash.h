#pragma once
// BLAKE3 names for files and edits: the content hash that recognises a photo
// already in the library, and the token that names a thumbnail after the
// settings it shows.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"
#include "photo_app/settings/settings.h"
#include "shell/io_error.h"

namespace photo_app::previews {

// The lower-case hexadecimal BLAKE3 digest (64 characters) of the bytes.
std::string blake3_hex(const void* data, std::size_t size);

// 32 lower-case hexadecimal characters: the first half of the BLAKE3 digest
// of the file's size (8 bytes, little-endian), its first 64 KiB and its last
// (at most) 64 KiB. Two files of one size whose first and last 64 KiB agree
// hash alike, however large they are; at most 128 KiB are read.
base::Result<std::string, shell::IoError> content_hash(const std::filesystem::path& path);

// The settings as the catalog stores them (compact JSON, brought into range):
// the text a stored thumbnail must still match.
std::string settings_guard_text(const settings::Settings& settings);

// The thumbnail token: the first 12 hexadecimal digits of the BLAKE3 digest
// of the guard text. Equal settings (after clamping) give equal tokens.
std::string settings_fingerprint(const settings::Settings& settings);

}  // namespace photo_app::previews
