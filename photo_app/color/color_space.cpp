/*
 * Builds and loads colour spaces as shared objects around engine profiles. Built-in RGB spaces
 * start as engine profiles that are named and then encoded to ICC bytes, while outside profiles
 * come from a file or memory through from_icc. Each process-wide space is made on its first call
 * and kept, so later callers share one object and one id. A space owns its profile handle and
 * closes it on destruction; the Lab and generic CMYK spaces have none.
 */
#include "photo_app/color/color_space.h"

#include <lcms2.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <cstring>
#include <iterator>

#include "base/check.h"

namespace photo_app::color {
namespace {

std::atomic<uint64_t> next_space_id{1};

// The engine is asked twice: with no buffer it reports the size, then it fills a buffer of that
// size. Nothing is returned if either call fails or the size is 0.
std::optional<std::shared_ptr<const std::vector<uint8_t>>> encode_profile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  if (!cmsSaveProfileToMem(profile, nullptr, &size) || size == 0) return std::nullopt;
  auto bytes = std::make_shared<std::vector<uint8_t>>(size);
  if (!cmsSaveProfileToMem(profile, bytes->data(), &size)) return std::nullopt;
  bytes->resize(size);
  return std::shared_ptr<const std::vector<uint8_t>>(std::move(bytes));
}

// A failed allocation leaves the old description. The tag is stored as the engine's own copy, so
// the text object is freed here.
void set_description(cmsHPROFILE profile, const char* text) {
  cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
  if (!mlu) return;
  cmsMLUsetASCII(mlu, "en", "US", text);
  cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
  cmsMLUfree(mlu);
}

// Anything neither grey nor CMYK counts as Rgb, even a Lab profile; profile_data_is_rgb asks the
// profile itself.
ColorModel model_of_profile(cmsHPROFILE profile) {
  switch (cmsGetColorSpace(profile)) {
    case cmsSigGrayData: return ColorModel::Gray;
    case cmsSigCmykData: return ColorModel::Cmyk;
    default: return ColorModel::Rgb;
  }
}

ColorSpaceRef make_builtin_profile_space(cmsHPROFILE profile, const char* name) {
  base::check(profile != nullptr, "the colour engine could not build a built-in profile");
  // The name goes in before encoding so that the ICC bytes carry it.
  set_description(profile, name);
  auto icc = encode_profile(profile);
  return std::make_shared<const ColorSpace>(SpaceKind::Profile, profile, name, icc, kD50White, ColorModel::Rgb);
}

// A matrix/curve RGB profile with the same curve on all three channels, or
// null when the engine refuses it.
cmsHPROFILE build_rgb_profile(const RgbPrimaries& primaries, const TransferCurve& curve) {
  const cmsCIExyY white = {primaries.white[0], primaries.white[1], 1.0};
  const cmsCIExyYTRIPLE rgb = {{primaries.red[0], primaries.red[1], 1.0},
                               {primaries.green[0], primaries.green[1], 1.0},
                               {primaries.blue[0], primaries.blue[1], 1.0}};
  const cmsFloat64Number params[5] = {curve.gamma, curve.a, curve.b, curve.c, curve.d};
  cmsToneCurve* tone = cmsBuildParametricToneCurve(nullptr, 4, params);
  if (!tone) return nullptr;
  // One curve serves three channels. The profile keeps its own copies, so the curve is freed once,
  // after the profile is made.
  cmsToneCurve* curves[3] = {tone, tone, tone};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &rgb, curves);
  cmsFreeToneCurve(tone);
  return profile;
}

cmsHPROFILE build_display_p3() { return build_rgb_profile(kDisplayP3Primaries, kSrgbCurve); }

}  // namespace

ColorSpace::ColorSpace(SpaceKind kind, ProfileHandle profile, std::string name,
                       std::optional<std::shared_ptr<const std::vector<uint8_t>>> icc, Xyz white,
                       ColorModel model) :
    kind_(kind), profile_(profile), name_(std::move(name)), id_(next_space_id.fetch_add(1)),
    icc_(icc ? *icc : nullptr), white_(white), model_(model) {}

ColorSpace::~ColorSpace() {
  if (profile_) cmsCloseProfile(static_cast<cmsHPROFILE>(profile_));
}

// The lock guards a single read or write, not the computation between them; two threads may both
// work out the level and store it.
std::optional<float> ColorSpace::cached_black_level() const {
  std::lock_guard lock(cache_lock_);
  return black_level_;
}

void ColorSpace::store_black_level(float level) const {
  std::lock_guard lock(cache_lock_);
  black_level_ = level;
}

