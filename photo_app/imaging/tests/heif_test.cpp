// HEIC files made with libheif's own encoder at test time.

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <cstring>

#include "photo_app/imaging/decode.h"
#include "photo_app/imaging/heif.h"
#include "photo_app/imaging/load.h"

namespace photo_app::imaging {
namespace {

heif_error write_to_vector(heif_context*, const void* data, size_t size, void* user) {
  auto* out = static_cast<std::vector<uint8_t>*>(user);
  out->insert(out->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// Left half red, right half blue; `bits` 8 or 10.
std::vector<uint8_t> make_heic(int w, int h, int bits, heif_orientation orientation) {
  heif_image* image = nullptr;
  heif_image_create(w, h, heif_colorspace_RGB,
                    bits > 8 ? heif_chroma_interleaved_RRGGBB_LE : heif_chroma_interleaved_RGB, &image);
  heif_image_add_plane(image, heif_channel_interleaved, w, h, bits);
  int stride = 0;
  uint8_t* p = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  const int top = (1 << bits) - 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int rgb[3] = {x < w / 2 ? top : 0, 0, x < w / 2 ? 0 : top};
      for (int c = 0; c < 3; ++c) {
        if (bits > 8) {
          uint8_t* q = p + y * stride + (x * 3 + c) * 2;
          q[0] = uint8_t(rgb[c]), q[1] = uint8_t(rgb[c] >> 8);
        } else {
          p[y * stride + x * 3 + c] = uint8_t(rgb[c]);
        }
      }
    }
  heif_context* ctx = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder);
  heif_encoder_set_lossy_quality(encoder, 95);
  heif_encoding_options* options = heif_encoding_options_alloc();
  options->image_orientation = orientation;
  heif_context_encode_image(ctx, image, encoder, options, nullptr);
  heif_encoding_options_free(options);
  heif_encoder_release(encoder);
  std::vector<uint8_t> bytes;
  heif_writer writer{1, write_to_vector};
  heif_context_write(ctx, &writer, &bytes);
  heif_context_free(ctx);
  heif_image_release(image);
  return bytes;
}

TEST(ImagingHeif, OrientationSixIsAppliedOnce) {
  auto bytes = make_heic(64, 48, 8, heif_orientation_rotate_90_cw);
  ASSERT_FALSE(bytes.empty());
  auto photo = decode_photo(bytes, "heic", std::nullopt);
  ASSERT_TRUE(photo) << photo.error().message();
  EXPECT_EQ(photo->format, ImageFormat::Heif);
  EXPECT_EQ(photo->image.width, 48u);
  EXPECT_EQ(photo->image.height, 64u);
  EXPECT_FALSE(photo->exif);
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
  EXPECT_GT(std::get<1>(b->pixels.samples)[0], 60000);  // red at full scale
  EXPECT_EQ(std::get<1>(b->pixels.samples)[3], 65535);  // opaque
}

TEST(ImagingHeif, StoredSizeIsCheckedBeforeDecoding) {
  auto bytes = make_heic(32, 32, 8, heif_orientation_normal);
  // Claim 400000 x 10 in the image's spatial extent property.
  bool patched = false;
  for (size_t i = 4; i + 16 < bytes.size(); ++i)
    if (std::memcmp(&bytes[i], "ispe", 4) == 0) {
      const uint32_t w = 400000, h = 10;
      for (int k = 0; k < 4; ++k) bytes[i + 8 + k] = uint8_t(w >> (24 - 8 * k)), bytes[i + 12 + k] = uint8_t(h >> (24 - 8 * k));
      patched = true;
    }
  ASSERT_TRUE(patched);
  auto photo = decode_photo(bytes, "heic", std::nullopt);
  ASSERT_FALSE(photo);
  EXPECT_EQ(photo.error().message(), "the picture could not be read: the image is too large: one side is longer than allowed");

  std::vector<uint8_t> junk = {0, 0, 0, 16, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0};
  auto bad = decode_photo(junk, "heic", std::nullopt);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "the picture could not be read: this computer cannot read or write HEIF images");
}

TEST(ImagingHeif, UnpremultiplyRounding) {
  uint8_t px[4] = {64, 64, 64, 128};
  unpremultiply_u8(px, 1);
  EXPECT_EQ(px[0], 128);
  uint8_t opaque[4] = {10, 20, 30, 255};
  unpremultiply_u8(opaque, 1);
  EXPECT_EQ(opaque[0], 10);
}

}  // namespace
}  // namespace photo_app::imaging
