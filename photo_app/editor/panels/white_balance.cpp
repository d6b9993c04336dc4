/*
 * Measures a neutralising temperature and tint from a linear render and stores a white-balance
 * preset together with its values. set_white_balance settles the values first, by measuring, from
 * the preset's own numbers or not at all, and then saves them with the preset in one edit. The
 * measurement works on a copy of the settings, so the shown photo changes only through apply_edit.
 */
#include "photo_app/editor/panels/white_balance.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "photo_app/editor/edit.h"
#include "photo_app/editor/panels/develop_texts.h"
#include "photo_app/editor/panels/measure_render.h"
#include "photo_app/settings/setters.h"

namespace photo_app::editor::panels {

using settings::WhiteBalance;

namespace {

constexpr std::size_t kMinCandidates = 16;

struct Sums {
  // Sums are kept in double because a float total over many pixels would swallow small additions.
  double r = 0, g = 0, b = 0;
  std::size_t count = 0;
};

float rounded_clamp(float value) { return std::round(std::clamp(value, -100.0f, 100.0f)); }

}  // namespace

TemperatureTint measure_white_balance(const imaging::FloatImage& render) {
  Sums grey, all;
  const std::size_t n = std::size_t(render.width) * render.height;
  const float* px = render.pixels.data();
  for (std::size_t i = 0; i < n; ++i, px += 3) {
    const float r = px[0], g = px[1], b = px[2];
    all.r += r, all.g += g, all.b += b, ++all.count;
    const float l = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    // The spread is relative to the strongest channel: (0.4, 0.3, 0.25) spreads 0.15 against a
    // limit of 0.2 and counts as grey, while (0.4, 0.3, 0.1) spreads 0.3 and does not.
    if (l >= 0.03f && l < 0.9f && hi - lo <= 0.5f * hi) grey.r += r, grey.g += g, grey.b += b, ++grey.count;
  }
  const Sums& s = grey.count >= kMinCandidates ? grey : all;
  // An empty render divides by 1 instead of 0; its three means then sit at the same floor below,
  // which gives temperature and tint 0.
  const double count = static_cast<double>(std::max<std::size_t>(s.count, 1));
  // The floor keeps the ratios and logarithms below finite when a channel is black or negative on
  // average.
  const float r = std::max(static_cast<float>(s.r / count), 0.00001f);
  const float g = std::max(static_cast<float>(s.g / count), 0.00001f);
  const float b = std::max(static_cast<float>(s.b / count), 0.00001f);
  // Red at 1.2 times blue gives log2 0.263 and temperature -29; red at twice blue gives -111,
  // clamped to -100. Green at 1.1 times the geometric mean of red and blue gives tint 39.
  return {rounded_clamp(100.0f * std::log2(r / b) / -0.9f), rounded_clamp(100.0f * std::log2(g / std::sqrt(r * b)) / 0.35f)};
}

void set_white_balance(Editor& editor, WhiteBalance preset) {
  if (!editor.shown) return;
  editor.applied_look.reset();
  // None: the stored temperature and tint stay (custom, or automatic before
  // the source is loaded).
  std::optional<TemperatureTint> values;
  if (preset == WhiteBalance::Auto) {
    if (source_loaded(*editor.shown)) {
      // The present white balance is cleared in the copy, or the measurement would see an already
      // corrected picture and return only the remainder.
      settings::Settings as_taken = editor.shown->settings;
      as_taken.white_balance = WhiteBalance::AsShot;
      as_taken.temperature = 0;
      as_taken.tint = 0;
      const auto render = measurement_render(*editor.shown, as_taken);
      // A failed render stores 0 and 0 rather than keeping the values of the former preset.
      values = render ? measure_white_balance(*render) : TemperatureTint{};
    }
  } else if (preset != WhiteBalance::Custom) {
    values = TemperatureTint{settings::white_balance_temperature(preset, 0), settings::white_balance_tint(preset, 0)};
  }
  apply_edit(editor, EditRequest::for_shown(std::string(develop_text(DevelopText::LightSource)),
                                            std::string("white-balance"),
                                            [preset, values](std::int64_t, library::PhotoMeta& meta) {
                                              meta.settings.white_balance = preset;
                                              if (values) {
                                                meta.settings.temperature = values->temperature;
                                                meta.settings.tint = values->tint;
                                              }
                                            }));
}

}  // namespace photo_app::editor::panels
