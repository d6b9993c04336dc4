/*
 * Runs a loopback HTTP or HTTPS server on its own thread and makes the certificates it needs. The
 * first call of credentials() builds a CA and a server certificate signed by it and writes both as
 * PEM files, which the constructor loads and test_ca_file() hands to clients. The constructor has
 * the socket listening before it starts serve(), which passes one connection at a time to
 * answer(). Tests and the server thread share requests_ under lock_. The destructor wakes serve()
 * through a pipe and joins it before it frees what the thread uses.
 */
#include "shell/update/tests/https_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace shell::update::testing {
namespace {

struct Credentials {
  std::filesystem::path folder;
  std::filesystem::path ca_file;
  std::filesystem::path certificate_file;
  std::filesystem::path key_file;
};

void require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

// The context tells OpenSSL which certificates "hash" and "keyid" refer to: the first hashes the
// subject's public key, the second copies the issuer's key identifier, so both must already be
// set.
void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  require(extension != nullptr, "extension");
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

// A null issuer makes a self-signed CA; otherwise the result is a server certificate signed with
// issuer_key. The public key and names are set before the extensions, and the signature comes last
// because it covers all of them. The caller owns the result.
X509* make_certificate(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key, long serial) {
  X509* cert = X509_new();
  // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 30L * 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509* signer = issuer != nullptr ? issuer : cert;
  X509_set_issuer_name(cert, X509_get_subject_name(signer));
  if (issuer == nullptr) {
    add_extension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    add_extension(cert, cert, NID_subject_key_identifier, "hash");
  } else {
    add_extension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(cert, signer, NID_key_usage, "critical,digitalSignature");
    add_extension(cert, signer, NID_ext_key_usage, "serverAuth");
    add_extension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    add_extension(cert, signer, NID_authority_key_identifier, "keyid");
  }
  require(X509_sign(cert, issuer_key != nullptr ? issuer_key : key, EVP_sha256()) > 0, "signature");
  return cert;
}

void write_pem(const std::filesystem::path& path, X509* cert, EVP_PKEY* key) {
  FILE* file = std::fopen(path.c_str(), "w");
  require(file != nullptr, "file");
  if (cert != nullptr) PEM_write_X509(file, cert);
  if (key != nullptr) PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(file);
}

const Credentials& credentials() {
  // The static runs the lambda once per process, and a concurrent first caller waits for it, so
  // servers and clients in one test program share the same CA.
  static const Credentials made = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "lf-test-ca-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so the paths below are built after it.
    require(::mkdtemp(pattern.data()) != nullptr, "folder");
    Credentials c{pattern, std::filesystem::path(pattern) / "ca.pem", std::filesystem::path(pattern) / "server.pem",
                  std::filesystem::path(pattern) / "server-key.pem"};
    EVP_PKEY* ca_key = EVP_EC_gen("P-256");
    EVP_PKEY* server_key = EVP_EC_gen("P-256");
    require(ca_key != nullptr && server_key != nullptr, "keys");
    X509* ca = make_certificate(ca_key, "Lumenfold Test CA", nullptr, nullptr, 1);
    X509* server = make_certificate(server_key, "127.0.0.1", ca, ca_key, 2);
    write_pem(c.ca_file, ca, nullptr);
    write_pem(c.certificate_file, server, nullptr);
    write_pem(c.key_file, nullptr, server_key);
    X509_free(server);
    X509_free(ca);
    EVP_PKEY_free(server_key);
    EVP_PKEY_free(ca_key);
    // The folder is removed when the test program ends.
    std::atexit([] { std::filesystem::remove_all(credentials().folder); });
    return c;
  }();
  return made;
}

// One call may take just part of the bytes, so the sent part is cut off the front and the loop
// goes on with the rest. False means that the caller should stop writing.
bool send_all(SSL* ssl, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const int sent = ssl != nullptr ? SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size()))
                                    : static_cast<int>(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL));
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

const std::filesystem::path& test_ca_file() { return credentials().ca_file; }

