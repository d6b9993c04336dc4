// The built-in printing model used for CMYK pictures without a usable profile:
// a Neugebauer-style forward model and a Lab grid that inverts it.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "photo_app/color/color_space.h"

namespace photo_app::color {
namespace {

constexpr float kEpsilon = 216.0f / 24389.0f;
constexpr float kKappa = 24389.0f / 27.0f;
constexpr Xyz kPaper = {0.8448159f, 0.8761833f, 0.7456608f};
// Row order is the bit order of a primary's index: bit 0 is cyan, bit 3 is black. forward and
// build_primaries both rely on it.
constexpr float kInks[4][3] = {
    {0.1678084f, 0.2527342f, 0.7052009f},  // cyan
    {0.3836113f, 0.1818598f, 0.1916608f},  // magenta
    {0.8164986f, 0.8445804f, 0.0833472f},  // yellow
    {0.0121049f, 0.0121049f, 0.0113603f},  // black
};

// Mixes the 16 full-ink overprints by the share of paper each covers, as if the four inks fell
// independently. The mix is done on values raised to 1/1.8, as build_primaries stores them, and is
// raised back afterwards.
Xyz forward(const std::array<Xyz, 16>& primaries, const std::array<float, 4>& inks) {
  float v[4];
  for (int i = 0; i < 4; ++i) {
    float x = std::clamp(inks[i], 0.0f, 1.0f);
    // Dot gain: mid tones print heavier, so 0.5 becomes 0.5 + 0.52 * 0.25 = 0.63, while 0 and 1
    // stay put and the weights below stay within 0..1.
    v[i] = x + 0.52f * x * (1.0f - x);
  }
  double sum[3] = {0, 0, 0};
  for (int p = 0; p < 16; ++p) {
    float w = 1.0f;
    // The 16 weights sum to 1. With cyan alone at 0.63, primary 1 gets 0.63, primary 0 gets 0.37
    // and the rest get 0.
    for (int i = 0; i < 4; ++i) w *= (p >> i & 1) ? v[i] : 1.0f - v[i];
    if (w > 0.0f)
      for (int c = 0; c < 3; ++c) sum[c] += double(w) * primaries[p][c];
  }
  Xyz out;
  for (int c = 0; c < 3; ++c) {
    float s = std::pow(float(std::max(sum[c], 0.0)), 1.8f);
    // Measured against the paper, so no ink at all gives the D50 white whatever the paper's own
    // tint.
    if (kPaper[c] >= 1e-9f) s /= kPaper[c];
    out[c] = s * kD50White[c];
  }
  return out;
}

std::array<Xyz, 16> build_primaries() {
  std::array<Xyz, 16> primaries;
  for (int p = 0; p < 16; ++p) {
    for (int c = 0; c < 3; ++c) {
      float t = 1.0f;
      for (int i = 0; i < 4; ++i)
        if (p >> i & 1) t *= kInks[i][c];
      // Stacked inks multiply, but 1.2% of the paper's light is left over, so no overprint reaches
      // zero.
      t = (0.988f * t + 0.012f) * kPaper[c];
      primaries[p][c] = std::pow(t, 1.0f / 1.8f);
    }
  }
  return primaries;
}

// Finds the C, M and Y that print a Lab target. It holds a reference to the primaries, so it must
// not outlive the model that owns them.
struct Solver {
  const std::array<Xyz, 16>& primaries;
  Xyz target;

  Xyz lab_of(float c, float m, float y, float k) const { return xyz_to_lab(forward(primaries, {c, m, y, k})); }
  float error2(const Xyz& lab) const {
    float d0 = lab[0] - target[0], d1 = lab[1] - target[1], d2 = lab[2] - target[2];
    return d0 * d0 + d1 * d1 + d2 * d2;
  }

