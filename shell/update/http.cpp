/*
 * Runs blocking GET requests through libcurl. HttpClient::get and HttpClient::stream each fill a
 * Transfer and pass it to perform, which sets up an easy handle, runs it and turns the outcome
 * into a status or an UpdateError. While it runs, on_header, on_body and on_progress record
 * activity in the Transfer and can end the request, leaving the reason there for perform to read.
 * Requests of one client share connections, TLS sessions and name lookups through Shared, which
 * must outlive them.
 */
#include "shell/update/http.h"

#include <curl/curl.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <mutex>

#include "json/utf8.h"
#include "shell/update/url.h"

namespace shell::update {
namespace {

void initialise_curl() {
  // curl_global_init is not thread-safe; a function-local static runs it once.
  static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)code;
}

// A null path counts as missing. stat follows symbolic links, so a link to a regular file or
// folder is accepted.
bool exists(const char* path, bool folder) {
  struct stat info {};
  return path != nullptr && ::stat(path, &info) == 0 && (folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode));
}

// The operating system's trust store as OpenSSL finds it, so the program
// keeps no list of its own and the usual variables can point elsewhere.
struct TrustStore {
  std::string file;
  std::string folder;
};

TrustStore find_trust_store() {
  TrustStore found;
  // A variable that is set replaces the default even if it names nothing usable; the field then
  // stays empty and perform leaves libcurl's own setting in place.
  const char* file = std::getenv(X509_get_default_cert_file_env());
  if (file == nullptr) file = X509_get_default_cert_file();
  const char* folder = std::getenv(X509_get_default_cert_dir_env());
  if (folder == nullptr) folder = X509_get_default_cert_dir();
  if (exists(file, false)) found.file = file;
  if (exists(folder, true)) found.folder = folder;
  return found;
}

bool readable_proxy(const char* value) {
  if (value == nullptr || value[0] == '\0' || !json::utf8_valid(value)) return false;
  CURLU* url = curl_url();
  if (url == nullptr) return false;
  bool readable = false;
  if (curl_url_set(url, CURLUPART_URL, value, CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_HOST, &host, 0) == CURLUE_OK && host[0] != '\0') {
      const std::string_view s = scheme;
      readable = s == "http" || s == "https" || s == "socks4" || s == "socks4a" || s == "socks5" || s == "socks5h";
    }
    // Strings from curl_url_get belong to the caller. Either may still be null if a lookup failed,
    // which curl_free accepts.
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(url);
  return readable;
}

// One request in flight: what the callbacks need and what they found.
struct Transfer {
  CURL* easy = nullptr;
  const HttpClientSettings* settings = nullptr;
  std::size_t body_limit = 0;
  std::string body;
  const HttpClient::DataSink* sink = nullptr;  // null: collect into body
  const std::function<bool()>* cancelled = nullptr;
  std::optional<UpdateError> stop;  // why we ended the transfer ourselves
  // Kept apart from `stop` because perform reports this ending as a plain status, not as an error.
  bool stopped_for_status = false;
  // Starts at construction, so a server that never answers is also measured against the idle
  // timeout.
  std::chrono::steady_clock::time_point last_data = std::chrono::steady_clock::now();
  curl_off_t last_down = 0;
  curl_off_t last_up = 0;

  // Covers three cases: no pointer (get), a pointer to an empty function (stream's default
  // argument) and a real callback. Only the last can answer true.
  bool is_cancelled() const { return cancelled != nullptr && *cancelled && (*cancelled)(); }
};

// Headers count as arriving data. The full length must be returned, since libcurl takes any other
// value as a failure and aborts.
std::size_t on_header(char*, std::size_t size, std::size_t count, void* user) {
  static_cast<Transfer*>(user)->last_data = std::chrono::steady_clock::now();
  return size * count;
}

// Called by libcurl for each piece of body. Returning less than the given length makes
// curl_easy_perform fail with a write error, so each early exit first records its reason in the
// transfer, where perform looks before it considers the libcurl code.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  transfer->last_data = std::chrono::steady_clock::now();
  long status = 0;
  curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) {
    // The caller reads only the status of such an answer.
    transfer->stopped_for_status = true;
    return 0;
  }
  if (transfer->is_cancelled()) {
    transfer->stop = UpdateError::of(UpdateError::Kind::Cancelled);
    return 0;
  }
  // The view is valid only during this call; a sink that needs the bytes later must copy them.
  const std::string_view chunk(data, length);
  if (transfer->sink != nullptr) {
    if (auto error = (*transfer->sink)(chunk)) {
      transfer->stop = std::move(error);
      return 0;
    }
    return length;
  }
  // Tested before appending, so the body never exceeds the limit. With a limit of 100 and 90 bytes
  // held, 10 more are accepted and 11 end the transfer.
  if (transfer->body.size() + length > transfer->body_limit) {
    transfer->stop =
        UpdateError::network("the answer is longer than " + std::to_string(transfer->body_limit) + " bytes");
    return 0;
  }
  transfer->body.append(chunk);
  return length;
}

