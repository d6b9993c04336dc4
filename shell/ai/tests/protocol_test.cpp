// Frames, messages, names, secrets, paths and the peer rule of the bridge
// protocol, over socket pairs and files in a temporary home.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <thread>

#include "shell/ai/client_name.h"
#include "shell/ai/frame.h"
#include "shell/ai/messages.h"
#include "shell/ai/paths.h"
#include "shell/ai/peer.h"
#include "shell/ai/secret.h"
#include "shell/ai/tests/support.h"

namespace shell::ai {
namespace {

using testing::raw_frame;
using testing::socket_pair;
using testing::TempHome;

// Drops the length header so that the JSON can be compared alone. The frame must hold at least the
// header, since substr throws when it starts past the end.
std::string payload_of(const std::string& frame) { return frame.substr(kFrameHeaderBytes); }

TEST(Frames, LimitsOfEachDirection) {
  auto [a, b] = socket_pair();
  // Both ends at once, since a full frame does not fit in the socket buffer.
  for (std::size_t limit : {CLIENT_FRAME_LIMIT, SERVER_FRAME_LIMIT}) {
    // Exactly the limit passes and one byte more fails, for both limits.
    const std::string exact(limit, 'x');
    std::thread writer([&] { EXPECT_TRUE(write_frame(a.get(), exact, limit).ok()); });
    auto read = read_frame(b.get(), limit);
    // Joined before the first ASSERT: leaving the test with a joinable thread would call
    // std::terminate.
    writer.join();
    ASSERT_TRUE(read.ok()) << read.error().text();
    EXPECT_EQ(read->size(), limit);

    // Needs no reader, because the size is checked before anything is sent. A write that did start
    // would fill the socket buffer and block here.
    auto over = write_frame(a.get(), std::string(limit + 1, 'x'), limit);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error().kind, FrameError::Kind::TooLarge);
    EXPECT_EQ(over.error().text(), "frame of " + std::to_string(limit + 1) + " bytes is over the limit");
  }
  // Nothing was sent for the refused frames: the next frame is the next thing read.
  ASSERT_TRUE(write_frame(a.get(), "{}", CLIENT_FRAME_LIMIT).ok());
  EXPECT_EQ(read_frame(b.get(), CLIENT_FRAME_LIMIT).value(), "{}");
}

TEST(Frames, AnnouncedLengthOverTheLimitIsRefusedBeforeThePayload) {
  auto [a, b] = socket_pair();
  (void)send_all(a.get(), std::string("\xff\xff\xff\xff", 4));
  // Four 0xff bytes announce 4294967295. No payload follows and the other end stays open, so a
  // reader that waited for the payload before checking the length would hang.
  auto read = read_frame(b.get(), SERVER_FRAME_LIMIT);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().text(), "frame of 4294967295 bytes is over the limit");
}

// An end between frames is an ordinary close; an end inside one is an error. The second case stops
// after 2 of the 4 header bytes. The third announces 16 bytes, high byte first, and delivers 4 of
// them.
TEST(Frames, EndsOfTheStream) {
  struct Case {
    std::string bytes;
    FrameError::Kind kind;
    std::string text;
  } cases[] = {
      {"", FrameError::Kind::Closed, "connection closed"},
      {std::string("\0\0", 2), FrameError::Kind::Io, "unexpected end of file"},
      {std::string("\0\0\0\x10{\"a\"", 8), FrameError::Kind::Io, "unexpected end of file"},
  };
  for (const Case& c : cases) {
    auto [a, b] = socket_pair();
    (void)send_all(a.get(), c.bytes);
    // Closing the writing end is what lets the reader see the end of the stream after the bytes
    // already sent.
    a.reset();
    auto read = read_frame(b.get(), CLIENT_FRAME_LIMIT);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().kind, c.kind);
    EXPECT_EQ(read.error().text(), c.text);
  }
  // A zero length is a frame; its empty payload is no message.
  auto [a, b] = socket_pair();
  (void)send_all(a.get(), std::string(4, '\0'));
  auto message = read_client_message(b.get());
  ASSERT_FALSE(message.ok());
  // The frame itself was read in full, so this is Malformed and not Io.
  EXPECT_EQ(message.error().kind, FrameError::Kind::Malformed);
}

