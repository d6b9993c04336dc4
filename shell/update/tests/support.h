#pragma once
// A test environment for the HTTPS client: the test CA trusted through
// SSL_CERT_FILE, and no proxy from the machine's environment.

#include <cstdlib>

#include "shell/tests/support.h"
#include "shell/update/tests/https_server.h"

namespace shell::update::testing {

class NetworkEnvironment {
 public:
  NetworkEnvironment() {
    for (const char* name : {"SSL_CERT_DIR", "ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY",
                             "http_proxy", "NO_PROXY", "no_proxy"})
      ::unsetenv(name);
    ::setenv("SSL_CERT_FILE", test_ca_file().c_str(), 1);
  }

 private:
  shell::testing::EnvironmentGuard saved_{"SSL_CERT_FILE", "SSL_CERT_DIR", "ALL_PROXY",  "all_proxy", "HTTPS_PROXY",
                                          "https_proxy",   "HTTP_PROXY",   "http_proxy", "NO_PROXY",  "no_proxy"};
};

}  // namespace shell::update::testing
