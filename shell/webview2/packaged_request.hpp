// Answers a request for the application's own origin from the packaged
// content: the response's status, headers and body, without the runtime.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/context.hpp"

namespace shell::webview2 {

/// A response as the runtime's CreateWebResourceResponse takes it.
struct PackagedResponse {
  int status = 0;
  std::string reason;
  /// "Name: value" lines joined by CRLF.
  std::string headers;
  std::vector<std::uint8_t> body;
};

/// The answer to a request for `uri`, or nothing when `uri` is not at
/// `app_origin` ("scheme://host") and the request should go its own way.
/// A page that is not packaged is answered 404; an HTML page carries the
/// context's content security policy.
std::optional<PackagedResponse> answer_packaged(const Context& context, std::string_view app_origin,
                                                std::string_view uri);

}  // namespace shell::webview2
