// The develop panel on a real catalog under Qt Test: controls found by their
// element ids, pressed and dragged like a user does, each change checked in
// the stored settings, the undo steps and the history rows, with the clock
// moved by the test. Pictures of the panel, the histogram and the curve are
// written under the build folder in both palettes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>

#include "photo_app/editor/edit.h"
#include "photo_app/editor/panels/curve_view.h"
#include "photo_app/editor/panels/develop_panel.h"
#include "photo_app/editor/panels/develop_rows.h"
#include "photo_app/editor/panels/histogram_view.h"
#include "photo_app/editor/panels/tests/panel_fixture.h"
#include "photo_app/editor/panels/tests/pictures.h"
#include "photo_app/editor/panels/wheel_view.h"
#include "photo_app/editor/undo_redo.h"
#include "photo_app/editor/view_state.h"
#include "ui/components/button.h"
#include "ui/components/click_box.h"
#include "ui/components/menu.h"
#include "ui/components/palette.h"
#include "ui/components/section.h"
#include "ui/components/segmented.h"
#include "ui/components/theme.h"
#include "ui/components/tooltip.h"
#include "ui/fit/fit_label.h"
#include "ui/tests/widget_support.h"

namespace photo_app::editor::panels {
namespace {

using namespace std::chrono_literals;
using settings::Settings;
using settings::WhiteBalance;
using testing::PanelTest;
using ui::testing::find;
using ui::testing::grab;
using ui::testing::near;
using ui::testing::ThemeGuard;

namespace uc = ui::components;

std::string save_picture(const QImage& image, const std::string& name) {
  const char* dir = std::getenv("LF_TEST_OUTPUT_DIR");
  const std::filesystem::path folder = std::filesystem::path(dir ? dir : "test-output") / "panels";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / (name + ".png")).string();
  image.save(QString::fromStdString(path));
  return path;
}

class PanelWidgetTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    make_panel();
  }
  void TearDown() override {
    delete window;
    PanelTest::TearDown();
  }
  void make_panel() {
    delete window;
    window = new QScrollArea;
    window->setWidgetResizable(true);
    window->setFrameShape(QFrame::NoFrame);
    window->resize(320, 900);
    panel = make_develop_panel(*editor);
    window->setWidget(panel);
    window->show();
    settle();
  }
  // The Editor's queued change reaches the panel.
  void settle() {
    editor::testing::run_queued_events();
    QApplication::processEvents();
  }
  void set_mode(bool advanced, bool pro_names = false) {
    panel_host->prefs.advanced = advanced;
    panel_host->prefs.pro_names = pro_names;
    editor->notify();
    settle();
  }
  template <class W = QWidget>
  W* element(const char* id) {
    W* w = find<W>(panel, id);
    EXPECT_TRUE(w) << id;
    return w;
  }
  QWidget* track(const char* slider) { return find<QWidget>(element(slider), "track"); }
  // A press at a fraction of a slider's track, a drag through the listed
  // fractions (the clock moving `pause` before each) and the release.
  void drag(const char* slider, std::vector<double> fractions, std::chrono::milliseconds pause) {
    QWidget* t = track(slider);
    ASSERT_TRUE(t);
    auto at = [&](double f) { return QPointF(f * t->width(), 9); };
    QTest::mousePress(t, Qt::LeftButton, {}, at(fractions.front()).toPoint());
    settle();
    for (std::size_t i = 1; i < fractions.size(); ++i) {
      later(pause);
      QMouseEvent move(QEvent::MouseMove, at(fractions[i]), t->mapToGlobal(at(fractions[i])), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(t, &move);
      settle();
    }
    QTest::mouseRelease(t, Qt::LeftButton, {}, at(fractions.back()).toPoint());
    settle();
  }
  void click(QWidget* w, QPoint at = {}) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
    settle();
  }
  double slider_value(const char* id) {
    auto* slider = element<DevelopSliderWidget>(id);
    return slider ? slider->record().value : NAN;
  }
  bool shown_in_panel(QWidget* w) { return w && w->isVisibleTo(panel); }
  // The segments of a segmented control are named by their index.
  QWidget* segment(const char* control, int index) {
    QWidget* c = element(control);
    return c ? find<QWidget>(c, std::to_string(index).c_str()) : nullptr;
  }

  QScrollArea* window = nullptr;
  DevelopPanel* panel = nullptr;
};

