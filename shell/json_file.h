#pragma once
// The data folder's JSON files: written whole and atomically, read strictly.
// Every reader treats a missing, unreadable or malformed file as its default.

#include <bitset>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "json/reader.h"
#include "json/value.h"

namespace shell {

// Writes the value as pretty JSON to the target: parent folder created, then
// written durably through write_atomically (shell/atomic_file.h). Every save
// has a temporary file of its own, so overlapping saves never mix.
base::Status save_json_file(const std::filesystem::path& target, const json::Value& value);

// The same save for a JSON text the caller wrote itself (a file whose layout
// its own writer decides).
base::Status save_json_text(const std::filesystem::path& target, std::string_view text);

// The whole content of a regular file; none when it is missing, a folder or
// cannot be read.
std::optional<std::string> read_text_file(const std::filesystem::path& path);

// Reads one JSON document whose single value `read_value` consumes; only
// white space may follow it.
template <class ReadValue>
base::Status read_json_document(std::string_view text, ReadValue&& read_value) {
  json::Reader reader(text);
  if (auto status = read_value(reader); !status) return status;
  return reader.finish();
}

// Reads an object of a record: each member whose key is one of `keys` is
// handed to `read_known(index, reader)`, which must consume its value; other
// members are skipped whatever they hold. A known key given twice fails.
// `seen` tells afterwards which keys were present.
template <std::size_t N, class ReadKnown>
base::Status read_record_members(json::Reader& reader, std::span<const std::string_view, N> keys,
                                 std::bitset<N>& seen, ReadKnown&& read_known) {
  if (auto status = reader.begin_object(); !status) return status;
  for (;;) {
    auto key = reader.next_key();
    if (!key) return base::fail(key.error());
    if (!key.value()) return {};
    std::size_t index = N;
    for (std::size_t i = 0; i < N; ++i)
      if (keys[i] == *key.value()) index = i;
    if (index == N) {
      if (auto status = reader.skip_value(); !status) return status;
      continue;
    }
    if (seen[index]) return base::fail(reader.error("duplicate key"));
    seen[index] = true;
    if (auto status = read_known(index, reader); !status) return status;
  }
}

// Reads an array, handing the reader to `read_element` for each element.
template <class ReadElement>
base::Status read_json_array(json::Reader& reader, ReadElement&& read_element) {
  auto token = reader.peek();
  if (!token) return base::fail(token.error());
  if (token.value() != json::Token::array) return base::fail(reader.error("expected an array"));
  if (auto opened = reader.begin_array(); !opened) return opened;
  for (;;) {
    auto more = reader.next_element();
    if (!more) return base::fail(more.error());
    if (!more.value()) return {};
    if (auto status = read_element(reader); !status) return status;
  }
}

// Typed reads of one value that refuse any other JSON type.
base::Result<bool> read_json_bool(json::Reader& reader);
// An integer written without fraction or exponent, within 0..max.
base::Result<std::uint64_t> read_json_unsigned(json::Reader& reader, std::uint64_t max);
// Any JSON number, as the nearest 32-bit float.
base::Result<float> read_json_f32(json::Reader& reader);
base::Result<std::string> read_json_string(json::Reader& reader);
// An array of strings, appended to `out`.
base::Status read_json_string_array(json::Reader& reader, std::vector<std::string>& out);

}  // namespace shell
