// HEIC files made with libheif's own encoder at test time.

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "photo_app/color/transforms.h"
#include "photo_app/imaging/decode.h"
#include "photo_app/imaging/heif.h"
#include "photo_app/imaging/load.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {
namespace {

// Encodes small synthetic pictures to HEIC in memory and checks how they decode, then checks the
// colour profiles built from nclx codes. make_image draws the pixels, encode_heic compresses them
// and releases the image, and libheif delivers the file through this callback, which appends each
// piece to the vector passed as user data. The bytes go to decode_image for raw samples and
// profile, or to decode_photo for the finished linear picture. The colour tests mostly call
// nclx_icc directly and push single colours through its profile; the last one joins both halves.
heif_error write_to_vector(heif_context*, const void* data, size_t size, void* user) {
  auto* out = static_cast<std::vector<uint8_t>*>(user);
  out->insert(out->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// Encodes `image` (and releases it), with the nclx colour description when
// one is given.
std::vector<uint8_t> encode_heic(heif_image* image, heif_orientation orientation,
                                 heif_color_profile_nclx* nclx = nullptr) {
  // Takes over `image` and releases it at the end, so the caller must not use it again. `nclx`
  // stays with the caller and must live until this returns.
  heif_context* ctx = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder);
  heif_encoder_set_lossy_quality(encoder, 95);
  heif_encoding_options* options = heif_encoding_options_alloc();
  // The turn is passed as an encoding option; the pixels stay as they were drawn.
  options->image_orientation = orientation;
  if (nclx) {
    options->output_nclx_profile = nclx;
    // While this workaround is on, libheif leaves the nclx description out of the file, and the
    // colour tests would have nothing to read.
    options->macOS_compatibility_workaround_no_nclx_profile = 0;
    // The description is set on the source image as well as on the output, so that both name the
    // same colours.
    heif_image_set_nclx_color_profile(image, nclx);
  }
  heif_context_encode_image(ctx, image, encoder, options, nullptr);
  heif_encoding_options_free(options);
  heif_encoder_release(encoder);
  std::vector<uint8_t> bytes;
  // 1 is the version of the writer structure. The address of `bytes` reaches the callback as its
  // last argument.
  heif_writer writer{1, write_to_vector};
  heif_context_write(ctx, &writer, &bytes);
  heif_context_free(ctx);
  heif_image_release(image);
  return bytes;
}

// `bits` 8 or 10; `colour` gives a pixel's red, green and blue at full scale
// `top`.
template <class Colour>
heif_image* make_image(int w, int h, int bits, Colour colour) {
  // The caller owns the image returned; in these tests encode_heic takes it over.
  heif_image* image = nullptr;
  heif_image_create(w, h, heif_colorspace_RGB,
                    bits > 8 ? heif_chroma_interleaved_RRGGBB_LE : heif_chroma_interleaved_RGB, &image);
  heif_image_add_plane(image, heif_channel_interleaved, w, h, bits);
  // The distance between rows in bytes. It can be more than the pixels need, so rows are found
  // with it and never with w * 3.
  int stride = 0;
  uint8_t* p = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  // 255 for 8 bits, 1023 for 10.
  const int top = (1 << bits) - 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The colour depends on the column alone, so all rows are alike.
      const std::array<int, 3> rgb = colour(x, top);
      for (int c = 0; c < 3; ++c) {
        if (bits > 8) {
          // Each sample takes two bytes: green of pixel 2 is at (2 * 3 + 1) * 2 = 14 in its row.
          uint8_t* q = p + y * stride + (x * 3 + c) * 2;
          // Low byte first, as the LE layout asks: 1023 is stored as FF 03.
          q[0] = uint8_t(rgb[c]), q[1] = uint8_t(rgb[c] >> 8);
        } else {
          p[y * stride + x * 3 + c] = uint8_t(rgb[c]);
        }
      }
    }
  return image;
}

// Left half red, right half blue.
std::vector<uint8_t> make_heic(int w, int h, int bits, heif_orientation orientation) {
  // For w = 64, columns 0 to 31 are red and the rest blue. `top` makes the colours full scale at
  // either bit depth.
  return encode_heic(make_image(w, h, bits, [w](int x, int top) {
                       return std::array<int, 3>{x < w / 2 ? top : 0, 0, x < w / 2 ? 0 : top};
                     }),
                     orientation);
}

// Turned once, 64 x 48 becomes 48 x 64 with red on top. A second turn would bring back the old
// shape, and one the wrong way would put blue on top.
TEST(ImagingHeif, OrientationSixIsAppliedOnce) {
  auto bytes = make_heic(64, 48, 8, heif_orientation_rotate_90_cw);
  ASSERT_FALSE(bytes.empty());
  auto photo = decode_photo(bytes, "heic", std::nullopt);
  ASSERT_TRUE(photo) << photo.error().message();
  EXPECT_EQ(photo->format, ImageFormat::Heif);
  EXPECT_EQ(photo->image.width, 48u);
  EXPECT_EQ(photo->image.height, 64u);
  // The file carries no EXIF block, so the turn can come only from the orientation in the HEIF
  // structure.
  EXPECT_FALSE(photo->exif);
  // Rows 8 and 56 are far from the edge at row 32, and the bound of 0.7 allows for lossy coding.
  EXPECT_GT(photo->image.row(8)[24 * 3], 0.7f);        // red on top
  EXPECT_GT(photo->image.row(56)[24 * 3 + 2], 0.7f);   // blue below
}

TEST(ImagingHeif, TenBitGivesSixteenBitSamples) {
  auto eight = make_heic(32, 32, 8, heif_orientation_normal);
  auto ten = make_heic(32, 32, 10, heif_orientation_normal);
  LoadLimits limits;
  auto a = decode_image(eight.data(), eight.size(), ImageFormat::Heif, limits);
  auto b = decode_image(ten.data(), ten.size(), ImageFormat::Heif, limits);
  ASSERT_TRUE(a) << a.error().message();
  ASSERT_TRUE(b) << b.error().message();
  EXPECT_EQ(sample_kind(a->pixels.samples), SampleKind::U8);
  EXPECT_EQ(sample_kind(b->pixels.samples), SampleKind::U16);
  EXPECT_TRUE(b->pixels.has_alpha);
  // Alternative 1 of the variant holds the 16-bit samples. The bound shows that 10-bit values are
  // stretched to the full range: left alone, they could not exceed 1023.
  EXPECT_GT(std::get<1>(b->pixels.samples)[0], 60000);  // red at full scale
  // The fourth sample is alpha, which is present and full although the source image had none.
  EXPECT_EQ(std::get<1>(b->pixels.samples)[3], 65535);  // opaque
}

TEST(ImagingHeif, StoredSizeIsCheckedBeforeDecoding) {
  auto bytes = make_heic(32, 32, 8, heif_orientation_normal);
  // Claim 400000 x 10 in the image's spatial extent property.
  bool patched = false;
  // `i` points at the box name. It starts at 4 because a size field comes before the name, and the
  // upper bound keeps all the bytes written below inside the file.
  for (size_t i = 4; i + 16 < bytes.size(); ++i)
    if (std::memcmp(&bytes[i], "ispe", 4) == 0) {
      const uint32_t w = 400000, h = 10;
      // After the name come four bytes of version and flags, then width at i + 8 and height at i +
      // 12, big-endian: 400000 is written as 00 06 1A 80. The loop does not stop at the first
      // match, so each such property makes the same claim.
      for (int k = 0; k < 4; ++k) bytes[i + 8 + k] = uint8_t(w >> (24 - 8 * k)), bytes[i + 12 + k] = uint8_t(h >> (24 - 8 * k));
      patched = true;
    }
  // Without a match the file would be unchanged and the refusal below would test nothing.
  ASSERT_TRUE(patched);
  auto photo = decode_photo(bytes, "heic", std::nullopt);
  ASSERT_FALSE(photo);
  // 400000 x 10 is only four million pixels, so it is the length of the side that is refused, not
  // the area.
  EXPECT_EQ(photo.error().message(), "the picture could not be read: the image is too large: one side is longer than allowed");

  // A lone file type box of 16 bytes: enough to be recognised as HEIC, with no picture behind it.
  std::vector<uint8_t> junk = {0, 0, 0, 16, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0};
  auto bad = decode_photo(junk, "heic", std::nullopt);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "the picture could not be read: this computer cannot read or write HEIF images");
}