TEST_F(PanelWidgetTest, SimpleModeShowsFourSectionsAndTheQuickActions) {
  set_mode(false);
  for (const char* id : {"sec-light", "sec-colour", "sec-detail", "sec-effects", "quick-shadows", "quick-sky",
                         "quick-straighten", "auto"})
    EXPECT_TRUE(shown_in_panel(element(id))) << id;
  for (const char* id : {"histogram", "capture", "sec-curve", "sec-mixer", "sec-grading", "sec-lens", "sec-transform",
                         "sec-calibration"})
    EXPECT_FALSE(shown_in_panel(find<QWidget>(panel, id))) << id;
}

TEST_F(PanelWidgetTest, AdvancedModeShowsTheHistogramCaptureLineAndTenSections) {
  ASSERT_TRUE(db().exec("UPDATE photos SET shutter = '1/250', aperture = 2.8, iso = 200, focal = 50 WHERE id = " +
            std::to_string(ids[0])));
  make_panel();
  set_mode(true);
  EXPECT_TRUE(shown_in_panel(element("histogram")));
  EXPECT_EQ(element("histogram")->height(), 88);
  auto* capture = element<ui::fit::FitLabelWidget>("capture");
  ASSERT_TRUE(capture);
  EXPECT_EQ(capture->record().text, "1/250 s, f/2.8, ISO 200, 50 mm");
  EXPECT_FALSE(shown_in_panel(find<QWidget>(panel, "quick-sky")));
  // The ten sections from top to bottom, Tone curve, Colour mixer and Colour
  // grading between Colour and Detail.
  std::vector<std::string> order;
  int last_y = -1;
  for (const SectionSpec& spec : develop_sections(true)) {
    QWidget* section = element(std::string(spec.id).c_str());
    ASSERT_TRUE(shown_in_panel(section)) << spec.id;
    EXPECT_GT(section->y(), last_y) << spec.id;
    last_y = section->y();
    order.emplace_back(spec.id);
  }
  EXPECT_EQ(order[2], "sec-curve");
  EXPECT_EQ(order[5], "sec-detail");
}

TEST_F(PanelWidgetTest, WithoutAShownPhotoThePanelIsEmpty) {
  switch_workspace(*editor, Workspace::Library);
  editor->shown.reset();
  editor->notify();
  settle();
  EXPECT_FALSE(shown_in_panel(find<QWidget>(panel, "sec-light")));
  EXPECT_FALSE(shown_in_panel(find<QWidget>(panel, "auto")));
}

TEST_F(PanelWidgetTest, ADragOfOneSliderIsOneStepAnotherSliderAnother) {
  // Two seconds of dragging Contrast, a change every 100 ms.
  std::vector<double> path;
  for (int i = 0; i <= 20; ++i) path.push_back(0.5 + i * 0.02);
  drag("contrast", path, 100ms);
  ASSERT_EQ(steps(), 1u);
  EXPECT_EQ(top().label, "Contrast");
  EXPECT_EQ(top().merge_key, "contrast");
  EXPECT_NEAR(stored().contrast, 80, 1);
  EXPECT_EQ(slider_value("contrast"), stored().contrast);
  later(100ms);
  drag("highlights", {0.5, 0.3, 0.2}, 100ms);
  ASSERT_EQ(steps(), 2u);
  EXPECT_EQ(top().label, "Highlights");
  EXPECT_NEAR(stored().highlights, -60, 1);
  // The Contrast step was written to history when the next one was pushed.
  EXPECT_EQ(history_rows("Contrast"), 1);
  undo_redo(*editor, UndoDirection::Undo);
  settle();
  EXPECT_EQ(stored().highlights, 0);
  EXPECT_EQ(slider_value("highlights"), 0);
}