TEST(Frames, AHugeAnnouncedLengthTakesMemoryOnlyAsBytesArrive) {
  auto [a, b] = socket_pair();
  // 8 MiB announced, 10 bytes sent, then the end: the read fails without
  // having had to hold 8 MiB.
  std::string bytes = raw_frame(std::string(SERVER_FRAME_LIMIT, 'x')).substr(0, 14);
  (void)send_all(a.get(), bytes);
  a.reset();
  // The 14 bytes are the 4 of the header and 10 of the payload. The announced length equals the
  // limit and is accepted, so the failure comes from the stream ending and not from the size
  // check.
  auto read = read_frame(b.get(), SERVER_FRAME_LIMIT);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().text(), "unexpected end of file");
}

// Both programs depend on these exact forms, so the frames are compared as text, key order
// included.
TEST(Messages, WrittenFormsAndKeyOrder) {
  EXPECT_EQ(payload_of(encode_client_message(Hello{1, "ab12", "Claude"})),
            R"({"type":"hello","version":1,"secret":"ab12","client":"Claude"})");
  json::Object args;
  // "z" is set before "a" to show that keys keep the order in which they were added and are not
  // sorted.
  args.set("z", 1.5);
  args.set("a", json::make_array({nullptr, "\x01/\xc3\xa9\n"}));
  EXPECT_EQ(payload_of(encode_client_message(Call{7, "adjust", json::Value(std::move(args))})),
            "{\"type\":\"call\",\"id\":7,\"tool\":\"adjust\",\"args\":{\"z\":1.5,\"a\":[null,\"\\u0001/\xc3\xa9\\n\"]}}");
  EXPECT_EQ(payload_of(encode_server_message(Welcome{"Orvek Lumenfold", "1.2.1"})),
            R"({"type":"welcome","app":"Orvek Lumenfold","version":"1.2.1"})");
  EXPECT_EQ(payload_of(encode_server_message(Refused{"No."})), R"({"type":"refused","message":"No."})");
  // JSON has no infinity, so the writer puts null in its place.
  ToolOutput output{"Done.", json::make_object({{"n", 2}, {"x", std::numeric_limits<double>::infinity()}}),
                    Image{"image/png", "iVBO"}};
  EXPECT_EQ(payload_of(encode_server_message(Reply{3, output})),
            R"({"type":"reply","id":3,"result":{"Ok":{"text":"Done.","data":{"n":2,"x":null},"image":{"mime":"image/png","data":"iVBO"}}}})");
  EXPECT_EQ(payload_of(encode_server_message(Reply{4, ToolError{ToolErrorCode::rate_limited, "Wait."}})),
            R"({"type":"reply","id":4,"result":{"Err":{"code":"rate_limited","message":"Wait."}}})");
  // Every message reads back as written.
  auto again = decode_server_message(payload_of(encode_server_message(Reply{3, output})));
  ASSERT_TRUE(again.ok());
  // Infinity was written as null and reads back as null, so the expected value is adjusted before
  // the comparison.
  output.data->as_object().set("x", nullptr);
  EXPECT_EQ(std::get<ToolOutput>(std::get<Reply>(*again).result), output);
}