  // Damped least squares on C, M, Y with black fixed; returns the final ΔE².
  float solve(float v[3], float k) const {
    float lambda = 0.01f;
    Xyz lab = lab_of(v[0], v[1], v[2], k);
    float e2 = error2(lab);
    for (int iter = 0; iter < 24 && e2 >= 1e-4f; ++iter) {
      double j[3][3];  // j[row = Lab component][column = ink]
      for (int i = 0; i < 3; ++i) {
        // Near full ink the probe steps backwards, because forward clamps at 1 and a step past it
        // would understate the slope: 0.9995 is probed at 0.9985.
        float h = v[i] + 0.001f > 1.0f ? -0.001f : 0.001f;
        float w[3] = {v[0], v[1], v[2]};
        w[i] += h;
        Xyz l2 = lab_of(w[0], w[1], w[2], k);
        for (int r = 0; r < 3; ++r) j[r][i] = (double(l2[r]) - lab[r]) / h;
      }
      double jtj[3][3], g[3];
      for (int a = 0; a < 3; ++a) {
        g[a] = 0;
        for (int r = 0; r < 3; ++r) g[a] += j[r][a] * (double(lab[r]) - target[r]);
        for (int b = 0; b < 3; ++b) {
          jtj[a][b] = 0;
          for (int r = 0; r < 3; ++r) jtj[a][b] += j[r][a] * j[r][b];
        }
      }
      bool accepted = false;
      bool singular = false;
      for (int attempt = 0; attempt < 6; ++attempt) {
        double m[3][3];
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) m[a][b] = jtj[a][b];
        // The added 1.0 keeps the diagonal above zero even when an ink hardly changes the colour,
        // as can happen under heavy black.
        for (int a = 0; a < 3; ++a) m[a][a] += lambda * (m[a][a] + 1.0);
        auto det3 = [](double q[3][3]) {
          return q[0][0] * (q[1][1] * q[2][2] - q[1][2] * q[2][1]) - q[0][1] * (q[1][0] * q[2][2] - q[1][2] * q[2][0]) +
                 q[0][2] * (q[1][0] * q[2][1] - q[1][1] * q[2][0]);
        };
        double det = det3(m);
        if (std::fabs(det) < 1e-12) {
          singular = true;
          break;
        }
        float nv[3];
        for (int col = 0; col < 3; ++col) {
          double q[3][3];
          for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) q[a][b] = b == col ? g[a] : m[a][b];
          double step = det3(q) / det;
          nv[col] = std::clamp(float(v[col] - step), 0.0f, 1.0f);
        }
        Xyz nlab = lab_of(nv[0], nv[1], nv[2], k);
        float ne2 = error2(nlab);
        // v moves only when the error drops, so the returned error belongs to the v left behind.
        // Success lowers lambda for bolder steps; failure raises it tenfold, for up to six tries.
        if (ne2 < e2) {
          v[0] = nv[0], v[1] = nv[1], v[2] = nv[2];
          lab = nlab;
          e2 = ne2;
          lambda = std::max(0.3f * lambda, 1e-6f);
          accepted = true;
          break;
        }
        lambda *= 10.0f;
      }
      if (singular || !accepted) break;
    }
    return e2;
  }
};

CmykModel build_model() {
  CmykModel model;
  model.primaries = build_primaries();
  model.paper = kPaper;
  model.lut.resize(17 * 17 * 17);
  for (int i = 0; i <= 16; ++i) {
    for (int j = 0; j <= 16; ++j) {
      // Each row along b* begins from an even guess, then each node starts from its neighbour's
      // answer, so the loop order affects the results.
      float start[3] = {0.3f, 0.3f, 0.3f};
      for (int k = 0; k <= 16; ++k) {
        Xyz target = {6.25f * i, 16.0f * j - 128.0f, 16.0f * k - 128.0f};
        Solver solver{model.primaries, target};
        float chroma = std::sqrt(target[1] * target[1] + target[2] * target[2]);
        // Black is favoured for dark greys: L* 50 with no chroma gives (28 / 78)^1.3, about 0.26.
        // It fades to none at chroma 60 or L* 78.
        float kb = std::min(1.0f, std::max(0.0f, 1.0f - chroma / 60.0f)) *
                   std::pow(std::clamp((78.0f - target[0]) / 78.0f, 0.0f, 1.0f), 1.3f);
        float best_de = FLT_MAX;
        float best[4] = {start[0], start[1], start[2], 0.0f};
        // Most black goes first; a lighter candidate must beat the best by more than 0.05 ΔE, and
        // a result under 0.5 ends the search.
        for (float candidate : {kb, kb / 2.0f, 0.0f}) {
          float black = candidate;
          float v[3];
          float e2 = 0;
          for (int solves = 0; solves < 6; ++solves) {
            v[0] = start[0], v[1] = start[1], v[2] = start[2];
            e2 = solver.solve(v, black);
            // When C, M and Y are nearly full and the print is still too light, black goes up by
            // 0.2 and the solve starts over.
            bool saturated = v[0] > 0.95f && v[1] > 0.95f && v[2] > 0.95f;
            if (!(saturated && black < 1.0f && solver.lab_of(v[0], v[1], v[2], black)[0] > target[0] + 0.5f)) break;
            if (solves == 5) break;
            black = std::min(1.0f, black + 0.2f);
          }
          float de = std::sqrt(e2);
          if (de < best_de - 0.05f) {
            best_de = de;
            best[0] = v[0], best[1] = v[1], best[2] = v[2], best[3] = black;
          }
          if (best_de < 0.5f) break;
        }
        start[0] = best[0], start[1] = best[1], start[2] = best[2];
        float c = best[0], m = best[1], y = best[2], kk = best[3];
        float cmy = c + m + y;
        // Total ink is capped at 3.2 by thinning C, M and Y and leaving black: 3.0 with black 0.5
        // scales by 2.7 / 3 = 0.9. The next node's start was taken before this.
        if (cmy + kk > 3.2f && cmy > 0.0f) {
          float s = std::max(0.0f, 3.2f - kk) / cmy;
          c *= s, m *= s, y *= s;
        }
        model.lut[size_t((i * 17 + j) * 17 + k)] = {c, m, y, kk};
      }
    }
  }
  return model;
}

}  // namespace