ColorSpaceRef srgb() {
  static const ColorSpaceRef space = make_builtin_profile_space(cmsCreate_sRGBProfile(), "sRGB");
  return space;
}

ColorSpaceRef display_p3() {
  static const ColorSpaceRef space = make_builtin_profile_space(build_display_p3(), "Display P3");
  return space;
}

ColorSpaceRef lab_d50() {
  static const ColorSpaceRef space = std::make_shared<const ColorSpace>(
      SpaceKind::LabD50, nullptr, "Lab D50", std::nullopt, kD50White, ColorModel::Lab);
  return space;
}

ColorSpaceRef generic_cmyk() {
  static const ColorSpaceRef space = [] {
    // The first call builds the whole Lab grid. The white is the paper's colour, not D50 as in the
    // other spaces.
    const CmykModel& model = cmyk_model();
    return std::make_shared<const ColorSpace>(SpaceKind::BuiltinCmyk, nullptr, "Generic CMYK", std::nullopt,
                                              model.paper, ColorModel::Cmyk);
  }();
  return space;
}

std::optional<ColorSpaceRef> profile_from_file(const std::string& path) {
  struct stat st{};
  // Refuses directories, pipes and devices before opening; a size of exactly 8 MiB is already too
  // large.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size >= 8388608) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(size_t(st.st_size));
  char buf[65536];
  // A short last block fails the read but still has a count: 100000 bytes arrive as 65536 and then
  // 34464.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buf, buf + in.gcount());
    // Checked again in case the file grew after stat.
    if (bytes.size() >= 8388608) return std::nullopt;
  }
  auto space = from_icc(bytes);
  if (!space) return std::nullopt;
  return *space;
}

std::optional<ColorSpaceRef> system_generic_cmyk() {
  // A missing file is remembered too, so a profile installed later is not seen until the process
  // restarts.
  static const std::optional<ColorSpaceRef> space =
      profile_from_file("/System/Library/ColorSync/Profiles/Generic CMYK Profile.icc");
  return space;
}

std::optional<std::vector<uint8_t>> rgb_profile_icc(const RgbPrimaries& primaries, const TransferCurve& curve,
                                                    const std::string& description) {
  // The tests are negated so that NaN is refused as well. y must be above 0 because chromaticities
  // are divided by it, and x + y may not pass 1.
  for (const auto* xy : {&primaries.red, &primaries.green, &primaries.blue, &primaries.white})
    if (!((*xy)[1] > 0.0) || !((*xy)[0] >= 0.0) || (*xy)[0] + (*xy)[1] > 1.0) return std::nullopt;
  cmsHPROFILE profile = build_rgb_profile(primaries, curve);
  if (!profile) return std::nullopt;
  set_description(profile, description.c_str());
  auto bytes = encode_profile(profile);
  cmsCloseProfile(profile);
  if (!bytes) return std::nullopt;
  return **bytes;
}

bool profile_data_is_rgb(const ColorSpace& space) {
  return space.kind() == SpaceKind::Profile && space.profile() &&
         cmsGetColorSpace(static_cast<cmsHPROFILE>(space.profile())) == cmsSigRgbData;
}

base::Result<ColorSpaceRef> from_icc(const uint8_t* data, size_t size) {
  if (size == 0 || size > UINT32_MAX) return base::fail(base::Error{"the colour profile could not be read"});
  cmsHPROFILE profile = cmsOpenProfileFromMem(data, cmsUInt32Number(size));
  if (!profile) return base::fail(base::Error{"the colour profile could not be read"});
  std::string name;
  // The first call returns the length needed; a profile without a description keeps an empty name.
  if (cmsUInt32Number n = cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", nullptr, 0); n > 0) {
    std::string buf(n, '\0');
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", buf.data(), n);
    // The length counts the terminator, so the string is cut at the first NUL before trimming.
    buf.resize(std::strlen(buf.c_str()));
    auto not_space = [](unsigned char c) { return !std::isspace(c); };
    buf.erase(buf.begin(), std::find_if(buf.begin(), buf.end(), not_space));
    buf.erase(std::find_if(buf.rbegin(), buf.rend(), not_space).base(), buf.end());
    if (buf.size() > 256) buf.resize(256);
    name = std::move(buf);
  }
  // The caller's exact bytes are kept, not a re-encoding, so embedding gives back what was read.
  auto icc = std::make_shared<const std::vector<uint8_t>>(data, data + size);
  return std::make_shared<const ColorSpace>(SpaceKind::Profile, profile, std::move(name), icc, kD50White,
                                            model_of_profile(profile));
}

}  // namespace photo_app::color
