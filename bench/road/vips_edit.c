/* The road benchmark's typical edit done by libvips in one process, JPEG file
 * in to JPEG file out, in the order and kind of our pipeline: in linear light
 * exposure +0.4 EV and highlights -35 / shadows +30 as a stop gain weighted by
 * the mixed own and blurred (sigma 1.5 % of the diagonal) log luminance; then
 * on 16-bit sRGB contrast 15 with the tone-curve points as one table; vibrance
 * 20 and saturation 8 on the chroma in LCh; sharpening; with a long edge the
 * image is reduced in linear light first and sharpened for the screen last.
 * Saved at quality 90 without chroma subsampling, like our exports.
 *   vips_edit IN OUT [LONG_EDGE]
 */

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <vips/vips.h>

static VipsObject *scope;

/* Every image made below belongs to the scope and goes with it. */
static VipsImage *own(VipsImage *image) {
  if (!image) vips_error_exit(NULL);
  vips_object_local(scope, image);
  return image;
}

static VipsImage *lin(VipsImage *in, double a, double b) {
  VipsImage *out;
  if (vips_linear1(in, &out, a, b, NULL)) vips_error_exit(NULL);
  return own(out);
}

static VipsImage *pow_of(VipsImage *in, double exponent) {
  VipsImage *out;
  if (vips_math2_const1(in, &out, VIPS_OPERATION_MATH2_POW, exponent, NULL)) vips_error_exit(NULL);
  return own(out);
}

static VipsImage *exp2_of(VipsImage *in) {
  VipsImage *out;
  if (vips_math2_const1(in, &out, VIPS_OPERATION_MATH2_WOP, 2.0, NULL)) vips_error_exit(NULL);
  return own(out);
}

static VipsImage *binary(VipsImage *a, VipsImage *b, int op) {
  VipsImage *out;
  int failed = op == 0 ? vips_add(a, b, &out, NULL) : vips_multiply(a, b, &out, NULL);
  if (failed) vips_error_exit(NULL);
  return own(out);
}

static VipsImage *clamp(VipsImage *in, double lo, double hi) {
  VipsImage *below, *above, *t, *out;
  if (vips_relational_const1(in, &below, VIPS_OPERATION_RELATIONAL_LESS, lo, NULL)) vips_error_exit(NULL);
  own(below);
  if (vips_relational_const1(in, &above, VIPS_OPERATION_RELATIONAL_MORE, hi, NULL)) vips_error_exit(NULL);
  own(above);
  VipsImage *lo_image = own(vips_image_new_from_image1(in, lo));
  VipsImage *hi_image = own(vips_image_new_from_image1(in, hi));
  if (vips_ifthenelse(below, lo_image, in, &t, NULL)) vips_error_exit(NULL);
  own(t);
  if (vips_ifthenelse(above, hi_image, t, &out, NULL)) vips_error_exit(NULL);
  return own(out);
}

/* x²(3 − 2x), squared: the weight curve of the highlights and shadows. */
static VipsImage *smooth_squared(VipsImage *x) {
  VipsImage *s = binary(binary(x, x, 1), lin(x, -2.0, 3.0), 1);
  return binary(s, s, 1);
}

/* Contrast as an S-curve about the middle, then the curve's points by
 * straight pieces: a 16-bit table, as a tone curve is. */
static VipsImage *tone_table(void) {
  static const double px[] = {0.0, 0.25, 0.75, 1.0}, py[] = {0.0, 0.22, 0.8, 1.0};
  unsigned short *table = malloc(65536 * sizeof *table);
  for (int i = 0; i < 65536; ++i) {
    double x = i / 65535.0;
    double s = x * x * (3.0 - 2.0 * x);
    x = x + (s - x) * 0.15 * 2.0;
    int k = 0;
    while (k < 2 && x > px[k + 1]) ++k;
    double t = (x - px[k]) / (px[k + 1] - px[k]);
    double y = py[k] + (py[k + 1] - py[k]) * t;
    y = y < 0.0 ? 0.0 : y > 1.0 ? 1.0 : y;
    table[i] = (unsigned short)(y * 65535.0 + 0.5);
  }
  VipsImage *image = vips_image_new_from_memory_copy(table, 65536 * sizeof *table, 65536, 1, 1, VIPS_FORMAT_USHORT);
  free(table);
  return own(image);
}

static VipsImage *sharpen(VipsImage *in, double sigma, double amount) {
  VipsImage *out;
  if (vips_sharpen(in, &out, "sigma", sigma, "m2", amount, NULL)) vips_error_exit(NULL);
  return own(out);
}

