/*
 * Turns tone sliders and curve points into look-up tables and applies them to linear RGB pixels.
 * Points become a monotone spline, which is sampled into a table that finish_table then cleans and
 * flags. For a run of pixels the luminance is encoded, looked up in the master table and decoded,
 * and the ratio of new to old luminance scales the three channels alike. The pull into range
 * follows, and the channel tables come last, on the pulled values. The AVX2 and scalar paths have
 * to keep the same arithmetic, because one run can use both.
 */
#include "photo_app/develop/stages/tone_curve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "base/multiversion.h"
#include "photo_app/develop/cpu.h"
#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/rgb_lanes.h"
#include "photo_app/develop/stages/tone_math.h"
#include "photo_app/develop/transfer_rows.h"

namespace photo_app::develop {

std::optional<CurveSpline> build_curve_spline(std::span<const CurvePoint> points) {
  const size_t n = points.size();
  if (n < 2) return std::nullopt;
  CurveSpline s;
  s.points.assign(points.begin(), points.end());
  std::vector<float> delta(n - 1);
  // The floor on the x step keeps two points with the same x from dividing by zero; they give a
  // very steep but finite slope.
  for (size_t i = 0; i + 1 < n; ++i)
    delta[i] = (points[i + 1].y - points[i].y) / std::max(points[i + 1].x - points[i].x, 1e-6f);
  auto& m = s.tangents;
  m.assign(n, 0.0f);
  m[0] = delta[0];
  m[n - 1] = delta[n - 2];
  // Inner tangents are the mean of the two neighbouring slopes, or 0 where the slope changes sign,
  // so the curve does not overshoot a peak or dip.
  for (size_t i = 1; i + 1 < n; ++i)
    m[i] = delta[i - 1] * delta[i] <= 0.0f ? 0.0f : (delta[i - 1] + delta[i]) / 2.0f;
  for (size_t i = 0; i + 1 < n; ++i) {
    // A flat segment needs both tangents at 0 to stay flat, and the divisions below need a
    // non-zero slope.
    if (delta[i] == 0.0f) {
      m[i] = 0.0f;
      m[i + 1] = 0.0f;
      continue;
    }
    float a = m[i] / delta[i], b = m[i + 1] / delta[i];
    float q = a * a + b * b;
    // Tangents too steep for their segment would break monotonicity, so the pair is scaled back to
    // length 3 in units of the slope. With slopes 1 and 9 the first segment has a = 1, b = 5, q =
    // 26 and tau = 0.588, which gives tangents 0.588 and 2.94. The next segment starts from the
    // reduced value.
    if (q > 9.0f) {
      float tau = 3.0f / std::sqrt(q);
      m[i] = tau * a * delta[i];
      m[i + 1] = tau * b * delta[i];
    }
  }
  return s;
}

float eval_curve_spline(const CurveSpline& s, float x) {
  const auto& p = s.points;
  const size_t n = p.size();
  // Outside the points the curve is level. These returns also guarantee that the search below
  // starts with x between its two ends.
  if (x <= p[0].x) return p[0].y;
  if (x >= p[n - 1].x) return p[n - 1].y;
  // The last point at or left of x, at most n − 2.
  size_t lo = 0, hi = n - 1;
  while (hi - lo > 1) {
    size_t mid = (lo + hi) / 2;
    if (p[mid].x <= x)
      lo = mid;
    else
      hi = mid;
  }
  const size_t i = lo;
  float h = std::max(p[i + 1].x - p[i].x, 1e-6f);
  float t = (x - p[i].x) / h;
  float t2 = t * t, t3 = t2 * t;
  // Tangents are slopes per unit of x, hence the factor h. Halfway, at t = 0.5, the four weights
  // are 0.5, h/8, 0.5 and −h/8.
  return (2 * t3 - 3 * t2 + 1) * p[i].y + (t3 - 2 * t2 + t) * h * s.tangents[i] + (3 * t2 - 2 * t3) * p[i + 1].y +
         (t3 - t2) * h * s.tangents[i + 1];
}

ToneLut identity_tone_lut() {
  ToneLut lut;
  for (int i = 0; i < kToneLutSize; ++i) lut.entries[i] = float(i) / 1024.0f;
  lut.identity = true;
  return lut;
}

namespace {

// Non-finite entries become 0, then a running maximum makes the table
// non-decreasing; flags it identity when it is within 1e-6 of i / 1024.
void finish_table(ToneLut& lut) {
  // Starting this low lets negative first entries survive; blacks at −100 can make entry 0 equal
  // −0.2.
  float running = -FLT_MAX;
  bool identity = true;
  for (int i = 0; i < kToneLutSize; ++i) {
    float v = lut.entries[i];
    if (!std::isfinite(v)) v = 0.0f;
    running = std::max(running, v);
    lut.entries[i] = running;
    if (!(std::fabs(running - float(i) / 1024.0f) < 1e-6f)) identity = false;
  }
  lut.identity = identity;
}

}  // namespace

ToneLut build_master_table(const ToneCurveParams& p) {
  auto spline = build_curve_spline(p.rgb);
  const bool parametric = p.highlights != 0 || p.lights != 0 || p.darks != 0 || p.shadows != 0;
  // Any spline counts here, even a straight one; finish_table flags the result as identity if it
  // changes nothing.
  if (!(p.blacks != 0 || p.contrast != 0 || p.whites != 0 || spline || parametric)) return identity_tone_lut();

  const float C = p.contrast / 100.0f, W = p.whites / 100.0f, K = p.blacks / 100.0f;
  const float bounds[5] = {0.0f, p.splits[0] / 100.0f, p.splits[1] / 100.0f, p.splits[2] / 100.0f, 1.0f};
  // Bands in order shadows, darks, lights, highlights.
  const float bands[4] = {p.shadows, p.darks, p.lights, p.highlights};
  ToneLut lut;
  for (int i = 0; i < kToneLutSize; ++i) {
    float x = float(i) / 1024.0f;
    // Contrast leaves 0, 0.45 and 1 where they are and bends the curve between them. At +100, x =
    // 0.75 becomes 0.75 + 1.6 · 0.25 · 0.3 · 0.75 = 0.84.
    float b = x + 1.6f * (1.0f - x) * (x - 0.45f) * C * x;
    // The cube concentrates whites near the top: at +100 it adds 0.25 at b = 1 but only about 0.03
    // at 0.5. Blacks mirror this from the dark end, with at most 0.2.
    float cb = clamp01(b);
    float c = b + cb * cb * cb * 0.25f * W;
    float ic = 1.0f - clamp01(c);
    float e = c + ic * ic * ic * 0.2f * K;
    if (parametric) {
      float h = clamp01(e);
      // Each band is weighed by h, the value before any band was added, so one band's shift does
      // not move another's position.
      e = h;
      for (int k = 0; k < 4; ++k) {
        if (bands[k] == 0) continue;
        // A band reaches half its width past both edges, so neighbours overlap. With splits 25, 50
        // and 75, darks spans 0.125 to 0.625 and peaks at 0.375, where +100 adds 0.18.
        float w = (bounds[k + 1] - bounds[k]) / 2.0f;
        float lo = bounds[k] - w, hi = bounds[k + 1] + w;
        float bump = 0.0f;
        if (lo < h && h < hi) {
          float s = std::sin(std::numbers::pi_v<float> * (h - lo) / (hi - lo));
          bump = s * s;
        }
        // The shadows band begins below 0, so with a first split of 25 its bump would already be
        // 0.5 at black; this ramps it in over 0 to 0.08.
        if (k == 0) bump *= smooth_step(std::clamp(h / 0.08f, 0.0f, 1.0f));
        e += bands[k] / 100.0f * 0.18f * bump;
      }
    }
    if (spline) e = eval_curve_spline(*spline, clamp01(e));
    lut.entries[i] = e;
  }
  finish_table(lut);
  return lut;
}

std::optional<ToneLut> build_channel_table(std::span<const CurvePoint> points) {
  auto spline = build_curve_spline(points);
  if (!spline) return std::nullopt;
  ToneLut lut;
  for (int i = 0; i < 1024; ++i) lut.entries[i] = eval_curve_spline(*spline, float(i) / 1024.0f);
  lut.entries[1024] = eval_curve_spline(*spline, 1.0f);
  finish_table(lut);
  // Dropping a curve without effect matters for speed too: one present channel table sends the
  // whole run through the scalar loop.
  if (lut.identity) return std::nullopt;
  return lut;
}

namespace {

// lookup_tone over a run, for a table that is not the identity: both sides of
// its test are worked out and one is selected, so the loop vectorises. The
// operations are lookup_tone's; u is capped at 1024 only where v >= 1 throws
// it away, so the index stays inside the table.
LF_AVX2_CLONES void lookup_tone_run(const ToneLut& lut, const float* in, float* out, uint32_t n) {
  const auto& t = lut.entries;
  const float top_slope = std::max(0.0f, (t[1024] - t[1023]) * 1024.0f);
  // The run may be worked on in place, as the caller does: each input is read before its output is
  // written.
  for (uint32_t k = 0; k < n; ++k) {
    const float v = in[k];
    const float above = t[1024] + top_slope * (v - 1.0f);
    const float u = std::min((v > 0.0f ? v : 0.0f) * 1024.0f, 1024.0f);  // NaN reads as 0, as fmax gives
    // The cap at 1023 keeps t[i + 1] inside the table.
    const int i = std::min(int(u), 1023);
    const float below = t[i] + (t[i + 1] - t[i]) * (u - float(i));
    out[k] = v >= 1.0f ? above : below;
  }
}

// One channel of pull_into_range: white where the luminance reached 1,
// else towards the luminance, in the lanes that are over 1.
__attribute__((target("avx2"))) inline __m256 pulled_lanes(__m256 v, __m256 y, __m256 f, __m256 white, __m256 over) {
  const __m256 pulled =
      _mm256_blendv_ps(_mm256_add_ps(y, _mm256_mul_ps(_mm256_sub_ps(v, y), f)), _mm256_set1_ps(1.0f), white);
  return _mm256_blendv_ps(v, pulled, over);
}

// The master curve's scaling (with_master) and pull_into_range of eight
// pixels at a time, each lane with the scalar steps (std::max(a, b) is
// maxps(b, a)); returns the pixels done.
__attribute__((target("avx2"))) uint32_t scale_and_pull_avx2(float* p, uint32_t n, const float* lum,
                                                             const float* decoded, bool with_master) {
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 kr = _mm256_set1_ps(0.2126f), kg = _mm256_set1_ps(0.7152f), kb = _mm256_set1_ps(0.0722f);
  uint32_t i = 0;
  for (; i + 8 <= n; i += 8, p += 24) {
    RgbLanes c = load_rgb8(p);
    // Without the master curve lum and decoded are null and must not be read.
    if (with_master) {
      const __m256 l = _mm256_loadu_ps(lum + i);
      const __m256 lit = _mm256_cmp_ps(l, _mm256_set1_ps(1e-6f), _CMP_GT_OQ);
      const __m256 f = _mm256_div_ps(_mm256_loadu_ps(decoded + i), l);
      c.r = _mm256_blendv_ps(c.r, _mm256_mul_ps(c.r, f), lit);
      c.g = _mm256_blendv_ps(c.g, _mm256_mul_ps(c.g, f), lit);
      c.b = _mm256_blendv_ps(c.b, _mm256_mul_ps(c.b, f), lit);
    }
    const __m256 m = _mm256_max_ps(_mm256_max_ps(c.b, c.g), c.r);
    const __m256 over = _mm256_cmp_ps(m, one, _CMP_GT_OQ);
    if (_mm256_movemask_ps(over)) {
      const __m256 y = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(kr, c.r), _mm256_mul_ps(kg, c.g)), _mm256_mul_ps(kb, c.b));
      const __m256 white = _mm256_cmp_ps(y, one, _CMP_GE_OQ);
      // Grey lanes can divide by zero here, but the result is used only where m > 1 > y, which
      // makes the divisor positive.
      const __m256 f = _mm256_div_ps(_mm256_sub_ps(one, y), _mm256_sub_ps(m, y));
      c = {pulled_lanes(c.r, y, f, white, over), pulled_lanes(c.g, y, f, white, over),
           pulled_lanes(c.b, y, f, white, over)};
    }
    store_rgb8(p, c);
  }
  // The count is a multiple of 8; the caller's scalar loop finishes the remaining pixels.
  return i;
}

}  // namespace

