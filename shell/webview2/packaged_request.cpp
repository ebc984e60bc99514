/*
 * Turns a request URI into a packaged response. The URI is parsed and its origin compared first,
 * so a malformed or foreign address gives no answer at all; after that the path becomes a key, and
 * the key selects the bytes, content type and policy.
 */
#include "packaged_request.hpp"

#include "../src/packaged_content.hpp"
#include "url/url.hpp"

namespace shell::webview2 {
namespace {

PackagedResponse not_found() {
  constexpr std::string_view kText = "Not Found";
  return {.status = 404,
          .reason = "Not Found",
          .headers = "Content-Type: text/plain",
          .body = std::vector<std::uint8_t>(kText.begin(), kText.end())};
}

}  // namespace

std::optional<PackagedResponse> answer_packaged(const Context& context, std::string_view app_origin,
                                                std::string_view uri) {
  const auto parsed = url::parse(uri);
  if (!parsed || parsed->origin() != app_origin) {
    return std::nullopt;
  }
  const auto key = packaged::key_for_path(parsed->pathname());
  std::optional<std::vector<std::uint8_t>> bytes;
  if (key && context.assets) {
    bytes = context.assets->get(*key);
  }
  // A path that yields no key, a context without assets and a key without content all end in the
  // same 404.
  if (!key || !bytes) {
    return not_found();
  }
  PackagedResponse response{
      .status = 200, .reason = "OK", .headers = {}, .body = *std::move(bytes)};
  response.headers = "Content-Type: ";
  response.headers += packaged::content_type(*key);
  const auto& policy = context.config.content_security_policy;
  // Bytes were found, so context.assets is set here and can be used unchecked.
  if (packaged::is_html(*key) && !policy.empty()) {
    // The shell adds no script of its own to its pages, so the page's hashes
    // are the only ones to add.
    const auto hashes = context.assets->csp_hashes(*key);
    response.headers += "\r\nContent-Security-Policy: ";
    response.headers += packaged::policy_header(policy, hashes);
  }
  return response;
}

}  // namespace shell::webview2
