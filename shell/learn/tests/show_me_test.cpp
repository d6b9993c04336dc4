/*
 * Runs the topic demonstrations against a fake main window and fake sample services. run_show_me
 * finds or writes the sample photo, passes it to the window's import and leaves the final step to
 * a callback. The window holds that callback until finish_import runs it, and only then do the
 * tool and the card appear. The tests read the calls, paths and cards the window has noted, while
 * flags in the fixture make single services fail.
 */
#include "shell/learn/show_me.h"

#include <gtest/gtest.h>

#include "shell/language.h"
#include "shell/learn/topics.h"
#include "shell/tests/support.h"

namespace shell::learn {
namespace {

using shell::testing::read_file;
using shell::testing::TempHome;
using shell::testing::write_file;

// A main window that remembers what the demonstration asked of it; the
// import finishes when the test says so.
class FakeWindow : public ShowMeWindow {
 public:
  // Notes the bare file name in calls and the whole path in imported, then keeps the callback. A
  // second import overwrites a callback that is still waiting, so the earlier one never runs.
  void import_then(const std::filesystem::path& file, std::function<void(ShowMeWindow&)> then) override {
    calls.push_back("import " + file.filename().string());
    imported.push_back(file);
    pending = std::move(then);
  }
  void show_library_grid() override { calls.push_back("library grid"); }
  // The tool is noted by its enum number, so reordering EditTool changes the expected strings such
  // as "tool 1" for crop.
  void set_tool(EditTool tool) override { calls.push_back("tool " + std::to_string(static_cast<int>(tool))); }
  void show_looks_tab() override { calls.push_back("looks tab"); }
  void show_tour_card(TourCard card) override { cards.push_back(std::move(card)); }

  // Empties pending before the callback runs, so an import started from inside the callback can
  // store its own without it being wiped. A moved-from std::function has no specified content,
  // hence the explicit reset. With nothing pending the call does nothing.
  void finish_import() {
    auto then = std::move(pending);
    pending = nullptr;
    if (then) then(*this);
  }

  std::vector<std::string> calls;
  std::vector<std::filesystem::path> imported;
  std::vector<TourCard> cards;
  std::function<void(ShowMeWindow&)> pending;
};

// The installed pictures are spans over these strings, so they live at namespace scope and outlast
// each fixture. Their contents differ so that a search by bytes can tell the sailboat from the
// rest.
const std::string kPhoto = "sailboat jpeg bytes";
const std::string kOther = "another sample";

class ShowMeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_language_index(0);
    SamplePictures pictures;
    // Every slot gets the filler first, then slot 2, the sailboat, is given its own bytes.
    for (auto& photo : pictures.photos) photo = bytes(kOther);
    pictures.photos[2] = bytes(kPhoto);
    install_sample_pictures(pictures);
    samples_ = home_.root() / "data" / "samples";
    // The lambdas read the flags when they are called, so a test can change a flag between two
    // presses without building the services again.
    services_.samples.samples_dir = [this]() -> base::Result<std::filesystem::path> {
      if (!samples_ok_) return base::fail("no home folder");
      return samples_;
    };
    // Like the sample library: a new folder named after the file's stem, with
    // every companion in it.
    services_.samples.write_sample_photo = [this](const SamplePhoto& sample, const std::filesystem::path& folder)
        -> base::Result<std::filesystem::path> {
      ++writes_;
      if (!writes_ok_) return base::fail("no free name for the sample");
      const std::string stem = std::filesystem::path(sample.file.name).stem().string();
      std::filesystem::path target = folder / stem;
      // Counts up from 2 until a name is free: with "Sailboat at sunset" taken, the next folder is
      // "Sailboat at sunset 2".
      for (int n = 2; std::filesystem::exists(target); ++n) target = folder / (stem + " " + std::to_string(n));
      for (const SampleFile& file : sample.companions)
        write_file(target / file.name, std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
      return target / sample.file.name;
    };
    services_.main_window = [this]() -> ShowMeWindow* { return window_open_ ? &window_ : nullptr; };
  }
  void TearDown() override { install_sample_pictures({}); }

  static std::span<const std::uint8_t> bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  }
  // Index 10 is the crop topic in the fixed topic order, so moving topics about breaks this
  // helper.
  static ShowMe crop() { return *learn_topics(0)[10].show_me; }

  TempHome home_;
  std::filesystem::path samples_;
  ShowMeServices services_;
  FakeWindow window_;
  int writes_ = 0;
  bool samples_ok_ = true, writes_ok_ = true, window_open_ = true;
};

