// Pages of the window chrome, the tour and the brand logo in both palettes,
// at scale 1 and 2, written as PNG files under the build folder for a look
// by eye; each page also checks that it drew.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "ui/chrome/checklist.h"
#include "ui/chrome/doc_title.h"
#include "ui/chrome/menu_strip.h"
#include "ui/chrome/tabs.h"
#include "ui/chrome/title_bar.h"
#include "ui/components/button.h"
#include "ui/components/paint.h"
#include "ui/components/segmented.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/logo/brand_logo.h"
#include "ui/tour/anchors.h"
#include "ui/tour/tour.h"
#include "ui/tour/tour_view.h"
#include "ui/widgets/icon_button.h"
#include "widget_support.h"

namespace {

using namespace ui::components;
using namespace ui::testing;
using ui::widgets::IconButton;

// The widget drawn into an image of the given scale, as a screen of that
// scale would show it.
QImage render_at(QWidget* widget, qreal scale) {
  // The image is sized in real pixels while the painter keeps working in the widget's units. A 980
  // by 760 window at scale 2 gives 1960 by 1520 pixels with the same layout, only finer.
  QImage image(widget->size() * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  // A new QImage has undefined contents, so it is filled first. The surface colour is also what
  // inked() later takes as not drawn.
  image.fill(to_qcolor(current_palette().surface));
  widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  return image.convertToFormat(QImage::Format_ARGB32);
}

// Counts samples on a grid of every fifth pixel, not all the differing pixels. The step is in
// image pixels, so a page at scale 2 has about four times the samples it has at scale 1.
int inked(const QImage& image, QColor background) {
  int n = 0;
  for (int y = 0; y < image.height(); y += 5)
    for (int x = 0; x < image.width(); x += 5) n += !near(image.pixelColor(x, y), background, 2);
  return n;
}

void save_both(QWidget* window, const std::string& name) {
  for (qreal scale : {1.0, 2.0}) {
    const QImage image = render_at(window, scale);
    // The image is saved before it is checked, so a page that fails is still on disk to look at.
    const std::string path = save_png(image, name + (scale == 2 ? "@2x" : ""));
    // The limit has to suit the smallest page too: the 560 by 60 strip has only 112 × 12 = 1344
    // samples at scale 1.
    EXPECT_GT(inked(image, to_qcolor(current_palette().surface)), 200) << path;
  }
}

// Fills a TitleBar record and turns it into a widget under the given parent. Each trailing entry
// pairs a widget with the menu item that takes its place when the strip is too narrow, so an entry
// added here needs both.
QWidget* main_title_bar(int width, QWidget* parent) {
  using segmented::Segment;
  ui::chrome::TitleBar bar;
  bar.leading = {ui::widgets::into_widget(IconButton::make("home", "icons/house.svg").tooltip("Home")),
                 ui::chrome::into_widget(ui::chrome::library_doc_title("/home/ada/Pictures/Summer in Provence.lumfold", 1284)),
                 ui::widgets::into_widget(IconButton::make("undo", "icons/undo-2.svg")),
                 ui::widgets::into_widget(IconButton::make("redo", "icons/redo-2.svg").disabled(true))};
  bar.center = segmented::into_widget(segmented::SegmentedControl::make(
                                          "workspace", {Segment{std::string("Library"), {}, {}}, Segment{std::string("Edit"), {}, {}},
                                                        Segment{std::string("Map"), {}, {}}})
                                          .selected(1)
                                          .small(true));
  bar.trailing.push_back({button::into_widget(button::Button::make("ai-chip", "AI Connect").variant(button::ButtonVariant::Ghost).size(button::ButtonSize::Small).icon("link-2")),
                          menu::MenuItem::make("ai-item", "AI Connect", [](QWidget&) {})});
  bar.trailing.push_back({segmented::into_widget(segmented::SegmentedControl::make(
                              "mode", {Segment{std::string("Simple"), {}, {}}, Segment{std::string("Advanced"), {}, {}}})
                              .small(true)),
                          menu::MenuItem::make("mode-item", "Advanced mode", [](QWidget&) {})});
  bar.trailing.push_back({ui::widgets::into_widget(IconButton::make("help", "icons/circle-question-mark.svg")),
                          menu::MenuItem::make("help-item", "Help", [](QWidget&) {})});
  bar.trailing.push_back({button::into_widget(button::Button::make("export", "Export").variant(button::ButtonVariant::Primary).size(button::ButtonSize::Small)),
                          menu::MenuItem::make("export-item", "Export", [](QWidget&) {})});
  bar.fixed_center = true;
  bar.compact_menu = true;
  // The record is moved into the widget, so bar must not be used after this line.
  auto* w = ui::chrome::into_widget(std::move(bar), parent);
  // The width is fixed by the caller, who decides with it whether the trailing items fit. The same
  // content is drawn at 980 and at 560.
  w->setFixedWidth(width);
  return w;
}

QWidget* settings_title_bar(QWidget* parent) {
  ui::chrome::TitleBar bar;
  auto* title = new QLabel("Settings");
  // A QLabel guesses by default whether its text is rich text; this makes it show the text as it
  // stands.
  title->setTextFormat(Qt::PlainText);
  title->setFont(font_for(TITLE, title->font()));
  // palette() can't be changed in place, so a copy is altered and set back.
  QPalette p = title->palette();
  p.setColor(QPalette::WindowText, to_qcolor(current_palette().text));
  title->setPalette(p);
  bar.center = title;
  return ui::chrome::into_widget(std::move(bar), parent);
}

void render_chrome(bool dark) {
  ThemeGuard guard(dark);
  // The menus live in one shared instance and not in the window, so the end of this function sets
  // an empty list again.
  ui::chrome::InWindowMenus::instance().set(
      {ui::chrome::AppMenu{"File", {}}, ui::chrome::AppMenu{"Edit", {}}, ui::chrome::AppMenu{"View", {}}});
  QWidget* window = make_window(980, 760);
  auto* column = new QVBoxLayout(window);
  // There are no side margins, so the strips touch both edges of the window; the lower part sets
  // its own margins of 16.
  column->setContentsMargins(0, 0, 0, 16);
  column->setSpacing(14);
  column->addWidget(main_title_bar(980, window));
  column->addWidget(settings_title_bar(window));
  {
    ui::chrome::TitleBar bar;
    bar.show_menu = true;
    bar.leading = {ui::chrome::into_widget(ui::chrome::DocTitle{"A library whose name is far too long to show whole in the strip",
                                                                std::string("Photos: 0"), hex_color(0xe0a800), "icons/aperture.svg"})};
    column->addWidget(ui::chrome::into_widget(std::move(bar), window));
  }
  auto* lower = new QHBoxLayout;
  lower->setContentsMargins(16, 0, 16, 0);
  lower->setSpacing(24);
  auto* panels = new QVBoxLayout;
  panels->setSpacing(18);
  using ui::components::tabs::PanelTabs;
  auto* full_tabs = ui::components::tabs::into_widget(PanelTabs::make("edit-left", {"Looks", "History", "Versions"}, 1), window);
  full_tabs->setFixedWidth(320);
  panels->addWidget(full_tabs);
  auto* tight_tabs = ui::components::tabs::into_widget(PanelTabs::make("edit-left-narrow", {"Looks", "History", "Versions"}, 2), window);
  // The same three tabs as above, but in 190 px instead of 320, which is what brings out the
  // "more" button checked below.
  tight_tabs->setFixedWidth(190);
  panels->addWidget(tight_tabs);
  auto* compact = new ui::chrome::MenuStripWidget(window);
  compact->apply({true});
  auto* full_menus = new ui::chrome::MenuStripWidget(window);
  full_menus->apply({false});
  auto* menus = new QHBoxLayout;
  menus->addWidget(compact);
  menus->addWidget(full_menus);
  menus->addStretch();
  panels->addLayout(menus);
  panels->addStretch();
  lower->addLayout(panels);
  using ui::components::checklist::Checklist;
  auto* guide = ui::components::checklist::into_widget(
      Checklist::make("guide", "Edit your first photo",
                      {{"Open a photo", true}, {"Raise the exposure", false}, {"Export it", false}})
          .hint("Drag the Exposure slider to the right.")
          .on_close([](QWidget&) {}),
      window);
  // A fixed size needs a height up front, and the wrapped text's height depends on the width, so
  // it is asked for at the same 288 px.
  guide->setFixedSize(288, guide->heightForWidth(288));
  lower->addWidget(guide, 0, Qt::AlignTop);
  std::vector<ui::components::checklist::ChecklistItem> all;
  // Marks all eleven steps as done, in contrast to the guide beside it, where two of three are
  // still open.
  for (int i = 1; i <= 11; ++i) all.push_back({"Step " + std::to_string(i), true});
  auto* done = ui::components::checklist::into_widget(Checklist::make("done", "All done", all).on_close([](QWidget&) {}), window);
  done->setFixedSize(288, done->heightForWidth(288));
  lower->addWidget(done, 0, Qt::AlignTop);
  lower->addStretch();
  column->addLayout(lower, 1);
  window->show();
  QApplication::processEvents();
  // The second pass picks up work that was queued while the first one ran.
  QApplication::processEvents();
  // isVisible() is only true once the window itself is shown, so this can't move above show().
  EXPECT_TRUE(find<QWidget>(tight_tabs, "more")->isVisible());
  save_both(window, dark ? "chrome-dark" : "chrome-light");
  window->close();

  // A narrow window: the trailing items move into the strip's "More" menu.
  QWidget* small = make_window(560, 60);
  // The same bar as on the wide page, so the button looked for next can only come from the lack of
  // room.
  auto* narrow = main_title_bar(560, small);
  small->show();
  QApplication::processEvents();
  auto* more = find<QWidget>(narrow, "title-bar-trailing-more-button");
  ASSERT_TRUE(more);
  EXPECT_TRUE(more->isVisible());
  save_both(small, dark ? "chrome-narrow-dark" : "chrome-narrow-light");
  small->close();
  ui::chrome::InWindowMenus::instance().set({});
}

TEST(GalleryChrome, StripsTabsMenusAndChecklists) {
  for (bool dark : {false, true}) render_chrome(dark);
}

TEST(GalleryChrome, TourOverAWindow) {
  for (bool dark : {false, true}) {
    ThemeGuard guard(dark);
    // The page is drawn after two event passes with no wait, so nothing may still be moving by
    // then. This is a setting of the shared theme, so it is switched back at the end of each
    // round.
    theme().set_reduce_motion(true);
    QWidget* window = make_window(900, 560);
    auto* panel = new QWidget(window);
    panel->setGeometry(20, 80, 260, 400);
    // A plain child widget doesn't paint its palette's background unless asked to, so the sidebar
    // colour would not show without this.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, to_qcolor(current_palette().sidebar_background));
    panel->setPalette(p);
    auto* label = new QLabel("Looks", panel);
    label->move(16, 16);
    auto* bar = main_title_bar(900, window);
    bar->move(0, 0);
    // The name must match the first field of the tour's steps. Both steps use it, so they point at
    // this same panel.
    ui::components::tour::make_tour_anchor(panel, "looks");
    // The view gets the address of this local, so the tour is ended and the window closed before
    // it goes out of scope.
    ui::components::tour::Tour tour;
    new ui::components::tour::TourView(&tour, window);
    window->show();
    // Started only after show(), when the panel that the first step points at is on screen.
    tour.start_tour({{"looks", "Looks", "One click gives a photo a finished look; every look is a starting point you can change."},
                     {"looks", "History", "Every change is kept."}},
                    window);
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_TRUE(find<QWidget>(window, "coach")->isVisible());
    save_both(window, dark ? "tour-dark" : "tour-light");
    tour.end_tour(true);
    theme().set_reduce_motion(false);
    window->close();
  }
}

TEST(GalleryChrome, LogoAtEverySize) {
  const int sizes[] = {16, 20, 21, 32, 33, 40, 56, 64, 128};
  for (bool dark : {false, true}) {
    ThemeGuard guard(dark);
    QWidget* window = make_window(560, 170);
    auto* row = new QHBoxLayout(window);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    // The alignment keeps each logo at its own size, standing on a common lower edge, where the
    // row would otherwise stretch it to its full height.
    for (int size : sizes) row->addWidget(ui::logo::into_widget({static_cast<float>(size)}), 0, Qt::AlignBottom);
    row->addStretch();
    window->show();
    QApplication::processEvents();
    for (qreal scale : {1.0, 2.0}) {
      const QImage image = render_at(window, scale);
      save_png(image, std::string("logo-") + (dark ? "dark" : "light") + (scale == 2 ? "@2x" : ""));
      // Every logo drew: its middle is the logo's orange, its corner clear.
      for (auto* logo : window->findChildren<ui::logo::BrandLogoWidget*>()) {
        // geometry() is in the parent's units, and the logos sit directly in the window, so
        // scaling is all that is needed to reach image pixels. A left edge at x = 16 is read at 32
        // in the image of scale 2.
        const QPoint middle = logo->geometry().center() * scale;
        const QColor c = image.pixelColor(middle);
        EXPECT_GT(c.red(), 200) << logo->record().size << " @" << scale;
        const QColor corner = image.pixelColor(logo->geometry().topLeft() * scale);
        EXPECT_TRUE(near(corner, to_qcolor(current_palette().surface), 30)) << logo->record().size;
      }
    }
    window->close();
  }
}

}  // namespace
