// The document title, the menu strip and the checklist card as widgets.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include "shell/language.h"
#include "ui/chrome/checklist.h"
#include "ui/chrome/doc_title.h"
#include "ui/chrome/menu_strip.h"
#include "ui/components/click_box.h"
#include "ui/components/paint.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/components/tooltip.h"
#include "ui/components/wrapped_text.h"
#include "ui/fit/fit_label.h"
#include "ui/tests/widget_support.h"

namespace ui::chrome {
namespace {

using namespace ui::testing;
using namespace ui::components;
using checklist::Checklist;
using checklist::ChecklistItem;

// Counts the presses and keys that get past its children.
class Backstop : public QWidget {
 public:
  // Qt hands an ignored mouse or key event to the parent widget, so these counts show what the
  // children let through.
  int presses = 0, keys = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
  void keyPressEvent(QKeyEvent* e) override {
    // QTest sends a separate press for the modifier itself when it clicks a key with one held.
    // Leaving those out makes one modified click count as one key.
    if (e->key() != Qt::Key_Shift && e->key() != Qt::Key_Control && e->key() != Qt::Key_Alt && e->key() != Qt::Key_Meta)
      ++keys;
  }
};

// Checks colours by sampling a rendered window. The title sits at (10, 11) with a height of 18, so
// the badge covers x 14 to 31 and y 11 to 28.
TEST(DocTitleWidget, BadgeAndTextColoursInBothPalettes) {
  for (bool dark : {false, true}) {
    ThemeGuard guard(dark);
    QWidget* window = make_window(420, 40);
    auto* title = into_widget(library_doc_title("/x/Holidays.lumfold", 1234567), window);
    title->setGeometry(10, 11, title->sizeHint().width(), 18);
    window->show();
    QApplication::processEvents();
    const QImage image = grab(window);
    // The badge: amber with the white aperture, the same in both palettes.
    EXPECT_TRUE(near(pixel(image, 10 + 4 + 1, 11 + 9), QColor(0xe0, 0xa8, 0x00), 2)) << describe(pixel(image, 15, 20));
    // Counts near-white pixels inside the badge square. The wide tolerance of 40 admits smoothed
    // edges, so the test asks that the icon is drawn there, not for its exact shape.
    int white = 0;
    for (int y = 11; y < 29; ++y)
      for (int x = 14; x < 32; ++x) white += near(pixel(image, x, y), Qt::white, 40);
    EXPECT_GT(white, 6);
    // The title in the palette's foreground, the detail in its muted colour.
    const QColor fg = to_qcolor(current_palette().text), muted = to_qcolor(current_palette().text_secondary);
    // The scan starts at x = 40, which is 10 for the title's position, 4 of padding, 18 of badge
    // and 8 of gap, so badge pixels cannot count as text. Smoothed glyphs have few pixels of the
    // pure colour, hence a low threshold instead of an exact number.
    int fg_pixels = 0, muted_pixels = 0;
    for (int y = 11; y < 29; ++y)
      for (int x = 40; x < image.width(); ++x) {
        fg_pixels += near(pixel(image, x, y), fg, 12);
        muted_pixels += near(pixel(image, x, y), muted, 12);
      }
    EXPECT_GT(fg_pixels, 10);
    EXPECT_GT(muted_pixels, 10);
    window->close();
  }
}

// Eighty wide letters exceed the title's maximum width, so the label must be cut even at the
// preferred size. When the widget gets narrower still, the title gives up the space and the detail
// keeps its full width.
TEST(DocTitleWidget, TitleFittedAt260AndGivesUpRoomFirst) {
  QWidget window;
  const std::string long_name(80, 'W');
  auto* title = into_widget(DocTitle{long_name, std::string("Photos: 3"), hex_color(0xe0a800), "icons/aperture.svg"}, &window);
  auto* label = find<ui::fit::FitLabelWidget>(title, "doc-title");
  ASSERT_TRUE(label);
  // Measured with the widget's own font and rounded up, so the expected sizes hold whatever font
  // the machine provides.
  const int detail = static_cast<int>(std::ceil(QFontMetricsF(font_for(SMALL, title->font())).horizontalAdvance("Photos: 3")));
  EXPECT_EQ(title->sizeHint().width(), 4 + 18 + 8 + kDocTitleMaxWidth + 8 + detail);
  title->resize(title->sizeHint());
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(label->width(), kDocTitleMaxWidth);
  EXPECT_TRUE(label->state().cut);
  title->resize(200, 18);
  QApplication::processEvents();
  // At 200 px the padding, badge and gaps take 4 + 18 + 8 + 8 = 38, and the title gets what is
  // left after the detail.
  EXPECT_EQ(label->width(), 200 - (4 + 18 + 8 + 8 + detail));
  EXPECT_TRUE(label->state().cut);
  // Without a detail there is no gap after the title; outside text is text.
  title->apply(DocTitle{"<b>Trip</b>", std::nullopt, hex_color(0xe0a800), "icons/aperture.svg"});
  // The tags are measured as ordinary characters. If the title were read as rich text, the width
  // would match "Trip" alone and the next check would fail.
  const int plain = static_cast<int>(std::ceil(QFontMetricsF(font_for(TITLE, title->font())).horizontalAdvance("<b>Trip</b>")));
  // Without a detail the sum loses both the detail and the 8 px gap before it; 20 px is the least
  // a short title asks for.
  EXPECT_EQ(title->sizeHint().width(), 4 + 18 + 8 + std::max(20, plain));
}

class MenuStripTest : public ::testing::Test {
 protected:
  // The menu list is a process-wide instance, and tests fill it with entries made from the
  // addresses of local actions. Emptying it keeps the next test from meeting actions that no
  // longer exist.
  void TearDown() override { InWindowMenus::instance().set({}); }
};

// With no menus the full form has no buttons at all, while the compact form still shows its single
// button and opens an empty popup. Index -1 asks popup_for for the compact popup.
TEST_F(MenuStripTest, EmptyListFullAndCompactForms) {
  QWidget window;
  auto* full = new MenuStripWidget(&window);
  full->apply(MenuStrip{false});
  EXPECT_TRUE(full->findChildren<ClickBox*>().empty());
  auto* compact = new MenuStripWidget(&window);
  compact->apply(MenuStrip{true});
  auto* button = find<ClickBox>(compact, "app-menu");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->spec().icon, "icons/menu.svg");
  EXPECT_EQ(button->spec().tip->title, "Menu");
  std::unique_ptr<QMenu> popup(compact->popup_for(-1));
  EXPECT_TRUE(popup->actions().isEmpty());
  // The compact popup is at least 200 px wide; the popup of a single menu, checked in the next
  // test, is at least 220.
  EXPECT_EQ(popup->minimumWidth(), 200);
  // Another language and another theme reach the button on the next apply.
  const int saved = shell::language_index();
  // Language and theme are global state. The language is put back by hand at the end, and the
  // theme guard is limited to the inner block.
  shell::set_language_index(5);
  {
    ThemeGuard dark(true);
    compact->apply(MenuStrip{true});
    // Looked up again after apply, so the checks hold whether the button was kept or replaced.
    button = find<ClickBox>(compact, "app-menu");
    EXPECT_EQ(button->spec().tip->title, "Ponuka");
    EXPECT_EQ(button->spec().text_color, kit_muted_foreground());
    EXPECT_EQ(to_qcolor(button->spec().text_color).name(), "#a3a3a3");
  }
  shell::set_language_index(saved);
}

// Follows entries from the menu list into real popups. The File menu has a leading separator,
// which is dropped, and two trailing ones, of which one stays. The View menu covers a checked
// item, a system menu, a disabled item and a submenu.
TEST_F(MenuStripTest, ButtonsPerMenuAndPopupsFromTheirEntries) {
  QAction open("Open"), grid("Grid"), locked("Locked");
  InWindowMenus::instance().set({AppMenu{"File", {MenuEntry::separator(), MenuEntry::item("Open", &open),
                                                  MenuEntry::separator(), MenuEntry::separator()}},
                                 AppMenu{"View", {MenuEntry::item("Grid", &grid, true), MenuEntry::system("Services"),
                                                  MenuEntry::item("Locked", &locked, false, true),
                                                  MenuEntry::submenu("Zoom", {MenuEntry::item("In", &open)})}}});
  QWidget window;
  window.resize(800, 500);
  auto* strip = new MenuStripWidget(&window);
  strip->apply(MenuStrip{false});
  auto* file = find<QWidget>(strip, "app-menu-0");
  auto* view = find<QWidget>(strip, "app-menu-1");
  ASSERT_TRUE(file && view);
  EXPECT_EQ(file->accessibleName(), "File");

  std::unique_ptr<QMenu> first(strip->popup_for(0));
  // Four entries become two actions: "Open" and one separator.
  ASSERT_EQ(first->actions().size(), 2);
  EXPECT_EQ(first->actions()[0]->text(), "Open");
  EXPECT_TRUE(first->actions()[1]->isSeparator());
  EXPECT_EQ(first->minimumWidth(), 220);
  std::unique_ptr<QMenu> second(strip->popup_for(1));
  // The system entry "Services" leaves no action, so "Locked" moves up to index 1 and the "Zoom"
  // submenu to index 2.
  ASSERT_EQ(second->actions().size(), 3);
  EXPECT_TRUE(second->actions()[0]->isChecked());
  EXPECT_FALSE(second->actions()[1]->isEnabled());
  EXPECT_EQ(second->actions()[1]->text(), "Locked");
  ASSERT_TRUE(second->actions()[2]->menu());
  EXPECT_TRUE(second->actions()[2]->isEnabled());
  // The window is 500 px high and the limit is 64 less, so a submenu is bound by the same height
  // rule as a top-level popup.
  EXPECT_EQ(second->actions()[2]->menu()->maximumHeight(), 436);

  // In the compact popup each of the two menus becomes one submenu titled with the menu's name.
  std::unique_ptr<QMenu> compact(strip->popup_for(-1));
  ASSERT_EQ(compact->actions().size(), 2);
  EXPECT_EQ(compact->actions()[1]->menu()->title(), "View");
}

TEST_F(MenuStripTest, TallPopupsScrollWithinTheWindow) {
  std::vector<MenuEntry> many;
  // Held through pointers so that the action addresses stay fixed while the vector grows. Declared
  // before the popup, the actions also outlive it.
  std::vector<std::unique_ptr<QAction>> actions;
  for (int i = 0; i < 80; ++i) {
    actions.push_back(std::make_unique<QAction>(QString::number(i)));
    many.push_back(MenuEntry::item("Item " + std::to_string(i), actions.back().get()));
  }
  std::unique_ptr<QMenu> popup(build_menu_popup(many, 500, nullptr));
  popup->popup(QPoint(0, 0));
  QApplication::processEvents();
  EXPECT_LE(popup->height(), 436);
  // Without this style hint QMenu would lay out overflowing items in further columns instead of
  // scrolling. The equal x positions below confirm the single column.
  EXPECT_EQ(popup->style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, popup.get()), 1);
  // One column: the last item lies below the first, scrolled out of view.
  EXPECT_EQ(popup->actionGeometry(popup->actions().back()).x(), popup->actionGeometry(popup->actions().front()).x());
  popup->close();
}