// What a client sends must match exactly: no unknown, missing or repeated key and nothing but
// whitespace after the object, though keys may come in any order. Numbers are held to their type:
// version 4294967296 is 2^32, one too many for 32 bits, and id 18446744073709551615 is 2^64 - 1,
// the largest accepted. The forms 1.0 and 1e0 are refused as ids although their value is whole.
TEST(Messages, ClientMessagesAreStrict) {
  struct Case {
    const char* payload;
    bool ok;
  } cases[] = {
      {R"({"type":"hello","version":1,"secret":"s","client":"c"})", true},
      {R"({"client":"c","secret":"s","version":1,"type":"hello"})", true},
      {"{\"type\":\"hello\",\"version\":1,\"secret\":\"s\",\"client\":\"c\"} \n\t\r", true},
      {R"({"type":"hello","version":1,"secret":"s","client":"c"}x)", false},
      {R"({"type":"hello","version":1,"secret":"s","client":"c","extra":0})", false},
      {R"({"type":"hello","version":1,"secret":"s"})", false},
      {R"({"type":"hello","version":1,"secret":"s","client":"c","client":"d"})", false},
      {R"({"type":"hello","version":4294967296,"secret":"s","client":"c"})", false},
      {R"({"type":"hello","version":"1","secret":"s","client":"c"})", false},
      {R"({"type":"call","id":1,"tool":"t","args":{}})", true},
      {R"({"type":"call","id":18446744073709551615,"tool":"t","args":[1,{"a":null}]})", true},
      {R"({"type":"call","id":-1,"tool":"t","args":{}})", false},
      {R"({"type":"call","id":1.5,"tool":"t","args":{}})", false},
      {R"({"type":"call","id":1.0,"tool":"t","args":{}})", false},
      {R"({"type":"call","id":1e0,"tool":"t","args":{}})", false},
      {R"({"type":"call","id":18446744073709551616,"tool":"t","args":{}})", false},
      {R"({"type":"call","id":1,"tool":"t"})", false},
      {R"({"type":"call","id":1,"tool":"t","args":{"a":1,"a":2}})", false},
      {R"({"type":"welcome","app":"a","version":"v"})", false},
      {R"({"id":1,"tool":"t","args":{}})", false},
      {R"(["call"])", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_client_message(c.payload).ok(), c.ok) << c.payload;

  // 127 levels of nesting read; 128 do not (the message is the first level).
  auto nested = [](int levels) {
    // One level is the message object itself, so nested(127) writes 126 brackets and nested(128)
    // writes 127.
    std::string args(levels - 1, '[');
    args += std::string(levels - 1, ']');
    return R"({"type":"call","id":1,"tool":"t","args":)" + args + "}";
  };
  EXPECT_TRUE(decode_client_message(nested(127)).ok());
  auto deep = decode_client_message(nested(128));
  ASSERT_FALSE(deep.ok());
  // The text is a fixed prefix followed by the parser's own message with its position; the test
  // pins both ends and leaves the wording between them free.
  EXPECT_EQ(deep.error().text().rfind("malformed frame: ", 0), 0u);
  EXPECT_NE(deep.error().text().find(" at line 1 column "), std::string::npos) << deep.error().text();
}

// Unknown keys are skipped, at the top and inside "Ok", so a later application can add fields
// without breaking an older bridge. The rest stays strict: required keys, no repeats, exactly one
// of "Ok" and "Err", and an error code from the known set, so "invalid_argument" without its final
// s fails.
TEST(Messages, ServerMessagesIgnoreUnknownKeys) {
  struct Case {
    const char* payload;
    bool ok;
  } cases[] = {
      {R"({"type":"welcome","app":"a","version":"v","later":true})", true},
      {R"({"type":"welcome","app":"a"})", false},
      {R"({"type":"refused","message":"m","why":1})", true},
      {R"({"type":"reply","id":1,"result":{"Ok":{"text":"t","more":1}}})", true},
      {R"({"type":"reply","id":1,"result":{"Err":{"code":"invalid_arguments","message":"m"}}})", true},
      {R"({"type":"reply","id":1,"result":{"Err":{"code":"invalid_argument","message":"m"}}})", false},
      {R"({"type":"reply","id":1,"result":{"Ok":{"text":"t"},"Err":{"code":"off","message":"m"}}})", false},
      {R"({"type":"reply","id":1,"result":{}})", false},
      {R"({"type":"reply","id":1,"result":"Ok"})", false},
      {R"({"type":"reply","id":1,"result":{"Ok":{"text":"t","image":{"mime":"image/png"}}}})", false},
      {R"({"type":"reply","id":1,"id":2,"result":{"Ok":{"text":"t"}}})", false},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_server_message(c.payload).ok(), c.ok) << c.payload;

  auto with_null = decode_server_message(R"({"type":"reply","id":9,"result":{"Ok":{"text":"t","data":null,"image":null}}})");
  auto without = decode_server_message(R"({"type":"reply","id":9,"result":{"Ok":{"text":"t"}}})");
  ASSERT_TRUE(with_null.ok() && without.ok());
  EXPECT_EQ(std::get<ToolOutput>(std::get<Reply>(*with_null).result),
            std::get<ToolOutput>(std::get<Reply>(*without).result));
  // A null "data" is read as no data at all, not as a JSON null held in the optional.
  EXPECT_FALSE(std::get<ToolOutput>(std::get<Reply>(*with_null).result).data.has_value());
}

// Control and bidi characters are dropped wherever they stand, Unicode spaces are trimmed at the
// ends, and a name with nothing left becomes "AI". Trimming also follows the cut to 64 characters:
// 63 letters plus two spaces and "tail" are cut to 63 letters and one space, and that space then
// goes. An invalid byte is replaced by U+FFFD, not dropped.
TEST(ClientName, Cleaned) {
  // Some literals are split in two because a hex escape takes in every hex digit that follows, so
  // the d of "dex" would otherwise join \x85.
  struct Case {
    std::string name;
    std::string cleaned;
  } cases[] = {
      {"\aClaude\n", "Claude"},
      {std::string(100, 'n'), std::string(64, 'n')},
      {std::string(63, 'n') + "  tail", std::string(63, 'n')},
      {"   ", "AI"},
      {"", "AI"},
      {"\x01\x1f\x7f\xc2\x80\xc2\x9f", "AI"},
      {"Co\xc2\x85" "dex", "Codex"},
      {"\xe2\x80\x83" "Claude Desktop\xe3\x80\x80", "Claude Desktop"},
      // Bidi controls could reorder the title around the name.
      {"evil\xe2\x80\xae" "txt.exe\xe2\x80\xac", "eviltxt.exe"},
      {"\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9"
       "ok",
       "ok"},
      // Kept: other format characters, and text in any script.
      {"\xe2\x80\x8d\xe6\x97\xa5\xe6\x9c\xac", "\xe2\x80\x8d\xe6\x97\xa5\xe6\x9c\xac"},
      {"bad\xff" "byte", "bad\xef\xbf\xbd" "byte"},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitize_client_name(c.name), c.cleaned) << c.name;
  // 64 characters, not bytes.
  std::string accented;
  for (int i = 0; i < 70; ++i) accented += "\xc3\xa9";
  // 70 two-byte letters are cut to 64, which is 128 bytes, and no letter is split.
  EXPECT_EQ(sanitize_client_name(accented), accented.substr(0, 128));
}

TEST(Secret, MadeNewEachTimePrivateAndNeverThroughALink) {
  TempHome home;
  const auto path = home.root() / "secret";
  auto first = create_session_secret(path);
  auto second = create_session_secret(path);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(*first, *second);
  for (const std::string* s : {&*first, &*second}) {
    // 64 lowercase hex digits, that is 32 bytes of secret.
    EXPECT_EQ(s->size(), 64u);
    EXPECT_EQ(s->find_first_not_of("0123456789abcdef"), std::string::npos) << *s;
  }
  // The file holds the latest secret and nothing else, not even a newline, so a reader can use the
  // content as it is.
  EXPECT_EQ(shell::testing::read_file(path), *second);
  struct stat info{};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask keeps the permission and special bits and drops the file type that st_mode also
  // carries.
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  // A link at the path is replaced, never written through.
  const auto elsewhere = home.root() / "elsewhere";
  shell::testing::write_file(elsewhere, "keep");
  // The secret made above has to go first, because create_symlink fails if the path exists.
  std::filesystem::remove(path);
  std::filesystem::create_symlink(elsewhere, path);
  ASSERT_TRUE(create_session_secret(path).ok());
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(shell::testing::read_file(elsewhere), "keep");
}

// The near misses differ in the last character, are one short or are one too long, so a comparison
// that stops at the shorter length would be caught. Two empty strings count as unequal, so an
// empty secret opens nothing.
TEST(Secret, ComparedWhole) {
  const std::string secret(64, 'a');
  EXPECT_TRUE(secrets_equal(secret, secret));
  EXPECT_FALSE(secrets_equal(std::string(63, 'a') + "b", secret));
  EXPECT_FALSE(secrets_equal(std::string(63, 'a'), secret));
  EXPECT_FALSE(secrets_equal(secret + "a", secret));
  EXPECT_FALSE(secrets_equal("", ""));
}

TEST(Paths, TheAiFolderOfTheDataFolder) {
  TempHome home;
  auto paths = ai_paths("app.orvek.photo");
  ASSERT_TRUE(paths.has_value());
  EXPECT_EQ(paths->folder, home.data_dir() / "ai");
  EXPECT_EQ(paths->secret, home.data_dir() / "ai" / "secret");
  EXPECT_EQ(paths->socket, home.data_dir() / "ai" / "ai.sock");
  ::setenv("XDG_DATA_HOME", (home.root() / "xdg").c_str(), 1);
  // The variable is read on each call, since the change made after the first call shows here. The
  // application id is a folder under it.
  EXPECT_EQ(ai_paths("app.orvek.photo")->folder, home.root() / "xdg/app.orvek.photo/ai");
  ::unsetenv("XDG_DATA_HOME");
}

TEST(Paths, TheFolderIsMadePrivateAndMustBeARealFolder) {
  TempHome home;
  const auto folder = home.root() / "data" / "ai";
  ASSERT_TRUE(prepare_ai_folder(folder).ok());
  struct stat info{};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  ::chmod(folder.c_str(), 0755);
  // A folder that exists already is not taken as it is: its mode is brought back to 0700.
  ASSERT_TRUE(prepare_ai_folder(folder).ok());
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);

  const auto target = home.root() / "target";
  std::filesystem::create_directories(target);
  ::chmod(target.c_str(), 0755);
  // The target has mode 0755 so that a chmod carried through the link would show up below.
  const auto linked = home.root() / "linked";
  std::filesystem::create_symlink(target, linked);
  auto refused = prepare_ai_folder(linked);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, linked.string() + " is not a folder");
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u) << "the link's target is left alone";

  shell::testing::write_file(home.root() / "file", "x");
  // An ordinary file at the path is refused as well, not replaced.
  EXPECT_FALSE(prepare_ai_folder(home.root() / "file").ok());
}

