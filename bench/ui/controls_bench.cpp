// A develop panel's worth of controls (10 sections of 10 sliders): one pointer
// move of a drag commits a value, the owner applies every record again and
// the window repaints what changed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/components/section.h"
#include "ui/components/slider.h"

namespace {

using namespace ui::components;

// The slider callbacks capture this, so a Panel must stay at the address where it was built.
struct Panel {
  QWidget window;
  std::vector<slider::SliderWidget*> sliders;
  std::vector<section::SectionWidget*> sections;
  std::vector<double> values = std::vector<double>(100, 0.0);

  Panel() {
    window.resize(320, 4800);
    auto* column = new QVBoxLayout(&window);
    column->setSpacing(0);
    for (int s = 0; s < 10; ++s) {
      auto* sec = new section::SectionWidget(&window);
      std::vector<QWidget*> children;
      for (int i = 0; i < 10; ++i) {
        auto* w = new slider::SliderWidget;
        sliders.push_back(w);
        children.push_back(w);
      }
      sections.push_back(sec);
      column->addWidget(sec);
      // The section must already be in the list, because apply_section looks it up by index.
      apply_section(s, children);
    }
    apply_all();
    window.show();
    QApplication::processEvents();
  }

  void apply_section(int s, const std::vector<QWidget*>& children) {
    auto record = section::Section::make("sec-" + std::to_string(s), "Section " + std::to_string(s));
    for (QWidget* c : children) record = std::move(record).child(c);
    sections[static_cast<std::size_t>(s)]->apply(std::move(record).on_reset([](QWidget&) {}));
  }

  // What an owner does on every change: rebuild and apply every record.
  void apply_all() {
    for (std::size_t i = 0; i < sliders.size(); ++i) {
      sliders[i]->apply(slider::Slider::make("s-" + std::to_string(i), "Adjustment " + std::to_string(i))
                            .range(-100, 100)
                            .step_by(1)
                            .current(values[i])
                            .tip(Tip::titled("Adjustment").with_detail("Changes the photo."))
                            .on_change([this, i](double v, QWidget&) {
                              // The value is stored first because apply_all reads it back into the
                              // slider's record. One change therefore rebuilds all 100 records.
                              values[i] = v;
                              apply_all();
                            }));
    }
  }
};

void BM_DragMoveApplyAndRepaint(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count, and the
  // static pointer lets those calls share one panel. It is never deleted, so no widget is
  // destroyed after main's QApplication has gone.
  static Panel* panel = new Panel;
  // Index 42 is the third slider of the fifth section (4 * 10 + 2).
  QWidget* track = panel->sliders[42]->findChild<QWidget*>("track");
  const int w = track->width();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(w / 2.0, 9), track->mapToGlobal(QPointF(w / 2.0, 9)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(track, &press);
  int x = 0;
  for (auto _ : state) {
    // The pointer moves 7 pixels a frame and wraps within the track: at a width of 200, 196 is
    // followed by 3.
    x = (x + 7) % w;
    const QPointF at(x, 9);
    // A move event names no button as its cause; the held left button goes in the next argument,
    // which marks this as a drag.
    QMouseEvent move(QEvent::MouseMove, at, track->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(track, &move);
    QApplication::processEvents();  // the repaint of what changed
  }
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 9), track->mapToGlobal(QPointF(x, 9)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  // Ends the drag, so a later call on the same panel starts with a new press.
  QApplication::sendEvent(track, &release);
}
BENCHMARK(BM_DragMoveApplyAndRepaint)->Unit(benchmark::kMicrosecond);

// The worst case: the whole panel painted again after the records.
void BM_DragMoveFullPanelRender(benchmark::State& state) {
  static Panel* panel = new Panel;
  QImage image(panel->window.size(), QImage::Format_ARGB32_Premultiplied);
  double v = 0;
  for (auto _ : state) {
    // Runs up to 100 and then jumps to -100, so each frame applies a different value within the
    // slider's range.
    v = v >= 100 ? -100 : v + 1;
    panel->values[42] = v;
    panel->apply_all();
    // Unlike the drag benchmark, this draws the window and its children straight into the image,
    // without waiting for paint events.
    panel->window.render(&image);
  }
}
BENCHMARK(BM_DragMoveFullPanelRender)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before the QApplication, which picks its platform plugin during construction;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
