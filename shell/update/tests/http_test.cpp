/*
 * Runs the HTTP client against local test servers and checks both sides: the client's result and
 * the requests a server recorded. Some tests that expect a refusal look at the recorded requests
 * too, since an error alone does not show that nothing was sent. Agents are made anew for the
 * calls, after the environment variables a test sets. The proxy parsing test needs no server, as
 * it passes its own variable lookup.
 */
#include "shell/update/http.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "shell/update/tests/support.h"

namespace shell::update {
namespace {

using testing::HttpsServer;

// A proxy value that cannot be used is passed over for the next variable: here an empty one, a
// gopher scheme, a byte that is not UTF-8 and a URL without a host. NO_PROXY differs: once set it
// wins even when empty, so no_proxy does not count.
TEST(ProxyFromEnvironment, FirstReadableVariableInOrder) {
  struct Case {
    std::map<std::string, std::string> variables;
    const char* proxy;
    const char* no_proxy;
  } cases[] = {
      {{}, "", ""},
      {{{"http_proxy", "http://p4:3128"}, {"HTTPS_PROXY", "http://p2:3128"}}, "http://p2:3128", ""},
      {{{"ALL_PROXY", "socks5h://p0:1080"}, {"all_proxy", "http://p1:1"}}, "socks5h://p0:1080", ""},
      {{{"ALL_PROXY", ""}, {"all_proxy", "http://p1:1"}}, "http://p1:1", ""},
      {{{"ALL_PROXY", "gopher://p0:70"}, {"https_proxy", "p3:8080"}}, "p3:8080", ""},
      {{{"ALL_PROXY", "http://\xFF:1"}, {"HTTP_PROXY", "https://p5"}}, "https://p5", ""},
      {{{"ALL_PROXY", "http://"}, {"http_proxy", "http://p6:1"}}, "http://p6:1", ""},
      {{{"NO_PROXY", "a.example,.b.example"}, {"no_proxy", "c.example"}}, "", "a.example,.b.example"},
      {{{"no_proxy", "c.example"}}, "", "c.example"},
      {{{"NO_PROXY", ""}, {"no_proxy", "c.example"}}, "", ""},
  };
  for (const Case& c : cases) {
    ProxySettings settings = proxy_from_environment([&](const char* name) -> const char* {
      auto found = c.variables.find(name);
      // A null pointer stands for an unset variable, as with getenv, and so differs from one that
      // is set but empty.
      return found == c.variables.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(settings.proxy, c.proxy);
    EXPECT_EQ(settings.no_proxy, c.no_proxy);
  }
}

class HttpClientTest : public ::testing::Test {
 protected:
  testing::NetworkEnvironment environment;

  static HttpAgent agent(bool allow_loopback = false) {
    return new_http_agent("orvek-photo/1.2.1 (linux)", allow_loopback);
  }
};

TEST_F(HttpClientTest, ReadsTheBodyAndSendsTheHeaders) {
  HttpsServer server([](const HttpsServer::Request&) { return HttpsServer::Response{200, "{\"ok\": true}"}; });
  const std::array<HttpHeader, 1> headers = {HttpHeader{"Accept", "application/json"}};
  auto response = agent().client->get(server.url("/info.json"), headers, 1024);
  ASSERT_TRUE(response.ok()) << fmt_update_error(response.error());
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, "{\"ok\": true}");
  ASSERT_EQ(server.requests().size(), 1u);
  const auto request = server.requests()[0];
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/info.json");
  // The server's header map has lower-case names, so the lookup does not depend on how the client
  // writes them.
  EXPECT_EQ(request.headers.at("user-agent"), "orvek-photo/1.2.1 (linux)");
  EXPECT_EQ(request.headers.at("accept"), "application/json");
}

TEST_F(HttpClientTest, TheBodyLimitHoldsWhileReading) {
  // A plain answer can announce its length in advance; a chunked one does not, so there the limit
  // has to be counted on the bytes read. 65,536 bytes still pass, and one more fails.
  for (bool chunked : {false, true}) {
    HttpsServer server([&](const HttpsServer::Request& request) {
      HttpsServer::Response response{200, std::string(request.target == "/exact" ? 65536 : 65537, 'x')};
      response.chunked = chunked;
      return response;
    });
    auto exact = agent().client->get(server.url("/exact"), {}, 65536);
    ASSERT_TRUE(exact.ok()) << fmt_update_error(exact.error());
    EXPECT_EQ(exact->body.size(), 65536u);
    auto over = agent().client->get(server.url("/over"), {}, 65536);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error(), UpdateError::network("the answer is longer than 65536 bytes")) << chunked;
  }
}

TEST_F(HttpClientTest, OtherStatusesComeBackWithoutTheirBody) {
  HttpsServer server([](const HttpsServer::Request&) { return HttpsServer::Response{404, std::string(100000, 'n')}; });
  // The body of 100,000 bytes is far over the limit of 16, yet the call succeeds: the limit does
  // not turn another status into an error.
  auto response = agent().client->get(server.url("/missing"), {}, 16);
  ASSERT_TRUE(response.ok()) << fmt_update_error(response.error());
  EXPECT_EQ(response->status, 404);
  EXPECT_TRUE(response->body.empty());
}

TEST_F(HttpClientTest, RedirectsStayOnHttpsAndStopAfterFive) {
  HttpsServer plain([](const HttpsServer::Request&) { return HttpsServer::Response{200, "plain"}; }, false);
  // The handler needs the server's own address, which exists only after construction. The pointer
  // is set before the first request, so the handler does not see it null.
  HttpsServer* self = nullptr;
  HttpsServer server([&](const HttpsServer::Request& request) {
    HttpsServer::Response response{302, ""};
    const std::string& target = request.target;
    if (target == "/to-http") {
      response.headers = {{"Location", plain.url("/")}};
    } else if (target.starts_with("/hop/")) {
      // The prefix "/hop/" has five characters. /hop/5 leads to 4, 3, 2, 1 and 0, five redirects
      // before the 200; /hop/6 needs a sixth and fails.
      const int left = std::stoi(target.substr(5));
      if (left == 0) return HttpsServer::Response{200, "arrived"};
      response.headers = {{"Location", self->url("/hop/" + std::to_string(left - 1))}};
    }
    return response;
  });
  self = &server;

  auto five = agent().client->get(server.url("/hop/5"), {}, 64);
  ASSERT_TRUE(five.ok()) << fmt_update_error(five.error());
  EXPECT_EQ(five->body, "arrived");
  auto six = agent().client->get(server.url("/hop/6"), {}, 64);
  ASSERT_FALSE(six.ok());
  EXPECT_EQ(six.error().kind, UpdateError::Kind::Network);

  // Allowing loopback opens a plain address given by the caller, not one reached by a redirect
  // from HTTPS, so both settings fail here.
  for (bool allow_loopback : {false, true}) {
    auto to_http = agent(allow_loopback).client->get(server.url("/to-http"), {}, 64);
    ASSERT_FALSE(to_http.ok()) << allow_loopback;
    EXPECT_EQ(to_http.error().kind, UpdateError::Kind::Network);
  }
  EXPECT_TRUE(plain.requests().empty());
}

TEST_F(HttpClientTest, PlainHttpOnlyToLoopbackWhenAllowed) {
  HttpsServer plain([](const HttpsServer::Request&) { return HttpsServer::Response{200, "plain"}; }, false);
  auto refused = agent(false).client->get(plain.url("/x"), {}, 64);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, UpdateError::Kind::NotHttps);
  EXPECT_TRUE(plain.requests().empty()) << "refused before any traffic";
  auto allowed = agent(true).client->get(plain.url("/x"), {}, 64);
  ASSERT_TRUE(allowed.ok()) << fmt_update_error(allowed.error());
  EXPECT_EQ(allowed->body, "plain");
}

TEST_F(HttpClientTest, CertificatesAreChecked) {
  HttpsServer server([](const HttpsServer::Request&) { return HttpsServer::Response{200, "secret"}; });
  ::unsetenv("SSL_CERT_FILE");  // the system's trust store does not know the test CA
  auto response = agent().client->get(server.url("/"), {}, 64);
  ASSERT_FALSE(response.ok());
  EXPECT_EQ(response.error().kind, UpdateError::Kind::Network);
  EXPECT_NE(fmt_update_error(response.error()).find("certificate"), std::string::npos)
      << fmt_update_error(response.error());

  ::setenv("SSL_CERT_FILE", testing::test_ca_file().c_str(), 1);
  // With the test CA named in the environment the same server is accepted, here under the name
  // localhost.
  auto by_name = agent().client->get("https://localhost:" + std::to_string(server.port()) + "/", {}, 64);
  ASSERT_TRUE(by_name.ok()) << fmt_update_error(by_name.error());
}

TEST_F(HttpClientTest, TheProxyOfTheEnvironmentIsUsed) {
  HttpsServer server([](const HttpsServer::Request&) { return HttpsServer::Response{200, "direct"}; });
  ::setenv("HTTPS_PROXY", "http://127.0.0.1:1", 1);  // nothing listens there
  auto through_proxy = agent().client->get(server.url("/"), {}, 64);
  ASSERT_FALSE(through_proxy.ok());
  EXPECT_EQ(through_proxy.error().kind, UpdateError::Kind::Network);
  // The client does not fall back to a direct connection when the proxy cannot be reached.
  EXPECT_TRUE(server.requests().empty());

  ::setenv("NO_PROXY", "127.0.0.1", 1);
  // HTTPS_PROXY is still set, so it is the NO_PROXY entry that lets this request go direct.
  auto direct = agent().client->get(server.url("/"), {}, 64);
  ASSERT_TRUE(direct.ok()) << fmt_update_error(direct.error());
  EXPECT_EQ(direct->body, "direct");
}

TEST_F(HttpClientTest, ATransferWithoutDataTimesOut) {
  HttpsServer server([](const HttpsServer::Request&) {
    HttpsServer::Response response{200, "late"};
    response.stall = std::chrono::milliseconds(2500);
    return response;
  });
  HttpClientSettings settings;
  settings.user_agent = "test";
  // The server stalls for 2.5 s, longer than this limit of 1 s, and the limit also appears in the
  // error text.
  settings.idle_timeout = std::chrono::seconds(1);
  auto response = new_http_agent(settings).client->get(server.url("/"), {}, 64);
  ASSERT_FALSE(response.ok());
  EXPECT_EQ(response.error(), UpdateError::network("no data arrived within 1 s"));
}

TEST_F(HttpClientTest, StreamsChunksUntilTheSinkOrTheCallerStops) {
  HttpsServer server([](const HttpsServer::Request&) {
    HttpsServer::Response response{200, std::string(200000, 'd')};
    response.chunked = true;
    return response;
  });
  std::size_t received = 0;
  auto all = agent().client->stream(server.url("/file"), {}, [&](std::string_view chunk) -> std::optional<UpdateError> {
    received += chunk.size();
    return std::nullopt;
  });
  ASSERT_TRUE(all.ok()) << fmt_update_error(all.error());
  EXPECT_EQ(all.value(), 200);
  EXPECT_EQ(received, 200000u);

  // An error from the sink ends the transfer and comes back unchanged, so the caller can tell a
  // full disk from a network failure.
  auto refused = agent().client->stream(server.url("/file"), {}, [](std::string_view) -> std::optional<UpdateError> {
    return UpdateError::file("No space left on device");
  });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), UpdateError::file("No space left on device"));

  // The last argument is asked whether to stop. It says yes at once, so the result is Cancelled
  // although the sink accepts what it gets.
  auto cancelled = agent().client->stream(
      server.url("/file"), {}, [](std::string_view) -> std::optional<UpdateError> { return std::nullopt; },
      [] { return true; });
  ASSERT_FALSE(cancelled.ok());
  EXPECT_EQ(cancelled.error(), UpdateError::of(UpdateError::Kind::Cancelled));
}

}  // namespace
}  // namespace shell::update
