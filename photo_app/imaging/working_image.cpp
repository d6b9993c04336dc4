/*
 * Turns decoded samples of any supported colour model into linear-light RGB floats, optionally
 * shrunk by a whole factor. A plan is made once, fixing the factor and the colour transform, and
 * is then only read while bands of output rows are converted in parallel. Each row is brought to
 * encoded sRGB, blended over white if it has alpha, decoded to linear and averaged in blocks.
 * Opaque 8-bit and 16-bit gray or RGB without a transform skip the float steps and use lookup
 * tables.
 */
#include "photo_app/imaging/working_image.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "photo_app/color/transforms.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {

namespace color = photo_app::color;

// Undoes the sRGB curve: 0.5 becomes about 0.214. Input above 1 is not clamped and simply follows
// the power curve.
float srgb_decode(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

// Rounds the division up so that the longer side never exceeds the limit. For 4000 by 3000 and a
// limit of 1500 the factor is 3, giving 1334 by 1000. No limit, or a limit of 0, keeps full size.
uint32_t reduction_factor(uint32_t width, uint32_t height, std::optional<uint32_t> max_side) {
  if (!max_side || *max_side == 0) return 1;
  uint32_t longer = std::max(width, height);
  return std::max<uint32_t>(1, (longer + *max_side - 1) / *max_side);
}

namespace {

// Built on first use; initialising a local static is thread-safe, so parallel workers can share
// it.
const std::array<float, 256>& u8_decoding_table() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = srgb_decode(float(i) / 255.0f);
    return t;
  }();
  return table;
}

// 16-bit samples without a transform or alpha: the sample itself indexes the
// decoded value, computed from the same float as the general road.
const std::vector<float>& u16_decoding_table() {
  static const std::vector<float> table = [] {
    std::vector<float> t(65536);
    for (uint32_t i = 0; i < 65536; ++i) t[i] = srgb_decode(float(i) * 0.000015259022f);
    return t;
  }();
  return table;
}

// The space the samples are in, and whether they need converting from it at all.
struct SourceChoice {
  color::ColorSpaceRef space;
  bool transform = false;
};

// Picks the source space from the model, with the profile used only if its model matches. Gray
// ignores a profile altogether, and Lab has one fixed space.
SourceChoice choose_source(ColorModel model, const std::optional<Bytes>& icc) {
  switch (model) {
    case ColorModel::Gray: return {color::srgb(), false};
    case ColorModel::Rgb:
      if (icc) {
        auto space = color::from_icc(*icc);
        // Only a profile of RGB data can describe RGB samples; others are
        // dropped like a profile that does not parse.
        if (space && (*space)->model() == ColorModel::Rgb && color::profile_data_is_rgb(**space))
          return {*space, true};
      }
      return {color::srgb(), false};
    case ColorModel::Cmyk:
      if (icc) {
        auto space = color::from_icc(*icc);
        if (space && (*space)->model() == ColorModel::Cmyk) return {*space, true};
      }
      // Without a usable profile the system's CMYK space is preferred, and the built-in one is the
      // last resort.
      if (auto system = color::system_generic_cmyk()) return {*system, true};
      return {color::generic_cmyk(), true};
    case ColorModel::Lab: return {color::lab_d50(), true};
  }
  return {color::srgb(), false};
}

}  // namespace

// Workers write disjoint output rows and share only the constant plan and source, so no locking is
// needed.
LoadResult<FloatImage> convert_to_working_image(const PixelImage& px, const std::optional<Bytes>& icc,
                                                std::optional<uint32_t> max_side) {
  auto plan = ConversionPlan::make(px, icc, reduction_factor(px.width, px.height, max_side));
  if (!plan) return base::fail(plan.error());
  FloatImage out = make_float_image(plan->output_width(), plan->output_height());
  tbb::parallel_for(tbb::blocked_range<uint32_t>(0, out.height, 1), [&](const tbb::blocked_range<uint32_t>& range) {
    plan->convert_rows(px, out, range.begin(), range.end());
  });
  return out;
}

// Raises a factor of 0 to 1, since the output size divides by it. Fails only when the colour
// transform cannot be built.
LoadResult<ConversionPlan> ConversionPlan::make(const PixelImage& px, const std::optional<Bytes>& icc, uint32_t factor) {
  ConversionPlan plan;
  plan.factor_ = std::max<uint32_t>(factor, 1);
  plan.width_ = px.width;
  plan.height_ = px.height;
  SourceChoice source = choose_source(px.model, icc);
  // A profile that is sRGB itself leaves the transform null, which keeps the table lookups
  // available to such pictures.
  if (source.transform && source.space->id() != color::srgb()->id()) {
    auto built = color::make_transform(source.space, color::srgb());
    if (!built) return base::fail(LoadError::colour());
    plan.transform_ = std::make_shared<const color::ColorTransform>(std::move(built.value()));
  }
  return plan;
}