TEST_F(ShowMeTest, CropWritesTheSampleImportsItThenOpensTheToolAndTheCard) {
  run_show_me(crop(), services_);
  EXPECT_EQ(writes_, 1);
  ASSERT_EQ(window_.imported.size(), 1u);
  EXPECT_EQ(window_.imported[0], samples_ / "Sailboat at sunset" / "Sailboat at sunset.jpg");
  EXPECT_EQ(read_file(window_.imported[0]), kPhoto);
  EXPECT_TRUE(window_.cards.empty()) << "nothing happens before the import has finished";

  window_.finish_import();
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"import Sailboat at sunset.jpg", "tool 1"}));
  ASSERT_EQ(window_.cards.size(), 1u);
  EXPECT_EQ(window_.cards[0],
            (TourCard{"tool: crop", "Crop", "Cut away the edges and straighten the horizon."}));
}

TEST_F(ShowMeTest, PressedTwiceTheFirstCopyIsFoundByItsBytes) {
  run_show_me(crop(), services_);
  run_show_me(crop(), services_);
  // Still one write after two presses: the second press found the file made by the first.
  EXPECT_EQ(writes_, 1);
  ASSERT_EQ(window_.imported.size(), 2u);
  EXPECT_EQ(window_.imported[1], window_.imported[0]);
  window_.finish_import();
  EXPECT_EQ(window_.cards.size(), 1u) << "the newer press replaced the pending step";
}

TEST_F(ShowMeTest, AFileOfTheSameNameWithOtherBytesIsNotReused) {
  write_file(samples_ / "Sailboat at sunset" / "Sailboat at sunset.jpg", "edited by the user");
  run_show_me(crop(), services_);
  EXPECT_EQ(writes_, 1);
  ASSERT_EQ(window_.imported.size(), 1u);
  // The taken name pushes the new copy into the numbered folder, and the check below makes sure
  // the file already there keeps its content.
  EXPECT_EQ(window_.imported[0], samples_ / "Sailboat at sunset 2" / "Sailboat at sunset.jpg");
  EXPECT_EQ(read_file(samples_ / "Sailboat at sunset" / "Sailboat at sunset.jpg"), "edited by the user");
}

TEST_F(ShowMeTest, EveryStopIsSilent) {
  samples_ok_ = false;
  run_show_me(crop(), services_);
  // Each flag is put back before the next one is cleared, so only one cause can stop each press.
  samples_ok_ = true;
  writes_ok_ = false;
  run_show_me(crop(), services_);
  writes_ok_ = true;
  run_show_me({"no-such-sample", ShowMeStep::Crop}, services_);
  window_open_ = false;
  run_show_me(crop(), services_);  // written, but no window to import it
  EXPECT_TRUE(window_.calls.empty());
  EXPECT_TRUE(window_.cards.empty());
  // These services were never filled in, and the press still has to return without an error.
  run_show_me(crop(), ShowMeServices{});

  install_sample_pictures({});
  // The window is available again, so the absent pictures are the only thing left to prevent the
  // import.
  window_open_ = true;
  run_show_me(crop(), services_);
  EXPECT_TRUE(window_.calls.empty()) << "a build without sample pictures has nothing to import";
}

TEST_F(ShowMeTest, StepsAndTheirCards) {
  struct Case {
    ShowMeStep step;
    std::vector<std::string> calls;
    std::optional<std::string> anchor;
  } cases[] = {
      {ShowMeStep::Sources, {"library grid"}, "sources"},
      {ShowMeStep::Workspaces, {"library grid"}, "workspaces"},
      {ShowMeStep::Develop, {}, "develop"},
      {ShowMeStep::Export, {}, "export"},
      {ShowMeStep::Filters, {"library grid"}, "filters"},
      {ShowMeStep::Library, {"library grid"}, std::nullopt},
      {ShowMeStep::Albums, {"library grid"}, "sources"},
      {ShowMeStep::Looks, {"looks tab"}, "looks"},
      {ShowMeStep::Crop, {"tool 1"}, "tool: crop"},
      {ShowMeStep::Masks, {"tool 3"}, "tool: masks"},
      {ShowMeStep::Spots, {"tool 2"}, "tool: spots"},
  };
  // A fresh window for each step keeps the calls of one case out of the next. A case without an
  // anchor expects no card at all.
  for (const Case& c : cases) {
    FakeWindow window;
    run_show_me_step(c.step, window);
    EXPECT_EQ(window.calls, c.calls);
    if (c.anchor) {
      // Stops the test here when the card is missing, because the next lines index into the list.
      ASSERT_EQ(window.cards.size(), 1u);
      EXPECT_EQ(window.cards[0].anchor, *c.anchor);
      EXPECT_FALSE(window.cards[0].title.empty() || window.cards[0].body.empty());
    } else {
      EXPECT_TRUE(window.cards.empty());
    }
  }
  EXPECT_EQ(show_me_card(ShowMeStep::Albums)->title, "Albums");
  // Albums has a title of its own but shares its explanation, like its anchor, with Sources.
  EXPECT_EQ(show_me_card(ShowMeStep::Albums)->body, show_me_card(ShowMeStep::Sources)->body);
  set_language_index(1);
  EXPECT_EQ(show_me_card(ShowMeStep::Crop)->title, "Zuschneiden");
  set_language_index(0);
}

}  // namespace
}  // namespace shell::learn