// libcurl calls this regularly even when nothing arrives, so a silent connection can still time
// out or be cancelled although on_body is not running. A nonzero return aborts the transfer.
int on_progress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
  auto* transfer = static_cast<Transfer*>(user);
  const auto now = std::chrono::steady_clock::now();
  // Any change counts as activity, not just growth, because the counters can start again when a
  // redirect is followed.
  if (down != transfer->last_down || up != transfer->last_up) {
    transfer->last_down = down;
    transfer->last_up = up;
    transfer->last_data = now;
  } else if (now - transfer->last_data >= transfer->settings->idle_timeout) {
    // Only the message is rounded down to whole seconds: a timeout of 1500 ms is applied in full
    // but reported as 1 s.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(transfer->settings->idle_timeout).count();
    transfer->stop = UpdateError::network("no data arrived within " + std::to_string(seconds) + " s");
    return 1;
  }
  // Asked after the idle test, so a transfer that is both overdue and cancelled ends with the
  // Network error.
  if (transfer->is_cancelled()) {
    transfer->stop = UpdateError::of(UpdateError::Kind::Cancelled);
    return 1;
  }
  return 0;
}

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  void add(std::string_view name, std::string_view value) {
    const std::string line = std::string(name) + ": " + std::string(value);
    // curl_slist_append returns null on failure and leaves the old list intact, so the old head is
    // kept for the destructor to free.
    if (curl_slist* grown = curl_slist_append(list, line.c_str())) list = grown;
  }
};

}  // namespace

// The lookup is a parameter, so the variables can come from somewhere other than the process
// environment. An unset, empty or unreadable value does not end the search: with ALL_PROXY empty
// and HTTPS_PROXY readable, HTTPS_PROXY is used.
ProxySettings proxy_from_environment(const std::function<const char*(const char*)>& get_variable) {
  ProxySettings settings;
  for (const char* name : {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"}) {
    const char* value = get_variable(name);
    if (readable_proxy(value)) {
      settings.proxy = value;
      break;
    }
  }
  const char* no_proxy = get_variable("NO_PROXY");
  // Only an unset NO_PROXY falls through; one set to an empty text still hides no_proxy.
  if (no_proxy == nullptr) no_proxy = get_variable("no_proxy");
  if (no_proxy != nullptr && json::utf8_valid(no_proxy)) settings.no_proxy = no_proxy;
  return settings;
}

ProxySettings proxy_from_environment() {
  return proxy_from_environment([](const char* name) { return static_cast<const char*>(std::getenv(name)); });
}

// The share handle lets requests of one client reuse connections, TLS
// sessions and name lookups; libcurl asks for a lock around each use.
struct HttpClient::Shared {
  // Looked up once per client, so later changes to the environment do not affect it.
  TrustStore store = find_trust_store();
  CURLSH* share = nullptr;
  // One mutex per kind of shared data, indexed by the curl_lock_data value, so work on the DNS
  // cache does not block work on connections.
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

  Shared() {
    share = curl_share_init();
    // Without a share handle the client still works: perform skips CURLOPT_SHARE and requests
    // simply reuse nothing.
    if (share == nullptr) return;
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Shared::lock);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Shared::unlock);
    // libcurl keeps this address for the lock callbacks, so a Shared must not move; HttpClient
    // holds it by unique_ptr.
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  }
  // The share is released in the destructor body, before the members go, because libcurl may still
  // take the locks during cleanup.
  ~Shared() {
    if (share != nullptr) curl_share_cleanup(share);
  }

  // The access kind is ignored: readers take the mutex exclusively too.
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Shared*>(user)->locks[static_cast<std::size_t>(data)].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<Shared*>(user)->locks[static_cast<std::size_t>(data)].unlock();
  }
};

// Shared is made in the body rather than the initialiser list because it creates a libcurl handle,
// and the global initialisation has to come first.
HttpClient::HttpClient(HttpClientSettings settings) : settings_(std::move(settings)) {
  initialise_curl();
  shared_ = std::make_unique<Shared>();
}

// Defined here because destroying the unique_ptr needs the complete type of Shared.
HttpClient::~HttpClient() = default;

