#include "packaged_answer.hpp"

#include <utility>

#include "packaged_content.hpp"
#include "url/url.hpp"

namespace shell::packaged {
namespace {

constexpr std::string_view kTextTypes = "text/";
constexpr std::string_view kUtf8 = "; charset=utf-8";

Response not_found() {
  constexpr std::string_view kText = "Not Found";
  return {.status = 404,
          .reason = "Not Found",
          .content_type = header_content_type("text/plain"),
          .policy = std::nullopt,
          .body = std::vector<std::uint8_t>(kText.begin(), kText.end())};
}

/// Whether `address` is at `app_origin`. Compared as scheme and host rather
/// than as origins: a scheme of our own, like WebKitGTK's, has an opaque origin.
bool at_origin(const url::Url& address, std::string_view app_origin) {
  return address.protocol() + "//" + address.host() == app_origin;
}

}  // namespace

std::string header_content_type(std::string_view type) {
  std::string value{type};
  if (type.starts_with(kTextTypes)) {
    value += kUtf8;
  }
  return value;
}

std::optional<Response> answer(const Context& context, std::string_view app_origin, std::string_view uri) {
  const auto parsed = url::parse(uri);
  if (!parsed || !at_origin(*parsed, app_origin)) {
    return std::nullopt;
  }
  const auto key = key_for_path(parsed->pathname());
  std::optional<std::vector<std::uint8_t>> bytes;
  if (key && context.packaged_content) {
    bytes = context.packaged_content->get(*key);
  }
  if (!key || !bytes) {
    return not_found();
  }
  Response response{.status = 200,
                    .reason = "OK",
                    .content_type = header_content_type(content_type(*key)),
                    .policy = std::nullopt,
                    .body = *std::move(bytes)};
  const auto& policy = context.config.content_security_policy;
  if (is_html(*key) && !policy.empty()) {
    // The shell's own scripts enter through the engine, which no page policy
    // governs, so the page's hashes are the only ones to add.
    response.policy = policy_header(policy, context.packaged_content->csp_hashes(*key));
  }
  return response;
}

}  // namespace shell::packaged
