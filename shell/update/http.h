#pragma once
// The HTTPS client of the update check and the model downloads (libcurl).
// Server certificates are checked against the operating system's trust
// store (OpenSSL's default places, which SSL_CERT_FILE and SSL_CERT_DIR may
// name); connecting gives up after 15 s and a transfer after 60 s without
// data; at most 5 redirects are followed, each to an https:// address; the
// proxy comes from the environment. Plain http:// is refused unless the
// agent allows loopback addresses. Each request runs on its caller's thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "shell/update/error.h"

namespace shell::update {

struct HttpHeader {
  std::string_view name;
  std::string_view value;
};

struct HttpResponse {
  std::uint16_t status = 0;
  std::string body;  // read only for status 200
};

// The proxy the environment names: the first of ALL_PROXY, all_proxy,
// HTTPS_PROXY, https_proxy, HTTP_PROXY, http_proxy that holds a readable
// proxy address (UTF-8, a scheme the client knows or none, a host), and the
// hosts of NO_PROXY (or no_proxy when NO_PROXY is unset) reached directly.
struct ProxySettings {
  std::string proxy;     // empty: connect directly
  std::string no_proxy;  // comma-separated hosts
};
ProxySettings proxy_from_environment(const std::function<const char*(const char*)>& get_variable);
ProxySettings proxy_from_environment();

struct HttpClientSettings {
  std::string user_agent;
  bool allow_loopback = false;
  ProxySettings proxy;
  std::chrono::milliseconds connect_timeout{15'000};
  std::chrono::milliseconds idle_timeout{60'000};
  long max_redirects = 5;
  // Bytes the client reads at a time; 0 keeps libcurl's own size.
  long receive_buffer = 0;
};

class HttpClient {
 public:
  explicit HttpClient(HttpClientSettings settings);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  const HttpClientSettings& settings() const { return settings_; }

  // A GET whose body is read whole when the status is 200, failing as
  // Network while reading once it grows past `body_limit` bytes. Any other
  // status is handed back at once, without its body.
  base::Result<HttpResponse, UpdateError> get(std::string_view url, std::span<const HttpHeader> headers,
                                              std::size_t body_limit) const;

  // A GET whose body, for status 200, goes to `on_data` chunk by chunk; an
  // error it returns ends the transfer with that error. `cancelled` is asked
  // about once a second and on every chunk; when it answers true the
  // transfer ends as Cancelled. Gives the status.
  using DataSink = std::function<std::optional<UpdateError>(std::string_view chunk)>;
  base::Result<std::uint16_t, UpdateError> stream(std::string_view url, std::span<const HttpHeader> headers,
                                                  const DataSink& on_data,
                                                  const std::function<bool()>& cancelled = {}) const;

 private:
  struct Shared;
  HttpClientSettings settings_;
  std::unique_ptr<Shared> shared_;  // connections, TLS sessions and names kept between requests
};

// The client and the loopback switch it was made with; callers test their
// addresses with is_allowed_url and the same switch.
struct HttpAgent {
  std::shared_ptr<const HttpClient> client;
  bool allow_loopback = false;
};

// A client sending `user_agent`, with the proxy of the environment.
HttpAgent new_http_agent(std::string_view user_agent, bool allow_loopback);
HttpAgent new_http_agent(HttpClientSettings settings);

}  // namespace shell::update