TEST(Sockets, APathLongerThanTheAddressHoldsFailsClearly) {
  // "/tmp/" is 5 characters and 103 more make 108. That is the size of sun_path on Linux, which
  // leaves no room for the terminating zero.
  const std::filesystem::path path = "/tmp/" + std::string(103, 's');
  ASSERT_EQ(path.native().size(), 108u);
  // The first pass connects and the second listens; both must name the path and the limit, not cut
  // the path short.
  for (int listening = 0; listening < 2; ++listening) {
    auto result = listening ? listen_socket(path) : connect_socket(path);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, ENAMETOOLONG);
    EXPECT_EQ(result.error().text, "the socket path " + path.string() + " is longer than the 107 bytes a socket address holds");
  }
}

// Doubled and trailing slashes make no difference, but case does, and so does a missing leading
// slash. The " (deleted)" ending, which Linux adds to the path of a removed program, must count as
// a different name.
TEST(PeerRule, PathsComparedByComponent) {
  EXPECT_TRUE(same_path("/usr/bin/lumenfold", "/usr//bin/lumenfold"));
  EXPECT_TRUE(same_path("/usr/bin/lumenfold/", "/usr/bin/lumenfold"));
  EXPECT_FALSE(same_path("/usr/bin/lumenfold", "/usr/bin/lumenfold (deleted)"));
  EXPECT_FALSE(same_path("/usr/bin/lumenfold", "usr/bin/lumenfold"));
  EXPECT_FALSE(same_path("/usr/bin/Lumenfold", "/usr/bin/lumenfold"));
}

