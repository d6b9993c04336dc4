/*
 * Runs a real InstanceServer on a Unix socket and checks both its answer and what it lets through.
 * The server answers on the test's own thread, so each client runs in a second thread while the
 * main one processes Qt events until the client has finished. Accepted paths come out of the
 * received channel, which the tests read after the exchange: a good request must be there, a
 * refused one must have left nothing.
 */
#include "shell/app/instance_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTest>

#include <cstdio>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "shell/app/tests/application.h"
#include "shell/instance.h"
#include "shell/tests/support.h"

namespace shell::app {
namespace {

namespace fs = std::filesystem;

// A served socket in an open folder, so that another user can reach it and
// only the server's own check stands in the way.
class InstanceServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::application();
    folder = home.root() / "open";
    fs::create_directories(folder);
    ::chmod(home.root().c_str(), 0755);
    ::chmod(folder.c_str(), 0777);
    socket_path = folder / "instance";
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un name{};
    name.sun_family = AF_UNIX;
    std::strcpy(name.sun_path, socket_path.c_str());
    // bind creates the socket file with the umask taken off its mode, so the mode can be widened
    // only afterwards; on Linux a client needs write permission on the file to connect.
    ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&name), sizeof name), 0);
    ::chmod(socket_path.c_str(), 0777);
    ASSERT_EQ(::listen(listener.get(), 4), 0);
    auto channel = make_channel<PathList>();
    received = std::move(channel.receiver);
    auto served = InstanceServer::serve(std::move(listener), std::move(channel.sender));
    ASSERT_TRUE(served) << served.error().message;
    server = std::move(*served);
  }

  // Sends raw bytes from a thread (the server answers on this one) and
  // gives the answer byte, or -1 when the connection ended without one.
  int exchange(const std::string& bytes, std::size_t split = std::string::npos) {
    // Polled while the main thread serves, so it is atomic.
    std::atomic<int> answer{-2};
    // The answer stays at -2 while the client runs, which keeps the event loop below going. -3
    // marks a failed connect, apart from the -1 of a server that hung up.
    std::thread client([&] {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un name{};
      name.sun_family = AF_UNIX;
      std::strcpy(name.sun_path, socket_path.c_str());
      if (::connect(fd, reinterpret_cast<sockaddr*>(&name), sizeof name) != 0) {
        answer = -3;
        ::close(fd);
        return;
      }
      const std::size_t first = std::min(split, bytes.size());
      ::send(fd, bytes.data(), first, MSG_NOSIGNAL);
      if (first < bytes.size()) {
        // The pause gives the server time to see the first part alone; a split of 2 cuts through
        // the four-byte length.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::send(fd, bytes.data() + first, bytes.size() - first, MSG_NOSIGNAL);
      }
      char byte = 0;
      // Limits the wait to five seconds: a server that stays silent gives -1 and not a hung test.
      timeval limit{5, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      answer = ::recv(fd, &byte, 1, 0) == 1 ? byte : -1;
      ::close(fd);
    });
    while (answer == -2) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    client.join();
    return answer.load();
  }

  shell::testing::TempHome home;
  fs::path folder;
  fs::path socket_path;
  Receiver<PathList> received;
  // Declared last and so destroyed first, before the receiver and the temporary home.
  std::unique_ptr<InstanceServer> server;
};

TEST_F(InstanceServerTest, AWellFormedRequestOfTheSameUserIsTaken) {
  EXPECT_EQ(exchange(instance::encode_open_request({"/tmp/a b.jpg", "/tmp/c.png"})), instance::kTaken);
  EXPECT_EQ(received.try_recv(), std::optional<PathList>(PathList{"/tmp/a b.jpg", "/tmp/c.png"}));
  // A request sent in pieces is put together.
  const std::string message = instance::encode_open_request({"/tmp/d.jpg"});
  EXPECT_EQ(exchange(message, 2), instance::kTaken);
  EXPECT_EQ(received.try_recv(), std::optional<PathList>(PathList{"/tmp/d.jpg"}));
}

// Puts the body's length before it as four bytes, highest first, so a test can send a body the
// real encoder would not make: "hello" gets 00 00 00 05.
std::string frame(const std::string& body) {
  std::string header(4, '\0');
  for (int i = 0; i < 4; ++i) header[static_cast<std::size_t>(i)] = static_cast<char>(body.size() >> (24 - 8 * i));
  return header + body;
}

TEST_F(InstanceServerTest, MalformedAndOversizedRequestsAreRefused) {
  EXPECT_EQ(exchange(frame("hello")), instance::kRefused);
  EXPECT_EQ(exchange(frame("{\"open\":[\"a.jpg\"]}")), instance::kRefused) << "a relative path";
  EXPECT_EQ(exchange(frame("{\"open\":[\"file:///a\"],\"run\":\"x\"}")), instance::kRefused);
  // A header announcing 2147483647 bytes with no body after it: the refusal has to come from the
  // length alone.
  EXPECT_EQ(exchange(std::string("\x7f\xff\xff\xff", 4)), instance::kRefused) << "longer than the limit";
  EXPECT_EQ(received.try_recv(), std::nullopt) << "nothing reached the window";
}

TEST_F(InstanceServerTest, AnotherUserIsRefused) {
  if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv") || !fs::exists("/usr/bin/python3"))
    GTEST_SKIP() << "needs root and setpriv to act as another user";
  // The message file is read by the client before it changes user.
  const fs::path message_file = folder / "message";
  {
    const std::string message = instance::encode_open_request({"/tmp/planted.jpg"});
    FILE* out = std::fopen(message_file.c_str(), "wb");
    std::fwrite(message.data(), 1, message.size(), out);
    std::fclose(out);
    ::chmod(message_file.c_str(), 0644);
  }
  // Goes inside double quotes on the shell's command line, so the script itself uses only single
  // quotes. A reset or a timeout in recv prints "none", as an ordinary end of the connection does.
  const std::string script =
      "import socket,sys\n"
      "data=open(sys.argv[2],'rb').read()\n"
      "s=socket.socket(socket.AF_UNIX)\n"
      "s.settimeout(5)\n"
      "s.connect(sys.argv[1])\n"
      "s.sendall(data)\n"
      "try:\n  got=s.recv(1)\nexcept Exception:\n  got=b''\n"
      "print('answer', got.hex() if got else 'none')\n";
  // setpriv switches the user before it starts Python, so the script opens the message file as
  // that user and needs the 0644 set above. Error output is merged in, so a failed connect shows
  // up in the comparison.
  const std::string command = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 -c \"" +
                              script + "\" " + socket_path.string() + " " + message_file.string() + " 2>&1";
  std::string output;
  std::atomic<bool> done{false};
  std::thread client([&] {
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    if (pipe != nullptr) ::pclose(pipe);
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // output is a plain string that the client thread fills; it is read only after this join.
  client.join();
  EXPECT_EQ(output, "answer none\n") << "the connection ends without an answer";
  EXPECT_EQ(received.try_recv(), std::nullopt) << "another user's paths never reach the window";
}

}  // namespace
}  // namespace shell::app