int main(int argc, char **argv) {
  if (VIPS_INIT(argv[0])) vips_error_exit(NULL);
  if (argc != 3 && argc != 4) {
    fprintf(stderr, "usage: vips_edit IN OUT [LONG_EDGE]\n");
    return 2;
  }
  scope = VIPS_OBJECT(vips_image_new());
  const int long_edge = argc == 4 ? atoi(argv[3]) : 0;

  VipsImage *in = own(vips_image_new_from_file(argv[1], NULL));
  VipsImage *linear;
  if (vips_colourspace(in, &linear, VIPS_INTERPRETATION_scRGB, NULL)) vips_error_exit(NULL);
  own(linear);
  if (long_edge > 0) {
    const double scale = (double)long_edge / (double)(in->Xsize > in->Ysize ? in->Xsize : in->Ysize);
    VipsImage *reduced;
    if (vips_resize(linear, &reduced, scale, "kernel", VIPS_KERNEL_CUBIC, NULL)) vips_error_exit(NULL);
    linear = own(reduced);
  }
  linear = lin(linear, pow(2.0, 0.4), 0.0);

  /* Highlights and shadows. */
  VipsImage *luminance;
  double weights[] = {0.2126, 0.7152, 0.0722};
  VipsImage *matrix = own(vips_image_new_matrix_from_array(3, 1, weights, 3));
  if (vips_recomb(linear, &luminance, matrix, NULL)) vips_error_exit(NULL);
  own(luminance);
  VipsImage *log_lum;
  if (vips_log(lin(luminance, 1.0, 1e-4), &log_lum, NULL)) vips_error_exit(NULL);
  log_lum = lin(own(log_lum), 1.0 / log(2.0), 0.0);
  const double diagonal = hypot(linear->Xsize, linear->Ysize);
  VipsImage *blurred;
  if (vips_gaussblur(log_lum, &blurred, fmax(0.015 * diagonal, 1.0), "precision", VIPS_PRECISION_APPROXIMATE, NULL))
    vips_error_exit(NULL);
  own(blurred);
  VipsImage *base = clamp(exp2_of(binary(lin(log_lum, 0.4, 0.0), lin(blurred, 0.6, 0.0), 0)), 0.0, 4.0);
  VipsImage *encoded = lin(pow_of(base, 1.0 / 2.4), 1.055, -0.055);
  VipsImage *shadow_weight = smooth_squared(lin(clamp(lin(encoded, 1.0 / 0.55, 0.0), 0.0, 1.0), -1.0, 1.0));
  VipsImage *highlight_weight = smooth_squared(clamp(lin(clamp(encoded, -1e30, 1.0), 1.0 / 0.55, -0.45 / 0.55), 0.0, 1.0));
  VipsImage *stops = binary(lin(shadow_weight, 1.6 * 0.30, 0.0), lin(highlight_weight, 1.2 * -0.35, 0.0), 0);
  linear = binary(linear, exp2_of(stops), 1);

  /* Contrast and the tone curve. */
  VipsImage *rgb16, *toned;
  if (vips_colourspace(linear, &rgb16, VIPS_INTERPRETATION_RGB16, NULL)) vips_error_exit(NULL);
  own(rgb16);
  if (vips_maplut(rgb16, &toned, tone_table(), NULL)) vips_error_exit(NULL);
  own(toned);

  /* Vibrance and saturation on the chroma: C · 1.08 · (1 + 0.2 (1 − C / 100)). */
  VipsImage *lch, *bands[3], *chroma, *colourful, *srgb;
  if (vips_colourspace(toned, &lch, VIPS_INTERPRETATION_LCH, "source_space", VIPS_INTERPRETATION_RGB16, NULL))
    vips_error_exit(NULL);
  own(lch);
  for (int b = 0; b < 3; ++b) {
    if (vips_extract_band(lch, &bands[b], b, NULL)) vips_error_exit(NULL);
    own(bands[b]);
  }
  chroma = binary(lin(bands[1], 1.08, 0.0), lin(clamp(lin(bands[1], -0.002, 1.2), 1.0, 1.2), 1.0, 0.0), 1);
  VipsImage *joined[3] = {bands[0], chroma, bands[2]};
  if (vips_bandjoin(joined, &colourful, 3, NULL)) vips_error_exit(NULL);
  own(colourful);
  colourful->Type = VIPS_INTERPRETATION_LCH;
  if (vips_colourspace(colourful, &srgb, VIPS_INTERPRETATION_sRGB, NULL)) vips_error_exit(NULL);
  own(srgb);

  VipsImage *out = sharpen(srgb, 1.0, 2.0 * 0.4);
  if (long_edge > 0) out = sharpen(out, 0.7, 0.35 * 2.0);
  if (vips_jpegsave(out, argv[2], "Q", 90, "subsample_mode", VIPS_FOREIGN_SUBSAMPLE_OFF, "strip", TRUE,
                    NULL))
    vips_error_exit(NULL);
  g_object_unref(scope);
  vips_shutdown();
  return 0;
}
