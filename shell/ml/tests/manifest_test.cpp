/*
 * Feeds TOML texts to read_model_manifest and checks both what it returns and the exact or partial
 * error text it gives. The ManifestRead cases build their texts mostly with the fixture, change a
 * few keys at a time and go through error_of, so that accepted and refused texts can stand in
 * plain tables. The BuiltinManifest cases look instead at the list compiled into the program: its
 * cross references, its text against the source file, and its runtime entry against the library in
 * the npm folder. That last case writes a models folder below the test temporary folder and
 * removes it again.
 */
#include "shell/ml/manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/ml/files.h"
#include "shell/ml/tests/manifest_fixture.h"
#include "shell/update/digest.h"

namespace shell::ml {
namespace {

using testing::FileSpec;
using testing::manifest_toml;
using testing::ModelSpec;

// These two fit together: people() needs the id "runtime", so a manifest with people() must also
// list runtime(), in either order.
ModelSpec runtime() { return ModelSpec{.id = "runtime", .kind = "runtime", .files = {FileSpec{.name = "lib.so"}}}; }
ModelSpec people() { return ModelSpec{.id = "people", .kind = "people", .extra = "needs = \"runtime\"\n"}; }

// Folds both outcomes into one string, so a table row can be checked with a single comparison. The
// brackets in "(read)" keep success apart from the error texts the tables expect.
std::string error_of(const std::string& text) {
  auto read = read_model_manifest(text);
  return read ? std::string("(read)") : read.error().message;
}

// The people entry stands first although it needs the runtime after it, so this also shows that
// the reader keeps the order of the text and does not sort by need.
TEST(ManifestRead, AGoodManifestKeepsEveryFieldInOrder) {
  ModelSpec model = people();
  // The extra lines land between the file's name and its size, inside the same [[model.file]]
  // table. Between them the two files set all the optional file keys.
  model.files = {FileSpec{.name = "a.onnx", .extra = "platform = \"linux-x86_64\"\nupstream = \"u\"\n"},
                 FileSpec{.name = "b.onnx",
                          .extra = "archive = \"x.zip\"\narchive_sha256 = \"" + std::string(64, 'b') +
                                   "\"\nmember = \"m\"\n"}};
  // Appended because extra already holds the needs line from people(); assigning would drop it and
  // the check of needs below would fail.
  model.extra += "quality = 7\n";
  auto read = read_model_manifest(manifest_toml({model, runtime()}));
  // The streamed message is evaluated only when the assertion fails, so error() is not touched
  // after a good read.
  ASSERT_TRUE(read) << read.error().message;
  ASSERT_EQ(read->model.size(), 2u);
  const Model& first = read->model[0];
  EXPECT_EQ(first.id, "people");
  EXPECT_EQ(first.kind, ModelKind::People);
  EXPECT_EQ(first.quality, 7);
  EXPECT_EQ(first.needs, "runtime");
  ASSERT_EQ(first.file.size(), 2u);
  EXPECT_EQ(first.file[0].platform, "linux-x86_64");
  EXPECT_EQ(first.file[0].upstream, "u");
  EXPECT_EQ(first.file[1].archive, "x.zip");
  EXPECT_EQ(first.file[1].member, "m");
  EXPECT_EQ(first.file[1].size, 10u);
  // The runtime entry leaves out quality, needs and platform: a missing quality reads as 0, while
  // the other two stay empty optionals.
  const Model& second = read->model[1];
  EXPECT_EQ(second.quality, 0);
  EXPECT_FALSE(second.needs);
  EXPECT_FALSE(second.file[0].platform);
  EXPECT_EQ(read->base_url, "https://models.example");
}

// The expected texts are compared whole, so rewording an error or moving a check ahead of another
// can fail a row here. Where a text breaks two rules, the row fixes which one is reported.
TEST(ManifestRead, RulesAreCheckedInOrderWithTheirTexts) {
  // The head alone, for the row that writes an empty model list itself. manifest_toml with no
  // models would leave the model key out altogether, which is a different mistake.
  const std::string base = "format = 1\nbase_url = \"https://models.example\"\n";
  std::vector<ModelSpec> sixty_five;
  // One model over the limit of 64. The ids m0 to m64 differ, and the names follow the ids, so the
  // count is the only rule broken.
  for (int i = 0; i < 65; ++i) sixty_five.push_back(ModelSpec{.id = "m" + std::to_string(i)});
  std::vector<FileSpec> seventeen;
  // One file over the limit of 16, again with distinct names, f0 to f16.
  for (int i = 0; i < 17; ++i) seventeen.push_back(FileSpec{.name = "f" + std::to_string(i)});

  struct Case {
    std::string text;
    std::string error;
  };
  // Duplicates are reported under the later model's id: a and b sharing a name gives "b twice".
  // Needs go one step deep, so with a needing b and b needing c the error is "a needs b", although
  // every id exists. Sizes run from 1 to 4294967296, which is why 0 and 4294967297 are both
  // refused. Checksums take 64 lower-case hex digits: 63 digits, a capital A or the letter g fail.
  const std::vector<Case> cases = {
      {manifest_toml({runtime()}, "format = 2\nbase_url = \"https://m.example\"\n"), "format 2"},
      // The format is checked before the address.
      {manifest_toml({runtime()}, "format = 3\nbase_url = \"http://m\"\n"), "format 3"},
      {manifest_toml({runtime()}, "format = 1\nbase_url = \"https://m.example/\"\n"), "base url https://m.example/"},
      {manifest_toml({runtime()}, "format = 1\nbase_url = \"http://m.example\"\n"), "base url http://m.example"},
      {manifest_toml({runtime()}, "format = 1\nbase_url = \"https://\"\n"), "base url https://"},
      {base + "model = []\n", "model count"},
      {manifest_toml(sixty_five), "model count"},
      {manifest_toml({ModelSpec{.id = "a", .name = "same"}, ModelSpec{.id = "b", .name = "same"}}), "b twice"},
      {manifest_toml({ModelSpec{.id = "a"}, ModelSpec{.id = "a", .name = "other"}}), "a twice"},
      {manifest_toml({ModelSpec{.id = "People"}}), "names of People"},
      {manifest_toml({ModelSpec{.id = "a_b"}}), "names of a_b"},
      {manifest_toml({ModelSpec{.id = std::string(49, 'a'), .name = "n"}}), "names of " + std::string(49, 'a')},
      {manifest_toml({ModelSpec{.id = "a", .version = ".1"}}), "names of a"},
      {manifest_toml({ModelSpec{.id = "a", .name = std::string(97, 'n')}}), "names of a"},
      {manifest_toml({ModelSpec{.id = "a", .name = "a/b"}}), "names of a"},
      {manifest_toml({ModelSpec{.id = "a", .extra = "needs = \"a\"\n"}}), "a needs a"},
      {manifest_toml({ModelSpec{.id = "a", .extra = "needs = \"nobody\"\n"}}), "a needs nobody"},
      {manifest_toml({ModelSpec{.id = "a", .extra = "needs = \"b\"\n"},
                      ModelSpec{.id = "b", .extra = "needs = \"c\"\n"}, ModelSpec{.id = "c"}}),
       "a needs b"},
      {manifest_toml({ModelSpec{.id = "a", .files = seventeen}}), "files of a"},
      {manifest_toml({ModelSpec{.id = "a", .extra = "file = []\n", .files = {}}}), "files of a"},
      {manifest_toml({ModelSpec{.id = "a", .files = {FileSpec{.size = "0"}}}}), "model.onnx in a"},
      {manifest_toml({ModelSpec{.id = "a", .files = {FileSpec{.size = "4294967297"}}}}), "model.onnx in a"},
      {manifest_toml({ModelSpec{.id = "a", .files = {FileSpec{.sha256 = std::string(63, 'a')}}}}), "model.onnx in a"},
      {manifest_toml({ModelSpec{.id = "a", .files = {FileSpec{.sha256 = std::string(63, 'a') + "A"}}}}),
       "model.onnx in a"},
      {manifest_toml({ModelSpec{.id = "a",
                                .files = {FileSpec{.extra = "archive_sha256 = \"" + std::string(64, 'g') + "\"\n"}}}}),
       "model.onnx in a"},
      {manifest_toml({ModelSpec{.id = "a", .files = {FileSpec{.name = ".hidden"}}}}), ".hidden in a"},
      {manifest_toml({ModelSpec{.id = "a", .files = {FileSpec{}, FileSpec{}}}}), "model.onnx in a"},
      {manifest_toml({ModelSpec{.id = "a",
                                .files = {FileSpec{.extra = "platform = \"p\"\n"},
                                          FileSpec{.extra = "platform = \"p\"\n"}}}}),
       "model.onnx in a"},
      // One of the two applies to every computer, so both would lie at one
      // path with two checksums.
      {manifest_toml({ModelSpec{.id = "a", .files = {FileSpec{.extra = "platform = \"linux-x86_64\"\n"}, FileSpec{}}}}),
       "model.onnx in a"},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the streamed text shows which row it
  // was.
  for (const Case& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
}

// The counterpart of the refused cases: 64 models, 16 files, 4294967296 bytes, an id of 48 and a
// name of 96 characters must still pass. Together the two tests pin each of these limits from both
// sides. The last text repeats a file name, which is allowed because the two platforms differ.
TEST(ManifestRead, TheLimitsThemselvesPass) {
  std::vector<ModelSpec> sixty_four;
  for (int i = 0; i < 64; ++i) sixty_four.push_back(ModelSpec{.id = "m" + std::to_string(i)});
  std::vector<FileSpec> sixteen;
  for (int i = 0; i < 16; ++i) sixteen.push_back(FileSpec{.name = "f" + std::to_string(i)});
  const std::vector<std::string> texts = {
      manifest_toml(sixty_four),
      manifest_toml({ModelSpec{.id = "a", .files = sixteen}}),
      manifest_toml({ModelSpec{.id = "a", .files = {FileSpec{.size = "4294967296"}}}}),
      manifest_toml({ModelSpec{.id = std::string(48, 'a'), .name = std::string(96, 'n')}}),
      // A model may need one that comes later in the list.
      manifest_toml({people(), runtime()}),
      manifest_toml({ModelSpec{.id = "a",
                               .files = {FileSpec{.extra = "platform = \"linux-x86_64\"\n"},
                                         FileSpec{.extra = "platform = \"macos-x86_64\"\n"}}}}),
  };
  for (const std::string& text : texts) EXPECT_EQ(error_of(text), "(read)") << text;
}

// These errors concern the shape of the text: unknown, missing or repeated keys, wrong types and
// numbers out of range. Only a piece of each message is compared, so the wording around it may
// change.
TEST(ManifestRead, KeysTypesAndRangesAreStrict) {
  struct Case {
    std::string text;
    std::string part;  // a piece the error text must hold
  };
  const std::vector<Case> cases = {
      {manifest_toml({runtime()}, "format = 1\nbase_url = \"https://m.example\"\nextra = 1\n"), "unknown key `extra`"},
      {manifest_toml({ModelSpec{.id = "a", .extra = "colour = \"red\"\n"}}), "`colour` in model 1"},
      {manifest_toml({ModelSpec{.id = "a", .files = {FileSpec{.extra = "mode = 1\n"}}}}), "`mode` in file 1 of model 1"},
      {manifest_toml({ModelSpec{.id = "a", .kind = "video"}}), "unknown kind `video`"},
      {manifest_toml({ModelSpec{.id = "a", .extra = "quality = 300\n"}}), "invalid value 300 for `quality`"},
      {manifest_toml({ModelSpec{.id = "a", .extra = "quality = -1\n"}}), "invalid value -1 for `quality`"},
      {manifest_toml({ModelSpec{.id = "a", .files = {FileSpec{.size = "-5"}}}}), "invalid value -5 for `size`"},
      {manifest_toml({ModelSpec{.id = "a", .files = {FileSpec{.size = "\"10\""}}}}), "invalid type for `size`"},
      {manifest_toml({runtime()}, "format = 4294967296\nbase_url = \"https://m.example\"\n"), "`format`"},
      {"format = 1\nmodel = []\n", "missing key `base_url`"},
      {manifest_toml({runtime()}, "format = 1\nformat = 1\nbase_url = \"https://m.example\"\n"), "line 2"},
      {"format = 1\nbase_url = \"https://m.example\"\nmodel = [[\"a\", \"a\", \"1\"]]\n",
       "expected struct Model with 11 elements"},
      {"format = 1\nbase_url = \"https://m.example\"\nmodel = [[\"a\", \"a\", \"1\", \"subject\", 0, \"x\", \"MIT\", "
       "\"MIT\", \"p\", \"s\", [[\"f\", \"p\", 1]]]]\n",
       "expected struct ModelFile with 8 elements"},
  };
  for (const Case& c : cases) {
    const std::string error = error_of(c.text);
    EXPECT_NE(error.find(c.part), std::string::npos) << error << "\n--- for ---\n" << c.text;
  }
}

// A record may be an array, with its values in field order, or a table with keys, and one list may
// mix both. The array form has no key names to catch a swap, so reordering the fields of Model or
// ModelFile changes what such texts mean; the checks sample values from the start, middle and end
// of the records.
TEST(ManifestRead, RecordsWrittenByPositionRead) {
  const std::string sha = std::string(64, 'c');
  const std::string text = "format = 1\nbase_url = \"https://m.example\"\nmodel = [[\"a\", \"a\", \"1\", \"people\", 3, "
                           "\"b\", \"MIT\", \"CC\", \"p\", \"s\", [[\"f.onnx\", \"linux-x86_64\", 12, \"" +
                           sha + "\", \"u\", \"z\", \"" + sha +
                           "\", \"m\"]]], { id = \"b\", name = \"b\", version = \"2\", kind = \"runtime\", "
                           "licence = \"MIT\", weights_licence = \"MIT\", project = \"p\", source = \"s\", "
                           "file = [{ name = \"lib.so\", size = 4, sha256 = \"" +
                           sha + "\" }] }]\n";
  auto read = read_model_manifest(text);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->model[0].kind, ModelKind::People);
  EXPECT_EQ(read->model[0].quality, 3);
  EXPECT_EQ(read->model[0].weights_licence, "CC");
  EXPECT_EQ(read->model[0].file[0].size, 12u);
  EXPECT_EQ(read->model[0].file[0].member, "m");
  EXPECT_EQ(read->model[1].file[0].name, "lib.so");
}

TEST(ManifestRead, SizeLimitComesFirstAndAByteOrderMarkIsSkipped) {
  const std::string good = manifest_toml({runtime()});
  // Pads with a TOML comment, which leaves the meaning unchanged. The 2 accounts for the "#" and
  // the final newline: good.size() + 1 + (limit - good.size() - 2) + 1 is exactly the limit.
  std::string padded = good + "#" + std::string(kMaxManifestText - good.size() - 2, 'x') + "\n";
  ASSERT_EQ(padded.size(), kMaxManifestText);
  EXPECT_EQ(error_of(padded), "(read)");
  EXPECT_EQ(error_of(padded + "x"), "too large");
  // A run of open brackets is not valid TOML, so getting "too large" here shows that the length is
  // tested before any parsing.
  EXPECT_EQ(error_of(std::string(kMaxManifestText + 1, '[')), "too large");
  EXPECT_EQ(error_of("\xEF\xBB\xBF" + good), "(read)");
  // Only one byte order mark is skipped; a second one counts as part of the text and makes it
  // unreadable.
  EXPECT_NE(error_of("\xEF\xBB\xBF\xEF\xBB\xBF" + good), "(read)");
}

// A name has 1 to 96 characters. Dots are fine inside but not in front, which also rules out "..",
// and separators, spaces and non-ASCII letters are refused.
TEST(ManifestRead, SafeNames) {
  for (std::string_view name : {"a", "A-b.c_d", "1.30.0", "libonnxruntime.so.1"}) EXPECT_TRUE(is_safe_name(name));
  for (std::string_view name : {"", ".a", "..", "a/b", "a b", "é", "a\\b"}) EXPECT_FALSE(is_safe_name(name)) << name;
  EXPECT_TRUE(is_safe_name(std::string(96, 'a')));
  EXPECT_FALSE(is_safe_name(std::string(97, 'a')));
}

// The built-in list must read, or the program would stop at its first use.
TEST(BuiltinManifest, ReadsAndNamesTheMaskModelsWithTheirRuntime) {
  const ModelManifest& manifest = model_manifest();
  EXPECT_TRUE(manifest.base_url.starts_with("https://"));
  for (std::string_view id : {"subject", "people"}) {
    const Model* model = find_model(manifest.model, id);
    ASSERT_NE(model, nullptr) << id;
    // Must hold before the next line dereferences needs.
    ASSERT_TRUE(model->needs);
    const Model* runtime_model = find_model(manifest.model, *model->needs);
    ASSERT_NE(runtime_model, nullptr);
    EXPECT_EQ(runtime_model->kind, ModelKind::Runtime);
    EXPECT_EQ(files_for_this_platform(*runtime_model).front()->name, "libonnxruntime.so.1");
  }
  // Each call returns the same object, so references and Model pointers taken from it stay usable
  // across calls.
  EXPECT_EQ(&model_manifest(), &manifest);
}

TEST(BuiltinManifest, IsTheRepositoryTextWithTheBuildsAddress) {
  std::ifstream in(LF_MANIFEST_SOURCE, std::ios::binary);
  std::stringstream source;
  source << in.rdbuf();
  std::string expected = source.str();
  const std::string marker = "@LF_MODELS_BASE_URL@";
  // Puts the build's address where the marker stands, so the comparison covers all the remaining
  // text byte for byte. Without the marker, find gives npos and replace throws, which fails the
  // test too.
  expected.replace(expected.find(marker), marker.size(), model_manifest().base_url);
  EXPECT_EQ(builtin_manifest_text(), expected);
}

// The runtime's entry names the very file the package ships.
TEST(BuiltinManifest, RuntimeEntryMatchesThePackagedLibrary) {
  // Points into the shared built-in manifest, so it stays valid after the loop. With several
  // runtimes the last would win.
  const Model* runtime_model = nullptr;
  for (const Model& model : model_manifest().model)
    if (model.kind == ModelKind::Runtime) runtime_model = &model;
  ASSERT_NE(runtime_model, nullptr);
  const ModelFile& file = *files_for_this_platform(*runtime_model).front();
  // Holds the package version, so it has to change together with the source in the manifest. What
  // follows the slash is the path inside the package folder.
  const std::string prefix = "npm:onnxruntime-node@1.30.0/";
  ASSERT_TRUE(runtime_model->source.starts_with(prefix));
  const std::filesystem::path packaged =
      std::filesystem::path(LF_NPM_DIR) / "onnxruntime-node" / runtime_model->source.substr(prefix.size());
  // Has to stop the test here, since file_size below throws for a missing file.
  ASSERT_TRUE(std::filesystem::exists(packaged)) << "run scripts/setup.sh: " << packaged;
  EXPECT_EQ(std::filesystem::file_size(packaged), file.size);
  const std::filesystem::path models = std::filesystem::path(::testing::TempDir()) / "builtin-runtime";
  // Clears what an interrupted run may have left, because create_symlink fails when the link
  // already exists.
  std::filesystem::remove_all(models);
  std::filesystem::create_directories(model_version_folder(models, *runtime_model));
  // A link avoids copying the library, and the path helpers put it where the program's own lookup
  // expects it.
  std::filesystem::create_symlink(packaged, model_file_path(models, *runtime_model, file));
  auto paths = verified_model_paths(models, *runtime_model);
  EXPECT_TRUE(paths) << fmt_model_error(paths.error());
  // Removes the link itself and does not follow it, so the packaged library stays in place.
  std::filesystem::remove_all(models);
}

}  // namespace
}  // namespace shell::ml
