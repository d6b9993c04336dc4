/*
 * Converts float pixels from one colour space to another. make_transform first compares the black
 * levels of both spaces, then either gets one direct transform from the engine or sets up a route
 * through linear D50 XYZ, with black point scaling in between. apply runs whichever was chosen.
 * Lab and the generic CMYK use the code's own formulas, while profile spaces go through the
 * engine. Measured black levels are kept on the space, and one connection profile is shared by the
 * engine transforms to and from XYZ.
 */
#include "photo_app/color/transforms.h"

#include <lcms2.h>

#include <cmath>
#include <vector>

namespace photo_app::color {

// The engine's float CMYK is in percent; ours is 0..1 ink.
class EngineTransform {
 public:
  // Takes over the handle and deletes it on destruction, so one handle must not be given to two
  // objects.
  EngineTransform(cmsHTRANSFORM handle, size_t in_channels, size_t out_channels, bool in_cmyk, bool out_cmyk) :
      handle_(handle), in_channels_(in_channels), out_channels_(out_channels), in_cmyk_(in_cmyk),
      out_cmyk_(out_cmyk) {}
  ~EngineTransform() { cmsDeleteTransform(handle_); }
  EngineTransform(const EngineTransform&) = delete;
  EngineTransform& operator=(const EngineTransform&) = delete;

  void run(const float* in, float* out, size_t pixels) const {
    if (!in_cmyk_ && !out_cmyk_) {
      cmsDoTransform(handle_, in, out, cmsUInt32Number(pixels));
      return;
    }
    // The input is const, so percent values go into a copy: 0.5 ink becomes 50. Output is scaled
    // back in place.
    std::vector<float> scaled;
    const float* src = in;
    if (in_cmyk_) {
      scaled.assign(in, in + pixels * in_channels_);
      for (float& v : scaled) v *= 100.0f;
      src = scaled.data();
    }
    cmsDoTransform(handle_, src, out, cmsUInt32Number(pixels));
    if (out_cmyk_)
      for (size_t i = 0; i < pixels * out_channels_; ++i) out[i] *= 0.01f;
  }