// The popup is built for the editor, then the focus moves elsewhere. By the time the action's own
// signal fires, the focus must be back on the editor, because such actions work on the focused
// widget.
TEST_F(MenuStripTest, ActionsRunFromTheElementFocusedWhenBuilt) {
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* editor = new QLineEdit;
  auto* other = new QLineEdit;
  column->addWidget(editor);
  column->addWidget(other);
  window.show();
  // Qt reports a focus widget just for the active window, so the window is activated before the
  // focus is set.
  QApplication::setActiveWindow(&window);
  editor->setFocus();
  QApplication::processEvents();
  QAction rename("Rename");
  QWidget* seen = nullptr;
  // Read inside the slot, since the focus at the moment the action runs is what matters, not the
  // focus afterwards.
  QObject::connect(&rename, &QAction::triggered, [&] { seen = QApplication::focusWidget(); });
  std::unique_ptr<QMenu> popup(build_menu_popup({MenuEntry::item("Rename", &rename)}, 600, editor));
  other->setFocus();
  QApplication::processEvents();
  popup->actions()[0]->trigger();
  EXPECT_EQ(seen, editor);
}

// Gives a card with step 1 done, step 2 next and step 3 later. The close handler keeps the pointer
// to the counter, so the counter must live as long as the card can call it.
Checklist three_steps(bool with_close, int* closes) {
  Checklist c = Checklist::make("guide", "Edit your first photo",
                                {{"Open a photo", true}, {"Raise the exposure", false}, {"Export it", false}})
                    .hint("Drag the Exposure slider to the right.");
  // The call changes c in place, so its result can be dropped.
  if (with_close) std::move(c).on_close([closes](QWidget&) { ++*closes; });
  return c;
}

