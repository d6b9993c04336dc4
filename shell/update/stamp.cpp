/*
 * Reads and writes the time of the last check as a small JSON document. Saving and stamp_json
 * share stamp_value, so both write the same object form; reading also accepts an array of one
 * number. A failed read gives 0, so callers cannot tell a broken file from a missing one or from a
 * stored 0.
 */
#include "shell/update/stamp.h"

#include <array>
#include <bitset>

#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"
#include "shell/json_file.h"

namespace shell::update {
namespace {

constexpr std::uint64_t kAnyU64 = UINT64_MAX;

std::filesystem::path stamp_path(const std::filesystem::path& data_dir) { return data_dir / "update-check.json"; }

json::Value stamp_value(std::uint64_t last_check) { return json::make_object({{"last_check", last_check}}); }

}  // namespace

std::uint64_t last_check_from_json(std::string_view text) {
  static constexpr std::array<std::string_view, 1> kKeys = {"last_check"};
  std::uint64_t last_check = 0;
  auto status = read_json_document(text, [&](json::Reader& reader) -> base::Status {
    auto token = reader.peek();
    if (!token) return base::fail(token.error());
    if (token.value() == json::Token::array) {
      std::size_t count = 0;
      auto read = read_json_array(reader, [&](json::Reader& r) -> base::Status {
        // [5, 6] stores 5, then fails on the second element; an empty array never gets here and
        // fails at the count test below.
        if (count++ != 0) return base::fail(r.error("expected one number"));
        auto value = read_json_unsigned(r, kAnyU64);
        if (!value) return base::fail(value.error());
        last_check = value.value();
        return {};
      });
      if (!read) return read;
      if (count != 1) return base::fail(reader.error("expected one number"));
      return {};
    }
    std::bitset<1> seen;
    auto read = read_record_members(reader, std::span(kKeys), seen, [&](std::size_t, json::Reader& r) -> base::Status {
      auto value = read_json_unsigned(r, kAnyU64);
      if (!value) return base::fail(value.error());
      last_check = value.value();
      return {};
    });
    if (!read) return read;
    // An object with only other keys reads without error, so the bit has to show whether the
    // number came.
    if (!seen[0]) return base::fail("last_check is missing");
    return {};
  });
  // `last_check` may already hold a number when a later part of the text fails, as with [5, 6], so
  // it counts only if the whole read succeeded.
  return status ? last_check : 0;
}

std::string stamp_json(std::uint64_t last_check) {
  json::Writer writer(json::Layout::pretty);
  writer.value(stamp_value(last_check));
  return writer.take();
}

std::uint64_t load_last_check(const std::filesystem::path& data_dir) {
  auto text = read_text_file(stamp_path(data_dir));
  return text ? last_check_from_json(*text) : 0;
}

base::Status save_stamp(const std::filesystem::path& data_dir, std::uint64_t last_check) {
  return save_json_file(stamp_path(data_dir), stamp_value(last_check));
}

}  // namespace shell::update