FloatImage make_float_image(uint32_t width, uint32_t height) {
  FloatImage image;
  // Three floats per pixel without row padding; widening before the multiplication keeps large
  // sizes from wrapping at 32 bits.
  image.pixels = zeroed_vector<float, DefaultInitAllocator<float>>(size_t(width) * height * 3);
  image.width = width;
  image.height = height;
  return image;
}

// Rounded up, so leftover columns get a pixel of their own: width 10 with factor 4 gives 3 pixels,
// the last covering 2 columns.
uint32_t ConversionPlan::output_width() const { return (width_ + factor_ - 1) / factor_; }
uint32_t ConversionPlan::output_height() const { return (height_ + factor_ - 1) / factor_; }

// The range counts output rows, and row r reads source rows from r * f up to y_end. The picture
// must be the one the plan was made for, because the output width comes from the plan and the
// source width from the picture. Scratch buffers are local, so calls on separate ranges can run at
// once.
void ConversionPlan::convert_rows(const PixelImage& px, FloatImage& out, uint32_t first, uint32_t end) const {
  const uint32_t W = px.width, H = px.height, f = factor_, OW = output_width();
  const size_t colour = px.color_channels();
  const size_t spp = px.channels();
  const ColorModel model = px.model;
  const color::ColorTransform* transform = transform_.get();
  const bool is_u8 = sample_kind(px.samples) == SampleKind::U8;
  const auto& table = u8_decoding_table();
  const size_t row_samples = size_t(W) * spp;

  // Per output pixel: three colour sums and the number of source pixels added.
  std::vector<float> acc(size_t(OW) * 4);
  std::vector<float> row(row_samples);
  std::vector<float> in_colour(size_t(W) * colour);
  std::vector<float> rgb(size_t(W) * 3);
  // Plain 8-bit sRGB rows: the stored byte is the table index.
  const bool plain = !transform && !px.has_alpha && (model == ColorModel::Gray || model == ColorModel::Rgb);
  const uint8_t* bytes = plain && is_u8 ? std::get<0>(px.samples).data() : nullptr;
  const uint16_t* words = plain && sample_kind(px.samples) == SampleKind::U16 ? std::get<1>(px.samples).data() : nullptr;
  const float* word_table = words ? u16_decoding_table().data() : nullptr;
  for (uint32_t r = first; r < end; ++r) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    // The last block may be short: with height 10 and factor 4, row 2 covers source rows 8 and 9.
    // The 64-bit product cannot wrap.
    const uint32_t y_end = uint32_t(std::min<uint64_t>(uint64_t(r) * f + f, H));
    if (bytes && model == ColorModel::Rgb && f > 1) {
      // Plain 8-bit RGB reduced: each block summed straight from the table,
      // in the same order as the general path below, so the sums are the same.
      for (uint32_t y = r * f; y < y_end; ++y) {
        const uint8_t* in = bytes + size_t(y) * row_samples;
        for (uint32_t ox = 0; ox < OW; ++ox) {
          float* a = acc.data() + size_t(ox) * 4;
          const uint32_t x_end = std::min<uint32_t>(ox * f + f, W);
          for (uint32_t x = ox * f; x < x_end; ++x) {
            const uint8_t* p = in + size_t(x) * 3;
            a[0] += table[p[0]], a[1] += table[p[1]], a[2] += table[p[2]], a[3] += 1.0f;
          }
        }
      }
      float* o = out.row(r);
      for (size_t x = 0; x < OW; ++x) {
        const float* a = acc.data() + x * 4;
        float n = std::max(a[3], 1.0f);
        o[x * 3] = a[0] / n, o[x * 3 + 1] = a[1] / n, o[x * 3 + 2] = a[2] / n;
      }
      continue;
    }
    for (uint32_t y = r * f; y < y_end; ++y) {
      if (bytes || words) {
        const size_t at = size_t(y) * row_samples;
        if (model == ColorModel::Gray) {
          for (size_t x = 0; x < W; ++x)
            rgb[x * 3] = rgb[x * 3 + 1] = rgb[x * 3 + 2] = bytes ? table[bytes[at + x]] : word_table[words[at + x]];
        } else if (bytes) {
          for (size_t i = 0; i < size_t(W) * 3; ++i) rgb[i] = table[bytes[at + i]];
        } else {
          for (size_t i = 0; i < size_t(W) * 3; ++i) rgb[i] = word_table[words[at + i]];
        }
      } else {
        samples_to_f32(px.samples, size_t(y) * row_samples, row.data(), row_samples);
        switch (model) {
          case ColorModel::Gray:
            for (size_t x = 0; x < W; ++x) rgb[x * 3] = rgb[x * 3 + 1] = rgb[x * 3 + 2] = row[x * spp];
            break;
          case ColorModel::Rgb:
            for (size_t x = 0; x < W; ++x)
              for (int c = 0; c < 3; ++c) rgb[x * 3 + c] = row[x * spp + c];
            if (transform) {
              for (size_t i = 0; i < size_t(W) * 3; ++i) in_colour[i] = rgb[i];
              // If the transform fails, the row keeps its untransformed colours.
              if (!transform->apply(in_colour.data(), rgb.data(), W))
                std::copy(in_colour.begin(), in_colour.end(), rgb.begin());
            }
            break;
          case ColorModel::Cmyk:
          case ColorModel::Lab:
            for (size_t x = 0; x < W; ++x) {
              const float* s = row.data() + x * spp;
              float* d = in_colour.data() + x * colour;
              if (model == ColorModel::Cmyk) {
                // Stored CMYK has 1 for no ink.
                for (int c = 0; c < 4; ++c) d[c] = 1.0f - s[c];
              } else {
                // Stored Lab: L over 0..1, a and b offset by 128 of 255.
                d[0] = s[0] * 100.0f, d[1] = s[1] * 255.0f - 128.0f, d[2] = s[2] * 255.0f - 128.0f;
              }
            }
            // These models have no meaning as RGB without a transform, so a failure gives mid-gray
            // instead of stale data.
            if (!transform || !transform->apply(in_colour.data(), rgb.data(), W))
              std::fill(rgb.begin(), rgb.end(), 0.5f);
            break;
        }
        if (px.has_alpha) {
          for (size_t x = 0; x < W; ++x) {
            // Alpha follows the colour samples. The blend over white happens on encoded values,
            // before decoding: alpha 0.25 over a sample of 0.2 gives 0.75 + 0.05 = 0.8.
            float a = std::clamp(row[x * spp + colour], 0.0f, 1.0f);
            for (int c = 0; c < 3; ++c) rgb[x * 3 + c] = (1.0f - a) + a * rgb[x * 3 + c];
          }
        }
        // 8-bit sources are rounded back to 8 bits, so they land on the same table values as the
        // plain road. NaN is mapped to 0 first, because converting it to int is undefined.
        if (is_u8) {
          for (size_t i = 0; i < size_t(W) * 3; ++i) {
            float v = std::round(rgb[i] * 255.0f);
            int idx = v != v ? 0 : int(std::clamp(v, 0.0f, 255.0f));
            rgb[i] = table[idx];
          }
        } else {
          for (size_t i = 0; i < size_t(W) * 3; ++i) {
            float v = rgb[i] > 0.0f ? rgb[i] : 0.0f;  // NaN becomes 0 too
            rgb[i] = srgb_decode(v);
          }
        }
      }
      // At full size one source row is one output row, so it is copied directly and the sums are
      // never used.
      if (f == 1) {
        float* o = out.row(r);
        std::copy(rgb.begin(), rgb.end(), o);
        continue;
      }
      for (size_t x = 0; x < W; ++x) {
        // With factor 4, columns 8 and 9 of a 10-wide row both go to block 2.
        float* a = acc.data() + (x / f) * 4;
        a[0] += rgb[x * 3], a[1] += rgb[x * 3 + 1], a[2] += rgb[x * 3 + 2], a[3] += 1.0f;
      }
    }
    if (f == 1) continue;
    float* o = out.row(r);
    for (size_t x = 0; x < OW; ++x) {
      const float* a = acc.data() + x * 4;
      // Dividing by the actual count keeps short edge blocks as bright as full ones. The mean is
      // taken on linear values, so it averages light and not encoded numbers.
      float n = std::max(a[3], 1.0f);
      o[x * 3] = a[0] / n, o[x * 3 + 1] = a[1] / n, o[x * 3 + 2] = a[2] / n;
    }
  }
}

}  // namespace photo_app::imaging