// SIGPIPE is ignored for the whole process, because SSL_write takes no MSG_NOSIGNAL and a client
// that hangs up could otherwise end the test program.
HttpsServer::HttpsServer(Handler handler, bool tls) : handler_(std::move(handler)), tls_(tls) {
  ::signal(SIGPIPE, SIG_IGN);
  if (tls_) {
    const Credentials& c = credentials();
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    require(context != nullptr, "context");
    require(SSL_CTX_use_certificate_file(context, c.certificate_file.c_str(), SSL_FILETYPE_PEM) == 1, "certificate");
    require(SSL_CTX_use_PrivateKey_file(context, c.key_file.c_str(), SSL_FILETYPE_PEM) == 1, "key");
    context_ = context;
  }
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The zeroed port makes the kernel choose a free one, and getsockname below reads it back for
  // port_.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  require(::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
  require(::listen(listen_fd_, 16) == 0, "listen");
  socklen_t length = sizeof address;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  require(::pipe(wake_) == 0, "pipe");
  thread_ = std::thread([this] { serve(); });
}

// The byte in the pipe makes poll return in serve(). An answer already under way is finished
// first, so the join can wait for a handler or a stall; the descriptors and the context are
// released after it.
HttpsServer::~HttpsServer() {
  (void)::write(wake_[1], "x", 1);
  thread_.join();
  ::close(listen_fd_);
  ::close(wake_[0]);
  ::close(wake_[1]);
  if (context_ != nullptr) SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

std::string HttpsServer::url(std::string_view path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<HttpsServer::Request> HttpsServer::requests() const {
  std::lock_guard guard(lock_);
  return requests_;
}

void HttpsServer::serve() {
  for (;;) {
    pollfd waits[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) continue;
    if (waits[1].revents != 0) return;
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    answer(fd);
    ::close(fd);
  }
}

void HttpsServer::answer(int fd) {
  SSL* ssl = nullptr;
  if (tls_) {
    ssl = SSL_new(static_cast<SSL_CTX*>(context_));
    SSL_set_fd(ssl, fd);
    // A client that breaks off the handshake ends up here and is not recorded. The error queue
    // belongs to the thread, which also serves later connections, so it is emptied.
    if (SSL_accept(ssl) != 1) {
      SSL_free(ssl);
      ERR_clear_error();
      return;
    }
  }
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    const int got =
        ssl != nullptr ? SSL_read(ssl, buffer, sizeof buffer) : static_cast<int>(::recv(fd, buffer, sizeof buffer, 0));
    if (got <= 0) break;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  Request request;
  std::size_t line_end = head.find("\r\n");
  const std::string first = head.substr(0, line_end);
  const std::size_t space = first.find(' ');
  request.method = first.substr(0, space);
  // For "GET /x HTTP/1.1" the spaces are at 3 and 6, so the target has 6 - 3 - 1 = 2 characters,
  // "/x".
  request.target = first.substr(space + 1, first.rfind(' ') - space - 1);
  // line_end stays on the CRLF before the line being read, so two CRLFs in a row give an empty
  // line, the end of the headers.
  while (line_end != std::string::npos) {
    const std::size_t next = head.find("\r\n", line_end + 2);
    const std::string line = head.substr(line_end + 2, next - line_end - 2);
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos)
      request.headers[lower(line.substr(0, colon))] = line.substr(line.find_first_not_of(' ', colon + 1));
    line_end = next;
  }
  {
    // Recorded before the answer is sent, so a test that has its response finds the request in
    // requests().
    std::lock_guard guard(lock_);
    requests_.push_back(request);
  }

  // Called on the server thread with lock_ released, so the handler may itself call requests().
  const Response response = handler_(request);
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " Test\r\n";
  for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
  out += response.chunked ? "Transfer-Encoding: chunked\r\n"
                          : "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  out += "Connection: close\r\n\r\n";
  bool sent = send_all(ssl, fd, out);
  if (sent && response.stall.count() > 0) {
    // The pause ends early when the client hangs up.
    pollfd wait{fd, POLLRDHUP, 0};
    ::poll(&wait, 1, static_cast<int>(response.stall.count()));
  }
  if (sent && response.chunked) {
    // A body of 5000 bytes goes out as 4096 bytes after "1000" and 904 after "388", the sizes in
    // hex. No piece is empty, since a zero size ends the body.
    for (std::size_t at = 0; sent && at < response.body.size(); at += 4096) {
      const std::string piece = response.body.substr(at, 4096);
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
      sent = send_all(ssl, fd, size) && send_all(ssl, fd, piece) && send_all(ssl, fd, "\r\n");
    }
    if (sent) send_all(ssl, fd, "0\r\n\r\n");
  } else if (sent) {
    send_all(ssl, fd, response.body);
  }
  if (ssl != nullptr) {
    SSL_shutdown(ssl);
    SSL_free(ssl);
    ERR_clear_error();
  }
}

}  // namespace shell::update::testing
