// The small builders: colour-label chips counted in the order they are
// added, export preset chips, numbers and texts written into fields; and
// the window's shell actions and hand-overs.
#include <QLineEdit>
#include <QTest>

#include "photo_app/editor/window/element_builders.h"
#include "photo_app/editor/window/reveal.h"
#include "photo_app/editor/window/tests/window_fixture.h"
#include "ui/components/click_box.h"

namespace photo_app::editor::window {
namespace {

using testing::WindowTest;

// Gives null for a widget of another type; the tests use the result directly, so pass only chips.
ui::components::ClickBox* box(QWidget* widget) { return dynamic_cast<ui::components::ClickBox*>(widget); }

// The index is passed by reference and grows with each chip, so it numbers positions, not choices:
// choice -1 becomes "rule-label-0", and choice 5 becomes "rule-label-5". The two agree from 1 on
// only because choice 0 is left out.
TEST(ElementBuilders, TheRuleEditorsLabelChipsCountInTheOrderTheyAreAdded) {
  testing::application();
  std::vector<QWidget*> chips;
  std::size_t index = 0;
  std::vector<int> chosen;
  for (int choice : {-1, 1, 2, 3, 4, 5})
    push_rule_label_chip(chips, choice, 3, index, [&](int label) { chosen.push_back(label); });
  ASSERT_EQ(chips.size(), 6u);
  EXPECT_EQ(index, 6u);
  const char* names[] = {"Any", "Red", "Yellow", "Green", "Blue", "Purple"};
  for (std::size_t i = 0; i < chips.size(); ++i) {
    EXPECT_EQ(chips[i]->objectName().toStdString(), "rule-label-" + std::to_string(i));
    EXPECT_EQ(box(chips[i])->spec().label.toStdString(), names[i]);
    EXPECT_EQ(box(chips[i])->spec().height, 26);
  }
  // The rule's label 3 (green) is the chosen chip.
  EXPECT_NE(box(chips[3])->spec().background, box(chips[2])->spec().background);
  // The chips are never shown or laid out, so this one gets its preferred size before its centre
  // is worked out.
  chips[0]->resize(chips[0]->sizeHint());
  QTest::mouseClick(chips[0], Qt::LeftButton, {}, chips[0]->rect().center());
  QTest::mouseClick(chips[5], Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(chosen, (std::vector<int>{-1, 5}));
  // Choice 0 has a text of its own although none of the chips above stands for it.
  EXPECT_EQ(label_choice_text(0), "No colour");
  // The chips were made without a parent, so the test deletes them itself.
  for (QWidget* chip : chips) delete chip;
}

TEST(ElementBuilders, PresetChipsAndFields) {
  testing::application();
  int chosen = 0;
  std::unique_ptr<QWidget> chip(export_preset_item("<b>Web</b>", 2, [&] { ++chosen; }));
  EXPECT_EQ(chip->objectName(), "export-preset-2");
  EXPECT_EQ(box(chip.get())->spec().label, "<b>Web</b>") << "a name is drawn as it is";
  chip->resize(chip->sizeHint());
  QTest::mouseClick(chip.get(), Qt::LeftButton, {}, chip->rect().center());
  EXPECT_EQ(chosen, 1);

  QLineEdit field;
  set_input_number(field, 0);
  EXPECT_EQ(field.text(), "0");
  // The largest 32-bit unsigned value; a detour through a signed 32-bit int would show it as -1.
  set_input_number(field, 4294967295u);
  EXPECT_EQ(field.text(), "4294967295");
  set_input_text(field, "Été à Québec");
  EXPECT_EQ(field.text(), QString::fromUtf8("Été à Québec"));
}

class ShellActionsTest : public WindowTest {};

TEST_F(ShellActionsTest, ContactSupportWritesToTheConfiguredAddressOnly) {
  std::vector<QUrl> opened;
  // The opener is shared by the whole process and this one refers to a local vector, so it is
  // taken out again at the end.
  set_url_opener([&](const QUrl& url) { opened.push_back(url); });
  make_window();
  window->contact_support();
  EXPECT_TRUE(opened.empty()) << "no address set: no link";
  // The support address arrives with the services at construction, so the second case needs a new
  // window.
  window.reset();
  MainWindowServices services;
  services.support_address = "help@example.invalid";
  make_window(std::move(services));
  window->contact_support();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), "mailto:help@example.invalid");
  set_url_opener({});
}

TEST_F(ShellActionsTest, TheAboutDialogAndTheTourStepComeThroughTheWindow) {
  QWidget* about_window = nullptr;
  MainWindowServices services;
  services.show_about = [&](QWidget* w) { about_window = w; };
  make_window(std::move(services));
  window->show_about();
  EXPECT_EQ(about_window, window.get());

  // An empty list of steps must not start the tour; the single step after it must.
  window->show_tour_step({});
  EXPECT_FALSE(window->tour().running()) << "no step changes nothing";
  window->show_tour_step({{"mode", "Simple or advanced", "Switch here."}});
  EXPECT_TRUE(window->tour().running());
  EXPECT_EQ(window->tour().steps().size(), 1u);
}

// The return value tells whether the work ran: true while the window lives, false once the weak
// pointer has gone null, with the counter staying at 1.
TEST_F(ShellActionsTest, WorkForAClosedWindowIsDropped) {
  make_window();
  QPointer<MainWindow> weak = window.get();
  int ran = 0;
  EXPECT_TRUE(update_main_window(weak, [&](Editor&, MainWindow&) { ++ran; }));
  window.reset();
  EXPECT_FALSE(update_main_window(weak, [&](Editor&, MainWindow&) { ++ran; }));
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace photo_app::editor::window
