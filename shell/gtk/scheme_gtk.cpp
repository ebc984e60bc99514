/*
 * Serves packaged assets by the path of the request. serve_packaged turns the path into a key,
 * fetches the bytes and, for HTML under a configured policy, adds a policy header built with that
 * page's hashes; finish then builds the WebKit response. A request without a key or bytes gets a
 * plain 404.
 */
#include "scheme_gtk.hpp"

#include <libsoup/soup.h>

#include <optional>
#include <string>
#include <vector>

#include "../src/packaged_content.hpp"
#include "app_state.hpp"

namespace shell::backend {
namespace {

constexpr std::string_view kNotFound = "Not Found";

void finish(WebKitURISchemeRequest* request, guint status, std::string_view type,
            std::vector<std::uint8_t> body, const std::string* policy) {
  // Taken before the move, which empties the body; for the 404 text it is 9.
  const gsize size = body.size();
  auto* owned = new std::vector<std::uint8_t>(std::move(body));
  // The bytes borrow the vector's storage, so it is kept on the heap and deleted when their last
  // reference, by then the stream's, is dropped.
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), size, [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); },
      owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);

  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  // A string_view need not end in a null character, which the C calls below rely on.
  const std::string content_type{type};
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  // The response takes ownership of the headers. WebKit shows scripts only
  // these, so the content type is among them too.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  if (policy != nullptr) {
    soup_message_headers_append(headers, "Content-Security-Policy", policy->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

}  // namespace

void serve_packaged(WebKitURISchemeRequest* request, gpointer state) {
  const auto& context = static_cast<AppState*>(state)->context;
  const char* path = webkit_uri_scheme_request_get_path(request);
  const auto key = packaged::key_for_path(path != nullptr ? path : "");
  std::optional<std::vector<std::uint8_t>> bytes;
  if (key && context.assets) {
    bytes = context.assets->get(*key);
  }
  // A path without a key, a context without assets and a key the assets lack all end here, so key,
  // bytes and assets are present below.
  if (!key || !bytes) {
    finish(request, 404, "text/plain", std::vector<std::uint8_t>(kNotFound.begin(), kNotFound.end()),
           nullptr);
    return;
  }
  if (packaged::is_html(*key) && !context.config.content_security_policy.empty()) {
    // The shell's own scripts enter as WebKit user scripts, which no page
    // policy governs, so the page's hashes are the only ones to add.
    const auto hashes = context.assets->csp_hashes(*key);
    const auto policy = packaged::policy_header(context.config.content_security_policy, hashes);
    // The header list copies the policy text, so the local string only has to outlive this call.
    finish(request, 200, packaged::content_type(*key), *std::move(bytes), &policy);
    return;
  }
  finish(request, 200, packaged::content_type(*key), *std::move(bytes), nullptr);
}

}  // namespace shell::backend