TEST_F(PanelWidgetTest, APressStoresTheValueUnderThePointer) {
  // The track's edges are the ends of the range, a quarter of the way is -50.
  drag("exposure", {0.25}, 0ms);
  EXPECT_EQ(stored().exposure, -50.0f / 20.0f);
  later(1s);
  drag("exposure", {1.0}, 0ms);
  EXPECT_EQ(stored().exposure, 5.0f);
  later(1s);
  drag("exposure", {0.0}, 0ms);
  EXPECT_EQ(stored().exposure, -5.0f);
  // A press where the thumb already is changes nothing.
  later(1s);
  const std::size_t before = steps();
  drag("exposure", {0.0}, 0ms);
  EXPECT_EQ(steps(), before);
}

TEST_F(PanelWidgetTest, NamesAndTooltipsFollowTheIndustryNamesSetting) {
  auto label_of = [&](const char* id) { return element<DevelopSliderWidget>(id)->record().label; };
  auto tip_of = [&](const char* id) { return *element<DevelopSliderWidget>(id)->record().tip_; };
  set_mode(false, false);
  EXPECT_EQ(label_of("exposure"), "Brightness");
  EXPECT_EQ(tip_of("exposure").alias, "Exposure");
  EXPECT_EQ(tip_of("exposure").title, "Brightness");
  EXPECT_FALSE(tip_of("contrast").alias);
  set_mode(false, true);
  EXPECT_EQ(label_of("exposure"), "Exposure");
  EXPECT_EQ(tip_of("exposure").alias, "Brightness");
  // The step carries the name shown.
  drag("exposure", {0.75}, 0ms);
  EXPECT_EQ(top().label, "Exposure");
}

TEST_F(PanelWidgetTest, TheBrightenSkillIsRecordedForExposureAndShadowsOnly) {
  drag("shadows", {0.5}, 0ms);  // the value it already has: no step
  EXPECT_EQ(steps(), 0u);
  EXPECT_TRUE(panel_host->skills.empty());  // nothing reported, nothing practised
  drag("shadows", {0.6}, 0ms);
  drag("contrast", {0.6}, 0ms);
  EXPECT_EQ(panel_host->skills, (std::vector<std::string>{"brighten"}));
}

TEST_F(PanelWidgetTest, TheLightSourceMenuAndTheWhiteBalanceSliders) {
  auto* wb = element<uc::button::ButtonWidget>("wb");
  ASSERT_TRUE(wb);
  EXPECT_EQ(wb->record().label, "Light: As taken");
  click(wb);
  uc::menu::Popover* menu = uc::menu::open_popover_of("wb-menu");
  ASSERT_TRUE(menu);
  // The items are named after their presets, in order, and none is marked
  // as the current one.
  const auto* column = menu->findChild<uc::menu::MenuWidget*>();
  ASSERT_TRUE(column);
  std::vector<std::string> ids;
  for (const auto& entry : column->menu().entries) {
    const auto& item = std::get<uc::menu::MenuItem>(entry);
    ids.push_back(item.id);
    EXPECT_FALSE(item.icon_) << item.id;
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"wb-AsShot", "wb-Auto", "wb-Daylight", "wb-Cloudy", "wb-Shade",
                                           "wb-Tungsten", "wb-Fluorescent", "wb-Flash"}));
  click(menu->findChild<QWidget*>(QStringLiteral("wb-Cloudy")));
  EXPECT_EQ(stored().white_balance, WhiteBalance::Cloudy);
  EXPECT_EQ(top().label, "Light source");
  EXPECT_EQ(wb->record().label, "Light: Cloudy");
  EXPECT_EQ(slider_value("temperature"), 12);
  EXPECT_EQ(slider_value("tint"), 3);
  // Leaving the preset by the Tint slider keeps the temperature that showed.
  later(1s);
  QWidget* tint = track("tint");
  ASSERT_TRUE(tint);
  const double f = (10.0 + 100.0) / 200.0;
  QTest::mousePress(tint, Qt::LeftButton, {}, QPoint(static_cast<int>(std::lround(f * tint->width())), 9));
  QTest::mouseRelease(tint, Qt::LeftButton, {}, QPoint(static_cast<int>(std::lround(f * tint->width())), 9));
  settle();
  const Settings s = stored();
  EXPECT_EQ(s.white_balance, WhiteBalance::Custom);
  EXPECT_EQ(s.temperature, 12);
  EXPECT_NEAR(s.tint, 10, 1);
  EXPECT_EQ(wb->record().label, "Light: Your own");
}