// 64 * 255 / 128 = 127.5 must round up to 128; cutting off the fraction would give 127. At alpha
// 255 the colour must stay as it is.
TEST(ImagingHeif, UnpremultiplyRounding) {
  uint8_t px[4] = {64, 64, 64, 128};
  unpremultiply_u8(px, 1);
  EXPECT_EQ(px[0], 128);
  uint8_t opaque[4] = {10, 20, 30, 255};
  unpremultiply_u8(opaque, 1);
  EXPECT_EQ(opaque[0], 10);
}

// From linear light to sRGB values, with the straight piece near black. It is written out here so
// that the expected values do not depend on the code under test.
double srgb_encode(double l) { return l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055; }

// The picture's values in sRGB through the profile nclx_icc gives.
std::array<float, 3> through_profile(const Bytes& icc, std::array<float, 3> v) {
  // This helper returns a value, so it can use only the non-fatal checks. When a step fails it
  // returns zeros, and the caller's comparison is reported as well.
  auto space = photo_app::color::from_icc(icc);
  EXPECT_TRUE(space);
  if (!space) return {};
  auto t = photo_app::color::make_transform(*space, photo_app::color::srgb());
  EXPECT_TRUE(t);
  std::array<float, 3> out{};
  if (t) {
    EXPECT_TRUE(t->apply(v.data(), out.data(), 1));
  }
  return out;
}

