#pragma once
// The JSON form of an area: an object whose member "kind" names the member
// ("linear", "radial", "brush", "detected") followed by that member's fields
// in declaration order. Reading also takes the members in any order and the
// positional form ["linear", x0, y0, x1, y1]; it checks kinds, not ranges.

#include "base/result.h"
#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"
#include "photo_app/masks/area.h"
#include "photo_app/masks/json_record.h"

namespace photo_app::masks {

// Reads the area at the reader's next value. A failure names the fault and the
// line and column where reading stopped.
base::Result<Area> deserialize_area(json::Reader& reader);

// The same reading from a parsed value, which it takes over.
base::Result<Area> deserialize_area_value(json::Value& value);

// Writes the area at the writer's current position, in the writer's layout.
void serialize_area(const Area& area, json::Writer& writer);

// The area as a value tree; floats widened exactly to double.
json::Value area_to_value(const Area& area);

}  // namespace photo_app::masks

namespace photo_app::masks::json_fields {

template <>
struct FieldReader<Area> {
  static base::Status stream(json::Reader& r, Area& out) {
    auto area = deserialize_area(r);
    if (!area) return base::fail(area.error());
    out = std::move(*area);
    return {};
  }
  static base::Status value(json::Value& v, Area& out) {
    auto area = deserialize_area_value(v);
    if (!area) return base::fail(area.error());
    out = std::move(*area);
    return {};
  }
};

}  // namespace photo_app::masks::json_fields
