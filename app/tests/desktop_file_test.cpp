// The launcher's desktop file as the desktop reads it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "shell/tests/support.h"

namespace {

// Splits each line at its first '=', so a value may hold further ones. Lines without one, such as
// group headers and blanks, are dropped. Groups are not told apart, and a repeated key keeps its
// last value.
std::map<std::string, std::string> entries(const std::string& text) {
  std::map<std::string, std::string> keys;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto equals = line.find('=');
    if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return keys;
}

TEST(DesktopFile, PassesTheValidatorAndOpensFiles) {
  const std::string text = shell::testing::read_file(LUMENFOLD_DESKTOP_FILE);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  ASSERT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
  // Not const, because looking up a missing key inserts an empty string, which then fails the
  // comparison instead of ending the test.
  auto keys = entries(text);
  // The quotes keep a path with spaces in one piece, and %F lets the desktop pass several files in
  // one start.
  EXPECT_EQ(keys["Exec"], std::string("\"") + LUMENFOLD_PATH + "\" %F");
  EXPECT_EQ(keys["Icon"], "app.orvek.photo") << "named like the window's application id";
  EXPECT_EQ(keys["StartupWMClass"], "app.orvek.photo");
  EXPECT_EQ(keys["Name"], "Orvek Lumenfold");
  // The twelve extensions the application opens, by their types.
  const std::array<std::pair<const char*, const char*>, 12> types{{{"jpg", "image/jpeg"},
                                                                   {"jpeg", "image/jpeg"},
                                                                   {"jpe", "image/jpeg"},
                                                                   {"png", "image/png"},
                                                                   {"tif", "image/tiff"},
                                                                   {"tiff", "image/tiff"},
                                                                   {"webp", "image/webp"},
                                                                   {"heic", "image/heic"},
                                                                   {"heif", "image/heif"},
                                                                   {"hif", "image/heif"},
                                                                   {"gif", "image/gif"},
                                                                   {"bmp", "image/bmp"}}};
  // The added leading semicolon makes the first type look like the others, so only whole entries
  // match: "image/jpeg;image/png;" is searched as ";image/jpeg;image/png;". The last type needs
  // its closing semicolon too.
  for (const auto& [extension, type] : types)
    EXPECT_NE((";" + keys["MimeType"]).find(std::string(";") + type + ";"), std::string::npos) << extension;
  for (const char* size : {"16x16", "32x32", "48x48", "128x128", "256x256", "512x512"})
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(LUMENFOLD_ICONS) / size / "apps" /
                                                 "app.orvek.photo.png"))
        << size;

  // The skip stands after the checks that need no tool, so those still count on a machine without
  // the validator.
  if (!std::filesystem::exists("/usr/bin/desktop-file-validate")) GTEST_SKIP() << "desktop-file-utils is not there";
  // popen reads only standard output, so standard error is joined to it.
  const std::string command = std::string("/usr/bin/desktop-file-validate '") + LUMENFOLD_DESKTOP_FILE + "' 2>&1";
  // The owner closes the pipe if the assertion below returns early.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  ASSERT_TRUE(pipe);
  std::string said;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) said += buffer;
  EXPECT_EQ(said, "") << "the validator finds nothing to say";
  // Releasing first leaves this the only pclose, and its result is the validator's exit status.
  EXPECT_EQ(::pclose(pipe.release()), 0);
}

}  // namespace