// The primaries are those of sRGB, so a grey passes through the decoding curve and then the sRGB
// encoding. For the BT.709 curve, 0.5 gives ((0.5 + 0.099) / 1.099)^(1 / 0.45) = 0.2596, which
// encodes to about 0.546.
TEST(ImagingHeifColour, NclxCurvesOverBt709Primaries) {
  // The decoding curves, written from their standards.
  auto camera = [](double alpha, double beta, double slope) {
    // Inverse of a camera curve: a straight line below slope * beta, a power above. For 4.5 and
    // 0.018 the change is at 0.081. The parameters are captured by value because the returned
    // function outlives this call.
    return [=](double v) { return v < slope * beta ? v / slope : std::pow((v + alpha - 1) / alpha, 1 / 0.45); };
  };
  struct Case {
    int transfer;
    std::function<double(double)> decode;
  };
  const Case cases[] = {
      {heif_transfer_characteristic_ITU_R_BT_709_5, camera(1.099, 0.018, 4.5)},
      {heif_transfer_characteristic_ITU_R_BT_601_6, camera(1.099, 0.018, 4.5)},
      {heif_transfer_characteristic_ITU_R_BT_2020_2_10bit, camera(1.0993, 0.0181, 4.5)},
      {heif_transfer_characteristic_ITU_R_BT_2020_2_12bit, camera(1.0993, 0.0181, 4.5)},
      {heif_transfer_characteristic_SMPTE_240M, camera(1.1115, 0.0228, 4.0)},
      {heif_transfer_characteristic_ITU_R_BT_470_6_System_M, [](double v) { return std::pow(v, 2.2); }},
      {heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G, [](double v) { return std::pow(v, 2.8); }},
      {heif_transfer_characteristic_linear, [](double v) { return v; }},
  };
  for (const Case& c : cases) {
    auto icc = nclx_icc(heif_color_primaries_ITU_R_BT_709_5, c.transfer);
    ASSERT_TRUE(icc) << c.transfer;
    // 0.02 falls on the straight piece of the camera curves and the others on the power piece, so
    // both branches are tested.
    for (float v : {0.02f, 0.3f, 0.5f, 0.9f}) {
      // Greys stay grey: only the curve differs from sRGB.
      auto out = through_profile(*icc, {v, v, v});
      for (float o : out) EXPECT_NEAR(o, srgb_encode(c.decode(v)), 2e-3) << c.transfer << " at " << v;
    }
  }
}