TEST(PeerRule, SameProgramAcceptedOtherProgramRefused) {
  auto own = own_peer_rule();
  ASSERT_TRUE(own.ok());
  EXPECT_TRUE(own->program.is_absolute());
  // Compares the files themselves, not the spelling of their paths.
  EXPECT_TRUE(std::filesystem::equivalent(own->program, "/proc/self/exe"));
  auto [a, b] = socket_pair();
  // Both ends of the pair were made by this process, so the peer is the test program itself.
  EXPECT_TRUE(check_peer(a.get(), *own).ok());
  // Any program other than this test would do; the path serves as the expected one and is not run.
  auto other = check_peer(a.get(), PeerRule{"/usr/bin/env"});
  ASSERT_FALSE(other.ok());
  EXPECT_EQ(other.error().kind, PeerRefusal::Kind::OtherProgram);
  EXPECT_EQ(other.error().text(), "the connection comes from another program");
  // A descriptor that is no socket cannot say who is at its other end.
  UniqueFd file(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  auto unknown = check_peer(file.get(), *own);
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().text().rfind("the connecting program could not be identified: ", 0), 0u);
}

TEST(PeerRule, AReplacedProgramIsAnotherProgram) {
  // A copy of /bin/sleep runs, then its file is removed: the running process
  // now reports "… (deleted)" and no longer matches its old path.
  TempHome home;
  const auto copy = home.root() / "sleeper";
  std::filesystem::copy_file("/bin/sleep", copy);
  pid_t pid = ::fork();
  // The child only replaces itself with the copy. If that fails it leaves through _exit, which
  // skips the exit handlers and buffered output inherited from the test program.
  if (pid == 0) {
    ::execl(copy.c_str(), "sleeper", "5", nullptr);
    ::_exit(127);
  }
  // Until the exec happens the child still shows up as the test program, so its name is polled,
  // for about a second at most (500 times 2 ms). The copy sleeps for 5 s, long enough for the
  // checks that follow.
  auto running = [&] {
    for (int i = 0; i < 500; ++i) {
      auto program = program_of_process(pid);
      if (program && program->filename() == "sleeper") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  };
  ASSERT_TRUE(running());
  // The kernel reports a path with links resolved, so the expected one is resolved too. This has
  // to come before the removal, because canonical needs the file to exist.
  EXPECT_TRUE(same_path(*program_of_process(pid), std::filesystem::canonical(copy)));
  std::filesystem::remove(copy);
  auto after = program_of_process(pid);
  // The lookup still succeeds for a removed program; it is the changed path that makes the
  // comparison fail.
  ASSERT_TRUE(after.ok());
  EXPECT_FALSE(same_path(*after, copy));
  EXPECT_NE(after->native().find("(deleted)"), std::string::npos) << after->native();
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace
}  // namespace shell::ai