const CmykModel& cmyk_model() {
  static const CmykModel model = build_model();
  return model;
}

Xyz cmyk_to_xyz(const std::array<float, 4>& inks) { return forward(cmyk_model().primaries, inks); }

// Blends the eight grid nodes around the colour. Colours beyond the grid are pulled to its edge,
// and since the weights sum to 1, the blend keeps the nodes' ink cap.
std::array<float, 4> xyz_to_cmyk(const Xyz& xyz) {
  const CmykModel& model = cmyk_model();
  Xyz lab = xyz_to_lab(xyz);
  float u = std::clamp(lab[0] / 100.0f, 0.0f, 1.0f) * 16.0f;
  float v = std::clamp((lab[1] + 128.0f) / 256.0f, 0.0f, 1.0f) * 16.0f;
  float w = std::clamp((lab[2] + 128.0f) / 256.0f, 0.0f, 1.0f) * 16.0f;
  // std::clamp passes NaN through, and converting NaN to int is undefined.
  if (!(u == u)) u = 0;  // NaN input
  if (!(v == v)) v = 0;
  if (!(w == w)) w = 0;
  // Stopping at cell 15 keeps the +1 corner inside the grid: L* 100 gives u = 16, cell 15 and
  // fraction 1, so node 16 takes the weight.
  int i0 = std::min(int(u), 15), j0 = std::min(int(v), 15), k0 = std::min(int(w), 15);
  float fu = u - i0, fv = v - j0, fw = w - k0;
  std::array<float, 4> out = {0, 0, 0, 0};
  for (int corner = 0; corner < 8; ++corner) {
    int di = corner & 1, dj = corner >> 1 & 1, dk = corner >> 2 & 1;
    float weight = (di ? fu : 1 - fu) * (dj ? fv : 1 - fv) * (dk ? fw : 1 - fw);
    if (weight == 0.0f) continue;
    const auto& e = model.lut[size_t(((i0 + di) * 17 + (j0 + dj)) * 17 + (k0 + dk))];
    for (int c = 0; c < 4; ++c) out[c] += weight * e[c];
  }
  return out;
}

Xyz lab_to_xyz(const Xyz& lab) {
  float fy = (lab[0] + 16.0f) / 116.0f;
  float fx = lab[1] / 500.0f + fy;
  float fz = fy - lab[2] / 200.0f;
  float fx3 = fx * fx * fx, fz3 = fz * fz * fz;
  float xr = fx3 > kEpsilon ? fx3 : (116.0f * fx - 16.0f) / kKappa;
  float yr = lab[0] > kKappa * kEpsilon ? fy * fy * fy : lab[0] / kKappa;
  float zr = fz3 > kEpsilon ? fz3 : (116.0f * fz - 16.0f) / kKappa;
  return {xr * kD50White[0], yr * kD50White[1], zr * kD50White[2]};
}

Xyz xyz_to_lab(const Xyz& xyz) {
  // The straight branch also takes zero and negative ratios, so slightly negative XYZ stays on a
  // continuous curve.
  auto f = [](float t) { return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0f) / 116.0f; };
  float fx = f(xyz[0] / kD50White[0]), fy = f(xyz[1] / kD50White[1]), fz = f(xyz[2] / kD50White[2]);
  return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

}  // namespace photo_app::color