// The curve is that of sRGB throughout, so any difference in the result comes from the primaries.
TEST(ImagingHeifColour, NclxPrimariesKeepTheirSpace) {
  const int primaries[] = {
      heif_color_primaries_ITU_R_BT_470_6_System_M, heif_color_primaries_ITU_R_BT_470_6_System_B_G,
      heif_color_primaries_ITU_R_BT_601_6,          heif_color_primaries_SMPTE_240M,
      heif_color_primaries_generic_film,            heif_color_primaries_ITU_R_BT_2020_2_and_2100_0,
      heif_color_primaries_SMPTE_RP_431_2,          heif_color_primaries_EBU_Tech_3213_E,
  };
  for (int code : primaries) {
    auto icc = nclx_icc(code, heif_transfer_characteristic_IEC_61966_2_1);
    ASSERT_TRUE(icc) << code;
    // The white of each space is the white of sRGB; its red is another red.
    for (float o : through_profile(*icc, {1, 1, 1})) EXPECT_NEAR(o, 1.0f, 3e-3f) << code;
    auto red = through_profile(*icc, {1, 0, 0}), green = through_profile(*icc, {0, 1, 0});
    // Adds up how far red and green land from those of sRGB. A code that quietly fell back to sRGB
    // would give a sum near 0. Two colours are used so that a set with one primary close to sRGB
    // still shows.
    EXPECT_GT(std::abs(red[0] - 1) + std::abs(red[1]) + std::abs(red[2]) + std::abs(green[0]) +
                  std::abs(green[1] - 1) + std::abs(green[2]),
              0.02f) << code;
  }
  // BT.2020 red lies outside sRGB.
  auto wide = through_profile(*nclx_icc(heif_color_primaries_ITU_R_BT_2020_2_and_2100_0,
                                        heif_transfer_characteristic_ITU_R_BT_709_5),
                              {1, 0, 0});
  // Values outside 0 to 1 must survive the transform; clipping would hide that the colour is out
  // of range.
  EXPECT_GT(wide[0], 1.0f);
  EXPECT_LT(wide[1], 0.0f);
}

TEST(ImagingHeifColour, NclxThatNamesSrgbP3OrNoSdrSpace) {
  const auto& p3 = *photo_app::color::display_p3()->icc();
  struct Case {
    int primaries, transfer;
    // "none" means that no profile is returned, "p3" the very bytes of the Display P3 profile, and
    // "own" a profile that differs from it.
    const char* expect;  // "none", "p3" or "own"
  };
  const Case cases[] = {
      {heif_color_primaries_ITU_R_BT_709_5, heif_transfer_characteristic_IEC_61966_2_1, "none"},
      {heif_color_primaries_unspecified, heif_transfer_characteristic_unspecified, "none"},
      {heif_color_primaries_ITU_R_BT_709_5, heif_transfer_characteristic_unspecified, "none"},
      {heif_color_primaries_SMPTE_EG_432_1, heif_transfer_characteristic_IEC_61966_2_1, "p3"},
      {heif_color_primaries_SMPTE_EG_432_1, heif_transfer_characteristic_unspecified, "p3"},
      {heif_color_primaries_SMPTE_EG_432_1, heif_transfer_characteristic_ITU_R_BT_709_5, "own"},
      // HDR curves: the P3 primaries keep the sRGB curve, others read as sRGB.
      {heif_color_primaries_SMPTE_EG_432_1, heif_transfer_characteristic_ITU_R_BT_2100_0_PQ, "p3"},
      {heif_color_primaries_SMPTE_EG_432_1, heif_transfer_characteristic_ITU_R_BT_2100_0_HLG, "p3"},
      {heif_color_primaries_ITU_R_BT_2020_2_and_2100_0, heif_transfer_characteristic_ITU_R_BT_2100_0_PQ, "none"},
      {heif_color_primaries_ITU_R_BT_2020_2_and_2100_0, heif_transfer_characteristic_ITU_R_BT_2100_0_HLG, "none"},
      {heif_color_primaries_ITU_R_BT_709_5, heif_transfer_characteristic_logarithmic_100, "none"},
      {heif_color_primaries_SMPTE_ST_428_1, heif_transfer_characteristic_SMPTE_ST_428_1, "none"},
      {3, heif_transfer_characteristic_IEC_61966_2_1, "none"},  // reserved
  };
  for (const Case& c : cases) {
    auto icc = nclx_icc(c.primaries, c.transfer);
    const std::string expect = c.expect, what = std::to_string(c.primaries) + "/" + std::to_string(c.transfer);
    if (expect == "none") {
      EXPECT_FALSE(icc) << what;
    } else if (expect == "p3") {
      // Compared byte for byte, so a newly built profile that merely describes the same space
      // would not pass.
      EXPECT_TRUE(icc && *icc == p3) << what;
    } else {
      // A misspelt word in the table fails here instead of passing as "own".
      EXPECT_EQ(expect, "own");
      EXPECT_TRUE(icc && *icc != p3) << what;
    }
  }
}

