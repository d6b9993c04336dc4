/*
 * Checks how a second start finds the running instance and hands its files over. An address is
 * derived from the data folder, the paths travel as a length header and a JSON body over a Unix
 * socket, and one answer byte settles the outcome. Small listener threads play the running
 * instance, and they are joined before the test reads what they received. The same-user check and
 * the pipe that turns quit signals into bytes are covered at the end.
 */
#include "shell/instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "shell/quit.h"
#include "shell/tests/support.h"

namespace shell::instance {
namespace {

namespace fs = std::filesystem;

using testing::mode_of;

TEST(InstanceAddress, ARuntimeFolderOfOursElseTheDataFolder) {
  testing::TempHome home;
  const fs::path runtime = home.root() / "run";
  fs::create_directories(runtime);
  ::chmod(runtime.c_str(), 0700);
  const fs::path data = home.root() / "data";

  // Mode 0700 on the runtime folder is what makes it acceptable; the loop below uses the same
  // folder with 0755 and ends up elsewhere.
  auto in_runtime = instance_address_in(data, runtime.string(), "app.orvek.photo");
  ASSERT_TRUE(in_runtime) << in_runtime.error().message;
  EXPECT_EQ(in_runtime->socket.parent_path(), runtime / "app.orvek.photo");
  EXPECT_EQ(mode_of(runtime / "app.orvek.photo"), 0700u);
  EXPECT_EQ(in_runtime->lock, fs::path(in_runtime->socket.string() + ".lock"));

  // A runtime folder others may enter, a relative one or none: the data folder.
  ::chmod(runtime.c_str(), 0755);
  for (std::string_view runtime_dir : {std::string_view(runtime.native()), std::string_view("run"), std::string_view()}) {
    auto in_data = instance_address_in(data, runtime_dir, "app.orvek.photo");
    ASSERT_TRUE(in_data) << in_data.error().message;
    EXPECT_EQ(in_data->socket.parent_path(), data / "instance");
    EXPECT_EQ(mode_of(data / "instance"), 0700u);
    // The file name must not depend on where the socket lives; two starts with one data folder
    // would otherwise disagree about its name.
    EXPECT_EQ(in_data->socket.filename(), in_runtime->socket.filename()) << "named after the data folder alone";
  }

  auto other = instance_address_in(home.root() / "other", "", "app.orvek.photo");
  ASSERT_TRUE(other);
  EXPECT_NE(other->socket.filename(), in_runtime->socket.filename()) << "each data folder has its own instance";
  // A trailing slash names the same folder, so it must not produce a second instance.
  auto same = instance_address_in(data.string() + "/", "", "app.orvek.photo");
  ASSERT_TRUE(same);
  EXPECT_EQ(same->socket.filename(), in_runtime->socket.filename());
}

TEST(InstanceAddress, AFolderOfAnotherKindIsRefused) {
  testing::TempHome home;
  const fs::path data = home.root() / "data";
  fs::create_directories(data);
  // The link leads to a real folder, so a check that followed it would pass; refusal requires
  // looking at the link itself.
  fs::create_directory_symlink(home.root(), data / "instance");
  EXPECT_FALSE(instance_address_in(data, "", "app.orvek.photo")) << "a planted link is never used";
}

// Cuts the four header bytes off and checks that the length they announce is exactly what follows.
std::string body_of(const std::string& message) {
  auto length = message_length(message.substr(0, 4));
  EXPECT_TRUE(length);
  EXPECT_EQ(*length, message.size() - 4);
  return message.substr(4);
}

TEST(OpenRequest, AnyFileNameSurvivesTheTrip) {
  // These names hold what could break a text format: spaces, a lone percent sign, a newline and
  // bytes that are not UTF-8, which JSON text cannot carry as they are.
  const PathList paths = {"/home/me/My Photos/a.jpg", "/tmp/100%.jpg", "/tmp/line\nbreak.png",
                          "/tmp/\xff\xfe not utf-8.jpg", "/tmp/\xc3\xa9t\xc3\xa9.heic", "/Lib.lumfold"};
  auto decoded = decode_open_request(body_of(encode_open_request(paths)));
  ASSERT_TRUE(decoded) << decoded.error().message;
  EXPECT_EQ(*decoded, paths);

  // Relative paths are made absolute by the sender.
  auto relative = decode_open_request(body_of(encode_open_request({"a.jpg"})));
  ASSERT_TRUE(relative);
  EXPECT_EQ(relative->front(), fs::current_path() / "a.jpg");

  // A request without files is valid and differs from a failed decode: a start with no arguments
  // still has something to hand over.
  auto none = decode_open_request(body_of(encode_open_request({})));
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(OpenRequest, AnythingElseIsRefused) {
  // Most of these break one rule of the body: its shape, the element type, a URL rather than a
  // bare path, no host in the URL, no zero byte in the path, no extra or repeated member, nothing
  // after the closing brace.
  for (const char* body : {
           "", "[]", "{}", "{\"open\":{}}", "{\"open\":[1]}", "{\"open\":[\"/tmp/a.jpg\"]}",
           "{\"open\":[\"file://tmp/a.jpg\"]}", "{\"open\":[\"file:///tmp/a%00b.jpg\"]}",
           "{\"open\":[\"https://example.invalid/a.jpg\"]}", "{\"open\":[],\"more\":1}",
           "{\"open\":[],\"open\":[]}", "{\"open\":[[\"file:///a\"]]}", "{\"open\":[]} x"}) {
    EXPECT_FALSE(decode_open_request(body)) << body;
  }
  std::string many = "{\"open\":[";
  // The loop includes kMaxPaths itself and so writes one entry more than allowed, each of them
  // valid alone.
  for (std::size_t i = 0; i <= kMaxPaths; ++i) many += i == 0 ? "\"file:///a\"" : ",\"file:///a\"";
  many += "]}";
  EXPECT_FALSE(decode_open_request(many)) << "too many files";

  // The explicit length 4 is needed because the text begins with a zero byte, at which a plain C
  // string would end. The two headers differ in their last byte alone and fall on either side of
  // the limit.
  EXPECT_FALSE(message_length(std::string("\x00\x10\x00\x01", 4))) << "over the limit";
  EXPECT_TRUE(message_length(std::string("\x00\x10\x00\x00", 4)));
  // Three bytes are too few for a header.
  EXPECT_FALSE(message_length("abc"));
}

// A listener that answers one connection the way `answer` says.
class OneShotListener {
 public:
  // Binding and listening happen here, before the thread starts, so a client may connect as soon
  // as the constructor returns, even if accept has not been reached yet.
  OneShotListener(fs::path path, std::function<void(int)> answer) : path_(std::move(path)) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path_.c_str());
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd_, 1), 0);
    thread_ = std::thread([this, answer = std::move(answer)] {
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      answer(client);
      ::close(client);
    });
  }
  // Waits for the one connection to be answered, so a test that never connects would hang here.
  // Closing the descriptor does not remove the socket file.
  ~OneShotListener() {
    thread_.join();
    ::close(fd_);
  }

 private:
  fs::path path_;
  int fd_ = -1;
  std::thread thread_;
};

