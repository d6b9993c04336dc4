#pragma once
// A loopback HTTPS model server for tests: serves the bodies it was given
// under <name>/<version>/<file>, scripted answers for the rest, and the test
// environment that trusts its certificate.

#include <map>
#include <mutex>
#include <string>

#include "shell/tests/support.h"
#include "shell/update/tests/https_server.h"
#include "shell/update/tests/support.h"

namespace shell::ml::testing {

using update::testing::HttpsServer;

class ModelServer {
 public:
  ModelServer()
      : server_([this](const HttpsServer::Request& request) { return answer(request); }) {}

  std::string base_url() const { return server_.url("/models"); }
  HttpsServer& server() { return server_; }

  void serve(const std::string& path, std::string body) { set(path, HttpsServer::Response{200, std::move(body)}); }
  void set(const std::string& path, HttpsServer::Response response) {
    std::lock_guard guard(lock_);
    responses_[path] = std::move(response);
  }
  std::vector<std::string> requested() const {
    std::vector<std::string> targets;
    for (const auto& request : server_.requests()) targets.push_back(request.target);
    return targets;
  }

 private:
  HttpsServer::Response answer(const HttpsServer::Request& request) {
    std::lock_guard guard(lock_);
    auto found = responses_.find(request.target);
    if (found == responses_.end()) return HttpsServer::Response{404, "not here"};
    return found->second;
  }

  update::testing::NetworkEnvironment network_;
  mutable std::mutex lock_;
  std::map<std::string, HttpsServer::Response> responses_;
  HttpsServer server_;
};

}  // namespace shell::ml::testing