// Follows the codes from the file to the final pixel: decode_image must return the profile
// nclx_icc builds for them, and decode_photo must apply it.
TEST(ImagingHeifColour, NclxFileDecodesInItsOwnSpace) {
  struct Case {
    heif_color_primaries primaries;
    heif_transfer_characteristics transfer;
    int bits;
    bool profile;
  };
  const Case cases[] = {
      {heif_color_primaries_ITU_R_BT_709_5, heif_transfer_characteristic_linear, 8, true},
      {heif_color_primaries_ITU_R_BT_2020_2_and_2100_0, heif_transfer_characteristic_ITU_R_BT_2020_2_10bit, 10, true},
      {heif_color_primaries_ITU_R_BT_2020_2_and_2100_0, heif_transfer_characteristic_ITU_R_BT_2100_0_PQ, 10, false},
      {heif_color_primaries_ITU_R_BT_709_5, heif_transfer_characteristic_IEC_61966_2_1, 8, false},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.primaries) + "/" + std::to_string(c.transfer);
    // Freed only after encode_heic returns, since the encoding options point to it.
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    heif_nclx_color_profile_set_color_primaries(nclx, uint16_t(c.primaries));
    heif_nclx_color_profile_set_transfer_characteristics(nclx, uint16_t(c.transfer));
    heif_nclx_color_profile_set_matrix_coefficients(nclx, heif_matrix_coefficients_ITU_R_BT_601_6);
    nclx->full_range_flag = 1;
    // Mid grey: grey in every space of these primaries.
    auto bytes = encode_heic(make_image(32, 32, c.bits, [](int, int top) {
                               // 128 for 8 bits and 512 for 10.
                               const int v = (top + 1) / 2;
                               return std::array<int, 3>{v, v, v};
                             }),
                             heif_orientation_normal, nclx);
    heif_nclx_color_profile_free(nclx);
    ASSERT_FALSE(bytes.empty()) << what;
    auto decoded = decode_image(bytes.data(), bytes.size(), ImageFormat::Heif, LoadLimits{});
    ASSERT_TRUE(decoded) << what << ": " << decoded.error().message();
    // For the two cases without a profile both sides are empty, so the next line checks separately
    // which of the two is expected.
    EXPECT_EQ(decoded->icc, nclx_icc(c.primaries, c.transfer)) << what;
    EXPECT_EQ(decoded->icc.has_value(), c.profile) << what;
    auto photo = decode_photo(bytes, "heic", std::nullopt);
    ASSERT_TRUE(photo) << what << ": " << photo.error().message();
    // The grey as a fraction of full scale: 128 / 255 = 0.50196 or 512 / 1023 = 0.50049.
    const double v = double((1 << c.bits) / 2) / double((1 << c.bits) - 1);
    // The linear case keeps v as it is. The other case with a profile is BT.2020, where 0.50049
    // gives about 0.260. Without a profile the sRGB curve applies, giving about 0.216 for 8 bits
    // and 0.214 for 10. These lie further apart than the tolerance of 0.01, so a wrong curve is
    // noticed.
    const double linear = c.transfer == heif_transfer_characteristic_linear ? v
                          : c.profile ? std::pow((v + 0.0993) / 1.0993, 1 / 0.45)
                                      : (std::pow((v + 0.055) / 1.055, 2.4));
    // Green of the centre pixel, away from the borders.
    EXPECT_NEAR(photo->image.row(16)[16 * 3 + 1], linear, 0.01) << what;
  }
}

}  // namespace
}  // namespace photo_app::imaging