namespace {

// Runs one GET with the client's settings; the transfer says where the body goes.
base::Result<std::uint16_t, UpdateError> perform(const HttpClientSettings& settings, const TrustStore& store,
                                                 CURLSH* share, std::string_view url,
                                                 std::span<const HttpHeader> headers, Transfer& transfer) {
  // Covers only the address passed in; redirect targets are limited by CURLOPT_REDIR_PROTOCOLS_STR
  // below.
  if (!is_allowed_url(url, settings.allow_loopback)) return base::fail(UpdateError::of(UpdateError::Kind::NotHttps));
  CURL* easy = curl_easy_init();
  if (easy == nullptr) return base::fail(UpdateError::network("the HTTPS client could not start"));
  transfer.easy = easy;
  transfer.settings = &settings;

  const std::string address(url);
  // libcurl keeps the list's pointer without copying it, so the list must live until the request
  // is over. The same holds for error_text.
  HeaderList header_list;
  for (const HttpHeader& header : headers) header_list.add(header.name, header.value);
  char error_text[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
  curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.user_agent.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, header_list.list);
  // Keeps libcurl from using signals for timeouts, which would be unsuitable when requests run on
  // several threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connect_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, settings.max_redirects);
  if (settings.receive_buffer > 0) curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, settings.receive_buffer);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, settings.allow_loopback ? "http,https" : "https");
  // Stays https even when loopback is allowed, so http can be used for the first address only.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 requires the certificate to match the host name, in addition to the chain check
  // above.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!store.file.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, store.file.c_str());
  if (!store.folder.empty()) curl_easy_setopt(easy, CURLOPT_CAPATH, store.folder.c_str());
  // An empty proxy keeps libcurl from reading the environment itself.
  curl_easy_setopt(easy, CURLOPT_PROXY, settings.proxy.proxy.c_str());
  if (!settings.proxy.no_proxy.empty()) curl_easy_setopt(easy, CURLOPT_NOPROXY, settings.proxy.no_proxy.c_str());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &on_progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
  // Progress calls are off by default; without this line on_progress would never run, and neither
  // would the idle timeout.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_text);
  if (share != nullptr) curl_easy_setopt(easy, CURLOPT_SHARE, share);

  const CURLcode code = curl_easy_perform(easy);
  long status = 0;
  // Must be read before the cleanup, which frees the handle and its information.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(easy);
  transfer.easy = nullptr;

  // Our own endings are tested before the libcurl code, because they also make it an error. A 404
  // with a body stops in on_body with a write error and returns 404 here; a 404 without a body
  // finishes normally and returns through the last line.
  if (transfer.stopped_for_status) return static_cast<std::uint16_t>(status);
  if (transfer.stop) return base::fail(std::move(*transfer.stop));
  // error_text holds the more specific message but may be empty, in which case the general text
  // for the code is used.
  if (code != CURLE_OK)
    return base::fail(UpdateError::network(error_text[0] != '\0' ? error_text : curl_easy_strerror(code)));
  return static_cast<std::uint16_t>(status);
}

}  // namespace

base::Result<HttpResponse, UpdateError> HttpClient::get(std::string_view url, std::span<const HttpHeader> headers,
                                                        std::size_t body_limit) const {
  Transfer transfer;
  transfer.body_limit = body_limit;
  auto status = perform(settings_, shared_->store, shared_->share, url, headers, transfer);
  if (!status) return base::fail(std::move(status.error()));
  HttpResponse response{status.value(), {}};
  if (response.status == 200) response.body = std::move(transfer.body);
  return response;
}

base::Result<std::uint16_t, UpdateError> HttpClient::stream(std::string_view url, std::span<const HttpHeader> headers,
                                                            const DataSink& on_data,
                                                            const std::function<bool()>& cancelled) const {
  // The transfer only points at the caller's functions, which is enough because perform returns
  // before they go out of scope. Chunks already passed to `on_data` are not taken back if the
  // transfer fails later, so the caller must discard partial data.
  Transfer transfer;
  transfer.sink = &on_data;
  transfer.cancelled = &cancelled;
  return perform(settings_, shared_->store, shared_->share, url, headers, transfer);
}

HttpAgent new_http_agent(HttpClientSettings settings) {
  // Read before the settings are moved into the client.
  const bool allow_loopback = settings.allow_loopback;
  return HttpAgent{std::make_shared<const HttpClient>(std::move(settings)), allow_loopback};
}

HttpAgent new_http_agent(std::string_view user_agent, bool allow_loopback) {
  HttpClientSettings settings;
  settings.user_agent = std::string(user_agent);
  settings.allow_loopback = allow_loopback;
  settings.proxy = proxy_from_environment();
  return new_http_agent(std::move(settings));
}

}  // namespace shell::update
