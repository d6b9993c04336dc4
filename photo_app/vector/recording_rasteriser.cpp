/*
 * Stands in for a real drawing context by appending a snapshot of the current state to a shared
 * log on each drawing, layer or render call. Setters change only the pending state and log
 * nothing. Rendering returns a bitmap of one constant colour, so code that uses offscreen results
 * still gets correctly sized pixels.
 */
#include "photo_app/vector/recording_rasteriser.h"

#include <cmath>

namespace photo_app::vector {
namespace {

class RecordingRasteriser final : public Rasteriser {
 public:
  RecordingRasteriser(uint16_t w, uint16_t h, int id, std::shared_ptr<CallLog> log, Rgba fill)
      : w_(w), h_(h), id_(id), log_(std::move(log)), fill_(fill) {}

  uint16_t width() const override { return w_; }
  uint16_t height() const override { return h_; }
  void set_transform(const Affine& t) override { state_.transform = t; }
  void set_paint(const RasterPaint& paint) override { state_.paint = paint; }
  void set_paint_transform(const Affine& t) override { state_.paint_transform = t; }
  void set_fill_rule(FillRule rule) override { state_.fill_rule = rule; }
  void set_blend(BlendMode mode) override { state_.blend = mode; }
  void set_stroke(const StrokeParams& stroke) override { state_.stroke = stroke; }

  void fill_path(const Path& path) override { record(RecordedCall::Op::FillPath, path); }
  void stroke_path(const Path& path) override { record(RecordedCall::Op::StrokePath, path); }
  void fill_rect(const Rect& rect) override {
    // The pending state has no rectangle, so it is written into the logged entry afterwards.
    RecordedCall& c = record(RecordedCall::Op::FillRect, {});
    c.rect = rect;
  }
  void push_layer(BlendMode mode, float opacity, const MaskRef& mask) override {
    RecordedCall& c = record(RecordedCall::Op::PushLayer, {});
    // This replaces the blend in the log entry only; the pending blend set by set_blend stays as
    // it was.
    c.blend = mode;
    c.opacity = opacity;
    c.mask = mask;
  }
  void push_clip(const Path& path) override { record(RecordedCall::Op::PushClip, path); }
  void pop_layer() override { record(RecordedCall::Op::PopLayer, {}); }

  Pixmap render() override {
    record(RecordedCall::Op::Render, {});
    Pixmap out{w_, h_, std::vector<uint8_t>(size_t(w_) * h_ * 4)};
    const uint8_t px[4] = {byte(fill_.r), byte(fill_.g), byte(fill_.b), byte(fill_.a)};
    for (size_t i = 0; i < out.rgba.size(); ++i) out.rgba[i] = px[i % 4];
    return out;
  }

 private:
  // std::fmax returns the other operand for a NaN, so NaN becomes 0. An input of 0.5 gives 127.5,
  // rounded to 128.
  static uint8_t byte(float v) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); }

  // The returned reference points into the log vector and may dangle after the next append, so
  // callers finish the entry at once.
  RecordedCall& record(RecordedCall::Op op, const Path& path) {
    RecordedCall c = state_;
    c.op = op;
    c.context = id_;
    c.width = w_;
    c.height = h_;
    c.path = path;
    log_->push_back(std::move(c));
    return log_->back();
  }

  uint16_t w_, h_;
  int id_;
  std::shared_ptr<CallLog> log_;
  Rgba fill_;
  RecordedCall state_;
};

}  // namespace

RasteriserFactory recording_factory(std::shared_ptr<CallLog> log, Rgba render_fill) {
  // Copies of the factory share this counter through the pointer, so contexts made by
  // sub-renderers continue the numbering.
  auto counter = std::make_shared<int>(0);
  return [log, counter, render_fill](uint16_t w, uint16_t h) -> std::unique_ptr<Rasteriser> {
    return std::make_unique<RecordingRasteriser>(w, h, (*counter)++, log, render_fill);
  };
}

}  // namespace photo_app::vector