std::string read_message(int fd) {
  std::string header(4, '\0');
  // MSG_WAITALL keeps recv from returning early with part of the message, as a stream socket may.
  EXPECT_EQ(::recv(fd, header.data(), 4, MSG_WAITALL), 4);
  auto length = message_length(header);
  // A header that is refused gives an empty body, which no decode accepts.
  std::string body(length.value_or(0), '\0');
  EXPECT_EQ(::recv(fd, body.data(), body.size(), MSG_WAITALL), static_cast<ssize_t>(body.size()));
  return body;
}

TEST(HandOver, DeliveredRefusedOrNobodyThere) {
  testing::TempHome home;
  const fs::path socket = home.root() / "instance-test";
  // An error is mapped to Delivered, the wrong answer here, so it fails the comparison too.
  EXPECT_EQ(hand_over(socket, {"/tmp/a.jpg"}).value_or(Handover::Delivered), Handover::NoInstance) << "no socket";

  // Written by the listener's thread and read after the block, where the destructor has joined
  // that thread.
  PathList received;
  {
    OneShotListener listener(socket, [&](int fd) {
      received = decode_open_request(read_message(fd)).value_or(PathList{});
      ::send(fd, &kTaken, 1, 0);
    });
    auto result = hand_over(socket, {"/tmp/a.jpg", "/tmp/b c.png"});
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(*result, Handover::Delivered);
  }
  EXPECT_EQ(received, (PathList{"/tmp/a.jpg", "/tmp/b c.png"}));

  // The listener above is gone and its socket file stays: a stale socket.
  EXPECT_EQ(hand_over(socket, {}).value_or(Handover::Delivered), Handover::NoInstance);
  // bind refuses a path that already exists, so the file must go before the next listener.
  fs::remove(socket);

  {
    OneShotListener listener(socket, [](int fd) {
      read_message(fd);
      ::send(fd, &kRefused, 1, 0);
    });
    auto refused = hand_over(socket, {"/tmp/a.jpg"});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "the running instance refused the files");
  }
  fs::remove(socket);
  {
    OneShotListener listener(socket, [](int fd) {
      read_message(fd);
      // Holds the connection open four times as long as the client's 100 ms, so the client meets
      // its time limit and not a closed connection.
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    });
    auto silent = hand_over(socket, {"/tmp/a.jpg"}, std::chrono::milliseconds(100));
    ASSERT_FALSE(silent);
    EXPECT_EQ(silent.error().message, "the running instance did not answer");
  }
}