ToneCurvePass::ToneCurvePass(const ToneLut& master, const ChannelTables& channels, const TransferTables& tables)
    : master_(master),
      channels_(channels),
      tables_(tables),
      use_master_(!master.identity),
      any_channel_(channels[0] || channels[1] || channels[2]) {}

// n must not exceed kPixelRun, the size of the stack buffers.
template <bool kMaster, bool kChannels>
void ToneCurvePass::run(float* p, uint32_t n) const {
  if (n == 0) return;
  const ToneLut& master = master_;
  const ChannelTables& channels = channels_;
  const TransferTables& tables = tables_;
  // The master curve's look-ups go over the run in bulk.
  float lum[kPixelRun], encoded[kPixelRun], decoded[kPixelRun];
  const bool vector = has_avx2();
  if constexpr (kMaster) {
    luminance_run(p, n, lum);
    encode_extended_run(tables, lum, encoded, n);
    lookup_tone_run(master, encoded, encoded, n);
    // Table entries can be negative when blacks are lowered; they are cut to 0 before decoding.
    for (uint32_t i = 0; i < n; ++i) encoded[i] = std::max(encoded[i], 0.0f);
    decode_extended_run(tables, encoded, decoded, n);
  }
  // Without channel curves the rest goes eight pixels at a time.
  uint32_t done = 0;
  if constexpr (!kChannels) {
    if constexpr (kMaster) {
      if (vector) done = scale_and_pull_avx2(p, n, lum, decoded, true);
    } else {
      if (vector) done = scale_and_pull_avx2(p, n, nullptr, nullptr, false);
    }
  }
  p += 3 * size_t(done);
  for (uint32_t i = done; i < n; ++i, p += 3) {
    float r = p[0], g = p[1], b = p[2];
    if constexpr (kMaster) {
      // Near black the ratio would be unstable or a division by zero, so such pixels keep their
      // values.
      if (lum[i] > 1e-6f) {
        float f = decoded[i] / lum[i];
        r *= f;
        g *= f;
        b *= f;
      }
    }
    pull_into_range(r, g, b);
    p[0] = r;
    p[1] = g;
    p[2] = b;
    if constexpr (kChannels) {
      for (int c = 0; c < 3; ++c) {
        if (!channels[c]) continue;
        // The clamp keeps the looked-up value within 0..1 before it is decoded through the table.
        float v = clamp01(lookup_tone(*channels[c], encode_extended(tables, p[c])));
        p[c] = decode_srgb(tables, v);
      }
    }
  }
}

void ToneCurvePass::apply_run(float* px, uint32_t n) const {
  // Master and channel curves are fixed per render: one loop per combination,
  // chosen once per run.
  if (use_master_)
    any_channel_ ? run<true, true>(px, n) : run<true, false>(px, n);
  else
    any_channel_ ? run<false, true>(px, n) : run<false, false>(px, n);
}

void apply_tone_curve(imaging::FloatImage& image, const ToneLut& master, const ChannelTables& channels,
                      const TransferTables& tables) {
  const ToneCurvePass pass(master, channels, tables);
  // One pass object serves all runs: apply_run is const and keeps its scratch values on the stack.
  parallel_runs(image, [&](float* px, uint32_t n, size_t, uint32_t) { pass.apply_run(px, n); });
}

}  // namespace photo_app::develop
