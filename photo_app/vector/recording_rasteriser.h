#pragma once
// A drawing context that draws nothing and records every drawing and layer
// call with the state it was made in, for tests of the scene walk. Contexts
// made by one factory share one log, each call marked with its context.

#include <memory>
#include <vector>

#include "photo_app/vector/rasteriser.h"

namespace photo_app::vector {

struct RecordedCall {
  enum class Op : uint8_t { FillPath, StrokePath, FillRect, PushLayer, PushClip, PopLayer, Render };
  Op op = Op::FillPath;
  int context = 0;  // 0 for the first context made, then in order of making
  uint16_t width = 0, height = 0;
  Affine transform, paint_transform;
  RasterPaint paint;
  FillRule fill_rule = FillRule::NonZero;
  BlendMode blend = BlendMode::Normal;  // the state's, or the pushed layer's
  StrokeParams stroke;
  Path path;
  Rect rect;
  float opacity = 1;  // of a pushed layer
  MaskRef mask;       // of a pushed layer
};

using CallLog = std::vector<RecordedCall>;

// The factory of recording contexts writing into `log`. `render_fill` is what
// every rendered pixel holds (premultiplied RGBA).
RasteriserFactory recording_factory(std::shared_ptr<CallLog> log, Rgba render_fill = {0, 0, 0, 0});

}  // namespace photo_app::vector
