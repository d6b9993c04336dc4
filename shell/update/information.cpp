/*
 * Parses the two JSON documents of an update and checks single assets. read_envelope and
 * read_manifest each run read_document, which drives a reader over the whole text and turns a
 * failure into an Unreadable error; read_record handles their common shape and calls back for each
 * value. The manifest text inside an envelope is returned as written, so the caller decodes it
 * before calling read_manifest. Parsing does not judge addresses, digests or size limits;
 * asset_error does that as a separate step.
 */
#include "shell/update/information.h"

#include <array>
#include <bitset>
#include <span>

#include "json/reader.h"
#include "shell/update/digest.h"
#include "shell/update/url.h"

namespace shell::update {
namespace {

// 2147483648 bytes. read_asset accepts larger numbers; asset_error refuses them.
constexpr std::uint64_t kMaxAssetSize = std::uint64_t{1} << 31;

base::Error invalid_type(const json::Reader& reader, std::string_view expected) {
  return reader.error("invalid type: expected " + std::string(expected));
}

// Peeks first so that a value of another type gets the "invalid type" message. `out` is changed
// only on success.
base::Status read_string(json::Reader& reader, std::string& out) {
  auto token = reader.peek();
  if (!token) return base::fail(token.error());
  if (token.value() != json::Token::string) return base::fail(invalid_type(reader, "a string"));
  auto text = reader.read_string();
  if (!text) return base::fail(text.error());
  out.assign(text.value());
  return {};
}

// `name` is used only in the error message; `max` sets the real limit.
base::Status read_unsigned(json::Reader& reader, std::uint64_t max, std::string_view name, std::uint64_t& out) {
  auto token = reader.peek();
  if (!token) return base::fail(token.error());
  if (token.value() != json::Token::number) return base::fail(invalid_type(reader, name));
  auto number = reader.read_number();
  if (!number) return base::fail(number.error());
  // With the u32 limit, 4294967295 passes and 4294967296 fails. Negative numbers fail too, since
  // they are not of the unsigned kind.
  if (number->kind != json::Kind::unsigned_integer || !number->integer_text || number->u > max)
    return base::fail(invalid_type(reader, name));
  out = number->u;
  return {};
}

// A closed record, as an object of its keys or as an array of its values in
// key order. `read_field(index, reader)` reads one value.
template <std::size_t N, class ReadField>
base::Status read_record(json::Reader& reader, std::string_view name, const std::array<std::string_view, N>& keys,
                         std::bitset<N> required, ReadField&& read_field) {
  const std::string expected = "struct " + std::string(name);
  auto token = reader.peek();
  if (!token) return base::fail(token.error());
  // The array form does not consult `required`: all N values must be there, so a manifest written
  // this way needs an explicit null for absent notes.
  if (token.value() == json::Token::array) {
    if (auto opened = reader.begin_array(); !opened) return opened;
    for (std::size_t index = 0;; ++index) {
      auto more = reader.next_element();
      if (!more) return base::fail(more.error());
      if (!more.value()) {
        // The index equals the number of values read so far. An asset array that ends after two
        // values fails with "invalid length 2".
        if (index == N) return {};
        return base::fail(reader.error("invalid length " + std::to_string(index) + ", expected " + expected + " with " +
                                       std::to_string(N) + " elements"));
      }
      // Refuses an extra value before read_field could be called with an index that has no key.
      if (index == N) {
        (void)reader.peek();
        return base::fail(
            reader.error("invalid length, expected " + expected + " with " + std::to_string(N) + " elements"));
      }
      if (auto status = read_field(index, reader); !status) return status;
    }
  }
  if (token.value() != json::Token::object) return base::fail(invalid_type(reader, expected));
  if (auto opened = reader.begin_object(); !opened) return opened;
  std::bitset<N> seen;
  for (;;) {
    auto key = reader.next_key();
    if (!key) return base::fail(key.error());
    if (!key.value()) break;
    const std::string found(*key.value());
    // N stands for "no such key". It is tested first below, so `seen` is never indexed out of
    // range.
    std::size_t index = N;
    for (std::size_t i = 0; i < N; ++i)
      if (keys[i] == found) index = i;
    if (index == N || seen[index]) {
      (void)reader.peek();
      return base::fail(reader.error((index == N ? "unknown field `" : "duplicate field `") + found + "`"));
    }
    seen[index] = true;
    if (auto status = read_field(index, reader); !status) return status;
  }
  // Checked only once the object has ended, since keys may come in any order. The first gap in key
  // order is reported: an asset holding only sha256 names url, not size.
  for (std::size_t i = 0; i < N; ++i)
    if (required[i] && !seen[i]) return base::fail(reader.error("missing field `" + std::string(keys[i]) + "`"));
  return {};
}

base::Status read_asset(json::Reader& reader, Asset& asset) {
  static constexpr std::array<std::string_view, 3> kKeys = {"url", "sha256", "size"};
  return read_record(reader, "Asset", kKeys, std::bitset<3>("111"), [&](std::size_t index, json::Reader& r) {
    switch (index) {
      case 0: return read_string(r, asset.url);
      case 1: return read_string(r, asset.sha256);
      // Only index 2 gets here, because read_record passes indexes below the number of keys.
      default: return read_unsigned(r, UINT64_MAX, "u64", asset.size);
    }
  });
}

// Unlike a record, this object may have any keys, and platform names are not checked. Each value
// must still be a complete asset, so one bad entry fails the whole document. An empty object gives
// an empty map.
base::Status read_files(json::Reader& reader, std::map<std::string, Asset>& files) {
  auto token = reader.peek();
  if (!token) return base::fail(token.error());
  if (token.value() != json::Token::object) return base::fail(invalid_type(reader, "a map"));
  if (auto opened = reader.begin_object(); !opened) return opened;
  for (;;) {
    auto key = reader.next_key();
    if (!key) return base::fail(key.error());
    if (!key.value()) return {};
    std::string platform(*key.value());
    Asset asset;
    if (auto status = read_asset(reader, asset); !status) return status;
    files.insert_or_assign(std::move(platform), std::move(asset));
  }
}

template <class Read>
base::Result<void, UpdateError> read_document(std::string_view text, Read&& read) {
  json::Reader reader(text);
  // finish runs only after a successful read, so the first error is the one reported.
  base::Status status = read(reader);
  if (status) status = reader.finish();
  if (!status) return base::fail(UpdateError::unreadable(status.error().message));
  return {};
}

}  // namespace

base::Result<Envelope, UpdateError> read_envelope(std::string_view text) {
  static constexpr std::array<std::string_view, 3> kKeys = {"manifest", "key", "signature"};
  Envelope envelope;
  auto read = read_document(text, [&](json::Reader& reader) {
    return read_record(reader, "Envelope", kKeys, std::bitset<3>("111"), [&](std::size_t index, json::Reader& r) {
      return read_string(r, index == 0 ? envelope.manifest : index == 1 ? envelope.key : envelope.signature);
    });
  });
  // A failure returns only the error, so callers never see a partly filled envelope.
  if (!read) return base::fail(read.error());
  return envelope;
}

base::Result<Manifest, UpdateError> read_manifest(std::string_view bytes) {
  static constexpr std::array<std::string_view, 5> kKeys = {"format", "product", "version", "notes", "files"};
  Manifest manifest;
  auto read = read_document(bytes, [&](json::Reader& reader) {
    // A bitset text starts with the highest bit, so in "10111" the 0 is bit 3, notes, the only key
    // that may be left out.
    return read_record(reader, "Manifest", kKeys, std::bitset<5>("10111"), [&](std::size_t index, json::Reader& r) {
      switch (index) {
        case 0: {
          // Read as 64 bits and then narrowed; the UINT32_MAX limit means the cast loses nothing.
          // On failure the 0 is stored, but the status ends the read.
          std::uint64_t format = 0;
          auto status = read_unsigned(r, UINT32_MAX, "u32", format);
          manifest.format = static_cast<std::uint32_t>(format);
          return status;
        }
        case 1: return read_string(r, manifest.product);
        case 2: return read_string(r, manifest.version);
        case 3: {
          auto token = r.peek();
          // The explicit base::Status keeps all return types of this lambda the same, which its
          // type deduction requires.
          if (!token) return base::Status(base::fail(token.error()));
          // Null and a missing key both leave notes without a value, while an empty string gives
          // present but empty notes.
          if (token.value() == json::Token::null) {
            manifest.notes.reset();
            return r.read_null();
          }
          // Creates the string first, so read_string has something to write into.
          manifest.notes.emplace();
          return read_string(r, *manifest.notes);
        }
        default: return read_files(r, manifest.files);
      }
    });
  });
  if (!read) return base::fail(read.error());
  return manifest;
}

// read_manifest does not call this, so a parsed asset must be passed here before it is used.
std::optional<UpdateError> asset_error(const Asset& asset, bool allow_loopback) {
  if (!is_allowed_url(asset.url, allow_loopback)) return UpdateError::of(UpdateError::Kind::NotHttps);
  // Upper-case digits are refused as well. The detail names the field, not its value.
  if (!is_hex_sha256(asset.sha256)) return UpdateError::unreadable("sha256");
  if (asset.size == 0 || asset.size > kMaxAssetSize) return UpdateError::unreadable("size");
  return std::nullopt;
}

}  // namespace shell::update
