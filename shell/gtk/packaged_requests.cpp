/*
 * Turns a request on the app scheme into a WebKit response. serve_packaged hands the full URI and
 * the application's origin to packaged::answer, which settles status, type, body and policy;
 * finish only carries that result over to WebKit and libsoup objects. An empty result ends the
 * request with an error instead of a response.
 */
#include "packaged_requests.hpp"

#include <libsoup/soup.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app_origin.hpp"
#include "app_state.hpp"
#include "packaged_answer.hpp"

namespace shell::backend {
namespace {

void finish(WebKitURISchemeRequest* request, packaged::Response answer) {
  // Read before the move below, which leaves the body empty.
  const gsize size = answer.body.size();
  auto* owned = new std::vector<std::uint8_t>(std::move(answer.body));
  // The bytes point into the vector's storage without copying it, so the vector stays on the heap
  // until their last reference goes and the free function deletes it.
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), size, [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); },
      owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);

  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
  const std::string content_type{answer.content_type};
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  // The response takes ownership of the headers. WebKit shows scripts only
  // these, so the content type is among them too.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  if (answer.policy) {
    soup_message_headers_append(headers, "Content-Security-Policy", answer.policy->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

}  // namespace

void serve_packaged(WebKitURISchemeRequest* request, gpointer state) {
  const auto& context = static_cast<AppState*>(state)->context;
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // A null URI is asked for as an empty string, so packaged::answer decides that case too.
  auto answer = packaged::answer(context, kAppOrigin, uri != nullptr ? uri : "");
  if (!answer) {
    // The scheme at another host is nobody's content.
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not the application's origin");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  finish(request, *std::move(answer));
}

}  // namespace shell::backend
