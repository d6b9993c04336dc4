// Setting up assistants over small settings files in a temporary home,
// compared byte for byte.

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "shell/ai/page/assistant_setup.h"
#include "shell/tests/support.h"

namespace shell::ai {
namespace {

namespace fs = std::filesystem;
using shell::testing::EnvironmentGuard;
using shell::testing::read_file;
using shell::testing::TempHome;

// Makes the missing folders and replaces any earlier content. The stream is a temporary that
// closes at the end of the statement, so the text can be read back at once. Binary mode keeps the
// bytes exact.
void write(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Looks at the path itself and does not follow a link. The mask keeps the permission and special
// bits and drops the file type, so the result can be compared with a value such as 0640.
mode_t mode_of(const fs::path& path) {
  struct stat info{};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

class SetupTest : public ::testing::Test {
 protected:
  SetupTest() {
    ::unsetenv("CODEX_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    // Must come after the variables are cleared, or the folders could point outside the temporary
    // home.
    dirs_ = *assistant_config_dirs();
    fs::create_directories(home_.root() / "bin");
    // The program exists as a real file, so a link to it can be resolved when the status compares
    // paths.
    write(command_.path, "program");
  }
  fs::path claude() const { return assistant_config_path(Assistant::ClaudeDesktop, dirs_); }
  fs::path codex() const { return assistant_config_path(Assistant::Codex, dirs_); }
  AssistantState state(Assistant assistant) const { return assistant_status(assistant, dirs_, command_).state; }

  EnvironmentGuard env_{"CODEX_HOME", "XDG_CONFIG_HOME"};
  TempHome home_;
  AssistantDirs dirs_;
  // Built from home_, so it has to be declared after it.
  ServerCommand command_{"orvek-photo", home_.root() / "bin/lumenfold"};
};

// A relative value is ignored and the folder under the home is used. An absolute CODEX_HOME is
// taken as it is, while "Claude" is added below an absolute XDG_CONFIG_HOME.
TEST_F(SetupTest, FoldersFollowTheEnvironment) {
  EXPECT_EQ(dirs_.codex_home, home_.root() / ".codex");
  EXPECT_EQ(dirs_.claude, home_.root() / ".config/Claude");
  ::setenv("CODEX_HOME", "relative/codex", 1);
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(assistant_config_dirs()->codex_home, home_.root() / ".codex");
  EXPECT_EQ(assistant_config_dirs()->claude, home_.root() / ".config/Claude");
  ::setenv("CODEX_HOME", "/srv/codex", 1);
  ::setenv("XDG_CONFIG_HOME", "/srv/config", 1);
  EXPECT_EQ(assistant_config_dirs()->codex_home, fs::path("/srv/codex"));
  EXPECT_EQ(assistant_config_dirs()->claude, fs::path("/srv/config/Claude"));
}

TEST_F(SetupTest, ClaudeDesktopFromAnEmptyFolderToSetUpAndBack) {
  // The folder decides whether the assistant counts as present: without it the state is NotFound,
  // and with it but no settings file it is NotSetUp.
  EXPECT_EQ(state(Assistant::ClaudeDesktop), AssistantState::NotFound);
  fs::create_directories(dirs_.claude);
  EXPECT_EQ(state(Assistant::ClaudeDesktop), AssistantState::NotSetUp);
  ASSERT_TRUE(set_up_assistant(Assistant::ClaudeDesktop, true, dirs_, command_).ok());
  EXPECT_EQ(read_file(claude()), "{\n  \"mcpServers\": {\n    \"orvek-photo\": {\"command\":\"" +
                                     command_.path.string() + "\",\"args\":[\"--mcp\"]}\n  }\n}\n");
  EXPECT_EQ(state(Assistant::ClaudeDesktop), AssistantState::SetUp);
  EXPECT_FALSE(fs::exists(dirs_.claude / "claude_desktop_config.json.orvek-photo.bak"));  // nothing to back up
  ASSERT_TRUE(set_up_assistant(Assistant::ClaudeDesktop, false, dirs_, command_).ok());
  // Removing takes out our entry alone. The object that held it stays, now empty, and the file is
  // not deleted.
  EXPECT_EQ(read_file(claude()), "{\n  \"mcpServers\": {}\n}\n");
  EXPECT_EQ(state(Assistant::ClaudeDesktop), AssistantState::NotSetUp);
}

TEST_F(SetupTest, ClaudeDesktopKeepsEveryOtherValueAsWritten) {
  // The uneven spaces, the line break and the escaped letter would all change if the value were
  // parsed and written again, so they show that its text is copied through.
  const std::string other = "{\"command\":   \"/usr/bin/other\",\n      \"env\": {\"KEY\": \"s3cr\\u0065t\"}}";
  write(claude(), "{\"theme\":  [1,2,  3],\n\"mcpServers\": {\"other\": " + other + "}, \"last\": null}");
  const std::string expected_servers = "{\n    \"other\": " + other + ",\n    \"orvek-photo\": {\"command\":\"" +
                                       command_.path.string() + "\",\"args\":[\"--mcp\"]}\n  }";
  // The top-level members are laid out again, one to a line, but each value keeps its own spacing,
  // as in [1,2,  3].
  const std::string expected =
      "{\n  \"theme\": [1,2,  3],\n  \"mcpServers\": " + expected_servers + ",\n  \"last\": null\n}\n";
  ASSERT_TRUE(set_up_assistant(Assistant::ClaudeDesktop, true, dirs_, command_).ok());
  EXPECT_EQ(read_file(claude()), expected);
  ASSERT_TRUE(set_up_assistant(Assistant::ClaudeDesktop, true, dirs_, command_).ok());  // replaced in place
  EXPECT_EQ(read_file(claude()), expected);
  // The second set-up saved the file as the first had left it, so the backup holds the previous
  // content and not the very first one.
  const fs::path backup = dirs_.claude / "claude_desktop_config.json.orvek-photo.bak";
  EXPECT_EQ(read_file(backup), expected);
}

TEST_F(SetupTest, ReadingAndEditingRefuseWhatTheyCannotKeep) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> claude_cases = {
      {"{\"mcpServers\": \"text\"}", "\"mcpServers\" is not an object"},
      {"[1, 2]", "not valid JSON settings"},
      {"{\"a\": ", "not valid JSON settings ("},
  };
  for (const Case& c : claude_cases) {
    auto edited = edit_claude_config(c.text, "orvek-photo", &command_);
    ASSERT_FALSE(edited.ok()) << c.text;
    // Just the start is compared, because the message for broken JSON goes on with the parser's
    // own detail after the bracket.
    EXPECT_EQ(edited.error().message.rfind(c.message, 0), 0u) << edited.error().message;
  }
  // Text of spaces and line breaks counts as no settings: removing changes nothing, and the set-up
  // below starts a new object.
  EXPECT_FALSE(edit_claude_config("  \n", "orvek-photo", nullptr).value().has_value());  // nothing to remove
  EXPECT_EQ(*edit_claude_config("  \n", "orvek-photo", &command_).value(),
            "{\n  \"mcpServers\": {\n    \"orvek-photo\": {\"command\":\"" + command_.path.string() +
                "\",\"args\":[\"--mcp\"]}\n  }\n}\n");
  // This is valid TOML of the wrong type and gets its own message, unlike the unclosed table
  // header below, which does not parse.
  auto number = edit_codex_config("mcp_servers = 3\n", "orvek-photo", &command_);
  ASSERT_FALSE(number.ok());
  EXPECT_EQ(number.error().message, "\"mcp_servers\" is not a table");
  auto broken = edit_codex_config("[mcp_servers\n", "orvek-photo", &command_);
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().message.rfind("not valid TOML settings (", 0), 0u);

  // The page shows such a file as unreadable, and Set Up leaves it as it was.
  write(claude(), "{\"mcpServers\": \"text\"}");
  EXPECT_EQ(state(Assistant::ClaudeDesktop), AssistantState::Unreadable);
  EXPECT_FALSE(set_up_assistant(Assistant::ClaudeDesktop, true, dirs_, command_).ok());
  // Refusing must come before any writing, so the file keeps its exact bytes.
  EXPECT_EQ(read_file(claude()), "{\"mcpServers\": \"text\"}");
}

TEST_F(SetupTest, TheReadLimitAndUtf8) {
  fs::create_directories(dirs_.claude);
  // The limit itself is allowed: 4194304 bytes can be read and 4194305 cannot. Spaces are used so
  // that size is the sole reason to refuse.
  write(claude(), std::string(kMaxConfigBytes, ' '));
  EXPECT_TRUE(read_config_text(claude()).ok());
  write(claude(), std::string(kMaxConfigBytes + 1, ' '));
  auto large = read_config_text(claude());
  ASSERT_FALSE(large.ok());
  EXPECT_EQ(large.error().message, claude().string() + ": the file is too large");
  // The byte 0xff never occurs in UTF-8, so the text is refused even though its JSON shape is
  // complete.
  write(claude(), "{\"a\": \"\xff\"}");
  auto bad = read_config_text(claude());
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message, claude().string() + ": stream did not contain valid UTF-8");
  // A missing file is a success without text, which lets a first set-up go on where an error would
  // stop it.
  EXPECT_FALSE(read_config_text(dirs_.claude / "missing.json").value().has_value());
}

TEST_F(SetupTest, CodexKeepsCommentsAndOtherTables) {
  // The comments, the single quotes and the inline table would not survive a general TOML rewrite,
  // so they show that the edit touches just the lines of our entry.
  const std::string before =
      "# my settings\nmodel = 'o4'   # quoted my way\n\n[mcp_servers.other]\ncommand = \"/usr/bin/other\"\n"
      "env = { KEY = \"secret\" }\n\n[profiles.fast]\nmodel = \"small\"\n";
  write(codex(), before);
  ASSERT_TRUE(set_up_assistant(Assistant::Codex, true, dirs_, command_).ok());
  const std::string entry = "[mcp_servers.orvek-photo]\ncommand = \"" + command_.path.string() +
                            "\"\nargs = [\"--mcp\"]\ntool_timeout_sec = 900\n";
  // A new entry goes at the end, with one blank line before it.
  EXPECT_EQ(read_file(codex()), before + "\n" + entry);
  EXPECT_EQ(state(Assistant::Codex), AssistantState::SetUp);
  // A second set-up replaces the entry where it stands.
  ASSERT_TRUE(set_up_assistant(Assistant::Codex, true, dirs_, command_).ok());
  // The same bytes again: no second entry and no further blank line.
  EXPECT_EQ(read_file(codex()), before + "\n" + entry);
  ASSERT_TRUE(set_up_assistant(Assistant::Codex, false, dirs_, command_).ok());
  // The blank line added before the entry goes with it, so setting up and removing give back the
  // first text exactly.
  EXPECT_EQ(read_file(codex()), before);

  // An entry inside an inline table is not rewritten by lines.
  auto inline_entry = edit_codex_config("mcp_servers = { orvek-photo = { command = \"x\" } }\n", "orvek-photo", nullptr);
  // The edit works on whole lines and this entry shares its line with the table around it, so the
  // call reports an error and changes nothing.
  EXPECT_FALSE(inline_entry.ok());
}

TEST_F(SetupTest, CodexFromNothingAndAnEntryElsewhere) {
  fs::create_directories(dirs_.codex_home);
  EXPECT_EQ(state(Assistant::Codex), AssistantState::NotSetUp);
  // The entry names another program and has an extra key. Replacing it whole drops that key, while
  // the blank line and the table after it stay where they are.
  write(codex(), "[mcp_servers.orvek-photo]\ncommand = \"/opt/old/lumenfold\"\nargs = [\"--mcp\"]\nextra = 1\n\n[other]\nx = 1\n");
  const AssistantStatus other = assistant_status(Assistant::Codex, dirs_, command_);
  EXPECT_EQ(other.state, AssistantState::OtherFolder);
  // The detail carries the command found in the file.
  EXPECT_EQ(other.detail, std::optional<std::string>("/opt/old/lumenfold"));
  ASSERT_TRUE(set_up_assistant(Assistant::Codex, true, dirs_, command_).ok());
  EXPECT_EQ(read_file(codex()), "[mcp_servers.orvek-photo]\ncommand = \"" + command_.path.string() +
                                    "\"\nargs = [\"--mcp\"]\ntool_timeout_sec = 900\n\n[other]\nx = 1\n");
  // A command that is a link to the program counts as set up.
  fs::create_symlink(command_.path, home_.root() / "bin/link");
  ServerCommand linked{command_.name, home_.root() / "bin/link"};
  // The file names the program itself and the command names the link, so the two are equal only
  // once the link is resolved.
  EXPECT_EQ(assistant_status(Assistant::Codex, dirs_, linked).state, AssistantState::SetUp);
}

TEST_F(SetupTest, RemovingNothingWritesNothing) {
  write(codex(), "# only mine\n");
  write(claude(), "{\"mcpServers\": {}}");
  // The time shows that the file was not written again, which equal content alone could not prove.
  const auto codex_time = fs::last_write_time(codex());
  ASSERT_TRUE(set_up_assistant(Assistant::Codex, false, dirs_, command_).ok());
  ASSERT_TRUE(set_up_assistant(Assistant::ClaudeDesktop, false, dirs_, command_).ok());
  EXPECT_EQ(read_file(codex()), "# only mine\n");
  EXPECT_EQ(read_file(claude()), "{\"mcpServers\": {}}");
  EXPECT_EQ(fs::last_write_time(codex()), codex_time);
  // A backup is made just before a write, so its absence also shows that nothing was written.
  EXPECT_FALSE(fs::exists(dirs_.codex_home / "config.toml.orvek-photo.bak"));
  // Removing from a missing file succeeds and must not create one.
  fs::remove(codex());
  EXPECT_TRUE(set_up_assistant(Assistant::Codex, false, dirs_, command_).ok());  // no file: nothing to remove
  EXPECT_FALSE(fs::exists(codex()));
}

TEST_F(SetupTest, ALinkedFileStaysALinkAndCopiesArePrivate) {
  // The real file lies outside the Codex folder, as when settings are kept elsewhere and linked
  // in. The backup and the temporary file are therefore expected beside this file and not beside
  // the link.
  const fs::path real = home_.root() / "dotfiles/config.toml";
  write(real, "# linked\n");
  ::chmod(real.c_str(), 0640);
  fs::create_directories(dirs_.codex_home);
  fs::create_symlink(real, codex());
  // A planted link where the backup goes is replaced, never followed.
  write(home_.root() / "victim", "keep");
  fs::create_symlink(home_.root() / "victim", real.parent_path() / "config.toml.orvek-photo.bak");
  ASSERT_TRUE(set_up_assistant(Assistant::Codex, true, dirs_, command_).ok());
  // A rename onto the link's own path would have replaced it with a plain file, so the write has
  // to find the real file first.
  EXPECT_TRUE(fs::is_symlink(codex()));
  EXPECT_EQ(read_file(real).rfind("# linked\n\n[mcp_servers.orvek-photo]\n", 0), 0u);
  // The rename puts a new file in place, so the old mode must be carried over to it.
  EXPECT_EQ(mode_of(real), 0640u);
  const fs::path backup = real.parent_path() / "config.toml.orvek-photo.bak";
  EXPECT_FALSE(fs::is_symlink(backup));
  // The backup holds the text from before the set-up, in a file of its own. Writing through the
  // old link would have changed "victim" instead.
  EXPECT_EQ(read_file(backup), "# linked\n");
  EXPECT_EQ(mode_of(backup), 0640u);
  EXPECT_EQ(read_file(home_.root() / "victim"), "keep");
  // After a successful write the temporary name is gone, because the rename used it up.
  EXPECT_FALSE(fs::exists(real.parent_path() / ".config.toml.orvek-photo.tmp"));
}

TEST_F(SetupTest, TheSettingsTextForOtherAssistants) {
  // The path has a space and an apostrophe, which each format treats differently. JSON and TOML
  // keep both as they are inside double quotes. The shell line closes its single quotes, adds an
  // escaped apostrophe and opens them again, so the path stays one argument.
  const ServerCommand quoted{"orvek-photo", "/opt/it's here/lumenfold"};
  EXPECT_EQ(assistant_settings_text(quoted),
            "{\n  \"mcpServers\": {\n    \"orvek-photo\": {\n      \"command\": \"/opt/it's here/lumenfold\",\n"
            "      \"args\": [\n        \"--mcp\"\n      ]\n    }\n  }\n}\n\nClaude Code:\n"
            "claude mcp add orvek-photo -- '/opt/it'\\''s here/lumenfold' --mcp\n\nCodex, in ~/.codex/config.toml:\n"
            "[mcp_servers.orvek-photo]\ncommand = \"/opt/it's here/lumenfold\"\nargs = [\"--mcp\"]\n"
            "tool_timeout_sec = 900\n");
}

}  // namespace
}  // namespace shell::ai
