// The approval dialog: what it shows of a request, and how its answers and
// its closing reach the answer cell.

#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include "shell/ai/approval/approval_view.h"
#include "shell/ai/approval/texts.h"
#include "shell/language.h"
#include "ui/components/wrapped_text.h"

namespace shell::ai::approval {
namespace {

// Walks the whole subtree, so text nested inside the preview's scroll area is found as well.
// Blocks come out in child order, which lets a test read preview rows by index.
std::vector<std::string> texts_in(QWidget* root) {
  std::vector<std::string> out;
  for (auto* block : root->findChildren<ui::components::WrappedTextWidget*>()) out.push_back(block->text().toStdString());
  return out;
}

// Compares whole texts, so "Document: Trip" has to be the full text of one block, not a part of a
// longer one.
bool shows(QWidget* root, const std::string& text) {
  auto all = texts_in(root);
  return std::find(all.begin(), all.end(), text) != all.end();
}

// The default member initialisers run before the constructor body, so the cell exists when the
// view receives it. The test holds its own share of the cell and can read the answer after the
// dialog has gone, while the QPointer turns null if the view is deleted.
struct Dialog {
  explicit Dialog(ApprovalContent content) {
    window.show();
    view = new ApprovalView(&window, std::move(content), cell);
    view->open();
  }
  QWidget window;
  std::shared_ptr<AnswerCell> cell = std::make_shared<AnswerCell>();
  QPointer<ApprovalView> view;
};

ApprovalContent request(std::size_t preview_rows, std::uint8_t kind = 1) {
  ApprovalContent content{{"Exposure +0.5"}, {}, "Adjust photos", std::string("Trip"), true, "Claude", kind};
  for (std::size_t i = 0; i < preview_rows; ++i) content.preview.push_back("row " + std::to_string(i));
  return content;
}

TEST(ApprovalView, ThePreviewShowsTwelveRowsAndCountsTheRest) {
  struct Case {
    std::size_t rows;
    std::optional<std::string> more;
  };
  // Twelve rows just fit, so no count appears; 13 leaves 13 - 12 = 1 over and 40 leaves 28.
  for (const Case& c : {Case{12, std::nullopt}, Case{13, "and 1 more"}, Case{40, "and 28 more"}}) {
    Dialog d(request(c.rows));
    auto* box = d.view->findChild<QScrollArea*>("ai-approval-preview");
    ASSERT_NE(box, nullptr);
    EXPECT_LE(box->maximumHeight(), 180);
    std::vector<std::string> rows = texts_in(box);
    // The count line is a text block in the same box, so 13 rows give 12 + 1 = 13 texts. This has
    // to be an ASSERT because the next line indexes row 11.
    ASSERT_EQ(rows.size(), 12u + (c.more ? 1 : 0)) << c.rows;
    EXPECT_EQ(rows[11], "row 11");
    if (c.more) {
      EXPECT_EQ(rows.back(), *c.more);
    }
  }
}

TEST(ApprovalView, PartsWithoutContentAreLeftOut) {
  Dialog full(request(2));
  EXPECT_TRUE(shows(full.view, "Claude wants to do this"));
  EXPECT_TRUE(shows(full.view, "Document: Trip"));
  EXPECT_TRUE(shows(full.view, "You can undo this afterwards with Undo."));
  EXPECT_NE(full.view->findChild<QWidget*>("ai-approval-lines"), nullptr);
  EXPECT_EQ(full.view->width(), kApprovalWidth);

  Dialog bare(ApprovalContent{{}, {}, "Export photos", std::nullopt, false, "<b>Codex</b>", 3});
  EXPECT_EQ(bare.view->findChild<QWidget*>("ai-approval-preview"), nullptr);
  EXPECT_EQ(bare.view->findChild<QWidget*>("ai-approval-lines"), nullptr);
  EXPECT_FALSE(shows(bare.view, "You can undo this afterwards with Undo."));
  EXPECT_TRUE(shows(bare.view, "<b>Codex</b> wants to do this"));  // drawn as given
  // Searching backwards from position 0 can match just at the start, which makes this a prefix
  // test.
  for (const std::string& text : texts_in(bare.view)) EXPECT_EQ(text.rfind("Document:", 0), std::string::npos);
  // An export offers no permission for the session.
  EXPECT_EQ(bare.view->findChild<QWidget*>("ai-allow-session"), nullptr);
  EXPECT_NE(bare.view->findChild<QWidget*>("ai-allow-once"), nullptr);
  EXPECT_NE(bare.view->findChild<QWidget*>("ai-deny"), nullptr);
}

TEST(ApprovalView, TheFirstAnswerWinsAndClosingAnswersDeny) {
  {
    Dialog d(request(0));
    QTest::mouseClick(d.view->findChild<QWidget*>("ai-allow-once"), Qt::LeftButton);
    EXPECT_EQ(d.cell->answer(), Answer::allow_once);
    // Either outcome counts as closed: the view deleted, or still there but hidden.
    EXPECT_TRUE(!d.view || !d.view->isVisible());
  }
  {
    Dialog d(request(0));
    // Dismissing the dialog must leave a definite deny in the cell rather than no answer.
    d.view->reject();
    EXPECT_EQ(d.cell->answer(), Answer::deny);
  }
  {
    // The session stopped waiting: a press sends nothing and the dialog stays.
    Dialog d(request(0));
    d.cell->close();
    QTest::mouseClick(d.view->findChild<QWidget*>("ai-allow-once"), Qt::LeftButton);
    EXPECT_FALSE(d.cell->answer());
    EXPECT_TRUE(d.view && d.view->isVisible());
  }
}

// Ids are walked as integers from 0 through Codex, so the enumeration must have no gaps, and a
// text added after Codex needs this bound moved.
TEST(AiTexts, EveryLanguageHasEveryText) {
  for (int language = 0; language < shell::kLanguageCount; ++language)
    for (int id = 0; id <= static_cast<int>(AiText::Codex); ++id)
      EXPECT_FALSE(ai_text(static_cast<AiText>(id), language).empty()) << language << " " << id;
}

}  // namespace
}  // namespace shell::ai::approval