 private:
  cmsHTRANSFORM handle_;
  size_t in_channels_, out_channels_;
  bool in_cmyk_, out_cmyk_;
};

void run_transform(const EngineTransform& transform, const float* in, float* out, size_t pixels) {
  transform.run(in, out, pixels);
}

size_t channel_count(ColorModel model) { return channel_count_of(model); }

namespace {

cmsUInt32Number float_format(ColorModel model) {
  switch (model) {
    case ColorModel::Gray: return TYPE_GRAY_FLT;
    case ColorModel::Cmyk: return TYPE_CMYK_FLT;
    default: return TYPE_RGB_FLT;
  }
}

// sRGB with an identity colorant matrix and identity curves: its device values
// are linear D50 XYZ.
cmsHPROFILE connection_profile() {
  // Built once and never closed, since transforms may be made from it until the process ends.
  static const cmsHPROFILE profile = [] {
    cmsHPROFILE p = cmsCreate_sRGBProfile();
    cmsCIEXYZ columns[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    cmsWriteTag(p, cmsSigRedColorantTag, &columns[0]);
    cmsWriteTag(p, cmsSigGreenColorantTag, &columns[1]);
    cmsWriteTag(p, cmsSigBlueColorantTag, &columns[2]);
    cmsToneCurve* identity = cmsBuildGamma(nullptr, 1.0);
    cmsWriteTag(p, cmsSigRedTRCTag, identity);
    cmsWriteTag(p, cmsSigGreenTRCTag, identity);
    cmsWriteTag(p, cmsSigBlueTRCTag, identity);
    // The tags hold their own copies, so the one curve is freed once.
    cmsFreeToneCurve(identity);
    return p;
  }();
  return profile;
}

base::Result<EngineTransformRef> engine_transform(cmsHPROFILE from, ColorModel from_model, cmsHPROFILE to,
                                                  ColorModel to_model) {
  // Without the engine's one-pixel cache a run changes no state in the transform, so threads can
  // share it.
  cmsHTRANSFORM t = cmsCreateTransform(from, float_format(from_model), to, float_format(to_model),
                                       INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
  if (!t) return base::fail(base::Error{"the colour engine refused the profile"});
  return EngineTransformRef(std::make_shared<const EngineTransform>(t, channel_count(from_model),
                                                                    channel_count(to_model),
                                                                    from_model == ColorModel::Cmyk,
                                                                    to_model == ColorModel::Cmyk));
}

// Values of `space` to connection XYZ, `pixels` at a time.
void to_xyz(const ColorSpace& space, const SpaceConversions& conv, const float* in, float* xyz, size_t pixels) {
  switch (space.kind()) {
    case SpaceKind::LabD50:
      for (size_t i = 0; i < pixels; ++i) {
        Xyz r = lab_to_xyz({in[i * 3], in[i * 3 + 1], in[i * 3 + 2]});
        xyz[i * 3] = r[0], xyz[i * 3 + 1] = r[1], xyz[i * 3 + 2] = r[2];
      }
      break;
    case SpaceKind::BuiltinCmyk:
      for (size_t i = 0; i < pixels; ++i) {
        Xyz r = cmyk_to_xyz({in[i * 4], in[i * 4 + 1], in[i * 4 + 2], in[i * 4 + 3]});
        xyz[i * 3] = r[0], xyz[i * 3 + 1] = r[1], xyz[i * 3 + 2] = r[2];
      }
      break;
    case SpaceKind::Profile: conv.to_connection->run(in, xyz, pixels); break;
  }
}

void from_xyz(const ColorSpace& space, const SpaceConversions& conv, const float* xyz, float* out, size_t pixels) {
  switch (space.kind()) {
    case SpaceKind::LabD50:
      for (size_t i = 0; i < pixels; ++i) {
        Xyz r = xyz_to_lab({xyz[i * 3], xyz[i * 3 + 1], xyz[i * 3 + 2]});
        out[i * 3] = r[0], out[i * 3 + 1] = r[1], out[i * 3 + 2] = r[2];
      }
      break;
    case SpaceKind::BuiltinCmyk:
      for (size_t i = 0; i < pixels; ++i) {
        auto r = xyz_to_cmyk({xyz[i * 3], xyz[i * 3 + 1], xyz[i * 3 + 2]});
        for (int c = 0; c < 4; ++c) out[i * 4 + c] = r[c];
      }
      break;
    case SpaceKind::Profile: conv.from_connection->run(xyz, out, pixels); break;
  }
}

}  // namespace

// Builds just the directions asked for, as each costs an engine transform. Lab and generic CMYK
// get empty handles back, because to_xyz and from_xyz branch on the kind and do not use them.
base::Result<SpaceConversions> space_conversions(const ColorSpace& space, bool to_connection, bool from_connection) {
  SpaceConversions conv;
  conv.model = space.model();
  if (space.kind() != SpaceKind::Profile) return conv;
  auto profile = static_cast<cmsHPROFILE>(space.profile());
  if (to_connection) {
    auto t = engine_transform(profile, space.model(), connection_profile(), ColorModel::Rgb);
    if (!t) return base::fail(t.error());
    conv.to_connection = *t;
  }
  if (from_connection) {
    auto t = engine_transform(connection_profile(), ColorModel::Rgb, profile, space.model());
    if (!t) return base::fail(t.error());
    conv.from_connection = *t;
  }
  return conv;
}

// Measures Y for the space's black by running one pixel through the conversions, then keeps it on
// the space for later calls.
base::Result<float> black_level(const ColorSpace& space) {
  if (space.kind() == SpaceKind::LabD50) return 0.0f;
  if (auto kept = space.cached_black_level()) return *kept;
  bool cmyk = space.model() == ColorModel::Cmyk;
  auto conv = space_conversions(space, true, cmyk);
  if (!conv) return base::fail(conv.error());
  float xyz[3] = {0, 0, 0};
  // Zero ink means paper, not black. Zero XYZ is therefore sent into the space to get the inks it
  // uses for black, and those are converted back.
  if (cmyk) {
    float black[3] = {0, 0, 0};
    float inks[4] = {0, 0, 0, 0};
    from_xyz(space, *conv, black, inks, 1);
    to_xyz(space, *conv, inks, xyz, 1);
  } else {
    // For grey and RGB, zero device values stand for black, and four slots are enough for either.
    float zeros[4] = {0, 0, 0, 0};
    to_xyz(space, *conv, zeros, xyz, 1);
  }
  float level = xyz[1] > 0.0f ? xyz[1] : 0.0f;  // also catches NaN
  space.store_black_level(level);
  return level;
}

// The margins absorb float rounding, so a scaling this close to nothing still allows the direct
// route.
bool BlackPointScaling::is_identity() const {
  for (int c = 0; c < 3; ++c)
    if (std::fabs(scale[c] - 1.0f) > 1e-6f || std::fabs(offset[c]) > 1e-7f) return false;
  return true;
}

base::Result<BlackPointScaling> black_point_scaling(const ColorSpace& source, const ColorSpace& destination) {
  auto a = black_level(source);
  if (!a) return base::fail(a.error());
  auto b = black_level(destination);
  if (!b) return base::fail(b.error());
  BlackPointScaling s;
  // Nearly equal levels leave the default, which changes nothing.
  if (std::fabs(*a - *b) < 0.0001f) return s;
  for (int c = 0; c < 3; ++c) {
    float w = kD50White[c];
    // The scaling sends white W to W and a * W to b * W. For a = 0 and b = 0.004 the scale is
    // 0.996 and the offset 0.004 W. A source level of 1 would divide by zero, so the default
    // stays.
    if (std::fabs(w * (*a - 1.0f)) >= 1e-9f) {
      s.scale[c] = (*b - 1.0f) / (*a - 1.0f);
      s.offset[c] = -w * (*b - *a) / (*a - 1.0f);
    }
  }
  return s;
}

base::Result<ColorTransform> make_transform(ColorSpaceRef source, ColorSpaceRef destination) {
  ColorTransform t(source, destination);
  auto scaling = black_point_scaling(*source, *destination);
  if (!scaling) return base::fail(scaling.error());
  t.scaling_ = *scaling;
  // The direct engine transform has no step for the scaling, so it is used just when none is
  // needed.
  if (source->kind() == SpaceKind::Profile && destination->kind() == SpaceKind::Profile && scaling->is_identity()) {
    auto direct = engine_transform(static_cast<cmsHPROFILE>(source->profile()), source->model(),
                                   static_cast<cmsHPROFILE>(destination->profile()), destination->model());
    // A refusal here is not final: the route through XYZ is tried next.
    if (direct) {
      t.direct_ = *direct;
      return t;
    }
  }
  // The source needs its way into XYZ and the destination its way out; neither builds the other
  // half.
  auto src = space_conversions(*source, true, false);
  if (!src) return base::fail(src.error());
  auto dst = space_conversions(*destination, false, true);
  if (!dst) return base::fail(dst.error());
  t.source_conv_ = *src;
  t.destination_conv_ = *dst;
  return t;
}

bool ColorTransform::apply(const float* in, float* out, size_t pixels) const {
  if (direct_) {
    direct_->run(in, out, pixels);
    return true;
  }
  // Chunks keep the XYZ buffer at 768 floats on the stack whatever the picture's size. For 300
  // pixels the second pass starts at 256 with n = 44.
  constexpr size_t kChunk = 256;
  float xyz[kChunk * 3];
  const size_t ic = in_channels(), oc = out_channels();
  for (size_t start = 0; start < pixels; start += kChunk) {
    size_t n = std::min(kChunk, pixels - start);
    to_xyz(*source_, source_conv_, in + start * ic, xyz, n);
    // The scaling is defined on linear XYZ, so it comes after the source conversion and before the
    // destination's.
    if (!scaling_.is_identity())
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) xyz[i * 3 + c] = xyz[i * 3 + c] * scaling_.scale[c] + scaling_.offset[c];
    from_xyz(*destination_, destination_conv_, xyz, out + start * oc, n);
  }
  return true;
}

}  // namespace photo_app::color