TEST_F(PanelWidgetTest, TreatmentSwitchesTheMixerToOneGreySlider) {
  set_mode(true);
  auto* treatment = element<uc::segmented::SegmentedWidget>("treatment");
  ASSERT_TRUE(treatment);
  EXPECT_TRUE(shown_in_panel(element("hue-0")));
  click(element("band-4"));
  EXPECT_EQ(shown().hsl_band, 4u);
  EXPECT_EQ(steps(), 0u);  // choosing a band is no edit
  editor->shown->settings.black_white = false;
  // The second segment is Black and white.
  click(segment("treatment", 1));
  EXPECT_TRUE(stored().black_white);
  EXPECT_EQ(top().label, "Colour or black and white");
  EXPECT_EQ(panel_host->skills, (std::vector<std::string>{"bw"}));
  EXPECT_TRUE(shown_in_panel(find<QWidget>(panel, "bw-4")));
  for (const char* id : {"hue-4", "sat-4", "lum-4"}) EXPECT_FALSE(shown_in_panel(find<QWidget>(panel, id))) << id;
  EXPECT_EQ(element<ui::fit::FitLabelWidget>("band-name")->record().text, "Aquas");
  // Closing and opening the section keeps the colour sliders hidden.
  QWidget* header = find<QWidget>(element("sec-mixer"), "header");
  click(header);
  click(header);
  for (const char* id : {"hue-4", "sat-4", "lum-4"}) EXPECT_FALSE(shown_in_panel(find<QWidget>(panel, id))) << id;
  EXPECT_TRUE(shown_in_panel(find<QWidget>(panel, "bw-4")));
  // Still in black and white, the Colour section shows its four sliders.
  for (const char* id : {"temperature", "tint", "vibrance", "saturation"}) EXPECT_TRUE(shown_in_panel(element(id))) << id;
}

TEST_F(PanelWidgetTest, MixerSliderEditsOnlyItsBand) {
  set_mode(true, true);
  click(element("band-4"));
  EXPECT_EQ(element<DevelopSliderWidget>("sat-4")->record().label, "Saturation");
  drag("sat-4", {0.3}, 0ms);  // -40
  const Settings s = stored();
  EXPECT_NEAR(s.hsl.saturation[4], -40, 1);
  for (std::size_t band : {0u, 1u, 2u, 3u, 5u, 6u, 7u}) EXPECT_EQ(s.hsl.saturation[band], 0) << band;
  EXPECT_EQ(top().label, "Colour mixer");
}

