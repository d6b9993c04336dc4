/*
 * Converts the print layout to and from its JSON record and brings its values into range. Reading
 * keeps the numbers as given, so a caller that needs them in range passes the result through
 * sanitized_layout. Writer and reader share the same five keys, so a change to one needs the same
 * change in the other.
 */
#include "photo_app/store/print_layout.h"

#include <algorithm>
#include <cmath>

#include "photo_app/store/record_reading.h"
#include "shell/json_file.h"

namespace photo_app::store {

Layout sanitized_layout(Layout layout) {
  // The finite test comes first because std::clamp would hand a NaN back unchanged, both its
  // comparisons being false.
  layout.margin_mm = std::isfinite(layout.margin_mm) ? std::clamp(layout.margin_mm, 0.0, 50.0) : 10.0;
  layout.per_page = layout.per_page <= 1 ? 1 : layout.per_page <= 3 ? 2 : 4;
  return layout;
}

void write_layout(json::Writer& writer, const Layout& layout) {
  writer.begin_object();
  writer.key("paper");
  writer.string(kPaperWords[static_cast<std::size_t>(layout.paper)]);
  writer.key("per_page");
  writer.u64(layout.per_page);
  writer.key("margin_mm");
  writer.f64(layout.margin_mm);
  writer.key("fill");
  writer.boolean(layout.fill);
  writer.key("names");
  writer.boolean(layout.names);
  writer.end_object();
}

base::Result<Layout> read_optional_layout(json::Reader& reader) {
  auto null = read_null_if_present(reader);
  if (!null) return base::fail(null.error());
  Layout layout;
  if (*null) return layout;
  // A key's position here is the index the switch handles, and the position of its value in the
  // array form.
  static constexpr std::array<std::string_view, 5> kKeys = {"paper", "per_page", "margin_mm", "fill", "names"};
  std::bitset<5> seen;
  auto status = read_record(reader, kKeys, seen, [&](std::size_t index, json::Reader& r) -> base::Status {
    switch (index) {
      case 0: {
        auto paper = read_spelling(r, kPaperWords);
        if (!paper) return base::fail(paper.error());
        layout.paper = static_cast<Paper>(*paper);
        return {};
      }
      case 1: {
        // The bound of 255 keeps the cast below lossless: 256 fails the read instead of wrapping
        // to 0.
        auto per_page = shell::read_json_unsigned(r, 255);
        if (!per_page) return base::fail(per_page.error());
        layout.per_page = static_cast<std::uint8_t>(*per_page);
        return {};
      }
      case 2: {
        auto token = r.peek();
        if (!token) return base::fail(token.error());
        if (*token != json::Token::number) return base::fail(r.error("expected a number"));
        auto number = r.read_number();
        if (!number) return base::fail(number.error());
        layout.margin_mm = number->to_f64();
        return {};
      }
      // Indexes 3 and 4 are both booleans and share this branch.
      default: {
        auto flag = shell::read_json_bool(r);
        if (!flag) return base::fail(flag.error());
        (index == 3 ? layout.fill : layout.names) = *flag;
        return {};
      }
    }
  });
  if (!status) return base::fail(status.error());
  return layout;
}

}  // namespace photo_app::store