TEST(ClaimInstance, TheFirstListensTheNextHandsOver) {
  testing::TempHome home;
  auto address = instance_address_in(home.root() / "data", "", "app.orvek.photo");
  ASSERT_TRUE(address);
  // A socket file left behind by an instance that ended.
  {
    // Bound but never listening, then closed: the file remains while no process serves it, and a
    // claim must get past it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un name{};
    name.sun_family = AF_UNIX;
    std::strcpy(name.sun_path, address->socket.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&name), sizeof name), 0);
    ::close(fd);
  }
  ASSERT_TRUE(fs::exists(address->socket));

  auto first = claim_instance(*address, {"/tmp/a.jpg"});
  ASSERT_TRUE(first) << first.error().message;
  // Nobody was there to take the files, so this caller becomes the instance and gets the listener.
  EXPECT_EQ(first->outcome, Handover::NoInstance);
  ASSERT_TRUE(first->listener);
  // No permission bit for group or others.
  EXPECT_EQ(mode_of(address->socket) & 077, 0u);

  PathList received;
  // The second claim waits for an answer byte, so the accepting side needs its own thread. The
  // retry loop works whether or not the listener blocks.
  std::thread answer([&] {
    int client = -1;
    while ((client = ::accept(first->listener.get(), nullptr, nullptr)) < 0) std::this_thread::yield();
    received = decode_open_request(read_message(client)).value_or(PathList{});
    ::send(client, &kTaken, 1, 0);
    ::close(client);
  });
  auto second = claim_instance(*address, {"/tmp/b.jpg"});
  // Joined before the assertions: a failing ASSERT would otherwise destroy a running thread
  // object, which terminates the process.
  answer.join();
  ASSERT_TRUE(second) << second.error().message;
  EXPECT_EQ(second->outcome, Handover::Delivered);
  // Having delivered its files, the second start must not listen as well.
  EXPECT_FALSE(second->listener);
  // The first claim's a.jpg is not in the request.
  EXPECT_EQ(received, (PathList{"/tmp/b.jpg"}));
}

TEST(PeerCheck, OnlyTheSameUser) {
  int ends[2];
  // This process made both ends, so the peer's user is its own.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  auto uid = peer_uid(ends[0]);
  ASSERT_TRUE(uid);
  EXPECT_EQ(*uid, ::geteuid());
  EXPECT_TRUE(peer_allowed(*uid, ::geteuid()));
  EXPECT_FALSE(peer_allowed(*uid + 1, ::geteuid()));
  EXPECT_FALSE(peer_allowed(65534, 0)) << "not even root takes another user's files";
  ::close(ends[0]);
  ::close(ends[1]);
  EXPECT_FALSE(peer_uid(-1));
}

TEST(QuitSignals, EachSignalBecomesOneByte) {
  auto read_end = install_quit_signal_pipe();
  ASSERT_TRUE(read_end) << read_end.error().message;
  // Calling again must return the same read end, since a new pipe would leave the first reader
  // without signals.
  EXPECT_EQ(install_quit_signal_pipe().value_or(-1), *read_end) << "installed once";
  char byte = 0;
  EXPECT_EQ(::read(*read_end, &byte, 1), -1) << "nothing waits and the read does not block";
  // raise returns after the handler has run, so the byte is already in the pipe and the read that
  // does not block finds it. Each byte is taken before the next signal.
  for (int number : {SIGHUP, SIGTERM, SIGINT}) {
    ::raise(number);
    ASSERT_EQ(::read(*read_end, &byte, 1), 1);
    EXPECT_EQ(byte, static_cast<char>(number));
  }
}

}  // namespace
}  // namespace shell::instance
