/*
 * Works out tone sliders from how bright a photo renders. A render with a long edge of 320 and the
 * six tone sliders at zero is turned into luminances. Their median sets the exposure first, and
 * the other sliders are then judged from percentiles as if that exposure were already applied.
 */
#include "photo_app/develop/auto_tone.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "photo_app/develop/pixel_math.h"

namespace photo_app::develop {

ToneProposal propose_tone(std::vector<float> lum) {
  std::sort(lum.begin(), lum.end());
  auto percentile = [&](double f) -> double {
    if (lum.empty()) return 0.5;
    return lum[size_t(std::round(double(lum.size() - 1) * f))];
  };
  ToneProposal p;
  // A median of 0.04 is two stops under 0.16, so e = 0.75 · 2 = 1.5. The division and logarithm
  // need a median above zero, which the floor in auto_tone provides.
  const double e = std::clamp(0.75 * std::log2(0.16 / percentile(0.5)), -2.0, 2.5);
  p.exposure = float(std::round(e * 20.0) / 20.0);
  const double gain = std::exp2(e);
  auto encoded = [&](double f) { return srgb_encode(std::min(percentile(f) * gain, 4.0)); };
  const double a = encoded(0.005), b = encoded(0.05), c = encoded(0.95), d = encoded(0.995);
  // A d of 1.0 gives (1.0 − 0.9) · −250 = −25.
  p.highlights = d > 0.97 ? float(std::round(std::clamp((d - 0.9) * -250.0, -70.0, 0.0))) : 0.0f;
  p.shadows = b < 0.15 ? float(std::round(std::clamp((0.15 - b) * 260.0, 0.0, 55.0))) : 0.0f;
  // A spread c − b of 0.7 gives 0, one of 0.5 gives 12.
  p.contrast = float(std::round(std::clamp((b - c + 0.7) * 60.0, -10.0, 25.0)));
  p.whites = float(std::round(std::clamp((0.96 - std::min(d, 1.2)) * 120.0, -40.0, 40.0)));
  p.blacks = float(std::round(std::clamp((0.03 - a) * 250.0, -40.0, 25.0)));
  return p;
}

settings::Settings auto_tone(const SourceImage& source, const settings::Settings& settings) {
  settings::Settings measured = settings;
  // Zeroed so that the proposal does not depend on the values it replaces.
  measured.exposure = measured.contrast = measured.highlights = 0;
  measured.shadows = measured.whites = measured.blacks = 0;
  RenderOptions options;
  options.has_long_edge = true;
  options.long_edge = 320;
  auto image = render_photo(source, measured, options);
  if (!image) return settings;

  std::vector<float> lum(size_t(image->width) * image->height);
  for (size_t k = 0; k < lum.size(); ++k) {
    const float* p = image->pixels.data() + 3 * k;
    const float l = luminance(p[0], p[1], p[2]);
    lum[k] = l > 0.00001f ? l : 0.00001f;  // also keeps NaN out of the sort
  }
  const ToneProposal p = propose_tone(std::move(lum));
  settings::Settings out = settings;
  out.exposure = p.exposure;
  out.contrast = p.contrast;
  out.highlights = p.highlights;
  out.shadows = p.shadows;
  out.whites = p.whites;
  out.blacks = p.blacks;
  out.vibrance = settings.vibrance == 0 ? kAutoToneVibrance : settings.vibrance;
  return out;
}

}  // namespace photo_app::develop
