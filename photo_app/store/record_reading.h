#pragma once
// Reading the stored records of photo.json: a record is an object whose
// members may come in any order (unknown keys skipped, a key given twice
// fails) or an array of its values in key order (trailing values left out);
// an enumeration is its exact spelling, or an object whose one key is the
// spelling and whose value is null.

#include <array>
#include <bitset>
#include <cstddef>
#include <span>
#include <string_view>

#include "base/result.h"
#include "json/reader.h"
#include "shell/json_file.h"

namespace photo_app::store {

// Reads the record at the reader with `read_field(index, reader)`, which
// consumes the value of field `index`; `seen` tells which fields were given.
template <std::size_t N, class ReadField>
base::Status read_record(json::Reader& reader, const std::array<std::string_view, N>& keys, std::bitset<N>& seen,
                         ReadField&& read_field) {
  auto token = reader.peek();
  if (!token) return base::fail(token.error());
  if (*token == json::Token::object)
    return shell::read_record_members<N>(reader, std::span<const std::string_view, N>(keys), seen, read_field);
  if (*token != json::Token::array) return base::fail(reader.error("expected an object"));
  if (auto opened = reader.begin_array(); !opened) return opened;
  for (std::size_t index = 0;; ++index) {
    auto more = reader.next_element();
    if (!more) return base::fail(more.error());
    if (!*more) return {};
    if (index == N) return base::fail(reader.error("more values than the record has"));
    seen[index] = true;
    if (auto status = read_field(index, reader); !status) return status;
  }
}

// An enumeration's value: the index of its spelling.
template <std::size_t N>
base::Result<std::size_t> read_spelling(json::Reader& reader, const std::array<std::string_view, N>& spellings) {
  auto find = [&](std::string_view text) -> base::Result<std::size_t> {
    for (std::size_t i = 0; i < N; ++i)
      if (spellings[i] == text) return i;
    return base::fail(reader.error("unknown value"));
  };
  auto token = reader.peek();
  if (!token) return base::fail(token.error());
  if (*token == json::Token::string) {
    auto text = reader.read_string();
    if (!text) return base::fail(text.error());
    return find(*text);
  }
  if (*token != json::Token::object) return base::fail(reader.error("expected a string"));
  if (auto opened = reader.begin_object(); !opened) return base::fail(opened.error());
  auto key = reader.next_key();
  if (!key) return base::fail(key.error());
  if (!*key) return base::fail(reader.error("expected a value name"));
  auto index = find(**key);
  if (!index) return index;
  if (auto null = reader.read_null(); !null) return base::fail(null.error());
  auto end = reader.next_key();
  if (!end) return base::fail(end.error());
  if (*end) return base::fail(reader.error("expected one value name"));
  return index;
}

// Moves a value read into its field, or passes the failure on.
template <class T, class Field>
base::Status take(base::Result<T> read, Field& field) {
  if (!read) return base::fail(read.error());
  field = std::move(*read);
  return {};
}

// True (having consumed it) when the next value is null.
inline base::Result<bool> read_null_if_present(json::Reader& reader) {
  auto token = reader.peek();
  if (!token) return base::fail(token.error());
  if (*token != json::Token::null) return false;
  if (auto null = reader.read_null(); !null) return base::fail(null.error());
  return true;
}

}  // namespace photo_app::store
