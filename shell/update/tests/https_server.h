#pragma once
// A small HTTPS server on the loopback address for tests, with a test CA and
// a server certificate for 127.0.0.1 and localhost made when first needed.
// It answers one connection at a time through a handler and records each
// request. Clients trust it through SSL_CERT_FILE (test_ca_file()).

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace shell::update::testing {

// The PEM file of the test CA, written once per process.
const std::filesystem::path& test_ca_file();

class HttpsServer {
 public:
  struct Request {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // names lower-cased
  };
  struct Response {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool chunked = false;                // no Content-Length; the body in chunks
    std::chrono::milliseconds stall{0};  // a pause after the headers
  };
  using Handler = std::function<Response(const Request&)>;

  // `tls` false serves plain HTTP.
  explicit HttpsServer(Handler handler, bool tls = true);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  int port() const { return port_; }
  // "https://127.0.0.1:<port>" followed by the path.
  std::string url(std::string_view path) const;
  std::vector<Request> requests() const;

 private:
  void serve();
  void answer(int fd);

  Handler handler_;
  bool tls_;
  int listen_fd_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  void* context_ = nullptr;  // SSL_CTX
  mutable std::mutex lock_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace shell::update::testing