// Covers a partly finished list in both palettes: the close button is there and the final done
// button is not.
TEST(ChecklistCard, MarkersNextStepAndHint) {
  for (bool dark : {false, true}) {
    ThemeGuard guard(dark);
    QWidget* window = make_window(400, 320);
    int closes = 0;
    auto* card = checklist::into_widget(three_steps(true, &closes), window);
    card->setGeometry(16, 16, 288, card->heightForWidth(288));
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(card->width(), 288);
    EXPECT_FALSE(find<QWidget>(card, "guide-done"));
    ASSERT_TRUE(find<QWidget>(card, "close"));
    const auto texts = card->findChildren<WrappedTextWidget*>();
    std::vector<QString> shown;
    for (auto* t : texts) shown.push_back(t->text());
    // The hint appears once, straight after the next step's title, and not at the end of the card.
    EXPECT_EQ(shown, (std::vector<QString>{"Edit your first photo", "Open a photo", "Raise the exposure",
                                           "Drag the Exposure slider to the right.", "Export it"}));
    const Palette& pal = current_palette();
    EXPECT_EQ(texts[1]->palette().color(QPalette::WindowText), to_qcolor(pal.text_secondary));  // done: muted
    EXPECT_EQ(texts[2]->palette().color(QPalette::WindowText), to_qcolor(pal.text));

    const QImage image = grab(window);
    const auto markers = card->findChildren<QWidget*>(QString(), Qt::FindChildrenRecursively);
    std::vector<QRect> marker_boxes;
    // The markers have no name to search by, so they are recognised by their 20 by 20 size, and
    // the count of three guards against picking up other widgets.
    for (QWidget* w : markers)
      if (w->size() == QSize(20, 20)) marker_boxes.push_back(QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
    ASSERT_EQ(marker_boxes.size(), 3u);
    const QColor raised = to_qcolor(pal.surface_raised);
    // The fill colour is blended over the card's colour, because that mix is what ends up on
    // screen.
    const QColor well = over(pal.fill, raised);
    // Done and later steps are filled discs; the next one is a ring.
    EXPECT_TRUE(near(pixel(image, marker_boxes[0].left() + 3, marker_boxes[0].center().y()), well, 3));
    EXPECT_TRUE(near(pixel(image, marker_boxes[2].left() + 3, marker_boxes[2].center().y()), well, 3));
    // Four pixels in lies inside the ring, where the card shows through; one pixel in lies on the
    // ring itself, with a wide tolerance for its smoothed edge.
    EXPECT_TRUE(near(pixel(image, marker_boxes[1].left() + 4, marker_boxes[1].center().y()), raised, 3));
    EXPECT_TRUE(near(pixel(image, marker_boxes[1].left() + 1, marker_boxes[1].center().y()), to_qcolor(pal.text), 40));
    // The card itself in the raised colour.
    EXPECT_TRUE(near(pixel(image, 16 + 288 - 20, 16 + 8), raised, 2));
    window->close();
  }
}

// Walks one card through three states: finished with a handler, empty without one, and empty with
// one. The done button needs both a finished list and a handler.
TEST(ChecklistCard, DoneOnlyWhenAllDoneWithAHandler) {
  QWidget window;
  int closes = 0;
  auto* card = checklist::into_widget(three_steps(true, &closes), &window);
  Checklist all = three_steps(true, &closes);
  for (ChecklistItem& item : all.items) item.done = true;
  card->apply(std::move(all));
  auto* done = find<QWidget>(&window, "guide-done");
  ASSERT_TRUE(done);
  window.show();
  QApplication::processEvents();
  QTest::mouseClick(done, Qt::LeftButton);
  EXPECT_EQ(closes, 1);
  QApplication::processEvents();
  // No close handler: neither button.
  card->apply(Checklist::make("guide", "Empty", {}));
  // Widgets released with deleteLater can still be found until the deferred deletion is delivered,
  // so it is forced before looking for buttons that should be gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(find<QWidget>(&window, "guide-done"));
  EXPECT_FALSE(find<QWidget>(&window, "close"));
  // An empty list with a handler counts as done.
  card->apply(Checklist::make("guide", "Empty", {}).on_close([&closes](QWidget&) { ++closes; }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(find<QWidget>(&window, "guide-done"));
}

// The handler just counts and leaves the card in place, so the same button can be used again and
// again.
TEST(ChecklistCard, CloseButtonKeysAndTheCardBlocksThePointer) {
  Backstop host;
  host.resize(400, 400);
  int closes = 0;
  auto* card = checklist::into_widget(three_steps(true, &closes), &host);
  card->setGeometry(16, 16, 288, card->heightForWidth(288));
  host.show();
  QApplication::setActiveWindow(&host);
  QApplication::processEvents();
  auto* close = find<ClickBox>(card, "close");
  ASSERT_TRUE(close);
  EXPECT_EQ(close->accessibleName(), "Close the guide");
  EXPECT_EQ(close->spec().tip->keys, "escape");
  EXPECT_EQ(close->focusPolicy(), Qt::TabFocus);
  close->setFocus(Qt::TabFocusReason);
  // Four Returns with a modifier must not close the card. They pass through to the host instead,
  // which makes its key count 4.
  for (Qt::KeyboardModifier mod : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier})
    QTest::keyClick(close, Qt::Key_Return, mod);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(host.keys, 4);
  // Plain Return and Space activate the button and are used up there: closes rises to 2 while the
  // host's count stays at 4.
  QTest::keyClick(close, Qt::Key_Return);
  QTest::keyClick(close, Qt::Key_Space);
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(host.keys, 4);
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_EQ(closes, 3);
  // Presses anywhere on the card stay on it.
  QTest::mousePress(card, Qt::LeftButton, {}, QPoint(150, card->height() - 6));
  QTest::mousePress(card->findChildren<WrappedTextWidget*>()[1], Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(host.presses, 0);
}

// Ten of twelve steps are done, so the next one has a two-digit number. The long title must wrap
// beside the close button rather than push it out or widen the card.
TEST(ChecklistCard, LongTitlesWrapAndManyStepsCountOn) {
  QWidget window;
  std::vector<ChecklistItem> items;
  for (int i = 0; i < 12; ++i) items.push_back({"Step " + std::to_string(i + 1), i < 10});
  auto* card = checklist::into_widget(
      Checklist::make("guide", "A guide whose title is long enough to take two or three lines in the card", items)
          .on_close([](QWidget&) {}),
      &window);
  card->setGeometry(0, 0, 288, card->heightForWidth(288));
  window.resize(320, card->height() + 20);
  window.show();
  QApplication::processEvents();
  auto* title = card->findChildren<WrappedTextWidget*>().front();
  EXPECT_GE(title->line_count(), 2);
  auto* close = find<QWidget>(card, "close");
  // The button's right edge, in card coordinates, stays at least 14 px inside the 288 px card, so
  // at 274 or less.
  EXPECT_LE(close->mapTo(card, QPoint(close->width(), 0)).x(), 288 - 14);
  EXPECT_EQ(card->width(), 288);
}

}  // namespace
}  // namespace ui::chrome
