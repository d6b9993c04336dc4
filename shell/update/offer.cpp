/*
 * Turns one HTTP answer into an offer, no offer or an error. The fetch functions check the address
 * and the status, then hand the body to judge_update_information, which stops at the first check
 * that fails. Its order matters: the signature is verified over the decoded manifest bytes before
 * these are parsed, so version, files and notes are read only from bytes that a listed key has
 * signed. Nothing is kept between calls.
 */
#include "shell/update/offer.h"

#include <array>
#include <vector>

#include "base/base64.h"
#include "shell/app_info.h"
#include "shell/update/information.h"
#include "shell/update/signature.h"
#include "shell/update/url.h"
#include "shell/version.h"

namespace shell::update {
namespace {

// The span points into `text` and copies nothing, so the text must outlive it.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

base::Unexpected<UpdateError> failed(UpdateError::Kind kind) { return base::fail(UpdateError::of(kind)); }

}  // namespace

std::string update_user_agent() {
  return std::string(app_info().server_name) + "/" + std::string(kAppVersion) + " (" + std::string(kUpdatePlatform) +
         ")";
}

UpdateCheckResult judge_update_information(std::string_view body, const UpdateSource& source, std::string_view product,
                                           Version running) {
  auto envelope = read_envelope(body);
  if (!envelope) return base::fail(std::move(envelope.error()));

  const UpdateKey* key = nullptr;
  // The first key with the id wins; a later key with the same id is not tried, even if the
  // signature then fails.
  for (const UpdateKey& candidate : source.keys) {
    if (candidate.id == envelope->key) {
      key = &candidate;
      break;
    }
  }
  if (key == nullptr) return failed(UpdateError::Kind::UnknownKey);

  std::vector<std::uint8_t> signature_bytes;
  // The length is checked before the copy because Signature holds exactly 64 bytes and std::copy
  // checks no bounds.
  if (!base::base64_decode(envelope->signature, signature_bytes) || signature_bytes.size() != 64)
    return failed(UpdateError::Kind::BadSignature);
  Signature signature;
  std::copy(signature_bytes.begin(), signature_bytes.end(), signature.begin());

  std::vector<std::uint8_t> manifest_bytes;
  if (!base::base64_decode(envelope->manifest, manifest_bytes))
    return base::fail(UpdateError::unreadable("manifest is not base64"));

  if (!verify_signature(key->public_key, bytes_of(source.signing_context), manifest_bytes, signature))
    return failed(UpdateError::Kind::BadSignature);

  const std::string_view manifest_text(reinterpret_cast<const char*>(manifest_bytes.data()), manifest_bytes.size());
  auto manifest = read_manifest(manifest_text);
  if (!manifest) return base::fail(std::move(manifest.error()));
  if (manifest->format != 1) return base::fail(UpdateError::unreadable("format " + std::to_string(manifest->format)));
  if (manifest->product != product) return failed(UpdateError::Kind::OtherProduct);
  const std::optional<Version> offered = parse_version(manifest->version);
  if (!offered) return base::fail(UpdateError::unreadable("version " + manifest->version));

  // Every file counts, also those for other platforms.
  for (const auto& [platform, asset] : manifest->files)
    if (auto error = asset_error(asset, source.allow_loopback)) return base::fail(std::move(*error));

  // With 1.2.1 running, a manifest for 1.2.1 or 1.2.0 ends here without an offer, and 1.2.2 goes
  // on. The file check above has already run, so a bad file gives an error even when the version
  // is old.
  if (manifest->files.empty() || !(*offered > running)) return std::optional<UpdateOffer>();
  auto file = manifest->files.find(std::string(kUpdatePlatform));
  if (file == manifest->files.end()) return std::optional<UpdateOffer>();
  return std::optional<UpdateOffer>(
      UpdateOffer{file->second.url, file->second.sha256, file->second.size, manifest->notes, *offered});
}

UpdateCheckResult fetch_update_offer(const UpdateSource& source, const HttpAgent& agent) {
  if (!is_allowed_url(source.address, source.allow_loopback)) return failed(UpdateError::Kind::NotHttps);
  const std::array<HttpHeader, 2> headers = {HttpHeader{"Accept", "application/json"},
                                             HttpHeader{"Cache-Control", "no-cache"}};
  auto response = agent.client->get(source.address, headers, kMaxUpdateInformationBytes);
  if (!response) return base::fail(std::move(response.error()));
  if (response->status != 200) return base::fail(UpdateError::http_status(response->status));
  return judge_update_information(response->body, source, app_info().server_name, running_version());
}

UpdateCheckResult fetch_update_offer(const UpdateSource& source) {
  // The agent gets the source's own loopback setting, the same one the address check above uses.
  return fetch_update_offer(source, new_http_agent(update_user_agent(), source.allow_loopback));
}

}  // namespace shell::update
