#pragma once
// The geometry of one edit for one full source size: quarter turns, flip, lens
// distortion, perspective, straightening and the crop box, applied in this
// order from the source to the edited picture. The renderer, the mask weights,
// the canvas overlays and the pointer tools all map points through it, so what
// the user touches is what the renderer shows. Double precision throughout.

#include <array>
#include <cstdint>

namespace photo_app::settings {
struct Settings;
}

namespace photo_app::develop {

// A plane projective map; absent means the identity.
struct Homography {
  bool present = false;
  std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

struct Point {
  double x = 0.0;
  double y = 0.0;
};

// Applies a homography; a point on or behind the vanishing line maps to NaN.
Point apply_homography(const Homography& h, Point p);

// The homography taking each of the four source points to the target point of
// the same index; absent when the points are degenerate.
Homography perspective_matrix(const std::array<Point, 4>& source, const std::array<Point, 4>& target);

struct Geometry {
  Homography to_source;  // straightened frame -> lens-corrected frame
  Homography to_edited;  // the inverse direction
  double source_width = 1.0;
  double source_height = 1.0;
  double turned_width = 1.0;
  double turned_height = 1.0;
  double distortion = 0.0;  // k of the radial model
  double angle = 0.0;       // straighten angle, radians
  double crop_x = 0.0;
  double crop_y = 0.0;
  double crop_width = 1.0;
  double crop_height = 1.0;
  bool flip = false;
  uint8_t turns = 0;  // clockwise quarter turns, 0..3
  // cos and sin of `angle`, worked out once for the per-pixel maps.
  double cos_angle = 1.0;
  double sin_angle = 0.0;

  // Size of the edited picture in full-size pixels.
  double output_width() const { return crop_width; }
  double output_height() const { return crop_height; }
};

// The geometry values of an edit, as the settings record holds them.
struct GeometryParams {
  float vertical = 0, horizontal = 0, rotate = 0, aspect = 0, scale = 100, offset_x = 0, offset_y = 0;
  float distortion = 0;  // lens distortion slider
  float crop_left = 0, crop_top = 0, crop_right = 1, crop_bottom = 1, crop_angle = 0;
  uint32_t turns = 0;
  bool flip = false;
};

GeometryParams geometry_params(const settings::Settings& settings);

Geometry build_geometry(const GeometryParams& params, uint32_t full_width, uint32_t full_height,
                        bool uncropped);
Geometry build_geometry(const settings::Settings& settings, uint32_t full_width, uint32_t full_height,
                        bool uncropped);

// Edited picture (fractions of the crop box) -> full-size source pixels.
Point map_output_point(const Geometry& g, double u, double v);

// The same mapping with the geometry's constants worked out once, for loops
// that map every output pixel. The geometry must outlive the mapper.
class OutputMapper {
 public:
  explicit OutputMapper(const Geometry& g);
  Point operator()(double u, double v) const;

 private:
  const Geometry& g_;
  double cx_, cy_, rho_;
};
// Full-size source pixels -> edited picture (fractions of the crop box).
Point map_source_point(const Geometry& g, double x, double y);

}  // namespace photo_app::develop