TEST_F(PanelWidgetTest, CurvePointsAreAddedDraggedAndRemoved) {
  set_mode(true);
  auto* curve = element<ToneCurveView>("tone-curve");
  ASSERT_TRUE(curve);
  const QSize size = curve->size();
  auto at = [&](float x, float y) {
    return QPoint(static_cast<int>(std::lround(x * size.width())), static_cast<int>(std::lround((1 - y) * size.height())));
  };
  // An empty curve: a press adds the first point and drags it.
  QTest::mousePress(curve, Qt::LeftButton, {}, at(0.5f, 0.5f));
  settle();
  ASSERT_EQ(stored().curve.rgb.size(), 1u);
  later(100ms);
  QMouseEvent move(QEvent::MouseMove, QPointF(at(0.6f, 0.7f)), curve->mapToGlobal(QPointF(at(0.6f, 0.7f))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(curve, &move);
  QTest::mouseRelease(curve, Qt::LeftButton, {}, at(0.6f, 0.7f));
  settle();
  ASSERT_EQ(stored().curve.rgb.size(), 1u);
  EXPECT_NEAR(stored().curve.rgb[0].x, 0.6f, 0.01f);
  EXPECT_NEAR(stored().curve.rgb[0].y, 0.7f, 0.01f);
  EXPECT_EQ(steps(), 1u);
  EXPECT_EQ(top().label, "Tone curve");
  // Two more points, then a double click removes the middle one only.
  later(1s);
  click(curve, at(0.0f, 0.0f));
  later(1s);
  click(curve, at(1.0f, 1.0f));
  ASSERT_EQ(stored().curve.rgb.size(), 3u);
  later(1s);
  QTest::mouseDClick(curve, Qt::LeftButton, {}, at(0.0f, 0.0f));
  settle();
  EXPECT_EQ(stored().curve.rgb.size(), 3u);
  QTest::mouseDClick(curve, Qt::LeftButton, {}, at(0.6f, 0.7f));
  settle();
  EXPECT_EQ(stored().curve.rgb.size(), 2u);
  // The red channel takes its own points; switching channels is no edit.
  const std::size_t before = steps();
  click(segment("curve-channel", 1));
  EXPECT_EQ(shown().curve_channel, 1);
  EXPECT_EQ(steps(), before);
  later(1s);
  click(curve, at(0.3f, 0.5f));
  EXPECT_EQ(stored().curve.red.size(), 1u);
  EXPECT_EQ(stored().curve.rgb.size(), 2u);
}

TEST_F(PanelWidgetTest, GradingWheelAndRange) {
  set_mode(true);
  auto* wheel = element<WheelView>("grading-wheel");
  ASSERT_TRUE(wheel);
  click(wheel, QPoint(66, 16));  // straight above the centre
  Settings s = stored();
  EXPECT_EQ(s.grading.shadows.hue, 90);
  EXPECT_GT(s.grading.shadows.saturation, 70);
  EXPECT_EQ(top().label, "Colour grading");
  later(1s);
  drag("grade-lum-0", {0.75}, 0ms);
  EXPECT_NEAR(stored().grading.shadows.luminance, 50, 1);
  later(1s);
  QTest::mouseDClick(wheel, Qt::LeftButton, {}, QPoint(100, 66));
  settle();
  s = stored();
  EXPECT_EQ(s.grading.shadows.hue, 0);
  EXPECT_EQ(s.grading.shadows.saturation, 0);
  EXPECT_NEAR(s.grading.shadows.luminance, 50, 1);
  // Everything: the wheel edits the global colour, the slider is grade-lum-3.
  click(segment("grading-range", 3));
  EXPECT_EQ(shown().grading_range, 3);
  EXPECT_TRUE(shown_in_panel(find<QWidget>(panel, "grade-lum-3")));
  later(1s);
  click(wheel, QPoint(16, 66));  // left of the centre
  EXPECT_EQ(stored().grading.global.hue, 180);
  EXPECT_EQ(stored().grading.shadows.hue, 0);
}

TEST_F(PanelWidgetTest, FringeRowTwiceLeavesTheFlagAsItWas) {
  set_mode(true);
  auto* fringes = element<FringeToggle>("fringes");
  click(fringes);
  EXPECT_TRUE(stored().lens.remove_fringes);
  EXPECT_EQ(top().label, "Remove colour fringes");
  later(1s);
  click(fringes);
  EXPECT_FALSE(stored().lens.remove_fringes);
  EXPECT_FALSE(fringes->shown_on());
}

TEST_F(PanelWidgetTest, BrightenShadowsClampsBothValues) {
  apply_edit(*editor, EditRequest::for_shown("Shadows", std::string("shadows"), [](std::int64_t, library::PhotoMeta& m) {
               m.settings.shadows = 80;
               m.settings.highlights = -95;
             }));
  later(1s);
  settle();
  click(element("quick-shadows"));
  EXPECT_EQ(stored().shadows, 100);
  EXPECT_EQ(stored().highlights, -100);
  EXPECT_EQ(top().label, "Brighten shadows");
}

TEST_F(PanelWidgetTest, BringOutTheSkyTogglesTheLookAndOtherControlsEndIt) {
  const Settings base = stored();
  click(element("quick-sky"));
  EXPECT_EQ(top().label, "Look: Bluer sky");
  ASSERT_TRUE(editor->applied_look);
  later(1s);
  click(element("quick-sky"));
  EXPECT_TRUE(settings::settings_eq(stored(), base));
  EXPECT_FALSE(editor->applied_look);
  // A curve, mixer, treatment or slider change ends the look, so a later
  // click applies it again instead of restoring a base that lacks the change.
  later(1s);
  click(element("quick-sky"));
  ASSERT_TRUE(editor->applied_look);
  set_mode(true);
  later(1s);
  click(element("tone-curve"), QPoint(40, 40));
  EXPECT_FALSE(editor->applied_look);
  later(1s);
  click(segment("treatment", 1));
  later(1s);
  set_mode(false);
  click(element("quick-sky"));
  EXPECT_TRUE(editor->applied_look);
  EXPECT_EQ(stored().curve.rgb.size(), 1u);
  EXPECT_EQ(top().label, "Look: Bluer sky");
}

TEST_F(PanelWidgetTest, StraightenKeepsTheLook) {
  load_source(testing::horizon(960, 640, 4));
  click(element("quick-sky"));
  ASSERT_TRUE(editor->applied_look);
  later(1s);
  click(element("quick-straighten"));
  EXPECT_EQ(top().label, "Levelled");
  EXPECT_TRUE(editor->applied_look);
}

TEST_F(PanelWidgetTest, AChangeTheCatalogRefusesIsShownAndMakesNoStep) {
  ASSERT_TRUE(db().exec("CREATE TRIGGER refuse BEFORE UPDATE ON photos BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  drag("contrast", {0.8}, 0ms);
  EXPECT_EQ(steps(), 0u);
  EXPECT_EQ(stored().contrast, 0);
  ASSERT_FALSE(panel_host->statuses.empty());
  EXPECT_NE(panel_host->last_status().text.find("disk full"), std::string::npos) << panel_host->last_status().text;
  EXPECT_EQ(slider_value("contrast"), 0);  // the panel shows what was stored
}

TEST_F(PanelWidgetTest, LevelItWithoutStraightLinesSaysSo) {
  set_mode(true);
  load_source(testing::flat(600, 400, {0.3f, 0.3f, 0.3f}));
  click(element("auto-level"));
  EXPECT_EQ(steps(), 0u);
  ASSERT_FALSE(panel_host->statuses.empty());
  EXPECT_EQ(panel_host->last_status().text, develop_text(DevelopText::NoHorizon));
  // The quick action levels a tilted photo.
  set_mode(false);
  load_source(testing::horizon(960, 640, -3));
  click(element("quick-straighten"));
  EXPECT_EQ(top().label, "Levelled");
  EXPECT_NEAR(stored().crop.angle, -3, 0.5f);
}

TEST_F(PanelWidgetTest, SectionsOpenAndCloseByTheirHeaders) {
  auto* light = element<uc::section::SectionWidget>("sec-light");
  ASSERT_TRUE(light);
  EXPECT_TRUE(light->shown_open());
  click(find<QWidget>(light, "header"));
  EXPECT_FALSE(light->shown_open());
  EXPECT_FALSE(shown_in_panel(find<QWidget>(panel, "exposure")));
  // An edit elsewhere keeps it closed.
  drag("vibrance", {0.6}, 0ms);
  EXPECT_FALSE(light->shown_open());
}

// --- Pictures -------------------------------------------------------------------

develop::Histogram test_histogram() {
  develop::Histogram h;
  for (int i = 0; i < 256; ++i) {
    h.red[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i < 128 ? 400 : 100);
    h.green[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i < 64 ? 0 : 100);
    h.blue[static_cast<std::size_t>(i)] = 0;
  }
  for (std::size_t i = 190; i <= 210; ++i) h.blue[i] = 1600;  // the peak
  h.red[255] = 100000;  // clipped, cut at the top
  return h;
}

TEST_F(PanelWidgetTest, HistogramPixels) {
  for (bool dark : {false, true}) {
    ThemeGuard theme(dark);
    QWidget* surface = ui::testing::make_window(288, 88);
    auto* view = new HistogramView(surface);
    view->resize(288, 88);
    const QImage empty = grab(surface);
    view->set_histogram(std::make_shared<const develop::Histogram>(test_histogram()));
    const QImage image = grab(surface);
    delete surface;
    save_picture(image, std::string("histogram-") + (dark ? "dark" : "light"));
    const QColor box = empty.pixelColor(144, 44);
    // Peak 1600: blue bins 190 to 210 reach 6 px below the top, nothing above.
    const int bin200 = static_cast<int>(std::lround(200 / 255.0 * 288));
    EXPECT_FALSE(near(image.pixelColor(bin200, 8), box, 20)) << dark;
    EXPECT_TRUE(near(image.pixelColor(bin200, 4), box, 2)) << dark;
    // Red at a quarter of the peak (400) reaches half the usable height: the
    // red-only band lies between the top of green and that height.
    const int x = static_cast<int>(std::lround(30 / 255.0 * 288));
    const QColor red = image.pixelColor(x, 88 - 30);
    EXPECT_GT(red.red(), red.green() + 40) << ui::testing::describe(red);
    EXPECT_TRUE(near(image.pixelColor(x, 88 - 45), box, 2)) << dark;
  }
}

TEST_F(PanelWidgetTest, CurvePixels) {
  for (bool dark : {false, true}) {
    ThemeGuard theme(dark);
    const uc::Palette& pal = uc::current_palette();
    QWidget* surface = ui::testing::make_window(288, 180);
    auto* area = new ToneCurveView(surface);
    area->resize(288, 180);
    ToneCurveView& view = *area;
    view.show_plot({{{0.25f, 0.25f}, {0.75f, 0.75f}}, uc::to_qcolor(pal.border), uc::to_qcolor(pal.text),
                    uc::to_qcolor(pal.text_secondary)});
    QImage image = grab(surface);
    save_picture(image, std::string("curve-all-") + (dark ? "dark" : "light"));
    // Handles are white with a border; the diagonal runs in the text colour.
    EXPECT_TRUE(near(image.pixelColor(72, 135), QColor(255, 255, 255), 30)) << dark;
    const QColor line = image.pixelColor(144, 90);
    EXPECT_TRUE(near(line, uc::to_qcolor(pal.text), 60)) << ui::testing::describe(line);
    // Left of the first point the curve is flat at its height.
    EXPECT_TRUE(near(image.pixelColor(20, 135), uc::to_qcolor(pal.text), 60)) << dark;

    const QColor red = uc::to_qcolor({0.0f, 0.75f, 0.55f, 1});
    view.show_plot({{}, uc::to_qcolor(pal.border), red, uc::to_qcolor(pal.text_secondary)});
    image = grab(surface);
    save_picture(image, std::string("curve-red-") + (dark ? "dark" : "light"));
    EXPECT_TRUE(near(image.pixelColor(144, 90), red, 60)) << ui::testing::describe(image.pixelColor(144, 90));
    // The quarter grid in the border colour.
    const QColor grid = image.pixelColor(72, 20);
    EXPECT_FALSE(near(grid, image.pixelColor(60, 20), 2)) << dark;
    delete surface;
  }
}

TEST_F(PanelWidgetTest, PanelPicturesInBothPalettes) {
  load_source(testing::horizon(600, 400, 0));
  shown().histogram = std::make_shared<const develop::Histogram>(test_histogram());
  apply_edit(*editor, EditRequest::for_shown("Tone curve", std::string("curve"), [](std::int64_t, library::PhotoMeta& m) {
               m.settings.curve.rgb = {{0, 0.05f}, {0.3f, 0.22f}, {0.7f, 0.8f}, {1, 1}};
               m.settings.contrast = 25;
               m.settings.grading.shadows = {210, 40, 0};
             }));
  for (bool dark : {false, true}) {
    ThemeGuard theme(dark);
    for (bool advanced : {false, true}) {
      set_mode(advanced);
      window->resize(320, panel->sizeHint().height());
      window->widget()->adjustSize();
      settle();
      const QImage image = grab(panel);
      const std::string name = std::string("develop-") + (advanced ? "advanced-" : "simple-") + (dark ? "dark" : "light");
      save_picture(image, name);
      EXPECT_GT(image.height(), 600) << name;
    }
  }
}

}  // namespace
}  // namespace photo_app::editor::panels
