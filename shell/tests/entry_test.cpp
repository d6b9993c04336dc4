/*
 * Checks what happens around process start: choosing the mode, collecting files from arguments and
 * file URLs, naming threads, repairing standard descriptors and finding the data folders. It also
 * covers the channels that carry opened files to their receiver. Tables of cases serve the pure
 * functions, while the process prelude runs in a child because it changes descriptors and signal
 * handling for the whole process.
 */
#include "shell/entry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/stat.h>

#include "shell/data_dir.h"
#include "shell/log.h"
#include "shell/tests/support.h"

namespace shell {
namespace {

using testing::TempHome;

// The match is byte for byte and looks at the first argument after the program name: what follows
// "--mcp" does not matter, but a photo before it does. Case, a trailing space or a stray byte in
// front spoils the match.
TEST(ModeTest, OnlyAnExactFirstArgumentChoosesTheBridge) {
  struct Case {
    std::vector<const char*> args;
    bool bridge;
  } cases[] = {
      {{"lumenfold"}, false},
      {{"lumenfold", "--mcp"}, true},
      {{"lumenfold", "--mcp", "extra"}, true},
      {{"lumenfold", "photo.jpg", "--mcp"}, false},
      {{"lumenfold", "--MCP"}, false},
      {{"lumenfold", "-mcp"}, false},
      {{"lumenfold", "--mcpx"}, false},
      {{"lumenfold", "--mcp "}, false},
      {{"lumenfold", "\xff--mcp"}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_bridge_mode(static_cast<int>(c.args.size()), c.args.data()), c.bridge)
        << (c.args.size() > 1 ? c.args[1] : "(none)");
}

TEST(CommandLineFiles, OnlyExistingRegularFilesInOrder) {
  TempHome home;
  const auto photo = home.root() / "a.jpg";
  const auto second = home.root() / "b b.png";
  testing::write_file(photo, "x");
  testing::write_file(second, "y");
  std::filesystem::create_directories(home.root() / "Lib.lumfold");
  std::filesystem::create_symlink(photo, home.root() / "link.jpg");
  std::filesystem::create_symlink(home.root() / "gone", home.root() / "dangling.jpg");
  // The strings own the text that argv points into, so they must outlive the call. The order is
  // deliberately not alphabetical.
  const std::string args[] = {"lumenfold",
                              second.string(),
                              (home.root() / "Lib.lumfold").string(),
                              (home.root() / "missing.jpg").string(),
                              "--mcp",
                              (home.root() / "link.jpg").string(),
                              (home.root() / "dangling.jpg").string(),
                              "/dev/null",
                              photo.string()};
  std::vector<const char*> argv;
  for (const auto& arg : args) argv.push_back(arg.c_str());
  PathList files = collect_command_line_files(static_cast<int>(argv.size()), argv.data());
  // Command-line order is kept and the link appears under its own path, not its target's. The
  // folder, the missing file, the option, the dangling link and the device /dev/null all drop out.
  EXPECT_EQ(files, (PathList{second, home.root() / "link.jpg", photo}));
}

TEST(CommandLineFiles, OptionValuesAreNotFiles) {
  TempHome home;
  const auto photo = home.root() / "a.jpg";
  const auto imported = home.root() / "b.jpg";
  testing::write_file(photo, "x");
  testing::write_file(imported, "y");
  // The value of each option is taken by the option, even when it names a
  // photo; a trailing option has nothing to take.
  const std::string args[] = {"lumenfold", "--import", imported.string(), photo.string(),
                              "--notice",  photo.string(), "--import"};
  std::vector<const char*> argv;
  for (const auto& arg : args) argv.push_back(arg.c_str());
  // Traced: "--import" takes b.jpg, a.jpg stands free and is collected, "--notice" takes the
  // second a.jpg, and the last "--import" finds nothing. Hence a.jpg once, not twice.
  EXPECT_EQ(collect_command_line_files(static_cast<int>(argv.size()), argv.data()), (PathList{photo}));
}

TEST(FileUrls, PercentDecodedPaths) {
  // A percent sign without two hex digits after it stays as it is. In "%%41" the first sign is
  // followed by "%4", so it is kept, and "%41" then becomes "A". The prefix must be lowercase and
  // have its slashes, or there is no path.
  struct Case {
    const char* url;
    std::optional<std::string> path;
  } cases[] = {
      {"file:///Users/me/My%20Photos/a.jpg", "/Users/me/My Photos/a.jpg"},
      {"file:///tmp/100%.jpg", "/tmp/100%.jpg"},
      {"file:///tmp/a%", "/tmp/a%"},
      {"file:///tmp/a%2", "/tmp/a%2"},
      {"file:///tmp/%zz%41", "/tmp/%zzA"},
      {"file:///tmp/%c3%A9", "/tmp/\xc3\xa9"},
      {"file:///tmp/%%41", "/tmp/%A"},
      {"file:///Lib.lumfold/", "/Lib.lumfold/"},
      {"FILE:///tmp/a.jpg", std::nullopt},
      {"https://example.invalid/a.jpg", std::nullopt},
      {"file:/tmp/a.jpg", std::nullopt},
  };
  for (const auto& c : cases) {
    auto path = path_from_file_url(c.url);
    // Stops here on a mismatch, so the dereference of c.path below is reached with both sides
    // filled.
    ASSERT_EQ(path.has_value(), c.path.has_value()) << c.url;
    if (path) {
      EXPECT_EQ(path->native(), *c.path) << c.url;
    }
  }
}

TEST(FileUrls, ForwardedAsOneListEvenWhenEmpty) {
  auto channel = make_channel<PathList>();
  // The mailto address is dropped from the list without spoiling the two files around it.
  forward_opened_urls({"file:///a%20b.lumfold", "mailto:x@example.invalid", "file:///c.jpg"}, channel.sender);
  forward_opened_urls({"https://example.invalid"}, channel.sender);
  EXPECT_EQ(channel.receiver.try_recv(), (PathList{"/a b.lumfold", "/c.jpg"}));
  // An empty list is a message of its own, different from the nullopt below that means nothing is
  // waiting. A receiver thus learns of an open request even if none of its URLs was usable.
  EXPECT_EQ(channel.receiver.try_recv(), PathList{});
  EXPECT_FALSE(channel.receiver.try_recv().has_value());
}

// Linux allows 16 bytes for a thread name including the final zero, which leaves 15.
TEST(ThreadNames, CutToFifteenBytesOnACharacterBoundary) {
  EXPECT_EQ(thread_name_for_os("main"), "main");
  // Exactly 15 bytes, so nothing is cut.
  EXPECT_EQ(thread_name_for_os("job: thumbnails"), "job: thumbnails");
  EXPECT_EQ(thread_name_for_os("job: download subject-v2"), "job: download s");
  // "é" takes bytes 15 and 16: it is dropped whole.
  EXPECT_EQ(thread_name_for_os("job: download é"), "job: download ");
  // Here "é" takes bytes 14 and 15 and just fits.
  EXPECT_EQ(thread_name_for_os("job: downloadé"), "job: downloadé");
  // Runs in a thread of its own, so the test runner's thread keeps its name.
  std::thread([] {
    set_thread_name("job: download subject-v2");
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    EXPECT_STREQ(name, "job: download s");
  }).join();
}

TEST(Prelude, ReopensClosedStandardDescriptorsAndIgnoresSigpipe) {
  TempHome home;
  // Each check in the child leaves with its own exit code, 3 to 7, so the status printed at the
  // end tells which step failed. Assertions would not reach the parent from there.
  auto child = testing::run_in_child([] {
    ::close(0);
    ::close(1);
    process_prelude();
    struct stat out {}, null {};
    if (::fstat(1, &out) != 0 || ::stat("/dev/null", &null) != 0) ::_exit(3);
    // st_rdev identifies the device itself, so equality means descriptor 1 now leads to /dev/null.
    if (out.st_rdev != null.st_rdev) ::_exit(4);
    if (::fcntl(0, F_GETFD) == -1) ::_exit(5);
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    if (std::string(name) != "main") ::_exit(6);
    // A log line on a pipe whose reader went away must not end the process.
    int fds[2];
    // Descriptors 0 and 1 are occupied again by now, so the pipe cannot land on them.
    if (::pipe(fds) != 0) ::_exit(7);
    ::close(fds[0]);
    ::dup2(fds[1], 2);
    log::init_logging();
    // With the read end closed, this write would raise SIGPIPE and end the child before its exit
    // with 0. Ignored, the signal leaves a plain write error.
    log::error("shell::run", "nobody reads this");
    ::_exit(0);
  });
  EXPECT_TRUE(child.exited(0)) << child.status;
}

TEST(DataFolders, UnderXdgDataHomeOrTheHomeFolder) {
  TempHome home;
  // TempHome directs HOME to its folder, which the default paths below build on.
  EXPECT_EQ(home_dir(), home.root());
  EXPECT_EQ(app_data_dir(), home.root() / ".local/share/app.orvek.photo");
  EXPECT_EQ(logs_dir(), home.root() / ".local/share/app.orvek.photo/logs");
  EXPECT_EQ(models_dir(), home.root() / ".local/share/app.orvek.models");

  ::setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(app_data_dir(), std::filesystem::path("/srv/data/app.orvek.photo"));
  EXPECT_EQ(models_dir(), std::filesystem::path("/srv/data/app.orvek.models"));
  ::setenv("XDG_DATA_HOME", "relative/data", 1);
  // A relative XDG_DATA_HOME counts as unset, as the XDG base directory rules demand, so the path
  // under HOME returns.
  EXPECT_EQ(app_data_dir(), home.root() / ".local/share/app.orvek.photo");
  ::unsetenv("XDG_DATA_HOME");

  // Null stands for an unset HOME and "" for an empty one; both must fall back to the user
  // database. The cast is needed because a bare nullptr has another type and the list's element
  // type could not be deduced.
  for (const char* empty_home : {static_cast<const char*>(nullptr), ""}) {
    if (empty_home)
      ::setenv("HOME", empty_home, 1);
    else
      ::unsetenv("HOME");
    passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(home_dir(), std::filesystem::path(user->pw_dir));
    EXPECT_EQ(app_data_dir(), std::filesystem::path(user->pw_dir) / ".local/share/app.orvek.photo");
  }
}

// The part after the last dot gives way to "models"; a name without a dot gets it appended.
TEST(DataFolders, ModelsFolderName) {
  EXPECT_EQ(models_folder_name("app.orvek.photo"), "app.orvek.models");
  EXPECT_EQ(models_folder_name("lumenfold"), "lumenfold.models");
  EXPECT_EQ(models_folder_name("a.b"), "a.models");
}

TEST(Channels, BoundedUnboundedAndClosing) {
  auto bounded = make_channel<int>(2);
  EXPECT_EQ(bounded.sender.send(1), SendResult::Sent);
  EXPECT_EQ(bounded.sender.send(2), SendResult::Sent);
  // The refused 3 is not kept: after 1 is taken there is room for 4, while 2 still waits.
  EXPECT_EQ(bounded.sender.send(3), SendResult::Full);
  EXPECT_EQ(bounded.receiver.try_recv(), 1);
  EXPECT_EQ(bounded.sender.send(4), SendResult::Sent);

  int wakeups = 0;
  auto open = make_channel<int>();
  // One callback per send, even though nobody empties the queue in between.
  open.receiver.set_on_change([&] { ++wakeups; });
  for (int i = 0; i < 1000; ++i) open.sender.send(i);
  EXPECT_EQ(open.receiver.pending(), 1000u);
  EXPECT_EQ(wakeups, 1000);
  {
    // The copy keeps the channel open after the original is released. It dies at the closing
    // brace, and that closing is the wakeup that makes 1001.
    Sender<int> copy = open.sender;
    open.sender.release();
    EXPECT_FALSE(open.receiver.closed());
  }
  EXPECT_EQ(wakeups, 1001);
  // Values sent before the close are still delivered.
  EXPECT_EQ(open.receiver.recv(), 0);
  while (open.receiver.try_recv()) {
  }
  EXPECT_TRUE(open.receiver.closed());
  // On a closed, drained channel recv returns nothing instead of waiting for ever.
  EXPECT_FALSE(open.receiver.recv().has_value());

  auto gone = make_channel<int>();
  { auto dropped = std::move(gone.receiver); }
  // The receiver was moved into a local that is already destroyed, so the sender learns that
  // nobody will read.
  EXPECT_EQ(gone.sender.send(1), SendResult::Closed);
}

}  // namespace
}  // namespace shell
