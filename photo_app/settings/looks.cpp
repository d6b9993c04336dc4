/*
 * Blends two settings records as JSON trees. apply_look first builds the full-strength result by
 * copying the look's groups over the current settings, then blend_values walks the current and the
 * full-strength tree together and mixes them value by value.
 */
#include "photo_app/settings/looks.h"

#include <cmath>

#include "photo_app/settings/settings_json.h"

namespace photo_app::settings {
json::Value blend_values(const json::Value& a, const json::Value& b, double t) {
  if (a.is_floating() && b.is_floating()) {
    // Going from 10 to 30 at t = 0.25 gives 10 + 0.25 * 20 = 15. A NaN t, or a difference that
    // overflows, is caught by the next line.
    const double r = a.raw_f64() + t * (b.raw_f64() - a.raw_f64());
    return std::isfinite(r) ? json::Value(r) : b;
  }
  const json::Array* aa = a.if_array();
  const json::Array* ba = b.if_array();
  if (aa && ba && aa->size() == ba->size()) {
    json::Array out;
    out.reserve(ba->size());
    for (std::size_t i = 0; i < ba->size(); ++i) out.push_back(blend_values((*aa)[i], (*ba)[i], t));
    return json::Value(std::move(out));
  }
  const json::Object* ao = a.if_object();
  const json::Object* bo = b.if_object();
  if (ao && bo) {
    json::Object out;
    out.reserve(bo->size());
    // A member found in a alone is dropped; one found in b alone is taken unblended.
    for (const json::Member& member : *bo) {
      const json::Value* mine = ao->find(member.key);
      out.set(member.key, mine ? blend_values(*mine, member.value, t) : member.value);
    }
    return json::Value(std::move(out));
  }
  // Booleans, names, texts, integers, lists of other lengths: a switch at one
  // half (a NaN fraction takes the look's value).
  return t < 0.5 ? a : b;
}

Settings apply_look(const Settings& look, std::span<const SettingsGroup> groups, const Settings& current,
                    float strength) {
  json::Object a = settings_object(current);
  // The copy must be made before a is moved into the blend below.
  json::Object merged = a;
  copy_group_members(settings_object(look), merged, groups);
  // Reading the merge back first brings it into range, so the blend aims at values the record can
  // hold.
  const Settings m = settings_from_value(std::move(merged));

  float s = strength;  // clamped in single precision; NaN stays NaN
  if (s < 0.0f) s = 0.0f;
  if (s > 1.0f) s = 1.0f;
  const double t = s;

  json::Value r = blend_values(json::Value(std::move(a)), json::Value(settings_object(m)), t);
  if (json::Object* o = r.if_object()) return settings_from_value(std::move(*o));
  return m;
}

}  // namespace photo_app::settings
