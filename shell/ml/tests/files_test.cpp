/*
 * Checks how model files are picked for a platform, found on disk, verified by checksum and
 * deleted. Presence is a cheap look at the size, while verification reads the content and
 * remembers the outcome for the life of the process. Most cases watch that memory through
 * hashed_model_bytes, a running total: they note it, call verified_model_paths and compare the
 * difference with the sizes of the files that should have been read. Because the memory outlasts a
 * test, the fixture deletes its model through delete_model_folder, which also forgets it. The last
 * test pins the error texts.
 */
#include "shell/ml/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/ml/tests/model_files.h"

namespace shell::ml {
namespace {

using testing::file_of;
using testing::model_of;
using testing::TempFolder;
using testing::write_file;

// Makes a manifest entry with no content behind it. The checksum is 64 times the letter 'a', which
// is enough because its users stop at the platform or the size and never hash anything.
ModelFile sized(std::string name, std::uint64_t size, std::optional<std::string> platform = {}) {
  ModelFile file;
  file.name = std::move(name);
  file.size = size;
  file.sha256 = std::string(64, 'a');
  file.platform = std::move(platform);
  return file;
}

// A file without a platform belongs to every computer. The name is compared exactly, so
// "Linux-x86_64" with a capital letter is left out just like the macOS file.
TEST(ModelFiles, FilesForThisComputerKeepManifestOrder) {
  const Model model = model_of("a", {sized("one", 1), sized("two", 1, "macos-x86_64"), sized("three", 1, "linux-x86_64"),
                                     sized("four", 1, "Linux-x86_64")});
  std::vector<std::string> names;
  for (const ModelFile* file : files_for_this_platform(model)) names.push_back(file->name);
  EXPECT_EQ(names, (std::vector<std::string>{"one", "three"}));
}

// A model fits when it has a file for this platform and the model it needs is in the list and fits
// too. needs_elsewhere fails on the second half although its own file would do.
TEST(ModelFiles, FitsAndDownloadSize) {
  const Model runtime = model_of("runtime", {sized("lib.so", 30'000'000)});
  const Model elsewhere_runtime = model_of("elsewhere", {sized("lib.dylib", 5, "macos-arm64")});
  const Model mask = model_of("people", {sized("a.onnx", 40'000'000), sized("b.json", 1'000)}, "runtime");
  const Model needs_elsewhere = model_of("subject", {sized("a.onnx", 1)}, "elsewhere");
  const Model needs_nobody = model_of("x", {sized("a.onnx", 1)}, "nobody");
  const Model only_elsewhere = model_of("y", {sized("a.onnx", 1, "macos-x86_64")});
  const std::vector<Model> list = {runtime, elsewhere_runtime, mask, needs_elsewhere, needs_nobody, only_elsewhere};

  EXPECT_TRUE(model_fits_this_computer(runtime, list));
  EXPECT_TRUE(model_fits_this_computer(mask, list));
  EXPECT_FALSE(model_fits_this_computer(needs_elsewhere, list));
  EXPECT_FALSE(model_fits_this_computer(needs_nobody, list));
  EXPECT_FALSE(model_fits_this_computer(only_elsewhere, list));
  // The needed model counts: 40,000,000 + 1,000 + 30,000,000 = 70,001,000 bytes. When the needed
  // model isn't in the list it adds nothing, so the next line gets 1.
  EXPECT_EQ(model_download_size(mask, list), 70'001'000u);
  EXPECT_EQ(model_download_size(needs_nobody, list), 1u);
}

class VerifiedFilesTest : public ::testing::Test {
 protected:
  TempFolder models_{"verified-files"};
  const std::string body_a_ = "weights of the first file";
  // 3,145,728 bytes, so hashing has to join several reads into one checksum.
  const std::string body_b_ = std::string(3 << 20, 'w');  // more than one piece
  Model model_ = model_of("people", {file_of("a.onnx", body_a_), file_of("b.bin", body_b_, "linux-x86_64")});

  // Writes the files straight into place, past the downloader, so nothing has been checked yet and
  // the first verification must read them.
  void install() {
    write_file(model_file_path(models_.path(), model_, model_.file[0]), body_a_);
    write_file(model_file_path(models_.path(), model_, model_.file[1]), body_b_);
  }
  // Drops the remembered checks along with the files, so that one test's results can't answer for
  // another's.
  void TearDown() override { (void)delete_model_folder(models_.path(), model_.name); }
};

// Goes through four states of one path: missing, one byte short, right size with wrong content,
// and a folder instead of a file. Only the third counts as present, which is why presence alone
// doesn't allow a model to be used.
TEST_F(VerifiedFilesTest, PresentLooksAtTheSizeOnly) {
  const ModelFile& file = model_.file[0];
  const auto path = model_file_path(models_.path(), model_, file);
  EXPECT_FALSE(model_file_present(models_.path(), model_, file));
  write_file(path, body_a_.substr(1));
  EXPECT_FALSE(model_file_present(models_.path(), model_, file));
  write_file(path, std::string(body_a_.size(), 'x'));
  EXPECT_TRUE(model_file_present(models_.path(), model_, file));
  // The file must go first, since create_directories can't make a folder where a regular file
  // stands.
  std::filesystem::remove(path);
  std::filesystem::create_directories(path);
  EXPECT_FALSE(model_file_present(models_.path(), model_, file));
}

TEST_F(VerifiedFilesTest, AnsweringInOrderAndOnlyOncePerProcess) {
  install();
  const std::uint64_t before = hashed_model_bytes();
  auto paths = verified_model_paths(models_.path(), model_);
  ASSERT_TRUE(paths) << fmt_model_error(paths.error());
  EXPECT_EQ(*paths, (std::vector<std::filesystem::path>{model_file_path(models_.path(), model_, model_.file[0]),
                                                         model_file_path(models_.path(), model_, model_.file[1])}));
  // The first call reads both files in full. The second returns the same success while the total
  // stays where it is.
  EXPECT_EQ(hashed_model_bytes() - before, body_a_.size() + body_b_.size());
  auto again = verified_model_paths(models_.path(), model_);
  ASSERT_TRUE(again);
  EXPECT_EQ(hashed_model_bytes() - before, body_a_.size() + body_b_.size());
}

TEST_F(VerifiedFilesTest, FailuresNameTheModelOrTheFile) {
  const Model elsewhere = model_of("moon", {sized("a.onnx", 1, "macos-x86_64")});
  auto none = verified_model_paths(models_.path(), elsewhere);
  ASSERT_FALSE(none);
  EXPECT_EQ(fmt_model_error(none.error()), "the model moon is not made for this computer");

  write_file(model_file_path(models_.path(), model_, model_.file[0]), body_a_);
  write_file(model_file_path(models_.path(), model_, model_.file[1]), body_b_.substr(1));
  // Taken before the short file is tried, so the sums further down cover both failed attempts
  // together.
  const std::uint64_t before = hashed_model_bytes();
  auto short_file = verified_model_paths(models_.path(), model_);
  ASSERT_FALSE(short_file);
  // A file of the wrong size is treated as not downloaded, and the text names the model. Wrong
  // content at the right size names the file instead.
  EXPECT_EQ(fmt_model_error(short_file.error()), "the model people is not downloaded");

  // Of the right size, one byte changed: ready by its size, damaged by its content.
  std::string changed = body_b_;
  // One 'w' deep inside the body becomes 'x', which no check of the size or of the first bytes
  // would notice.
  changed[12345] = 'x';
  write_file(model_file_path(models_.path(), model_, model_.file[1]), changed);
  EXPECT_TRUE(model_file_present(models_.path(), model_, model_.file[1]));
  auto damaged = verified_model_paths(models_.path(), model_);
  ASSERT_FALSE(damaged);
  EXPECT_EQ(fmt_model_error(damaged.error()), "the model file b.bin does not match its checksum");
  EXPECT_EQ(model_error_diagnostic(damaged.error()), "Damaged(\"b.bin\")");
  // The first file was checked before the failure and stays remembered.
  EXPECT_EQ(hashed_model_bytes() - before, body_a_.size() + body_b_.size());
  (void)verified_model_paths(models_.path(), model_);
  // A failed check is not remembered. The first file was read once and stays known, while b.bin
  // was read for each of the two calls that found it damaged, hence the factor 2.
  EXPECT_EQ(hashed_model_bytes() - before, body_a_.size() + 2 * body_b_.size());
}

TEST_F(VerifiedFilesTest, AReplacedFileIsHashedAgainEvenAtTheSameSize) {
  install();
  ASSERT_TRUE(verified_model_paths(models_.path(), model_));
  const auto path = model_file_path(models_.path(), model_, model_.file[0]);
  // Another file moved over the checked one, as an attacker or a half-done
  // copy would.
  const auto other = path.parent_path() / "other";
  // 25 bytes, the same length as the original, so the size gives nothing away. The rename then
  // puts a different inode under the checked path.
  write_file(other, std::string(body_a_.size(), 'z'));
  std::filesystem::rename(other, path);
  auto after = verified_model_paths(models_.path(), model_);
  ASSERT_FALSE(after);
  EXPECT_EQ(after.error(), ModelError::of(ModelError::Kind::Damaged, "a.onnx"));
  // Written in place, same size and inode: the change time tells.
  write_file(path, body_a_);
  EXPECT_TRUE(verified_model_paths(models_.path(), model_));
  // The same bytes are written once more over themselves. The content is still right, but the file
  // has to be read again: the total grows by the 25 bytes of a.onnx and by nothing for b.bin,
  // which wasn't touched.
  const std::uint64_t before = hashed_model_bytes();
  write_file(path, body_a_);
  EXPECT_TRUE(verified_model_paths(models_.path(), model_));
  EXPECT_EQ(hashed_model_bytes() - before, body_a_.size());
}

TEST_F(VerifiedFilesTest, TheOpenFilesAreTheCheckedOnes) {
  install();
  // Hands out open descriptors instead of paths. A path could point to another file by the time it
  // is opened, while a descriptor stays with the file that was checked.
  auto files = open_verified_model_files(models_.path(), model_);
  ASSERT_TRUE(files);
  ASSERT_EQ(files->size(), 2u);
  const auto path = model_file_path(models_.path(), model_, model_.file[0]);
  // Removing the name leaves the open file alive, and the write below creates a new one. The read
  // through the descriptor must still give "weights ", where the new file would give eight times
  // 'z'.
  std::filesystem::remove(path);
  write_file(path, std::string(body_a_.size(), 'z'));
  char first[8] = {};
  ASSERT_EQ(::pread((*files)[0].fd.get(), first, sizeof first, 0), 8);
  EXPECT_EQ(std::string_view(first, 8), body_a_.substr(0, 8));
}

TEST_F(VerifiedFilesTest, ALinkToTheRightFilePasses) {
  TempFolder elsewhere("verified-link-target");
  write_file(elsewhere.path() / "a", body_a_);
  write_file(elsewhere.path() / "b", body_b_);
  // The links need their parent folder to exist, and nothing else in this test creates it.
  std::filesystem::create_directories(model_version_folder(models_.path(), model_));
  // Size and checksum are taken from the link's target, so a user may keep model files elsewhere.
  // This differs from the folder case below, where deleting must not go through a link.
  std::filesystem::create_symlink(elsewhere.path() / "a", model_file_path(models_.path(), model_, model_.file[0]));
  std::filesystem::create_symlink(elsewhere.path() / "b", model_file_path(models_.path(), model_, model_.file[1]));
  EXPECT_TRUE(model_file_present(models_.path(), model_, model_.file[0]));
  EXPECT_TRUE(verified_model_paths(models_.path(), model_));
}

TEST_F(VerifiedFilesTest, DeletingForgetsTheFolderOnly) {
  install();
  // Its name begins with "people", so a comparison of plain text prefixes would forget it together
  // with the deleted model.
  const Model other = model_of("people-extra", {file_of("a.onnx", body_a_)});
  write_file(model_file_path(models_.path(), other, other.file[0]), body_a_);
  ASSERT_TRUE(verified_model_paths(models_.path(), model_));
  ASSERT_TRUE(verified_model_paths(models_.path(), other));

  // Deleting what isn't there counts as success, so callers needn't look first.
  EXPECT_TRUE(delete_model_folder(models_.path(), "not-there"));
  ASSERT_TRUE(delete_model_folder(models_.path(), model_.name));
  EXPECT_FALSE(std::filesystem::exists(model_folder(models_.path(), model_)));
  // The same content again at the same paths. If deleting had left the old checks in memory, the
  // total below could come out too small.
  install();
  const std::uint64_t before = hashed_model_bytes();
  ASSERT_TRUE(verified_model_paths(models_.path(), model_));
  ASSERT_TRUE(verified_model_paths(models_.path(), other));
  // The deleted model is read again; "people-extra-folder" shares a prefix of
  // letters with "people-folder" but not a path component, so it stays known.
  EXPECT_EQ(hashed_model_bytes() - before, body_a_.size() + body_b_.size());
  (void)delete_model_folder(models_.path(), other.name);
}

TEST_F(VerifiedFilesTest, ALinkInTheFoldersPlaceIsRemovedNotFollowed) {
  TempFolder target("verified-folder-target");
  write_file(target.path() / "keep", "kept");
  std::filesystem::create_directory_symlink(target.path(), model_folder(models_.path(), model_));
  ASSERT_TRUE(delete_model_folder(models_.path(), model_.name));
  // symlink_status looks at the link itself. A plain exists() would follow it and miss a link
  // whose target is gone.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(model_folder(models_.path(), model_))));
  EXPECT_TRUE(std::filesystem::exists(target.path() / "keep"));
}

// Pins the wording shown to users for each kind in the table. In "not downloaded" the detail is a
// model id, in the checksum text it is a file name, so the code that raises an error has to pass
// the right one.
TEST(ModelErrorText, EveryKind) {
  using Kind = ModelError::Kind;
  struct Case {
    ModelError error;
    std::string text;
  };
  const Case cases[] = {
      {ModelError::of(Kind::Manifest, "x"), "the model list is damaged: x"},
      {ModelError::of(Kind::NotInstalled, "people"), "the model people is not downloaded"},
      {ModelError::of(Kind::NotForThisComputer, "people"), "the model people is not made for this computer"},
      {ModelError::of(Kind::Download, "the server answered 404"), "download: the server answered 404"},
      {ModelError::of(Kind::Damaged, "a.onnx"), "the model file a.onnx does not match its checksum"},
      {ModelError::io("No such file or directory"), "file: No such file or directory"},
      {ModelError::of(Kind::Cancelled), "cancelled"},
      {ModelError::of(Kind::Model, "no output"), "the model could not run: no output"},
      {ModelError::of(Kind::Input, "0 x 0 pixels"), "the input is not usable: 0 x 0 pixels"},
      {ModelError::of(Kind::Unavailable, "no data folder"), "not available here: no data folder"},
  };
  for (const Case& c : cases) EXPECT_EQ(fmt_model_error(c.error), c.text);
  // The diagnostic form adds the quoted detail in brackets, but a kind without detail stands
  // alone.
  EXPECT_EQ(model_error_diagnostic(ModelError::of(Kind::Cancelled)), "Cancelled");
  EXPECT_EQ(model_error_diagnostic(ModelError::of(Kind::Model, "no output")), "Model(\"no output\")");
}

}  // namespace
}  // namespace shell::ml
