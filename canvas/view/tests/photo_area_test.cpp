/*
 * Runs a photo area in a shown window, feeds it mouse and wheel events, and checks what reaches
 * the delegate, the canvas's view and the pixels. The area reads the delegate's model in a sync,
 * so a test changes the model and then calls sync. Tiles come from pool threads, and navigator
 * updates and some syncs are queued, so tests let the event loop run before they look. The canvas
 * must outlive the area, whose destructor still uses it; this sets the order of declarations.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "canvas/view/navigator_view.h"
#include "canvas/view/photo_area.h"
#include "canvas/view/tile_drawing.h"
#include "ui/components/paint.h"
#include "ui/components/palette.h"
#include "ui/components/theme.h"

namespace canvas::view {
namespace {

// Hands the area a copy of a model the test can edit, and logs the pointer events in the order
// they came. An edit has no effect until the next sync.
struct FakeDelegate : PhotoAreaDelegate {
  PhotoAreaModel model;
  std::vector<PointerEvent> downs, moves, ups;
  int model_reads = 0;
  PhotoAreaModel photo_area_model() override {
    ++model_reads;
    return model;
  }
  void pointer_down(const PointerEvent& e) override { downs.push_back(e); }
  void pointer_move(const PointerEvent& e) override { moves.push_back(e); }
  void pointer_up(const PointerEvent& e) override { ups.push_back(e); }
};

// One opaque colour, written in the order blue, green, red, alpha: the arguments 0, 0, 255 make
// red.
SharedImage solid(uint32_t w, uint32_t h, uint8_t b, uint8_t g, uint8_t r) {
  RgbaImage image{PixelBytes(size_t(w) * h * 4), w, h};
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    image.pixels[i * 4] = b, image.pixels[i * 4 + 1] = g, image.pixels[i * 4 + 2] = r, image.pixels[i * 4 + 3] = 255;
  }
  return std::make_shared<const RgbaImage>(std::move(image));
}

// A 600 x 400 window with the photo area at (20, 30), 400 x 300.
struct Window {
  CanvasPool pool{2};
  TileCanvas canvas{&pool};
  FakeDelegate delegate;
  QWidget window;  // destroyed first: the area goes before its canvas
  PhotoArea* area;
  Window() {
    window.resize(600, 400);
    area = new PhotoArea(canvas, &delegate, &window);
    area->setGeometry(20, 30, 400, 300);
    window.show();
    // Bounds and syncs settle here, so a test starts with an area that knows its place in the
    // window.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
  }
  void settle() {
    // Each repaint prepares a new frame, and the wait lets finished tiles be taken in. After 500
    // rounds it gives up without failing, so the caller must check that the frame is complete.
    for (int i = 0; i < 500 && !(area->last_frame().complete && canvas.pending().empty()); ++i) {
      area->repaint();
      QTest::qWait(2);
    }
  }
};

// The position is local to the area, as the tests send the event straight to it rather than
// through the window.
QWheelEvent wheel(QPoint pixel, QPoint angle, Qt::KeyboardModifiers modifiers) {
  return QWheelEvent(QPointF(200, 150), QPointF(200, 150), pixel, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                     false);
}

TEST(PhotoArea, ADragThatLeavesTheAreaEndsWithAReleaseOutsideIt) {
  Window w;
  // Through the window, so that Qt's implicit grab routes the moves.
  QWindow* window = w.window.windowHandle();
  // With the area at (20, 30), this is (100, 100) in the area, though the delegate gets window
  // pixels.
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(120, 130));
  QTest::mouseMove(window, QPoint(320, 230));
  // Outside the window as well as the area; the grab still brings the move to the area, and its
  // position turns negative.
  QTest::mouseMove(window, QPoint(-30, -30));
  QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(-30, -30));
  ASSERT_EQ(w.delegate.downs.size(), 1u);
  EXPECT_EQ(w.delegate.downs[0].position, (PointF{120, 130}));  // window pixels
  EXPECT_EQ(w.delegate.downs[0].click_count, 1);
  ASSERT_GE(w.delegate.moves.size(), 2u);
  EXPECT_EQ(w.delegate.moves.back().position, (PointF{-30, -30}));
  EXPECT_TRUE(w.delegate.moves.back().left_held);
  ASSERT_EQ(w.delegate.ups.size(), 1u);
  EXPECT_EQ(w.delegate.ups[0].position, (PointF{-30, -30}));
  // The canvas turns window positions into its own.
  EXPECT_EQ(w.canvas.canvas_position({120, 130}), (Point{100, 100}));
}

TEST(PhotoArea, ADoubleClickArrivesAsASecondPressWithTwoClicks) {
  Window w;
  QTest::mouseDClick(w.window.windowHandle(), Qt::LeftButton, {}, QPoint(70, 80));
  // The simulated double click is a press and release followed by a double-click press and
  // release, so both presses reach pointer_down, with counts 1 and 2.
  ASSERT_EQ(w.delegate.downs.size(), 2u);
  EXPECT_EQ(w.delegate.downs[1].click_count, 2);
  EXPECT_EQ(w.delegate.ups.size(), 2u);
}

TEST(PhotoArea, WheelScrollsPanAndZoomModifiersZoom) {
  Window w;
  w.canvas.set_view({});
  QWheelEvent lines = wheel({}, {0, 360}, Qt::NoModifier);  // three lines: 60 px
  QApplication::sendEvent(w.area, &lines);
  EXPECT_EQ(w.canvas.view(), (CanvasView{0, 60, 1, 0}));
  // Added to the view as it is: 0 + 7 and 60 - 3. The 360 angle units, worth 60 px, are ignored.
  QWheelEvent pixels = wheel({7, -3}, {0, 360}, Qt::ShiftModifier);  // a pixel delta wins
  QApplication::sendEvent(w.area, &pixels);
  EXPECT_EQ(w.canvas.view(), (CanvasView{7, 57, 1, 0}));
  // 120 units make 20 px, and the zoom grows by a factor of exp(0.0035 * 20), about 1.07.
  QWheelEvent zoom = wheel({}, {0, 120}, Qt::ControlModifier);
  QApplication::sendEvent(w.area, &zoom);
  EXPECT_NEAR(w.canvas.view().zoom, std::exp(0.0035 * 20), 1e-12);
  // The vertical part is zero, so the horizontal 20 px stand in for it. Zoom factors multiply,
  // which adds the exponents: 20 + 20 = 40.
  QWheelEvent alt = wheel({}, {120, 0}, Qt::AltModifier);  // Alt turns the wheel horizontal
  QApplication::sendEvent(w.area, &alt);
  EXPECT_NEAR(w.canvas.view().zoom, std::exp(0.0035 * 40), 1e-12);
  // Turning back by 20 px undoes one of the two steps.
  QWheelEvent super = wheel({}, {0, -120}, Qt::MetaModifier);
  QApplication::sendEvent(w.area, &super);
  EXPECT_NEAR(w.canvas.view().zoom, std::exp(0.0035 * 20), 1e-12);
}

TEST(PhotoArea, DrawsTheTilesOfThePictureAndItsBackground) {
  Window w;
  auto source = std::make_shared<PhotoTileSource>();
  // The picture has a tenth of the photo's width and height, so the tiles have to scale it up.
  source->images = PhotoImages{solid(40, 30, 0, 0, 255), nullptr};
  source->size = {400, 300};
  // Blue comes first here too: this is the colour (10, 20, 30) checked below.
  source->background = {30, 20, 10, 255};
  w.canvas.set_source({0, 0, 400, 300}, 400, 300, source, true, true);
  w.settle();
  ASSERT_TRUE(w.area->last_frame().complete);
  // The fit leaves 64 px free in each direction: 336 / 400 is 0.84 and 236 / 300 about 0.787, so
  // the height decides.
  EXPECT_EQ(w.canvas.view().zoom, std::min(336.0 / 400, 236.0 / 300));
  const QImage shot = w.area->grab().toImage();
  EXPECT_EQ(shot.pixelColor(200, 150), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(10, 20, 30));  // the source's background around the photo
}

// Repeatable noise: the same seed gives the same bytes, and another seed a different picture, so a
// tile left over from the old picture shows up as differing pixels. The seed wraps at 32 bits by
// design, and its top byte is used. Every fourth byte is alpha and stays 255.
SharedImage noise_picture(uint32_t w, uint32_t h, uint32_t seed) {
  RgbaImage image{PixelBytes(size_t(w) * h * 4), w, h};
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    image.pixels[i] = i % 4 == 3 ? 255 : uint8_t(seed >> 24);
  }
  return std::make_shared<const RgbaImage>(std::move(image));
}

// Arriving tiles are drawn again only where they land, and what the window
// shows must still be the whole frame drawn afresh: after the first picture,
// after a new picture replaced its tiles one batch at a time, and after a pan.
TEST(PhotoArea, TilesDrawnWhereTheyArriveShowTheWholeFrame) {
  CanvasPool pool{2};
  TileCanvas canvas{&pool};
  FakeDelegate delegate;
  QWidget window;
  window.resize(1100, 800);
  auto* area = new PhotoArea(canvas, &delegate, &window);
  area->setGeometry(0, 0, 1100, 800);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Each call makes a new source of the same size and background, so just the picture's content
  // differs between calls.
  auto show = [&](SharedImage picture) {
    auto source = std::make_shared<PhotoTileSource>();
    source->images = PhotoImages{std::move(picture), nullptr};
    source->size = {3000, 2000};
    source->background = {30, 20, 10, 255};
    canvas.set_source({0, 0, 3000, 2000}, 3000, 2000, source, false, true);
  };
  auto wait_for_the_frame = [&] {
    // The event loop alone: tiles arrive and ask for their places. (The
    // first wait lets the change reach a frame.) A paint that showed all it
    // drew of a complete frame leaves the window showing the whole of it.
    QTest::qWait(10);
    // A complete frame is not enough: places drawn again outside the paint's region reach the
    // window in a later paint, which frame_shown tells. The loop gives up after 2000 rounds, and
    // the checks below then fail.
    for (int i = 0; i < 2000 && !(area->last_frame().complete && canvas.pending().empty() && area->frame_shown()); ++i)
      QTest::qWait(1);
    ASSERT_TRUE(area->last_frame().complete);
    ASSERT_TRUE(area->frame_shown());
  };
  auto expect_the_whole_frame_shown = [&](const char* when) {
    // The reference is drawn from nothing with the frame's own tiles, so it has none of the
    // history the area's kept picture has.
    QImage want(1100, 800, QImage::Format_RGB32);
    namespace uic = ui::components;
    draw_frame(want, area->last_frame(), uic::to_qcolor(uic::palette_for(uic::theme().dark()).canvas_background), 1.0);
    // What the window shows: the screen's copy of it, not a new paint.
    const QImage shown =
        window.screen()->grabWindow(window.winId(), 0, 0, 1100, 800).toImage().convertToFormat(QImage::Format_RGB32);
    // Checked first, as the loop compares pixel by pixel; a screen with a device ratio other than
    // 1 would give another size.
    ASSERT_EQ(shown.size(), QSize(1100, 800)) << when;
    int differing = 0;
    for (int y = 0; y < 800; ++y)
      for (int x = 0; x < 1100; ++x) differing += shown.pixel(x, y) != want.pixel(x, y);
    EXPECT_EQ(differing, 0) << when;
  };
  canvas.set_view({-100, -80, 1.0, 0.0});  // level 0: 5 x 4 tiles in view, 4 in flight at a time
  show(noise_picture(300, 200, 1));
  wait_for_the_frame();
  expect_the_whole_frame_shown("first picture");
  show(noise_picture(300, 200, 2));
  wait_for_the_frame();
  expect_the_whole_frame_shown("second picture");
  canvas.pan_by(-300, -170);
  wait_for_the_frame();
  expect_the_whole_frame_shown("after a pan");
}

// Counts the paint events on their way to the watched object. Returning false lets them through,
// so the area still paints as usual.
struct PaintCount : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    paints += event->type() == QEvent::Paint;
    return false;
  }
};

// A sync that reads the model as it was draws nothing again; a changed
// overlay is drawn.
TEST(PhotoArea, ASyncRepaintsOnlyWhatTheModelChanged) {
  Window w;
  // Uses up any change or repaint still waiting from the setup, so that the count starts from a
  // quiet area.
  w.area->sync();
  QApplication::processEvents();
  PaintCount count;
  w.area->installEventFilter(&count);
  w.area->sync();
  QApplication::processEvents();
  EXPECT_EQ(count.paints, 0);
  // Makes the model differ from the one the area holds, which is what lets sync ask for a paint.
  w.delegate.model.overlays.crop_box = Rect{10, 10, 200, 150};
  w.area->sync();
  QApplication::processEvents();
  EXPECT_GT(count.paints, 0);
}

TEST(PhotoArea, ShowsTheMessageAsPlainTextAndTheCursorOfTheModel) {
  Window w;
  // The tags must come out as text, which shows that a message is not read as markup.
  w.delegate.model.message = "<b>No photo selected</b>";
  w.delegate.model.cursor = AreaCursor::Crosshair;
  w.area->sync();
  QLabel* label = w.area->message_label();
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->text(), QStringLiteral("<b>No photo selected</b>"));
  EXPECT_EQ(w.area->cursor().shape(), Qt::CrossCursor);
  // The area is 400 wide, so its middle is 200; the tolerance takes up the rounding of whole-pixel
  // centring.
  EXPECT_LT(std::abs(label->geometry().center().x() - 200), 2);
  w.delegate.model = {};
  w.area->sync();
  EXPECT_FALSE(label->isVisible());
  EXPECT_EQ(w.area->cursor().shape(), Qt::ArrowCursor);
}

TEST(PhotoArea, NavigatorAppearsWhenZoomedInAndCentresTheViewOnAPress) {
  Window w;
  w.delegate.model.photo = Size{6000, 4000};
  w.delegate.model.thumbnail = solid(60, 40, 200, 200, 200);
  // Fits the whole photo into the area, so there is nothing for the navigator to show yet.
  w.canvas.fit_size(6000, 4000, std::nullopt);
  w.area->sync();
  QApplication::processEvents();
  NavigatorView* nav = w.area->navigator();
  EXPECT_EQ(nav->objectName(), QStringLiteral("navigator"));
  EXPECT_FALSE(nav->isVisible());
  w.canvas.set_view({0, 0, 1, 0});
  // The navigator follows a change of view in a queued call, not at once.
  QApplication::processEvents();
  ASSERT_TRUE(nav->isVisible());
  // The height follows the photo's shape: 180 * 4000 / 6000 = 120. With 16 px kept free at the
  // right and bottom, the corner is at (204, 164).
  EXPECT_EQ(nav->geometry(), QRect(400 - 16 - 180, 300 - 16 - 120, 180, 120));
  // The middle of the 180 by 120 navigator stands for the photo's middle, (3000, 2000), which must
  // then land at the area's middle, (200, 150).
  QTest::mouseClick(nav, Qt::LeftButton, {}, QPoint(90, 60));
  const Point centre = apply_view(w.canvas.view(), {3000, 2000});
  EXPECT_NEAR(centre.x, 200, 1e-9);
  EXPECT_NEAR(centre.y, 150, 1e-9);
  EXPECT_TRUE(w.delegate.downs.empty());  // the navigator's press is its own
}

TEST(PhotoArea, AHiddenAreaOfTheSameCanvasLeavesItsBoundsAlone) {
  Window w;
  ASSERT_TRUE(w.canvas.has_bounds());
  // A copy, so that it keeps the old values whatever the second area does.
  const ElementBounds shown = **w.canvas.element_bounds();
  FakeDelegate other;
  auto* hidden = new PhotoArea(w.canvas, &other, &w.window);
  // A size and place unlike the shown area's, so that bounds stored by mistake would be noticed.
  hidden->setGeometry(0, 0, 24, 16);
  hidden->hide();
  hidden->sync();
  QApplication::processEvents();
  const ElementBounds now = **w.canvas.element_bounds();
  EXPECT_EQ(now.width, shown.width);
  EXPECT_EQ(now.height, shown.height);
  EXPECT_EQ(now.x, 20);
  // Deleted by hand because its delegate, declared after the window, is destroyed before the
  // window would delete its children.
  delete hidden;
}

TEST(PhotoArea, LeavesTheCanvasWithoutAHostWhenDestroyed) {
  CanvasPool pool(1);
  TileCanvas canvas(&pool);
  {
    FakeDelegate delegate;
    PhotoArea area(canvas, &delegate);
    EXPECT_EQ(canvas.host(), &area);
  }
  EXPECT_EQ(canvas.host(), nullptr);
}

TEST(PhotoArea, ScrollPixelsFromLinesOrPixels) {
  EXPECT_EQ(scroll_pixels({}, {0, 360}, {}), (Point{0, 60}));
  EXPECT_EQ(scroll_pixels({}, {-120, 0}, {}), (Point{-20, 0}));
  // The second modifier is Alt: the vertical part takes the horizontal value, and the horizontal
  // part stays.
  EXPECT_EQ(scroll_pixels({}, {120, 0}, {false, true}), (Point{20, 20}));
  EXPECT_EQ(scroll_pixels({3, 4}, {0, 120}, {}), (Point{3, 4}));
}

}  // namespace
}  // namespace canvas::view
